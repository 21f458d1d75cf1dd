/*
 * Keeps a JSON value beside each drop-down label, so that entries can be selected and read by
 * value instead of by text. Labels live in the item model and values in a parallel vector, where
 * position i of both describes the same entry; additions and clearing must therefore go through
 * this class's own methods. Lookups in long lists use an index that is built on first need and
 * dropped whenever entries change. The fill methods build on these to load the choices and pick
 * the starting entry.
 */
#include "widgets/JsonComboBox.h"

#include "widgets/AppTableColumn.h"

#include "core/json/Record.h"

#include <QAbstractListModel>
#include <QListView>
#include <QMap>
#include <QVariant>

#include <algorithm>
#include <iterator>

namespace {

// The drop-down's items: a label per row and whatever other roles QComboBox's own calls set.
// Rows are inserted and removed with the same signals a standard item model gives, so the
// drop-down's current entry follows them as before.
class EntryModel final : public QAbstractListModel {
public:
    explicit EntryModel(QObject* parent)
        : QAbstractListModel(parent) {}

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(_labels.size());
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= rowCount())
            return {};
        const auto row = static_cast<std::size_t>(index.row());
        // Display and edit roles share one stored label, so writing either changes both; a null
        // label reads as no data.
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return _labels[row].isNull() ? QVariant() : QVariant(_labels[row]);
        return _roles[row].value(role);
    }

    bool setData(const QModelIndex& index, const QVariant& value, int role) override {
        if (!index.isValid() || index.row() >= rowCount())
            return false;
        const auto row = static_cast<std::size_t>(index.row());
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            _labels[row] = value.toString();
        else if (value.isValid())
            _roles[row].insert(role, value);
        else
            _roles[row].remove(role);
        Q_EMIT dataChanged(index, index, {role});
        return true;
    }

    bool insertRows(int row, int count, const QModelIndex& parent = {}) override {
        if (parent.isValid() || row < 0 || row > rowCount() || count <= 0)
            return false;
        beginInsertRows({}, row, row + count - 1);
        // Both vectors grow and shrink by the same rows between the begin and end signals, because
        // data() uses one row number for both.
        _labels.insert(_labels.begin() + row, static_cast<std::size_t>(count), QString());
        _roles.insert(_roles.begin() + row, static_cast<std::size_t>(count), QMap<int, QVariant>());
        endInsertRows();
        return true;
    }

    bool removeRows(int row, int count, const QModelIndex& parent = {}) override {
        if (parent.isValid() || row < 0 || count <= 0 || row + count > rowCount())
            return false;
        beginRemoveRows({}, row, row + count - 1);
        _labels.erase(_labels.begin() + row, _labels.begin() + row + count);
        _roles.erase(_roles.begin() + row, _roles.begin() + row + count);
        endRemoveRows();
        return true;
    }

    // Appends `labels` as one insertion.
    void append(const QStringList& labels) {
        if (labels.isEmpty())
            return;
        const int first = rowCount();
        // The last row is inclusive: with 5 rows present, 3 new labels are announced as rows 5 to
        // 7.
        beginInsertRows({}, first, first + static_cast<int>(labels.size()) - 1);
        _labels.insert(_labels.end(), labels.begin(), labels.end());
        _roles.resize(_labels.size());
        endInsertRows();
    }

private:
    std::vector<QString> _labels;
    std::vector<QMap<int, QVariant>> _roles;
};

// Null equals only null, and two strings must match exactly. Any other pairing, such as a number
// with a string, is decided by Record::sameId. The index in _indexValues() has to give the same
// answers.
bool sameValue(const Json& a, const Json& b) {
    if (a.is_null() || b.is_null())
        return a.is_null() && b.is_null();
    if (a.is_string() && b.is_string())
        return a == b;
    return Record::sameId(a, b);
}

} // namespace

JsonComboBox::JsonComboBox(QWidget* parent)
    : QComboBox(parent) {
    setModel(new EntryModel(this));
    // QComboBox emits activated only for a choice made by the user, so setCurrentIndex() from code
    // leaves the flag alone.
    connect(this, &QComboBox::activated, this, [this] { _picked = true; });
}

void JsonComboBox::clearEntries() {
    clear();
    _values.clear();
    _index = {};
}

void JsonComboBox::addEntry(const QString& label, const Json& value) {
    // The value goes in before the label because adding the first item can change the current
    // index at once, and a slot reacting to that may already ask for currentValue().
    _values.push_back(value);
    _index = {};
    addItem(label);
    _afterAdding();
}

void JsonComboBox::addEntries(const QStringList& labels, std::vector<Json> values) {
    _values.insert(_values.end(), std::make_move_iterator(values.begin()),
                   std::make_move_iterator(values.end()));
    _index = {};
    // The model takes all labels in one insertion, so views are notified once instead of per
    // label.
    if (auto* entries = dynamic_cast<EntryModel*>(model()))
        entries->append(labels);
    else
        addItems(labels);
    _afterAdding();
}

void JsonComboBox::_afterAdding() {
    if (count() <= longListSize)
        return;
    // A long list is neither measured label by label for the drop-down's width nor row by row in
    // its popup.
    if (sizeAdjustPolicy() == QComboBox::AdjustToContentsOnFirstShow) {
        setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        if (minimumContentsLength() == 0)
            setMinimumContentsLength(longListContentsLength);
    }
    if (auto* list = qobject_cast<QListView*>(view()))
        list->setUniformItemSizes(true);
}

// Records the first position of each value under up to three keys: exact string, id text of any
// value, and id text of non-strings only. The last map lets a string query match a non-string by
// id text without also matching another string that merely shares that text.
void JsonComboBox::_indexValues() const {
    if (_index.built)
        return;
    ValueIndex index;
    index.built = true;
    for (std::size_t i = 0; i < _values.size(); ++i) {
        const Json& value = _values[i];
        const int at = static_cast<int>(i);
        if (value.is_null()) {
            if (index.firstNull < 0)
                index.firstNull = at;
            continue;
        }
        if (value.is_string())
            index.byString.try_emplace(value.get_ref<const std::string&>(), at);
        // A value with an empty id text is left out of the text maps, though a string was already
        // recorded by its exact content.
        const QString text = Record::id(value);
        if (text.isEmpty())
            continue;
        // Keeps the earliest duplicate: for the same text at 4 and 30, the second pass stores
        // min(30, 4) = 4.
        index.byText.insert(text, std::min(at, index.byText.value(text, at)));
        if (!value.is_string())
            index.byOtherText.insert(text, std::min(at, index.byOtherText.value(text, at)));
    }
    _index = std::move(index);
}

// Returns the first matching position, or -1. With 16 entries the list is walked; from 17 on the
// index answers.
int JsonComboBox::indexOfValue(const Json& value) const {
    // Few entries: walked in order; a long list answers from its index.
    if (_values.size() <= 16) {
        for (std::size_t i = 0; i < _values.size(); ++i)
            if (sameValue(_values[i], value))
                return static_cast<int>(i);
        return -1;
    }
    _indexValues();
    if (value.is_null())
        return _index.firstNull;
    const QString text = Record::id(value);
    int found = -1;
    // Two maps may both match, and the lower position wins as in the walk: an exact string at 20
    // and a number with the same id text at 12 give 12.
    const auto take = [&found](int at) { found = found < 0 ? at : std::min(found, at); };
    if (value.is_string()) {
        if (const auto it = _index.byString.find(value.get_ref<const std::string&>()); it != _index.byString.end())
            take(it->second);
        if (!text.isEmpty())
            if (const auto it = _index.byOtherText.constFind(text); it != _index.byOtherText.constEnd())
                take(it.value());
        return found;
    }
    if (!text.isEmpty())
        if (const auto it = _index.byText.constFind(text); it != _index.byText.constEnd())
            take(it.value());
    return found;
}

bool JsonComboBox::selectValue(const Json& value) {
    const int index = indexOfValue(value);
    if (index < 0)
        return false;
    setCurrentIndex(index);
    return true;
}

Json JsonComboBox::currentValue() const {
    return valueAt(currentIndex());
}

Json JsonComboBox::valueAt(int index) const {
    if (index < 0 || index >= static_cast<int>(_values.size()))
        return Json();
    return _values[static_cast<std::size_t>(index)];
}

// Replaces all entries and chooses the current one: `stored` if it is not null, else `shown`, else
// the first entry or none, depending on _fallsBackToFirst. A stored value missing from the choices
// is appended and selected, so that it remains visible and readable through currentValue().
void JsonComboBox::fill(const std::vector<RecordFields::Choice>& choices, const Json& stored,
                        const Json& shown, const QString& unknownLabel) {
    clearEntries();
    for (const RecordFields::Choice& choice : choices)
        addEntry(choice.label, choice.value);
    if (!stored.is_null() && indexOfValue(stored) < 0) {
        const QString text = stored.is_string() ? toQString(stored.get<std::string>()) : jsonCellText(stored);
        addEntry(unknownLabel.isEmpty() ? text : unknownLabel, stored);
        setCurrentIndex(count() - 1);
    } else if (!(!stored.is_null() && selectValue(stored)) && !selectValue(shown)) {
        setCurrentIndex(count() > 0 && _fallsBackToFirst ? 0 : -1);
    }
    // Must come last, so that a pick made before the refill does not count for the new entries.
    resetPicked();
}

void JsonComboBox::fillStatus(const Json& stored, const QString& shown) {
    // A null or known status is passed on as null, which leaves the selection to `shown` alone.
    // Another one, say "Archived", becomes a third entry and is selected at index 2.
    const bool known = stored.is_null() || stored == Json("Active") || stored == Json("Inactive");
    fill({{QStringLiteral("Active"), Json("Active")}, {QStringLiteral("Inactive"), Json("Inactive")}},
         known ? Json() : stored, Json(toStd(shown)));
}
