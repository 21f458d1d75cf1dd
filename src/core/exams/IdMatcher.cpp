/*
 * Prepares one id text for repeated comparison with JSON values. The constructor derives its UTF-8
 * bytes and, where possible, its whole number; matches() picks between these and a text comparison
 * by the value's type. findIn() applies it to a list's records.
 */
#include "core/exams/IdMatcher.h"

#include "core/json/Record.h"

#include <charconv>
#include <limits>
#include <system_error>

IdMatcher::IdMatcher(const QString& text)
    : _text(text)
    , _utf8(text.toStdString()) {
    long long number = 0;
    const char* end = _utf8.data() + _utf8.size();
    const auto read = std::from_chars(_utf8.data(), end, number);
    // Only a number's own spelling counts: "007" reads as 7, which writes back as "7", so `_whole`
    // stays unset and the number 7 does not match.
    if (read.ec == std::errc() && read.ptr == end && std::to_string(number) == _utf8)
        _whole = number;
}

bool IdMatcher::matches(const Json& value) const {
    if (_text.isEmpty())
        return false;
    switch (value.type()) {
    case Json::value_t::string:
        return value.get_ref<const std::string&>() == _utf8;
    case Json::value_t::number_integer:
        return _whole && value.get<long long>() == *_whole;
    case Json::value_t::number_unsigned: {
        const auto number = value.get<unsigned long long>();
        // Above the signed maximum the cast below would turn negative, so texts are compared.
        if (number > static_cast<unsigned long long>(std::numeric_limits<long long>::max()))
            return Record::id(value) == _text;
        return _whole && static_cast<long long>(number) == *_whole;
    }
    case Json::value_t::number_float:
        return Record::id(value) == _text;
    default:
        return false;
    }
}

const Json* IdMatcher::findIn(const Json& list) const {
    if (!list.is_array() || _text.isEmpty())
        return nullptr;
    for (const Json& record : list) {
        if (!record.is_object())
            continue;
        const auto it = record.find("id");
        if (it != record.end() && matches(*it))
            return &record;
    }
    return nullptr;
}
