/*
 * Filters, counts and labels the entries of a class schedule. An entry is reduced to a lower-case
 * key and the tab's state to a filter; comparing the two gives the positions of the entries to
 * show, and the tiles' figures are counted from the entries shown. The label methods read names
 * from the entry itself or from its nested subject or teacher and supply a fallback text.
 * ScheduleChoices answers the class and section lookups from indexes built once in its
 * constructor, rather than by walking the lists on each call.
 */
#include "core/academics/ScheduleEntries.h"

#include "core/academics/ScheduleFields.h"

#include <set>

using F = ScheduleFields;

// An explicit choice is returned as it is, without checking that the class is in the list.
// Otherwise the first entry that is an object decides; with none the result is null, which the
// filter reads as all classes.
Json ScheduleEntries::selectedClassId(const Json& classes, const Json& chosen) {
    if (!chosen.is_null())
        return chosen;
    if (classes.is_array())
        for (const Json& cls : classes)
            if (cls.is_object())
                return F::idOf(cls);
    return Json();
}

// Ids are compared here as JSON values, so a number and a text are different ids, whereas
// findClass compares their idText. The pointers returned point into `sections`, which must outlive
// them and stay unchanged.
std::vector<const Json*> ScheduleEntries::classSections(const Json& sections, const Json& classId) {
    std::vector<const Json*> out;
    if (!sections.is_array() || classId.is_null())
        return out;
    for (const Json& section : sections) {
        if (!section.is_object())
            continue;
        const auto it = section.find("class_id");
        if (it != section.end() && *it == classId)
            out.push_back(&section);
    }
    return out;
}

const Json* ScheduleEntries::findClass(const Json& classes, const Json& classId) {
    if (!classes.is_array() || classId.is_null())
        return nullptr;
    const QString wanted = F::idText(classId);
    for (const Json& cls : classes)
        if (cls.is_object() && F::has(cls, "id") && F::idText(cls["id"]) == wanted)
            return &cls;
    return nullptr;
}

// Takes the list classSections returns; its pointers are dereferenced unchecked, so none may be
// null.
const Json* ScheduleEntries::findSection(const std::vector<const Json*>& sections, const Json& sectionId) {
    if (sectionId.is_null())
        return nullptr;
    const QString wanted = F::idText(sectionId);
    for (const Json* section : sections)
        if (F::has(*section, "id") && F::idText((*section)["id"]) == wanted)
            return section;
    return nullptr;
}

// Does the costly reading of an entry once, so that a changed search or filter needs just string
// comparisons. Something that is no object gives a key with isRecord unset, which shown() leaves
// out.
ScheduleEntryKey ScheduleEntries::keyOf(const Json& entry) {
    ScheduleEntryKey key;
    key.isRecord = entry.is_object();
    if (!key.isRecord)
        return key;
    // A missing id leaves the member unset rather than empty; passes() treats the two differently.
    if (F::has(entry, "class_id"))
        key.classId = F::idText(entry["class_id"]);
    if (F::has(entry, "section_id"))
        key.sectionId = F::idText(entry["section_id"]);
    const QString day = F::field(entry, "day_of_week");
    key.day = day.toLower();
    const Json* subject = F::sub(entry, "subject");
    const Json* teacher = F::sub(entry, "teacher");
    // The entry's own name goes before the one in the nested record, which is read when the entry
    // has none.
    const QString subjectText = F::has(entry, "subject_name") ? F::field(entry, "subject_name")
                                : subject                     ? F::field(*subject, "name")
                                                              : QString();
    const QString teacherText = F::has(entry, "teacher_name") ? F::field(entry, "teacher_name")
                                : teacher                     ? F::field(*teacher, "name")
                                                              : QString();
    const QString periodText =
        F::has(entry, "period_name") ? F::field(entry, "period_name") : F::field(entry, "period");
    // The control character keeps a search from matching across two fields: without it "Monday"
    // followed by "Art" would be found by "ya".
    const QChar apart(0x1f);
    key.search = QString(day + apart + subjectText + apart + teacherText + apart + periodText + apart +
                         F::field(entry, "room_no"))
                     .toLower();
    return key;
}

// Lowers the search and the day the same way keyOf does, as passes() compares them exactly. The
// search is not trimmed, so blanks typed in it count. A null class or section leaves that filter
// open.
ScheduleFilter ScheduleEntries::filterOf(const ScheduleTabState& state, const Json& selectedClassId) {
    ScheduleFilter filter;
    filter.search = state.search.toLower();
    if (!selectedClassId.is_null())
        filter.classId = F::idText(selectedClassId);
    if (!state.sectionId.is_null())
        filter.sectionId = F::idText(state.sectionId);
    filter.day = state.day.toLower();
    return filter;
}

// All criteria set must hold. An entry without a class or section id passes those filters, since
// there is nothing to compare, but an entry without a day fails a day filter: "" is not "monday".
bool ScheduleEntries::passes(const ScheduleEntryKey& key, const ScheduleFilter& filter) {
    if (!filter.search.isEmpty() && !key.search.contains(filter.search))
        return false;
    if (filter.classId && key.classId && *key.classId != *filter.classId)
        return false;
    if (filter.sectionId && key.sectionId && *key.sectionId != *filter.sectionId)
        return false;
    if (!filter.day.isEmpty() && key.day != filter.day)
        return false;
    return true;
}

bool ScheduleEntries::passes(const Json& entry, const ScheduleTabState& state, const Json& selectedClassId) {
    return passes(keyOf(entry), filterOf(state, selectedClassId));
}

// Returns positions in `schedules`, not copies. Elements that are no objects are skipped but still
// counted, so a record, a number and a record give 0 and 2.
std::vector<int> ScheduleEntries::shown(const Json& schedules, const ScheduleTabState& state,
                                        const Json& selectedClassId) {
    std::vector<int> out;
    if (!schedules.is_array())
        return out;
    const ScheduleFilter filter = filterOf(state, selectedClassId);
    for (std::size_t i = 0; i < schedules.size(); ++i)
        if (schedules[i].is_object() && passes(keyOf(schedules[i]), filter))
            out.push_back(static_cast<int>(i));
    return out;
}

// The same selection over keys made beforehand. The positions index `keys`, so they fit the
// schedule list just when there is one key for each element, in the same order.
std::vector<int> ScheduleEntries::shown(const std::vector<ScheduleEntryKey>& keys,
                                        const ScheduleFilter& filter) {
    std::vector<int> out;
    for (std::size_t i = 0; i < keys.size(); ++i)
        if (keys[i].isRecord && passes(keys[i], filter))
            out.push_back(static_cast<int>(i));
    return out;
}

// Entries on Monday, Monday and Tuesday give 2; an entry without a day adds nothing.
int ScheduleEntries::distinctDays(const std::vector<const Json*>& shown) {
    std::set<QString> days;
    for (const Json* entry : shown) {
        const QString day = F::field(*entry, "day_of_week");
        if (!day.isEmpty())
            days.insert(day);
    }
    return static_cast<int>(days.size());
}

// The entry's teacher_id is preferred and the nested teacher's id stands in for it, both in one
// set, so a teacher given either way with the same id value counts once. Entries with neither are
// not counted.
int ScheduleEntries::distinctTeachers(const std::vector<const Json*>& shown) {
    std::set<Json> teachers;
    for (const Json* entry : shown) {
        if (F::has(*entry, "teacher_id")) {
            teachers.insert((*entry)["teacher_id"]);
        } else if (const Json* teacher = F::sub(*entry, "teacher"); teacher && F::has(*teacher, "id")) {
            teachers.insert((*teacher)["id"]);
        }
    }
    return static_cast<int>(teachers.size());
}

// Trimming just decides whether the room is blank; the value counted is the stored one.
int ScheduleEntries::distinctRooms(const std::vector<const Json*>& shown) {
    std::set<Json> rooms;
    for (const Json* entry : shown)
        if (F::has(*entry, "room_no") && !F::field(*entry, "room_no").trimmed().isEmpty())
            rooms.insert((*entry)["room_no"]);
    return static_cast<int>(rooms.size());
}

// `shown` should hold the entries left after filtering, as the counts describe exactly that list.
// A null class or section stands for no selection and gives the "All" texts.
ScheduleKpis ScheduleEntries::kpis(const std::vector<const Json*>& shown, const Json* selectedClass,
                                   const Json* selectedSection) {
    ScheduleKpis k;
    k.routineValue = selectedClass
                         ? F::firstOr(*selectedClass, {"class_name", "name"}, QStringLiteral("Class"))
                         : QStringLiteral("All Classes");
    k.routineCaption = selectedSection ? QStringLiteral("Section ") +
                                             F::firstOr(*selectedSection, {"section_name", "name"}, {})
                                       : QStringLiteral("All Sections Routine");
    k.periodsValue = QString::number(shown.size()) + QStringLiteral(" Slots");
    k.periodsCaption = QStringLiteral("Across ") + QString::number(distinctDays(shown)) +
                       QStringLiteral(" active teaching days");
    k.facultyValue = QString::number(distinctTeachers(shown)) + QStringLiteral(" Teachers");
    k.facultyCaption = QStringLiteral("Teaching this class routine");
    k.roomsValue = QString::number(distinctRooms(shown)) + QStringLiteral(" Allocated");
    k.roomsCaption = QStringLiteral("Active period venues");
    return k;
}

// Finds a record again by its id text, the first match winning. An entry without an id, or with an
// empty one, has no position; otherwise two records with empty ids would be taken for the same
// one.
std::optional<int> ScheduleEntries::positionOf(const Json& schedules, const Json& entry) {
    if (!F::has(entry, "id") || !schedules.is_array())
        return std::nullopt;
    const QString id = F::idText(entry["id"]);
    if (id.isEmpty())
        return std::nullopt;
    for (std::size_t i = 0; i < schedules.size(); ++i) {
        const Json& record = schedules[i];
        if (F::has(record, "id") && F::idText(record["id"]) == id)
            return static_cast<int>(i);
    }
    return std::nullopt;
}

// Passes on both the name the entry carries and the fallback; RecordNames does the choosing. The
// section, subject and teacher labels work the same way.
QString ScheduleEntries::listClassName(const Json& entry, const RecordNames& names) {
    return names.name(RecordNames::Kind::schoolClass, entry, F::className(entry), QStringLiteral("Class"));
}

QString ScheduleEntries::listSectionName(const Json& entry, const RecordNames& names) {
    return names.name(RecordNames::Kind::section, entry, F::sectionName(entry),
                      QStringLiteral("All Sections"));
}

// The fallback is for display alone; keyOf reads the day without it.
QString ScheduleEntries::listDay(const Json& entry) {
    return F::firstOr(entry, {"day_of_week"}, QStringLiteral("Monday"));
}

QString ScheduleEntries::listPeriod(const Json& entry) {
    return F::periodName(entry).value_or(QStringLiteral("Period 1"));
}

// Here the nested subject goes first and the entry's own subject_name second, the reverse of the
// order in keyOf.
QString ScheduleEntries::listSubject(const Json& entry, const RecordNames& names) {
    std::optional<QString> carried;
    if (const Json* subject = F::sub(entry, "subject"))
        carried = F::first(*subject, {"subject_name", "name"});
    if (!carried)
        carried = F::first(entry, {"subject_name"});
    return names.name(RecordNames::Kind::subject, entry, carried, QStringLiteral("Subject"));
}

// A nested subject decides alone: the entry's own code is not consulted even if the nested one is
// blank.
QString ScheduleEntries::listSubjectCode(const Json& entry) {
    if (const Json* subject = F::sub(entry, "subject"))
        return F::field(*subject, "subject_code");
    return F::field(entry, "subject_code");
}

QString ScheduleEntries::listTeacher(const Json& entry, const RecordNames& names) {
    std::optional<QString> carried;
    if (const Json* teacher = F::sub(entry, "teacher"))
        carried = F::first(*teacher, {"name"});
    if (!carried)
        carried = F::first(entry, {"teacher_name"});
    return names.name(RecordNames::Kind::staff, entry, carried, QStringLiteral("Unassigned"));
}

QString ScheduleEntries::listRoom(const Json& entry) {
    return F::firstOr(entry, {"room_no"}, QStringLiteral("-"));
}

// Gives, for example, Period "Maths (Monday)", with the same subject and day texts the list shows.
QString ScheduleEntries::listDeleteLabel(const Json& entry, const RecordNames& names) {
    return QStringLiteral("Period \"") + listSubject(entry, names) + QStringLiteral(" (") + listDay(entry) +
           QStringLiteral(")\"");
}

QString ScheduleEntries::classLabel(const Json& cls) {
    return F::firstOr(cls, {"class_name", "name"}, QStringLiteral("Class"));
}

QString ScheduleEntries::sectionLabel(const Json& section, const QString& fallback) {
    return F::firstOr(section, {"section_name", "name"}, fallback);
}

// Stores positions into the two lists, not copies of the records, so the lists must not change
// while this object is in use. A null pointer or a value that is no array leaves the matching
// index empty.
ScheduleChoices::ScheduleChoices(JsonPtr classes, JsonPtr sections)
    : _classes(std::move(classes))
    , _sections(std::move(sections)) {
    if (_classes && _classes->is_array()) {
        const Json& list = *_classes;
        for (std::size_t i = 0; i < list.size(); ++i) {
            const Json& cls = list[i];
            if (!cls.is_object())
                continue;
            // Added even for a class without an id, so that the front stays the first object in
            // the list, the one ScheduleEntries::selectedClassId would pick.
            _ids.push_back(ScheduleFields::idOf(cls));
            // The first class with a given id text is kept, matching the first hit of the linear
            // search in ScheduleEntries::findClass.
            if (ScheduleFields::has(cls, "id"))
                if (const QString id = ScheduleFields::idText(cls["id"]); !_classAt.contains(id))
                    _classAt.insert(id, int(i));
        }
    }
    if (_sections && _sections->is_array()) {
        const Json& list = *_sections;
        for (std::size_t i = 0; i < list.size(); ++i) {
            const Json& section = list[i];
            if (!section.is_object())
                continue;
            // Sections are grouped under the JSON id itself, not its text. Those with a null
            // class_id are left out, as classSections answers a null id with an empty list.
            const auto it = section.find("class_id");
            if (it != section.end() && !it->is_null())
                _sectionsOf[*it].push_back(int(i));
        }
    }
}

Json ScheduleChoices::selectedClassId(const Json& chosen) const {
    if (!chosen.is_null())
        return chosen;
    return _ids.empty() ? Json() : _ids.front();
}

// A hit means the constructor saw an array, so _classes can be dereferenced without another check.
const Json* ScheduleChoices::findClass(const Json& classId) const {
    if (classId.is_null())
        return nullptr;
    const auto found = _classAt.constFind(ScheduleFields::idText(classId));
    return found == _classAt.constEnd() ? nullptr : &(*_classes)[std::size_t(*found)];
}

// Sections come back in list order, because the constructor appended their positions while walking
// the list. The pointers lead into the list held by _sections.
std::vector<const Json*> ScheduleChoices::classSections(const Json& classId) const {
    std::vector<const Json*> out;
    if (classId.is_null())
        return out;
    const auto found = _sectionsOf.find(classId);
    if (found == _sectionsOf.end())
        return out;
    out.reserve(found->second.size());
    for (const int position : found->second)
        out.push_back(&(*_sections)[std::size_t(position)]);
    return out;
}
