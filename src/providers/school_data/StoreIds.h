#pragma once

#include "core/json/Json.h"
#include "core/json/Record.h"

#include <QString>
#include <QtGlobal>

#include <optional>

// Typed ids of the exam and mark sheet operations, so that a class id cannot be passed where an
// exam id is expected: write `ExamId{3}`, `ClassId{5}`; "none" is std::nullopt.
struct ExamId final {
    explicit constexpr ExamId(qint64 id)
        : value(id) {}
    qint64 value;
};
struct ClassId final {
    explicit constexpr ClassId(qint64 id)
        : value(id) {}
    qint64 value;
};
struct SectionId final {
    explicit constexpr SectionId(qint64 id)
        : value(id) {}
    qint64 value;
};
struct SubjectId final {
    explicit constexpr SubjectId(qint64 id)
        : value(id) {}
    qint64 value;
};
struct StudentId final {
    explicit constexpr StudentId(qint64 id)
        : value(id) {}
    qint64 value;
};

// Helpers of the exam and mark sheet stores over these ids.
namespace StoreIds {

// The number inside a typed id, or none.
template <typename T> std::optional<qint64> rawId(const std::optional<T>& id) {
    return id ? std::optional<qint64>(id->value) : std::nullopt;
}

// An id as a part of a cache key or a path: its number, else `none`.
inline QString idPart(const std::optional<qint64>& id, const char* none) {
    return id ? QString::number(*id) : QString::fromLatin1(none);
}

// Whether `record[key]` matches `id` as text; a missing member never matches.
inline bool memberMatches(const Json& record, const char* key, const Json& id) {
    if (!record.is_object())
        return false;
    const auto it = record.find(key);
    return it != record.end() && Record::sameId(*it, id);
}

// The first record of `list`, or null when it is empty.
inline Json firstOrNull(const Json& list) {
    return list.empty() ? Json() : list.front();
}

} // namespace StoreIds
