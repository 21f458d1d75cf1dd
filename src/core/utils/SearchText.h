#pragma once

#include "core/json/Json.h"

#include <QString>

#include <initializer_list>
#include <string>
#include <string_view>

// Helpers for search keys made for whole lists: the same texts as QString::toLower and
// RecordFields::fieldText give, without their cost per record.
namespace SearchText {

// `text` lower-cased exactly as QString::toLower does; text of plain ASCII letters is lower-cased
// in place, without the Unicode tables.
QString lower(QString text);

// True when `text` holds only ASCII characters.
bool isAscii(std::string_view text);

// Appends the UTF-8 text RecordFields::fieldText would answer for the first of `keys` that is set
// (a string as it is, another value as its JSON text); appends nothing and answers false when none
// is set or `record` is not an object.
bool appendField(std::string& out, const Json& record, std::initializer_list<std::string_view> keys);

} // namespace SearchText
