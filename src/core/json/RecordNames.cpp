/*
 * Resolves the class, section, subject or staff name of a record. Each public reader first takes
 * the name carried in the record and hands it to name(), which falls back to the id and the index
 * of the cached list for that kind. update() swaps a list and drops its index, and _indexed()
 * rebuilds it on the next lookup. That lazy step writes to mutable members without a lock, so an
 * object shared between threads has to come from indexed(), which fills the indexes beforehand.
 */
#include "core/json/RecordNames.h"

#include "core/json/Record.h"

#include <functional>
#include <memory>

namespace {

// A name as text; "" when missing, null or blank.
QString nameIn(const Json& record, Record::Keys keys) {
    // Keys holding null are passed over, but a blank text ends the search and gives "".
    return Record::text(record, keys, QString()).trimmed();
}

// A staff member's "name", else "first_name" and "last_name".
QString staffNameIn(const Json& member) {
    const QString name = nameIn(member, {"name"});
    if (!name.isEmpty())
        return name;
    // The outer trim removes the joining space when one part is missing, and leaves "" when both
    // are.
    return QString(nameIn(member, {"first_name"}) + u' ' + nameIn(member, {"last_name"})).trimmed();
}

QHash<QString, QString> index(const Json& list, const std::function<QString(const Json&)>& nameOf) {
    QHash<QString, QString> names;
    if (!list.is_array())
        return names;
    names.reserve(static_cast<qsizetype>(list.size()));
    for (const Json& item : list) {
        const QString id = Record::idOf(item);
        // The first named entry keeps an id; later duplicates are ignored. An entry without a name
        // is not stored, so a later one with the same id can still supply it.
        if (id.isEmpty() || names.contains(id))
            continue;
        const QString name = nameOf(item);
        if (!name.isEmpty())
            names.insert(id, name);
    }
    return names;
}

// The id a record names a thing of `kind` by ("" when none).
QString idNamed(RecordNames::Kind kind, const Json& record) {
    switch (kind) {
    case RecordNames::Kind::schoolClass:
        return Record::id(Record::value(record, "class_id"));
    case RecordNames::Kind::section:
        return Record::id(Record::value(record, "section_id"));
    case RecordNames::Kind::subject:
        return Record::id(Record::value(record, "subject_id"));
    case RecordNames::Kind::staff:
        // "teacher_id" wins when both are set; "staff_id" is read only if the first is missing or
        // null.
        return Record::id(Record::value(record, {"teacher_id", "staff_id"}));
    }
    return {};
}

// The carried record's names first, then the record's own name member.
std::optional<QString> carriedName(const Json& record, const char* embedded, Record::Keys embeddedKeys,
                                   Record::Keys flat) {
    const Json& carried = Record::value(record, embedded);
    // The embedded member may be something other than an object, or an object without a name; both
    // cases go on to the record's own field.
    if (carried.is_object())
        if (QString name = nameIn(carried, embeddedKeys); !name.isEmpty())
            return name;
    if (QString name = nameIn(record, flat); !name.isEmpty())
        return name;
    return std::nullopt;
}

QHash<QString, QString> indexOf(RecordNames::Kind kind, const Json& list) {
    switch (kind) {
    case RecordNames::Kind::schoolClass:
        return index(list, [](const Json& c) { return nameIn(c, {"class_name", "name"}); });
    case RecordNames::Kind::section:
        return index(list, [](const Json& s) { return nameIn(s, {"section_name", "name"}); });
    case RecordNames::Kind::subject:
        return index(list, [](const Json& s) { return nameIn(s, {"subject_name", "name"}); });
    case RecordNames::Kind::staff:
        return index(list, staffNameIn);
    }
    return {};
}

// The enumerators count from 0 and index two arrays of four entries. A new kind needs larger
// arrays, a case in idNamed() and indexOf(), and a place in the loop of indexed().
std::size_t slot(RecordNames::Kind kind) {
    return static_cast<std::size_t>(kind);
}

} // namespace

const QString RecordNames::missing = QStringLiteral("—");

RecordNames::RecordNames(const Json& classes, const Json& sections, const Json& subjects, const Json& staff) {
    // Each list is copied here, since the references give no ownership to share; update() and
    // indexed() take shared lists and avoid that.
    update(Kind::schoolClass, std::make_shared<const Json>(classes));
    update(Kind::section, std::make_shared<const Json>(sections));
    update(Kind::subject, std::make_shared<const Json>(subjects));
    update(Kind::staff, std::make_shared<const Json>(staff));
}

void RecordNames::update(Kind kind, JsonPtr list) {
    // Compares pointers, not contents, so handing in the same list again costs nothing and keeps
    // its index. An equal list in another allocation is indexed anew.
    if (list && _lists[slot(kind)] == list)
        return;
    _lists[slot(kind)] = std::move(list);
    _names[slot(kind)].reset();
}

RecordNames RecordNames::indexed(JsonPtr classes, JsonPtr sections, JsonPtr subjects, JsonPtr staff) {
    RecordNames names;
    names.update(Kind::schoolClass, std::move(classes));
    names.update(Kind::section, std::move(sections));
    names.update(Kind::subject, std::move(subjects));
    names.update(Kind::staff, std::move(staff));
    // Called for its effect on the cache: after this loop the const readers find each index built
    // and write nothing.
    for (const Kind kind : {Kind::schoolClass, Kind::section, Kind::subject, Kind::staff})
        names._indexed(kind);
    return names;
}

const QHash<QString, QString>& RecordNames::_indexed(Kind kind) const {
    auto& names = _names[slot(kind)];
    if (!names) {
        const JsonPtr& list = _lists[slot(kind)];
        // A null list stores an empty index, which marks the kind as done. The returned reference
        // holds until update() replaces this kind's list.
        names = list ? indexOf(kind, *list) : QHash<QString, QString>();
    }
    return *names;
}

QString RecordNames::name(Kind kind, const Json& record, const std::optional<QString>& carried,
                          const QString& none) const {
    // Trimmed only for the test; a caller's own carried name is returned with its spaces.
    if (carried && !carried->trimmed().isEmpty())
        return *carried;
    const QString id = idNamed(kind, record);
    if (id.isEmpty())
        return none;
    const auto& names = _indexed(kind);
    const auto found = names.constFind(id);
    // The record names something by id here, so an unknown id gives `missing` and not `none`: with
    // "class_id" 7 absent from the list, the answer is "—" whatever `none` is.
    return found != names.constEnd() ? *found : missing;
}

QString RecordNames::className(const Json& record, const QString& none) const {
    return name(Kind::schoolClass, record,
                carriedName(record, "school_class", {"class_name", "name"}, {"class_name"}), none);
}
QString RecordNames::sectionName(const Json& record, const QString& none) const {
    return name(Kind::section, record,
                carriedName(record, "section", {"section_name", "name"}, {"section_name"}), none);
}
QString RecordNames::subjectName(const Json& record, const QString& none) const {
    return name(Kind::subject, record,
                carriedName(record, "subject", {"subject_name", "name"}, {"subject_name"}), none);
}
QString RecordNames::staffName(const Json& record, const QString& none) const {
    // A carried "teacher" is read by "name" alone; first and last names are joined only for
    // entries of the staff list.
    return name(Kind::staff, record, carriedName(record, "teacher", {"name"}, {"teacher_name"}), none);
}
