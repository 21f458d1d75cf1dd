#pragma once

#include "core/json/Json.h"
#include "core/json/RecordFields.h"
#include "screens/reports/ReportChoiceLists.h"
#include "widgets/page/FilterCard.h"
#include "widgets/table/AppTableColumn.h"

#include <QString>

#include <functional>
#include <vector>

class JsonComboBox;

// Parts the reports screen's pages share: the filter choices, the badges of the report tables and
// the filter bar.
namespace ReportParts {

using Choices = std::vector<RecordFields::Choice>;

// "All …" with "" first, then each text as its own label and value.
Choices fixedChoices(const QString& allLabel, const QStringList& values);
// "All Classes" with "", then one per class of the choices (value the id as text, label
// "class_name", else "Class").
Choices classChoices(const Json& classes);
// The same for sections ("section_name", else "Section"), staff users ("name", else "Staff") and
// departments (the names).
Choices sectionChoices(const Json& sections, const QString& classId);
Choices staffChoices(const Json& staffUsers);
Choices departmentChoices(const Json& departments);
// "All Months" (null), then "January" (1) to "December" (12).
Choices monthChoices();
// The payment modes and the student statuses the report filters offer.
const QStringList& paymentModes();
const QStringList& studentStatuses();

// The closing row of a report table: the report's totals under the row keys, marked by this member.
inline constexpr const char* kClosingRow = "_closing";
inline bool isClosingRow(const Json& r) {
    return r.is_object() && r.contains(kClosingRow);
}

// A drop-down named `name` holding `choices`, showing `current` (the first entry when none holds it).
JsonComboBox* choice(const QString& name, const Choices& choices, const Json& current);
// Fills a drop-down again (without reporting a pick) and shows `current`.
void refill(JsonComboBox* box, const Choices& choices, const Json& current);
// Shows `leading` (an "All …" entry, read as "") and then the records of `index`, each labelled by
// its `labelKey` (else `missing`), without reporting a pick; a drop-down whose `shown` index is
// `index` already keeps its entries. Then shows the entry of the id `current` (the leading one when
// none holds it). A whole school's records are not walked: the drop-down shares the list.
void showRecords(JsonComboBox* box, const ReportChoiceLists::Index& index, ReportChoiceLists::Shown& shown,
                 const char* labelKey, const QString& missing, const QString& leading,
                 const QString& current);
// The text value of a drop-down's entry ("" for none).
QString chosenText(const JsonComboBox* box);

// The status pill: green for active or paid, red for inactive or unpaid, amber for partial or
// promoted, grey otherwise; the text as it is.
AppCellItem statusPill(const QString& status);
// A neutral pill (category, payment mode).
AppCellItem lightPill(const QString& text);
// "M" for exactly "Male", "F" for exactly "Female", otherwise the text itself.
AppTableCell genderCell(const QString& gender);

// The filter button of a report page's filter card, and its reset button (an icon).
FilterCard::Button filterButton(const QString& name, const QString& text, std::function<void()> pressed);
FilterCard::Button resetButton(const QString& name, std::function<void()> pressed);

} // namespace ReportParts
