#pragma once

#include "core/json/Json.h"

#include <QHash>
#include <QString>

#include <array>
#include <memory>
#include <optional>

// Names of the class, section, subject and staff member a record names, for lists whose records
// may carry only ids. The name the record carries itself comes first; else the name under its id
// ("class_id", "section_id", "subject_id", "teacher_id" or "staff_id", compared as text) in the
// cached list; else `missing` ("—") when it names one by id, and `none` when it names none. Never a
// made-up name. A list is indexed when a name is first looked up in it, so a name is a lookup.
class RecordNames final {
public:
    enum class Kind { schoolClass, section, subject, staff };

    RecordNames() = default;
    // Any list may be null or not a list (nothing is then named from it).
    RecordNames(const Json& classes, const Json& sections, const Json& subjects, const Json& staff);

    // Names things of `kind` from `list` (null: none), held shared; indexed again only when it is
    // another list than the last one given.
    void update(Kind kind, JsonPtr list);
    // Names from the given lists (any may be null), every list indexed at once: made on a worker,
    // the names are then only read (a shared const RecordNames may be read from any thread).
    static RecordNames indexed(JsonPtr classes, JsonPtr sections, JsonPtr subjects, JsonPtr staff);

    static const QString missing;

    // With the carried name read as: the "school_class" / "section" / "subject" / "teacher" record's
    // "class_name" / "section_name" / "subject_name" / "name" (or its "name"), else the record's own
    // "class_name" / "section_name" / "subject_name" / "teacher_name".
    QString className(const Json& record, const QString& none = missing) const;
    QString sectionName(const Json& record, const QString& none = missing) const;
    QString subjectName(const Json& record, const QString& none = missing) const;
    QString staffName(const Json& record, const QString& none = missing) const;
    // With the carried name a screen read by its own rule (blank counts as none).
    QString name(Kind kind, const Json& record, const std::optional<QString>& carried,
                 const QString& none) const;

private:
    const QHash<QString, QString>& _indexed(Kind kind) const;

    std::array<JsonPtr, 4> _lists;
    mutable std::array<std::optional<QHash<QString, QString>>, 4> _names;
};
