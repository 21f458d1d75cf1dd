/*
 * Keeps one content widget that holds either a pill per choice or a single drop-down, and replaces
 * it when the choices change. Choices arrive as labels with values or as a list of records; a
 * short record list is turned into labels and values, a long one is given to the drop-down through
 * an index. A non-null _records marks that second case, in which _labels and _values stay empty. A
 * rebuild doesn't restore the marked choice, so select() has to be called again after new choices
 * are set.
 */
#include "widgets/forms/ChoiceRow.h"

#include "core/json/Record.h"
#include "core/json/TreeRelease.h"
#include "widgets/forms/JsonComboBox.h"
#include "widgets/table/FlowLayout.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

ChoiceRow::ChoiceRow(const QString& name, const QString& dropDownName, Flow flow, PillMaker makePill,
                     QWidget* parent)
    : QWidget(parent)
    , _dropDownName(dropDownName)
    , _flow(flow)
    , _makePill(std::move(makePill)) {
    setObjectName(name);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

void ChoiceRow::setChoices(const QStringList& labels, std::vector<Json> values) {
    // _built tells a first call with no choices from a repeated one: both find empty lists equal
    // to the empty members, but the first still has to build its content.
    if (_built && !_records && labels == _labels && values == _values)
        return;
    // Let go before _build(), which takes a set _records as the sign for a drop-down.
    releaseOffThread(_records);
    _labels = labels;
    _values = std::move(values);
    _built = true;
    _build();
}

void ChoiceRow::setRecords(const JsonPtr& records, std::function<QString(const Json&)> label) {
    // A null or non-array list counts as empty and clears the row through setChoices(). The limit
    // is tested on the raw size, before entries that aren't objects are skipped: 31 entries of
    // which 2 are numbers still go to the drop-down.
    const std::size_t size = records && records->is_array() ? records->size() : 0;
    if (size <= std::size_t(pillLimit)) {
        QStringList labels;
        std::vector<Json> values;
        for (std::size_t i = 0; i < size; ++i) {
            const Json& record = (*records)[i];
            if (!record.is_object())
                continue;
            labels << label(record);
            values.push_back(record.value("id", Json()));
        }
        setChoices(labels, std::move(values));
        return;
    }
    if (_built && records == _records)
        return;
    setRecords(std::make_shared<const JsonComboBox::RecordIndex>(
                   JsonComboBox::indexRecords(records, {.nonObjects = false, .withoutId = true})),
               std::move(label));
}

// Both overloads split at the same limit, so the hand-over ends: 30 entries or fewer go to the
// other one, which makes pills, and only longer lists stay here.
void ChoiceRow::setRecords(const std::shared_ptr<const JsonComboBox::RecordIndex>& index,
                           std::function<QString(const Json&)> label) {
    if (!index || !index->records)
        return;
    const JsonPtr& records = index->records;
    if (!records->is_array() || records->size() <= std::size_t(pillLimit)) {
        setRecords(records, std::move(label));
        return;
    }
    if (_built && records == _records)
        return;
    // Set ahead of _build(), which would otherwise see no records and no values and make an empty
    // row of pills.
    replaceTree(_records, records);
    _labels.clear();
    _values.clear();
    _built = true;
    // A drop-down already there is refilled in place, whether it came from records or from labels.
    if (!_dropDown)
        _build();
    QSignalBlocker block(_dropDown);
    _dropDown->setRecords(index, std::move(label));
}

// With records the drop-down is asked, because _values is empty then and repeated ids share one
// entry.
int ChoiceRow::count() const {
    return _records && _dropDown ? _dropDown->count() : int(_values.size());
}

void ChoiceRow::_build() {
    _pills.clear();
    _pillIds.clear();
    _dropDown = nullptr;
    // A new content in place of the old: its pills go with it at once, and the pill whose click is
    // being handled stays until that is done.
    if (_content) {
        layout()->removeWidget(_content);
        _content->hide();
        _content->setParent(nullptr);
        _content->deleteLater();
    }
    // Built in place, so that each pill takes its style once.
    auto* content = new QWidget(this);
    _content = content;
    layout()->addWidget(content);
    // Exactly 30 values still become pills; the 31st switches to the drop-down.
    if (_records || int(_values.size()) > pillLimit) {
        auto* row = new QHBoxLayout(content);
        row->setContentsMargins(0, 0, 0, 0);
        _dropDown = makeDropDown(_dropDownName, _labels, _values, this,
                                 [this](const Json& value) { Q_EMIT chosen(value); });
        row->addWidget(_dropDown);
        row->addStretch(1);
        return;
    }
    // Hides the layout() member from here on; the pills belong to the content's layout, not to the
    // row's own.
    QLayout* layout = nullptr;
    if (_flow == Flow::wrap) {
        layout = new FlowLayout(content);
    } else {
        auto* line = new QHBoxLayout(content);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(6);
        layout = line;
    }
    for (int i = 0; i < int(_values.size()); ++i) {
        const Json& value = _values[std::size_t(i)];
        QPushButton* pill = _makePill(i, _labels.at(i), value);
        pill->setParent(content);
        pill->setCheckable(true);
        // The value is captured by copy, since a slot of `chosen` may set new choices and so
        // replace _values while the signal is being emitted.
        connect(pill, &QPushButton::clicked, this, [this, value] { Q_EMIT chosen(value); });
        layout->addWidget(pill);
        _pills.push_back(pill);
        _pillIds.push_back(Record::id(value));
    }
    if (auto* line = qobject_cast<QHBoxLayout*>(layout))
        line->addStretch(1);
}

JsonComboBox* ChoiceRow::makeDropDown(const QString& name, const QStringList& labels,
                                      std::vector<Json> values, QObject* receiver,
                                      std::function<void(const Json& value)> picked) {
    auto* dropDown = new JsonComboBox();
    dropDown->setObjectName(name);
    dropDown->setMinimumWidth(200);
    dropDown->addEntries(labels, std::move(values));
    // activated comes only from the user's picks, not from setCurrentIndex(), so marking a value
    // isn't reported as a choice. The connection ends with `receiver`.
    QObject::connect(dropDown, &QComboBox::activated, receiver,
                     [dropDown, picked = std::move(picked)](int index) { picked(dropDown->valueAt(index)); });
    return dropDown;
}

void ChoiceRow::showValue(JsonComboBox* dropDown, const Json& value) {
    QSignalBlocker block(dropDown);
    if (value.is_null() || !dropDown->selectValue(value))
        dropDown->setCurrentIndex(-1);
}

// Sets every pill, so a click's own toggle is corrected too. An empty id is ruled out first:
// otherwise a value without an id would mark all pills that lack one.
void ChoiceRow::select(const Json& value) {
    if (_dropDown) {
        showValue(_dropDown, value);
        return;
    }
    const QString wanted = Record::id(value);
    for (std::size_t i = 0; i < _pills.size(); ++i)
        _pills[i]->setChecked(!wanted.isEmpty() && _pillIds[i] == wanted);
}
