#pragma once

#include <QtGlobal>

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
