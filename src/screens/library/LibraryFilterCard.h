#pragma once

#include "core/json/RecordFields.h"
#include "widgets/page/FilterCard.h"

#include <QString>

#include <functional>
#include <vector>

class JsonComboBox;
class QLineEdit;

// The kit's filter card above a library table: a search field, two drop-downs, "Search" and "Reset".
// Enter or "Search" hands the field's text, trimmed, to `searched`; a drop-down's choice goes to its
// callback; "Reset" empties the field and calls `reset`. One row from 750 wide, else stacked.
// Object names: <prefix>SearchField, <prefix>FirstFilter, <prefix>SecondFilter,
// <prefix>SearchButton, <prefix>ResetButton.
class LibraryFilterCard final : public FilterCard {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LibraryFilterCard)
public:
    struct Filter {
        QString caption;
        QString icon;
        std::function<void(const QString& value)> chosen;
    };

    LibraryFilterCard(const QString& prefix, const QString& searchHint, Filter first, Filter second,
                      QWidget* parent = nullptr);

    std::function<void(const QString& text)> searched;
    std::function<void(const QString& text)> typed; // every keystroke of the field
    std::function<void()> reset;

    // Shows the kept texts and choices (entries: label and value, the first one "all").
    void present(const QString& fieldText, const std::vector<RecordFields::Choice>& firstEntries,
                 const QString& firstValue, const std::vector<RecordFields::Choice>& secondEntries,
                 const QString& secondValue);
    // The same with the first drop-down's entries as they are (see setFirstEntries).
    void present(const QString& fieldText, const QString& firstValue,
                 const std::vector<RecordFields::Choice>& secondEntries, const QString& secondValue);
    // Replaces the first drop-down's entries in one step (a long list of choices) and selects `value`.
    void setFirstEntries(const QStringList& labels, std::vector<Json> values, const QString& value);

    QLineEdit* searchField() const { return _search; }
    JsonComboBox* firstFilter() const { return _first; }
    JsonComboBox* secondFilter() const { return _second; }

private:
    QLineEdit* _search = nullptr;
    JsonComboBox* _first = nullptr;
    JsonComboBox* _second = nullptr;
};
