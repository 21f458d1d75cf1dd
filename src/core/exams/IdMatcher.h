#pragma once

#include "core/json/Json.h"

#include <QString>

#include <optional>
#include <string>

// Tells whether a record value is an id with a given text, as `Record::sameId` compares them
// (the value's id text, non-empty and equal), without making a text of every value: long lists
// are searched with one matcher.
class IdMatcher final {
public:
    explicit IdMatcher(const QString& text);

    bool matches(const Json& value) const;
    // The first object of `list` whose "id" matches; null when none.
    const Json* findIn(const Json& list) const;

private:
    QString _text;
    std::string _utf8;
    std::optional<long long> _whole; // the text read as a whole number when it is one's own text
};
