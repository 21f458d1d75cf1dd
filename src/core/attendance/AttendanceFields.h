#pragma once

#include "core/json/Json.h"

#include <QString>

// Field readers shared by the attendance views, which tell a missing value from an empty text.
class AttendanceFields final {
public:
    AttendanceFields() = delete;

    // Text as it is, numbers in digits; `missing` for none (and, with `emptyIsMissing`, for "").
    static QString shown(const Json& value, const QString& missing, bool emptyIsMissing = false);
    // The lower-case text a search matches; "" for none.
    static QString searchKey(const Json& value);
};
