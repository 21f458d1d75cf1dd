#pragma once

#include "core/json/Json.h"

#include <QString>

// The plain-text transcripts of mark sheets (copied for pasting elsewhere). Numbers are written as
// they came: integers bare, reals in their shortest form with ".0" when whole.
namespace MarksheetTranscript {

// One sheet. `result` may be null.
QString single(const Json& school, const Json& exam, const Json& student, const Json& result,
               const Json& subjects);
// A class: a heading, then every sheet of `marksheets` that is an object.
QString bulk(const Json& school, const Json& exam, const QString& className, const Json& marksheets);

} // namespace MarksheetTranscript
