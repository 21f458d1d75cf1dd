#pragma once

#include "core/json/Json.h"

#include <QString>

#include <initializer_list>
#include <optional>
#include <string_view>
#include <vector>

// Readers that list screens share for records as the store hands them out.
namespace RecordFields {

// The value under the first of `keys` that is not null, as text (an empty text counts as
// present; numbers as JSON writes them); `fallback` when none is.
QString fieldText(const Json& record, std::initializer_list<std::string_view> keys, const QString& fallback);
// The same, as a table cell holds it: a text of any length costs what a short one does (see
// DisplayText::cellText).
QString fieldCellText(const Json& record, std::initializer_list<std::string_view> keys,
                      const QString& fallback);
// A count: a whole number, or text holding one; `std::nullopt` otherwise.
std::optional<qint64> wholeNumber(const Json& value);
// The position of `record` in `list`: by its "id" compared as text, or, for a record without an
// id, the first equal record; -1 when it is not there.
int positionOf(const Json& list, const Json& record);
// The record's "id" as the record holds it, or null.
Json idOrNull(const Json& record);
// True while a record made or changed here has not reached the server ("is_offline_pending").
bool isPending(const Json& record);
// True when a status reads "active" in any letter case.
bool isActiveStatus(const QString& status);

// The class name of a record that belongs to a class: the "school_class" record's "class_name",
// else its "name"; without such a record, "class_name". `fallback` when none.
QString classNameOf(const Json& record, const QString& fallback);
// The label of a class in drop-downs: "class_name", else "name", else "Class".
QString classLabel(const Json& schoolClass);

// Puts a form's value into an edit's payload only when the user changed it: an untouched field
// sends the record's own value exactly as stored, and nothing when the record has none. When
// `record` is not an object (an add form), `value` is always put.
void putEdited(Json& payload, const Json& record, const char* key, Json value, bool touched);

// One entry of a drop-down: its label and the value it stands for.
struct Choice {
    QString label;
    Json value;
};
// The classes of a list as drop-down entries: label `classLabel`, value the class's "id".
std::vector<Choice> classChoices(const Json& classes);

} // namespace RecordFields
