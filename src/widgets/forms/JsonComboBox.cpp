/*
 * Runs a drop-down in one of two states. Plain entries keep their labels in the model and their
 * values in _values, in the same order; shown records keep neither, and both are worked out per
 * entry from a shared index. setRecords enters the second state, and _takeRecords turns it into
 * the first before entries are added or a single row is changed. Look-ups and valueAt ask _records
 * first and turn to _values when it is not set, so each change of state has to leave exactly one
 * of them in charge.
 */
#include "widgets/forms/JsonComboBox.h"

#include "widgets/table/AppTableColumn.h"

#include "core/json/Record.h"
#include "core/json/TreeRelease.h"
#include "core/utils/PreparedList.h"

#include <QAbstractListModel>
#include <QListView>
#include <QMap>
#include <QVariant>

#include <algorithm>
#include <charconv>
#include <iterator>
#include <limits>
#include <string>
#include <system_error>
#include <utility>

namespace {

// The drop-down's items: a label per row and whatever other roles QComboBox's own calls set.
// Rows are inserted and removed with the same signals a standard item model gives, so the
// drop-down's current entry follows them as before.
class EntryModel final : public QAbstractListModel {
public:
    // `take` turns lazily made labels into plain ones before the rows are changed one by one.
    EntryModel(QObject* parent, std::function<void()> take)
        : QAbstractListModel(parent)
        , _take(std::move(take)) {}

    int rowCount(const QModelIndex& parent = {}) const override {
        if (parent.isValid())
            return 0;
        // While _lazyLabel is set the two vectors are empty and _lazyCount alone gives the number
        // of rows.
        return _lazyLabel ? _lazyCount : static_cast<int>(_labels.size());
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= rowCount())
            return {};
        // A lazy label is made anew on each request and not kept. Lazy rows have no other roles,
        // because setData makes them plain before it stores one.
        if (_lazyLabel)
            return role == Qt::DisplayRole || role == Qt::EditRole ? QVariant(_lazyLabel(index.row()))
                                                                   : QVariant();
        const auto row = static_cast<std::size_t>(index.row());
        // A row that insertRows has just made has a null label and answers with an invalid value
        // until setData gives it a text.
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return _labels[row].isNull() ? QVariant() : QVariant(_labels[row]);
        return _roles[row].value(role);
    }

    // Shows `count` rows whose labels `label` makes when asked; the model is empty before.
    void showLazy(int count, std::function<QString(int)> label) {
        // An insertion of no rows would announce the range 0 to -1, which the model rules forbid.
        if (count <= 0)
            return;
        beginInsertRows({}, 0, count - 1);
        _labels.clear();
        _roles.clear();
        _lazyCount = count;
        _lazyLabel = std::move(label);
        endInsertRows();
    }

    // Makes every lazy label; the rows stay as they are.
    void makeLabels() {
        // No signal is needed: the number of rows and their texts are the same before and after.
        // The labels have to be made before _lazyLabel is emptied, since it is what makes them.
        if (!_lazyLabel)
            return;
        _labels.resize(static_cast<std::size_t>(_lazyCount));
        for (int row = 0; row < _lazyCount; ++row)
            _labels[static_cast<std::size_t>(row)] = _lazyLabel(row);
        _roles.resize(_labels.size());
        _lazyLabel = {};
        _lazyCount = 0;
    }

    bool setData(const QModelIndex& index, const QVariant& value, int role) override {
        if (!index.isValid() || index.row() >= rowCount())
            return false;
        // This calls back into JsonComboBox::_takeRecords, which has makeLabels fill the vectors
        // and copies the values. Until then there is no element at this row to write to. The row
        // count does not change, so the check above still holds.
        _takeLazy();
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
        // The change to plain rows has to be over before the insertion is announced, as views may
        // read the model from then on.
        _takeLazy();
        beginInsertRows({}, row, row + count - 1);
        _labels.insert(_labels.begin() + row, static_cast<std::size_t>(count), QString());
        _roles.insert(_roles.begin() + row, static_cast<std::size_t>(count), QMap<int, QVariant>());
        endInsertRows();
        return true;
    }

    bool removeRows(int row, int count, const QModelIndex& parent = {}) override {
        if (parent.isValid() || row < 0 || count <= 0 || row + count > rowCount())
            return false;
        // QComboBox::clear() ends up here, so emptying or refilling a long list costs no label at
        // all.
        if (_lazyLabel && row == 0 && count == _lazyCount) {
            // All of them: nothing to make.
            beginRemoveRows({}, 0, count - 1);
            _lazyLabel = {};
            _lazyCount = 0;
            endRemoveRows();
            return true;
        }
        _takeLazy();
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
        _takeLazy();
        // The new rows start after the last one: with 3 rows and 2 labels, rows 3 to 4 are
        // announced.
        const int first = rowCount();
        beginInsertRows({}, first, first + static_cast<int>(labels.size()) - 1);
        _labels.insert(_labels.end(), labels.begin(), labels.end());
        // Gives each new row an empty role map, so that both vectors keep the same length.
        _roles.resize(_labels.size());
        endInsertRows();
    }

private:
    void _takeLazy() {
        if (_lazyLabel)
            _take();
    }

    // Supplied by the owning drop-down; it has to leave the model with plain labels, because the
    // callers go on to use the vectors.
    std::function<void()> _take;
    std::vector<QString> _labels;
    std::vector<QMap<int, QVariant>> _roles;
    int _lazyCount = 0;
    std::function<QString(int)> _lazyLabel;
};

// An id's text as the entries are told apart by ("" for none), without making a QString of
// whole numbers and texts.
std::string idKey(const Json& id) {
    // Unsigned numbers have a case of their own because those above the largest long long would
    // not survive the signed one. Null, booleans, arrays and objects share the empty key with the
    // empty string.
    switch (id.type()) {
    case Json::value_t::string:
        return id.get_ref<const std::string&>();
    case Json::value_t::number_integer:
        return std::to_string(id.get<long long>());
    case Json::value_t::number_unsigned:
        return std::to_string(id.get<unsigned long long>());
    case Json::value_t::number_float:
        return Record::id(id).toStdString();
    default:
        return {};
    }
}

const Json& recordId(const Json& record) {
    // A lasting null value, so that a reference can be returned for records without an id. Other
    // results point into the record and live no longer than it does.
    static const Json none;
    if (!record.is_object())
        return none;
    const auto it = record.find("id");
    return it == record.end() ? none : *it;
}

bool sameValue(const Json& a, const Json& b) {
    // Null matches nothing but null, and two strings must be equal exactly. Only mixed or
    // non-string pairs are left to the id comparison.
    if (a.is_null() || b.is_null())
        return a.is_null() && b.is_null();
    if (a.is_string() && b.is_string())
        return a == b;
    return Record::sameId(a, b);
}

} // namespace

JsonComboBox::JsonComboBox(QWidget* parent)
    : QComboBox(parent) {
    setModel(new EntryModel(this, [this] { _takeRecords(); }));
    // Qt sends activated when the user chooses an entry, not when code calls setCurrentIndex, so
    // selecting a value from code leaves _picked alone.
    connect(this, &QComboBox::activated, this, [this] { _picked = true; });
}

void JsonComboBox::clearEntries() {
    // The model goes first: its lazy labels are made from _records, which must stay until the rows
    // are gone.
    clear();
    _values.clear();
    _index = {};
    _dropRecords();
}

void JsonComboBox::_dropRecords() {
    _recordLabel = {};
    _leading.clear();
    _lead = 0;
    if (!_records)
        return;
    // The last holder of a whole school's index lets it go on a preparation thread.
    if (_records.use_count() == 1)
        startPrepared([last = std::move(_records)]() mutable { last.reset(); });
    // When others still hold the index, this gives up just this drop-down's share. After the
    // hand-over above the pointer is already empty.
    _records.reset();
}

int JsonComboBox::_recordCount() const {
    if (!_records)
        return 0;
    // With whole ids each record has an entry and rows stays empty, so the list itself is counted.
    // A leading entry and 3 records give 4.
    return _lead + static_cast<int>(_records->wholeIds ? _records->records->size() : _records->rows.size());
}

const Json& JsonComboBox::_recordOf(int entry) const {
    static const Json none;
    if (entry < _lead)
        return none;
    // Takes off the leading entry: with _lead 1, entry 3 is the record at 2, or the one that
    // rows[2] names. The entry is not checked here and must be below _recordCount().
    const auto at = static_cast<std::size_t>(entry - _lead);
    return (*_records->records)[_records->wholeIds ? at : static_cast<std::size_t>(_records->rows[at])];
}

JsonComboBox::RecordIndex JsonComboBox::indexRecords(const JsonPtr& records, RecordsShown shown) {
    RecordIndex index;
    if (!records || !records->is_array())
        return index;
    index.records = records;
    // Whole-number ids, each once: no per-record text, a sorted list of ids to look up.
    std::vector<std::pair<long long, int>>& ids = index.idEntries;
    ids.reserve(records->size());
    bool whole = true;
    for (const Json& record : *records) {
        const Json& id = recordId(record);
        // is_number_integer() is also true for unsigned numbers, so those too large for long long
        // are ruled out separately. A record that is no object has a null id and fails here too.
        if (!id.is_number_integer() ||
            (id.is_number_unsigned() &&
             id.get<unsigned long long>() >
                 static_cast<unsigned long long>(std::numeric_limits<long long>::max()))) {
            whole = false;
            break;
        }
        // The size before the append is the record's position, which is also its entry number, as
        // no record is skipped on this path.
        ids.emplace_back(id.get<long long>(), static_cast<int>(ids.size()));
    }
    if (whole) {
        if (!std::is_sorted(ids.begin(), ids.end()))
            std::sort(ids.begin(), ids.end());
        // Sorting has put equal ids side by side. Ids 7, 3, 7 become (3,1), (7,0), (7,2), the two
        // sevens meet, and the list is indexed by text instead.
        whole = std::adjacent_find(ids.begin(), ids.end(), [](const auto& a, const auto& b) {
                    return a.first == b.first;
                }) == ids.end();
    }
    index.wholeIds = whole;
    if (!whole) {
        ids.clear();
        int position = 0;
        for (const Json& record : *records) {
            // Counted before the skips below, so that it stays the record's position in the list
            // and not among the shown ones.
            const int at = position++;
            if (!record.is_object() && !shown.nonObjects)
                continue;
            std::string key = idKey(recordId(record));
            if (key.empty() && !shown.withoutId)
                continue;
            // try_emplace keeps the first record of a key, and a row is added just for a new key.
            // Ids 5, "5", 6 give rows 0 and 2, with "5" at entry 0 and "6" at entry 1.
            if (index.entries.try_emplace(std::move(key), static_cast<int>(index.rows.size())).second)
                index.rows.push_back(at);
        }
    }
    return index;
}

JsonComboBox::RecordIndex JsonComboBox::indexRows(const JsonPtr& records, std::vector<int> rows) {
    RecordIndex index;
    if (!records || !records->is_array())
        return index;
    index.records = records;
    // Each given position becomes an entry, even when ids repeat. The positions are used
    // unchecked, so they must lie within the list. wholeIds stays false, which sends look-ups to
    // entries.
    index.rows = std::move(rows);
    index.entries.reserve(index.rows.size());
    for (std::size_t i = 0; i < index.rows.size(); ++i)
        index.entries.try_emplace(idKey(recordId((*records)[static_cast<std::size_t>(index.rows[i])])),
                                  static_cast<int>(i));
    return index;
}

void JsonComboBox::setRecords(const JsonPtr& records, std::function<QString(const Json&)> label,
                              RecordsShown shown, const QString& leading) {
    // No list shows no records, and the leading entry.
    const JsonPtr& list = records && records->is_array() ? records : emptyJsonList();
    setRecords(std::make_shared<const RecordIndex>(indexRecords(list, shown)), std::move(label), leading);
}

void JsonComboBox::setRecords(std::shared_ptr<const RecordIndex> index,
                              std::function<QString(const Json&)> label, const QString& leading) {
    // The other overload comes back here with an index made from the empty list, so the leading
    // entry is still shown.
    if (!index || !index->records) {
        setRecords(emptyJsonList(), std::move(label), {}, leading);
        return;
    }
    clearEntries();
    _records = std::move(index);
    _recordLabel = std::move(label);
    _leading = leading;
    _lead = _leading.isEmpty() ? 0 : 1;
    if (auto* entriesModel = dynamic_cast<EntryModel*>(model())) {
        // The records, label function and _lead have to be in place by now: QComboBox may select
        // the first row during the insertion and ask for its label at once.
        entriesModel->showLazy(_recordCount(), [this](int entry) { return _labelOf(entry); });
        _afterAdding();
        return;
    }
    // A model set from outside holds plain entries.
    QStringList labels;
    for (int entry = 0; entry < _recordCount(); ++entry)
        labels << _labelOf(entry);
    // Comes after the loop because it drops the records and the label function that the loop
    // needs, and before addItems so that the values are there when the items arrive.
    _takeRecords();
    addItems(labels);
    _afterAdding();
}

QString JsonComboBox::_labelOf(int entry) const {
    return entry < _lead ? _leading : _recordLabel(_recordOf(entry));
}

void JsonComboBox::_takeRecords() {
    if (!_records)
        return;
    // The labels are made while _records and _recordLabel still exist; _dropRecords at the end
    // takes both away.
    if (auto* entriesModel = dynamic_cast<EntryModel*>(model()))
        entriesModel->makeLabels();
    std::vector<Json> values;
    const int count = _recordCount();
    values.reserve(static_cast<std::size_t>(count));
    // The leading entry is copied as well, as a null value, so _values lines up with the model's
    // rows.
    for (int entry = 0; entry < count; ++entry)
        values.push_back(recordId(_recordOf(entry)));
    _values = std::move(values);
    _index = {};
    _dropRecords();
}

void JsonComboBox::addEntry(const QString& label, const Json& value) {
    _takeRecords();
    // The value goes in before the item, because the first item of an empty drop-down can become
    // current at once, and a slot that then asks for currentValue() must find it.
    _values.push_back(value);
    _index = {};
    addItem(label);
    _afterAdding();
}

void JsonComboBox::addEntries(const QStringList& labels, std::vector<Json> values) {
    _takeRecords();
    _values.insert(_values.end(), std::make_move_iterator(values.begin()),
                   std::make_move_iterator(values.end()));
    _index = {};
    if (auto* entries = dynamic_cast<EntryModel*>(model()))
        entries->append(labels);
    else
        addItems(labels);
    _afterAdding();
}

void JsonComboBox::_afterAdding() {
    // Exactly longListSize entries still count as a short list. The settings made below are not
    // taken back when a shorter list follows.
    if (count() <= longListSize)
        return;
    // A long list is neither measured label by label for the drop-down's width nor row by row in
    // its popup.
    if (sizeAdjustPolicy() == QComboBox::AdjustToContentsOnFirstShow) {
        setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        // A minimum length that was set from outside is kept.
        if (minimumContentsLength() == 0)
            setMinimumContentsLength(longListContentsLength);
    }
    if (auto* list = qobject_cast<QListView*>(view()))
        list->setUniformItemSizes(true);
}

void JsonComboBox::_indexValues() const {
    // Whoever changes _values has to reset _index, or look-ups would go on answering from the old
    // entries.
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
        const QString text = Record::id(value);
        if (text.isEmpty())
            continue;
        // The lower position wins: a text seen at 4 and again at 9 stays at 4.
        index.byText.insert(text, std::min(at, index.byText.value(text, at)));
        // Strings are left out here because a string that is looked up must match other strings
        // exactly, through byString, and meets just the remaining values by id text.
        if (!value.is_string())
            index.byOtherText.insert(text, std::min(at, index.byOtherText.value(text, at)));
    }
    _index = std::move(index);
}

// Answers from the shown records, from a short walk or from the value index, depending on the
// state and length of the list. All three give the first match, and callers rely on -1 for none.
int JsonComboBox::indexOfValue(const Json& value) const {
    if (_records) {
        const int count = _recordCount();
        if (value.is_null()) {
            // The leading entry (none when there is none) is entry 0.
            for (int entry = 0; entry < count; ++entry)
                if (recordId(_recordOf(entry)).is_null())
                    return entry;
            return -1;
        }
        const QString text = Record::id(value);
        if (text.isEmpty()) {
            // Only an empty text matches an empty text.
            for (int entry = _lead; value.is_string() && entry < count; ++entry)
                if (recordId(_recordOf(entry)) == value)
                    return entry;
            return -1;
        }
        if (_records->wholeIds) {
            const std::string digits = text.toStdString();
            long long number = 0;
            const char* end = digits.data() + digits.size();
            const auto read = std::from_chars(digits.data(), end, number);
            // Only a whole number's own text names one ("05" does not name 5).
            if (read.ec != std::errc() || read.ptr != end || std::to_string(number) != digits)
                return -1;
            const auto& ids = _records->idEntries;
            // Pairs are ordered by id and then by entry, so (number, 0) does not come after a pair
            // with that id. Ids 7, 3, 9 are kept as (3,1), (7,0), (9,2); looking for 9 finds
            // (9,2), which is entry 2, or 3 after a leading entry.
            const auto it = std::lower_bound(ids.begin(), ids.end(), std::make_pair(number, 0));
            return it != ids.end() && it->first == number ? _lead + it->second : -1;
        }
        // Works as long as idKey and Record::id write the same id as the same text, since one made
        // the keys and the other makes this one.
        const auto it = _records->entries.find(text.toStdString());
        return it == _records->entries.end() ? -1 : _lead + it->second;
    }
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
    // Several tables may hold a match; the lowest position is the one a walk would have met first.
    const auto take = [&found](int at) { found = found < 0 ? at : std::min(found, at); };
    // With the number 5 at entry 3 and the text "5" at entry 8, looking for "5" gets 8 from
    // byString and 3 from byOtherText, and returns 3.
    if (value.is_string()) {
        if (const auto it = _index.byString.find(value.get_ref<const std::string&>());
            it != _index.byString.end())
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
    // An index out of range, such as the -1 of an empty drop-down, gives null, which is also what
    // an entry with a null value gives.
    if (_records)
        return index < 0 || index >= _recordCount() ? Json() : recordId(_recordOf(index));
    if (index < 0 || index >= static_cast<int>(_values.size()))
        return Json();
    return _values[static_cast<std::size_t>(index)];
}

void JsonComboBox::fill(const std::vector<RecordFields::Choice>& choices, const Json& stored,
                        const Json& shown, const QString& unknownLabel) {
    clearEntries();
    for (const RecordFields::Choice& choice : choices)
        addEntry(choice.label, choice.value);
    // A null stored value means that nothing is stored, so it is neither added nor looked up; the
    // choice then falls to `shown`.
    if (!stored.is_null() && indexOfValue(stored) < 0) {
        const QString text = stored.is_string() ? toQString(stored.get<std::string>()) : jsonCellText(stored);
        addEntry(unknownLabel.isEmpty() ? text : unknownLabel, stored);
        setCurrentIndex(count() - 1);
    } else if (!(!stored.is_null() && selectValue(stored)) && !selectValue(shown)) {
        // The -1 has to be set explicitly, because adding entries may already have made the first
        // one current.
        setCurrentIndex(count() > 0 && _fallsBackToFirst ? 0 : -1);
    }
    resetPicked();
}

void JsonComboBox::fillStatus(const Json& stored, const QString& shown) {
    // Texts are compared exactly, so a stored "active" is not "Active" and becomes a third entry.
    fill({{QStringLiteral("Active"), Json("Active")}, {QStringLiteral("Inactive"), Json("Inactive")}}, stored,
         Json(toStd(shown)));
}
