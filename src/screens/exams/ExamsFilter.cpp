/*
 * Keeps one captioned combo box in step with its source, which is either parallel lists of labels
 * and values or a shared record list. setItems and setChoices reduce their input to setEntries,
 * while setRecords and setIndexed fill from records; these three compare the source with the one
 * held, refill on a difference and then call _show. Filling and selecting run with the box's
 * signals blocked, so the change action is reached through activated alone: a user's pick or
 * choose().
 */
#include "screens/exams/ExamsFilter.h"

#include "core/json/Record.h"
#include "core/json/TreeRelease.h"
#include "widgets/forms/JsonComboBox.h"
#include "widgets/page/PageParts.h"

#include <QLabel>
#include <QSet>
#include <QVBoxLayout>

ExamsFilter::ExamsFilter(const QString& objectName, const QString& caption,
                         std::function<void(const std::optional<QString>&)> changed, QWidget* parent)
    : QWidget(parent)
    , _changed(std::move(changed)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(PageParts::plainLabel(caption.toUpper(), 11, 700, QStringLiteral("slate500")));
    _box = new JsonComboBox(this);
    _box->setObjectName(objectName);
    layout->addWidget(_box);
    // The handler calls the change action without testing it, which is why _show keeps the box
    // disabled when none was given.
    connect(_box, &JsonComboBox::activated, this, [this](int index) {
        // Values are ids: as the records hold them, or as text.
        const QString id = Record::id(_box->valueAt(index));
        _changed(id.isEmpty() ? std::nullopt : std::optional<QString>(id));
    });
}

void ExamsFilter::setItems(const QList<Item>& items, const std::optional<QString>& current, bool enabled) {
    QStringList labels;
    std::vector<Json> values;
    QSet<QString> seen;
    for (const Item& item : items) {
        // The first item with a value wins: "A" and "B" both holding "5" leave just "A". Items
        // without a value share one key, so one of them is kept.
        const QString key = item.value.value_or(QStringLiteral("__null__"));
        if (seen.contains(key))
            continue;
        seen.insert(key);
        labels << item.label;
        values.push_back(item.value ? Json(toStd(*item.value)) : Json());
    }
    setEntries(labels, values, current, enabled);
}

void ExamsFilter::setEntries(const QStringList& labels, const std::vector<Json>& values,
                             const std::optional<QString>& current, bool enabled) {
    // A held record list forces a refill even when labels and values match, because the box was
    // then filled from records and not from them.
    if (_records || labels != _labels || values != _values || _box->count() != labels.size()) {
        releaseOffThread(_records);
        _labels = labels;
        _values = values;
        _box->blockSignals(true);
        _box->clearEntries();
        // In one step: a long list fills at once.
        _box->addEntries(_labels, _values);
        _box->blockSignals(false);
    }
    _show(current, enabled);
}

void ExamsFilter::setChoices(const ExamsRules::ChoiceEntries& entries, const QString& lead,
                             const std::optional<QString>& current, bool enabled) {
    if (lead.isEmpty()) {
        setEntries(entries.labels, entries.values, current, enabled);
        return;
    }
    // The lead takes the null value, so null entries are skipped below: lead "All" with entries
    // null, 3 and 4 gives All, 3, 4.
    QStringList labels{lead};
    std::vector<Json> values{Json()};
    labels.reserve(entries.labels.size() + 1);
    values.reserve(entries.values.size() + 1);
    for (qsizetype i = 0; i < entries.labels.size(); ++i) {
        const Json& value = entries.values[std::size_t(i)];
        if (value.is_null())
            continue;
        labels << entries.labels[i];
        values.push_back(value);
    }
    setEntries(labels, values, current, enabled);
}

void ExamsFilter::setRecords(const JsonPtr& records, const std::function<QString(const Json&)>& label,
                             const std::optional<QString>& current, bool enabled) {
    // Lists are compared by pointer: the same list with another label function is not refilled,
    // and a null list leaves the present items in place while the selection is still updated.
    if (records && records != _records) {
        replaceTree(_records, records);
        _labels.clear();
        _values.clear();
        _box->blockSignals(true);
        _box->setRecords(records, label, {.nonObjects = true, .withoutId = true});
        _box->blockSignals(false);
    }
    _show(current, enabled);
}

void ExamsFilter::setIndexed(const std::shared_ptr<const JsonComboBox::RecordIndex>& index,
                             const std::function<QString(const Json&)>& label,
                             const std::optional<QString>& current, bool enabled) {
    if (index && index->records && index->records != _records) {
        replaceTree(_records, index->records);
        _labels.clear();
        _values.clear();
        _box->blockSignals(true);
        _box->setRecords(index, label);
        _box->blockSignals(false);
    }
    _show(current, enabled);
}

JsonComboBox::RecordIndex ExamsFilter::indexOf(const std::vector<JsonPtr>& lists) {
    // The options must stay the same as in setRecords, or one list would offer different items
    // depending on which way it was filled.
    return JsonComboBox::indexRecords(lists.empty() ? JsonPtr() : lists.front(),
                                      {.nonObjects = true, .withoutId = true});
}

void ExamsFilter::_show(const std::optional<QString>& current, bool enabled) {
    _box->blockSignals(true);
    const Json wanted = current ? Json(toStd(*current)) : Json();
    // A value that no item holds falls back to the first item, while no value without a null item
    // leaves nothing selected. The change action is not told of this, so the caller's value can
    // differ from the one shown.
    if (!_box->selectValue(wanted) && _box->count() > 0)
        _box->setCurrentIndex(current ? 0 : -1);
    _box->blockSignals(false);
    _box->setEnabled(enabled && _changed);
}

bool ExamsFilter::holds(const std::optional<QString>& value) const {
    return _box->indexOfValue(value ? Json(toStd(*value)) : Json()) >= 0;
}

QString ExamsFilter::labelOf(const std::optional<QString>& value, const QString& fallback) const {
    const int index = _box->indexOfValue(value ? Json(toStd(*value)) : Json());
    return index < 0 ? fallback : _box->itemText(index);
}

void ExamsFilter::choose(const std::optional<QString>& value) {
    const int index = _box->indexOfValue(value ? Json(toStd(*value)) : Json());
    if (index < 0)
        return;
    _box->setCurrentIndex(index);
    // Qt does not emit activated when the index is set from code, so it is emitted here to run the
    // same handler as a user's pick.
    Q_EMIT _box->activated(index);
}
