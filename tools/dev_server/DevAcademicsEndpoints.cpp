/*
 * Answers the calls that pick an academic session and the bulk imports of classes, sections,
 * subjects and schedules, all working on collections the server object holds. Each importer
 * supplies a reader that turns a row into records, a key that tells when two records are the same,
 * and a table of source columns; _importRows drives these and does the adding, updating and
 * counting. Readers can have side effects: _classNamed adds a class that is not held yet, and the
 * schedule reader may add a section. Their checks on the row must therefore come before those
 * calls.
 */
#include "DevSchoolApi.h"

#include <QLocale>
#include <QTime>

namespace dev {

namespace {

constexpr const char* kSessions = "/academics/sessions";
constexpr const char* kClasses = "/academics/classes";
constexpr const char* kSections = "/academics/sections";
constexpr const char* kSubjects = "/academics/subjects";
constexpr const char* kSchedules = "/academics/schedules";

// "09:00" or "9:00 am" -> "09:00 AM", the form the sample periods hold; other texts unchanged.
std::string periodTime(const std::string& value) {
    const QString t = QString::fromStdString(value).trimmed();
    // A pattern must fit the whole text, and the 24-hour ones are tried first: "14:05" fits
    // "HH:mm" and becomes "02:05 PM", while "2:05 pm" falls through to an AP pattern.
    for (const char* format : {"HH:mm", "H:mm", "hh:mm AP", "h:mm AP", "hh:mm ap", "h:mm ap"}) {
        const QTime time = QTime::fromString(t, QLatin1String(format));
        // The C locale keeps "AM" and "PM" the same whatever the machine's language is.
        if (time.isValid())
            return QLocale::c().toString(time, QStringLiteral("hh:mm AP")).toStdString();
    }
    return value;
}

// "monday" -> "Monday"; "" when the text is no day of the week.
std::string weekday(const std::string& value) {
    // The name returned comes from this table and not from the input, so imported schedules share
    // one spelling and their keys can compare the day exactly.
    for (const char* day : {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"})
        if (sameText(value, day))
            return day;
    return {};
}

// Normal form for record keys: " Class 1 " and "class 1" both give "class 1", so rows that differ
// only in this way mean the same record.
std::string lower(const std::string& value) {
    return QString::fromStdString(value).trimmed().toLower().toStdString();
}

// The small copy of a class that sections and subjects carry. It holds values, not a link, so a
// later change to the class does not reach it by itself.
Json classRef(const Json& schoolClass) {
    return Json{{"id", member(schoolClass, "id")},
                {"name", member(schoolClass, "class_name")},
                {"class_name", member(schoolClass, "class_name")}};
}

// A cell that may be missing: its text, or the fallback.
std::string cell(const Json& row, const char* key, const char* fallback = "") {
    // The fallback stands in for null only. A cell sent as "" stays "", and the merge in
    // _importRows makes the same distinction.
    const Json value = member(row, key);
    return value.is_null() ? std::string(fallback) : trimmed(value);
}

} // namespace

// Keeps the choice under the caller's token, so it affects one sign-in and leaves the session
// records alone; _setCurrentSession is the one that changes those.
ApiReply DevSchoolApi::_switchSession(const Call& call) {
    const Json id = member(call.body, "academic_session_id");
    // Ids are compared as text, so 3 and "3" pick the same session. The null test keeps a request
    // without an id from matching a session that has none either.
    const Json* session =
        _find(kSessions, [&](const Json& s) { return !id.is_null() && text(member(s, "id")) == text(id); });
    if (!session)
        return fail(422, "The selected academic session is invalid.");
    _signIns[call.token].workingSession = member(*session, "id");
    return ok(Json{{"academic_session_id", member(*session, "id")}, {"name", member(*session, "name")}}, 200,
              "Working session switched");
}

// The lookup comes first, so an unknown id is refused before a session is touched. After that the
// loop rewrites all sessions, which leaves exactly one of them current.
ApiReply DevSchoolApi::_setCurrentSession(const Call& call) {
    const std::string& id = call.args[0];
    Json* chosen = _find(kSessions, [&](const Json& s) { return text(member(s, "id")) == id; });
    if (!chosen)
        return notFound();
    for (Json& session : _list(kSessions)) {
        // This compares addresses, not ids. It needs chosen to point into the very list being
        // walked, and the loop must not add or remove sessions while it runs.
        const bool current = &session == chosen;
        session["is_current_session"] = current;
        session["status"] = current ? "Active" : "Inactive";
    }
    return ok(*chosen, 200, "Current session updated");
}

// Finds a class by either of its two names, or adds one, so that importers can go on with a class
// record in both cases. The result is a copy: editing it does not change the collection.
Json DevSchoolApi::_classNamed(const std::string& name) {
    if (const Json* found = _find(kClasses, [&](const Json& c) {
            return sameText(text(member(c, "class_name")), name) || sameText(text(member(c, "name")), name);
        }))
        return *found;
    // A new class goes to the end of the order: with 4 classes held, both order members become 5.
    const long long order = static_cast<long long>(_list(kClasses).size()) + 1;
    return _create(kClasses, Json{{"name", name},
                                  {"class_name", name},
                                  {"class_code", ""},
                                  {"numeric_order", order},
                                  {"sort_order", order},
                                  {"status", "Active"}})
        .body["data"];
}

// Adds the records of each row, or updates a held record with the same key when the body asks
// for it ("update_existing"), else leaves that one; a refused row is named in "errors".
ApiReply DevSchoolApi::_importRows(const Call& call, const std::string& collection, const char* bodyKey,
                                   const RowReader& read, const RecordKey& keyOf,
                                   const ImportUpdate& update) {
    const Json& body = call.body;
    const Json rows = member(body, bodyKey);
    if (!rows.is_array())
        return fail(422, std::string("The ") + bodyKey + " field must be a list.");
    const bool updateExisting = isTrue(member(body, "update_existing"));
    // These count records, except that a refused row counts as one skip. A schedule row for a
    // class with three sections can add 3 to the created count.
    int created = 0;
    int updated = 0;
    int skipped = 0;
    Json errors = Json::array();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // An entry that is not an object never reaches read, so readers may take an object for
        // granted. A reader refuses a row by filling error, and what it returns is then ignored.
        std::string error = rows[i].is_object() ? std::string() : "not a record";
        const std::vector<Json> records = error.empty() ? read(rows[i], error) : std::vector<Json>();
        if (!error.empty()) {
            // Rows are numbered from 1, so rows[0] is reported as "Row 1". A bad row does not stop
            // the import or undo the rows before it.
            errors.push_back("Row " + std::to_string(i + 1) + ": " + error);
            ++skipped;
            continue;
        }
        for (const Json& record : records) {
            const std::string key = keyOf(record);
            // The search runs afresh for each record, after the earlier ones were stored, so a
            // repeated row meets the record its first copy made. Where update.same is given it
            // decides alone; otherwise the keys do.
            if (Json* held = _find(collection, [&](const Json& r) {
                    return update.same ? update.same(r, record) : keyOf(r) == key;
                })) {
                if (!updateExisting) {
                    ++skipped;
                    continue;
                }
                // A member the row did not send stays as held.
                const Json was = update.after ? *held : Json();
                // The record already has defaults filled in, so the row itself is asked whether a
                // value was sent. The sources table names the column behind a member; a member not
                // in it is looked up under its own name. Example: a row without "status" reads as
                // "Active", yet a held "Inactive" stays.
                for (const auto& [key, value] : record.items()) {
                    const auto source = update.sources.find(key);
                    const Json& sent = member(
                        rows[i], source == update.sources.end() ? key.c_str() : source->second.c_str());
                    // Only null counts as not sent. An empty text does count, so a "class_code" of
                    // "" clears the held code.
                    if (!sent.is_null())
                        (*held)[key] = value;
                }
                if (update.after)
                    update.after(*held, was);
                (*held)["updated_at"] = nowText();
                ++updated;
            } else {
                _create(collection, record);
                ++created;
            }
        }
    }
    // The answer is 200 even when all rows were refused, so a client has to read the skipped count
    // and the errors.
    return ok(Json{{"imported_count", created + updated},
                   {"created_count", created},
                   {"updated_count", updated},
                   {"skipped_count", skipped},
                   {"errors", errors}},
              200, "Import completed");
}

// Classes are matched by name, ignoring case. An import therefore cannot rename a class: a
// different name adds another one.
ApiReply DevSchoolApi::_importClasses(const Call& call) {
    const auto read = [](const Json& row, std::string& error) -> std::vector<Json> {
        const std::string name = cell(row, "class_name");
        if (name.empty()) {
            error = "the class name is required";
            return {};
        }
        // Only a JSON number is taken as the order. Without one it is held as null, whereas
        // _classNamed puts its new class at the end.
        const Json order = member(row, "sort_order");
        return {Json{{"name", name},
                     {"class_name", name},
                     {"class_code", cell(row, "class_code")},
                     {"numeric_order", order.is_number() ? order : Json(nullptr)},
                     {"sort_order", order.is_number() ? order : Json(nullptr)},
                     {"status", cell(row, "status", "Active")}}};
    };
    const auto keyOf = [](const Json& record) { return lower(text(member(record, "class_name"))); };
    // "name" and "numeric_order" repeat other members. Giving them the same column makes both
    // copies change together in an update.
    return _importRows(call, kClasses, "classes", read, keyOf,
                       {{{"name", "class_name"}, {"numeric_order", "sort_order"}}, {}, {}});
}

ApiReply DevSchoolApi::_importSections(const Call& call) {
    const auto read = [this](const Json& row, std::string& error) -> std::vector<Json> {
        const std::string className = cell(row, "class");
        const std::string name = cell(row, "section_name");
        if (className.empty() || name.empty()) {
            error = "the class and the section name are required";
            return {};
        }
        // Stands after the check above so that a refused row leaves no new class behind.
        const Json schoolClass = _classNamed(className);
        return {Json{{"name", name},
                     {"section_name", name},
                     {"class_id", member(schoolClass, "id")},
                     {"class_name", member(schoolClass, "class_name")},
                     {"school_class", classRef(schoolClass)},
                     {"status", cell(row, "status", "Active")}}};
    };
    // The class id is in the key so that two classes can each have a section "A". The line break
    // keeps the parts apart: without it, class 1 with section "12" and class 11 with section "2"
    // would both give "112".
    const auto keyOf = [](const Json& record) {
        return text(member(record, "class_id")) + '\n' + lower(text(member(record, "section_name")));
    };
    return _importRows(call, kSections, "sections", read, keyOf,
                       {{{"name", "section_name"},
                         {"class_id", "class"},
                         {"class_name", "class"},
                         {"school_class", "class"}},
                        {},
                        {}});
}

ApiReply DevSchoolApi::_importSubjects(const Call& call) {
    const auto read = [this](const Json& row, std::string& error) -> std::vector<Json> {
        const std::string className = cell(row, "class");
        const std::string name = cell(row, "subject_name");
        if (className.empty() || name.empty()) {
            error = "the class and the subject name are required";
            return {};
        }
        const Json schoolClass = _classNamed(className);
        // Marks count only as JSON numbers; otherwise the record gets 100 and 33. In an update, a
        // marks column that was left out keeps the held value.
        Json record{
            {"name", name},
            {"subject_name", name},
            {"subject_code", cell(row, "subject_code")},
            {"class_id", member(schoolClass, "id")},
            {"class_name", member(schoolClass, "class_name")},
            {"school_class", classRef(schoolClass)},
            {"full_marks", member(row, "full_marks").is_number() ? member(row, "full_marks") : Json(100)},
            {"passing_marks",
             member(row, "passing_marks").is_number() ? member(row, "passing_marks") : Json(33)},
            {"subject_format", cell(row, "format", "Theory")},
            {"status", cell(row, "status", "Active")}};
        // There is no default type, so the member is left out of the record altogether when the
        // cell is blank.
        if (!cell(row, "type").empty())
            record["subject_type"] = cell(row, "type");
        const std::string teacher = cell(row, "teacher_in_charge");
        if (!teacher.empty()) {
            // The teacher may be given by name or by email. When no staff record fits, the row is
            // still accepted: the text is kept as the teacher's name, with a null staff id.
            const Json* staff = _find("/staff", [&](const Json& s) {
                return sameText(text(member(s, "name")), teacher) ||
                       sameText(text(member(s, "email")), teacher);
            });
            record["staff_id"] = staff ? member(*staff, "id") : Json(nullptr);
            record["teacher_name"] = staff ? member(*staff, "name") : Json(teacher);
        }
        return {record};
    };
    const auto keyOf = [](const Json& record) {
        return text(member(record, "class_id")) + '\n' + lower(text(member(record, "subject_name")));
    };
    // Staff id and teacher name share one column, so a new teacher replaces both and the former
    // one's id does not linger.
    return _importRows(call, kSubjects, "subjects", read, keyOf,
                       {{{"name", "subject_name"},
                         {"class_id", "class"},
                         {"class_name", "class"},
                         {"school_class", "class"},
                         {"subject_format", "format"},
                         {"subject_type", "type"},
                         {"staff_id", "teacher_in_charge"},
                         {"teacher_name", "teacher_in_charge"}},
                        {},
                        {}});
}

ApiReply DevSchoolApi::_importSchedules(const Call& call) {
    const auto read = [this](const Json& row, std::string& error) -> std::vector<Json> {
        const std::string className = cell(row, "class");
        const std::string day = weekday(cell(row, "day"));
        const std::string period = cell(row, "period");
        const std::string subjectName = cell(row, "subject");
        if (className.empty() || period.empty() || subjectName.empty()) {
            error = "the class, period and subject are required";
            return {};
        }
        // A missing day is refused here too, because weekday gives "" for an empty text.
        if (day.empty()) {
            error = "\"" + cell(row, "day") + "\" is not a day of the week";
            return {};
        }
        const Json schoolClass = _classNamed(className);
        const std::string classId = text(member(schoolClass, "id"));

        // The sections the period is for: the one named (made when missing), or all of the class.
        std::vector<Json> sections;
        const std::string sectionName = cell(row, "section");
        if (sectionName.empty() || sameText(sectionName, "All")) {
            for (const Json& s : _list(kSections))
                if (text(member(s, "class_id")) == classId)
                    sections.push_back(s);
        } else if (const Json* s = _find(kSections, [&](const Json& s) {
                       return text(member(s, "class_id")) == classId &&
                              (sameText(text(member(s, "section_name")), sectionName) ||
                               sameText(text(member(s, "name")), sectionName));
                   })) {
            sections.push_back(*s);
        } else {
            // A section named in the row is added to the class when it has none of that name, so
            // one import can set up class, section and period together.
            sections.push_back(_create(kSections, Json{{"name", sectionName},
                                                       {"section_name", sectionName},
                                                       {"class_id", member(schoolClass, "id")},
                                                       {"class_name", member(schoolClass, "class_name")},
                                                       {"school_class", classRef(schoolClass)},
                                                       {"status", "Active"}})
                                   .body["data"]);
        }
        // Reached when the whole class is meant and it has no sections. One record with a null
        // section id keeps the period from being lost.
        if (sections.empty())
            sections.push_back(Json{{"id", nullptr}, {"section_name", ""}});

        // The subject is sought within this class only. Unlike a class or section it is not added
        // when unknown: the period keeps the name given, with a null id and a blank code.
        const Json* subject = _find(kSubjects, [&](const Json& s) {
            return text(member(s, "class_id")) == classId &&
                   sameText(text(member(s, "subject_name")), subjectName);
        });
        const std::string teacherName = cell(row, "teacher");
        const Json* teacher = teacherName.empty() ? nullptr : _find("/staff", [&](const Json& s) {
            return sameText(text(member(s, "name")), teacherName) ||
                   sameText(text(member(s, "email")), teacherName);
        });
        // The defaults pass through periodTime as well, so a new period without times runs from
        // "09:00 AM" to "09:45 AM".
        const std::string start = periodTime(cell(row, "start_time", "09:00"));
        const std::string end = periodTime(cell(row, "end_time", "09:45"));

        std::vector<Json> records;
        for (const Json& section : sections)
            records.push_back(
                Json{{"class_id", member(schoolClass, "id")},
                     {"section_id", member(section, "id")},
                     {"class_name", member(schoolClass, "class_name")},
                     {"section_name", member(section, "section_name")},
                     {"day_of_week", day},
                     {"period_name", period},
                     {"start_time", start},
                     {"end_time", end},
                     {"formatted_time", start + " - " + end},
                     {"room_no", cell(row, "room_no")},
                     {"subject_id", subject ? member(*subject, "id") : Json(nullptr)},
                     {"subject_name", subject ? member(*subject, "subject_name") : Json(subjectName)},
                     {"subject_code", subject ? member(*subject, "subject_code") : Json("")},
                     {"teacher_id", teacher ? member(*teacher, "id") : Json(nullptr)},
                     {"teacher_name", teacher ? member(*teacher, "name") : Json(teacherName)},
                     {"status", cell(row, "status", "Active")},
                     {"notes", cell(row, "notes")}});
        return records;
    };
    // A slot is class, section, day and period name, so an update can change the subject, teacher
    // or time of a period. The day needs no lower() because weekday already gave it one spelling.
    const auto keyOf = [](const Json& record) {
        return text(member(record, "class_id")) + '\n' + text(member(record, "section_id")) + '\n' +
               text(member(record, "day_of_week")) + '\n' + lower(text(member(record, "period_name")));
    };
    return _importRows(call, kSchedules, "schedules", read, keyOf,
                       {{{"class_id", "class"},
                         {"class_name", "class"},
                         {"section_id", "class"},
                         {"section_name", "class"},
                         {"day_of_week", "day"},
                         {"period_name", "period"},
                         {"formatted_time", "start_time"},
                         {"subject_id", "subject"},
                         {"subject_name", "subject"},
                         {"subject_code", "subject"},
                         {"teacher_id", "teacher"},
                         {"teacher_name", "teacher"}},
                        {},
                        // The period's time as shown follows its start and end as held.
                        [](Json& held, const Json&) {
                            // Example: "09:00 AM" to "09:45 AM" is held and the row sends only an
                            // end of "10:00". The merge changes end_time but not the shown text,
                            // which is tied to start_time; this makes it "09:00 AM - 10:00 AM".
                            held["formatted_time"] =
                                text(member(held, "start_time")) + " - " + text(member(held, "end_time"));
                        }});
}

} // namespace dev
