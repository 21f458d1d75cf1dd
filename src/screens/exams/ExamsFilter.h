#pragma once

#include "core/exams/ExamsRules.h"
#include "core/json/Json.h"
#include "widgets/forms/JsonComboBox.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// A captioned drop-down of the marks entry and results pages: items are shown once per value
// (compared as text), the current value is shown selected (else the first item), and choosing an
// item calls the change action with its value's text (none for an item without a value).
class ExamsFilter final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ExamsFilter)
public:
    struct Item {
        QString label;
        std::optional<QString> value;
    };

    ExamsFilter(const QString& objectName, const QString& caption,
                std::function<void(const std::optional<QString>&)> changed, QWidget* parent = nullptr);

    // Fills the items (unless they are the ones shown) and shows `current`.
    void setItems(const QList<Item>& items, const std::optional<QString>& current, bool enabled = true);
    // The same with items given as labels and values (ids' texts, null for none), each value once
    // already: a long list is compared and filled without a copy per item.
    void setEntries(const QStringList& labels, const std::vector<Json>& values,
                    const std::optional<QString>& current, bool enabled = true);
    // The same with grouped choices after `lead` (an item for no value, when not empty): with a lead,
    // entries without a value are not offered beside it.
    void setChoices(const ExamsRules::ChoiceEntries& entries, const QString& lead,
                    const std::optional<QString>& current, bool enabled = true);
    // Fills one item per record of `records` (its `label`, its id as value), unless the shared list
    // is the one shown, and shows `current`. A long list fills in one step.
    void setRecords(const JsonPtr& records, const std::function<QString(const Json&)>& label,
                    const std::optional<QString>& current, bool enabled = true);
    // The same with the list indexed already (JsonComboBox::indexRecords, records that are not
    // objects and those without an id shown), so that a long list is walked off the UI thread.
    void setIndexed(const std::shared_ptr<const JsonComboBox::RecordIndex>& index,
                    const std::function<QString(const Json&)>& label, const std::optional<QString>& current,
                    bool enabled = true);
    // The index setIndexed shows, made from the first of `lists` (for a PreparedValue).
    static JsonComboBox::RecordIndex indexOf(const std::vector<JsonPtr>& lists);
    // Shows `current` among the items as they are.
    void select(const std::optional<QString>& current, bool enabled = true) { _show(current, enabled); }
    JsonComboBox* box() const { return _box; }
    // Picks the item with `value` as a user would.
    void choose(const std::optional<QString>& value);
    // Whether an item holds `value`.
    bool holds(const std::optional<QString>& value) const;
    // The label of the item holding `value`; `fallback` when none does.
    QString labelOf(const std::optional<QString>& value, const QString& fallback) const;

private:
    void _show(const std::optional<QString>& current, bool enabled);

    JsonComboBox* _box = nullptr;
    // The items shown when filled from items or entries (none after setRecords).
    QStringList _labels;
    std::vector<Json> _values;
    // The list the items were made from by setRecords (none after setItems).
    JsonPtr _records;
    std::function<void(const std::optional<QString>&)> _changed;
};
