/*
 * Works out which session a banner names, how a student found by a search is described, and which
 * targets a promotion can offer. The banner lookup yields a position, from which the record
 * pointer is taken. A found student is first flattened by hitOf into texts with fallbacks, and the
 * alert sentences are built from that result. The choice lists for sessions, classes and sections
 * share one helper that skips records without an id. No state is kept between calls.
 */
#include "core/students/StudentSessions.h"

#include "core/json/Record.h"
#include "core/students/StudentRecord.h"

using SR = StudentRecord;

namespace {

// The label is passed as a callable so that one loop serves sessions, classes and sections. The
// result keeps the list's order, and sectionChoices depends on this exact skip rule to match
// entries to records.
template <typename Label> std::vector<StudentSessions::Choice> choicesOf(const Json& list, Label label) {
    std::vector<StudentSessions::Choice> choices;
    if (!list.is_array())
        return choices;
    for (const Json& record : list)
        if (record.is_object() && !Record::idOf(record).isEmpty())
            choices.push_back({Record::value(record, "id"), label(record)});
    return choices;
}

} // namespace

bool StudentSessions::isDefault(const Json& session) {
    const Json& flag = Record::value(session, "is_current_session");
    // Comparing as a double lets both 1 and 1.0 count; the text "1" does not.
    return (flag.is_boolean() && flag.get<bool>()) || (flag.is_number() && flag.get<double>() == 1.0);
}

QString StudentSessions::label(const Json& session) {
    return SR::has(session, {"name"}) ? SR::text(session, {"name"}) : QStringLiteral("Session");
}

QString StudentSessions::entryLabel(const Json& session) {
    return isDefault(session) ? label(session) + QStringLiteral(" (Default)") : label(session);
}

const Json* StudentSessions::bannerSession(const Json& sessions, const Json& workingId) {
    const std::optional<std::size_t> position = bannerPosition(sessions, workingId);
    // The pointer refers into `sessions`, so it is valid only while that list lives and is not
    // changed.
    return position ? &sessions[*position] : nullptr;
}

std::optional<std::size_t> StudentSessions::bannerPosition(const Json& sessions, const Json& workingId) {
    if (!sessions.is_array())
        return std::nullopt;
    std::optional<std::size_t> first;
    std::optional<std::size_t> byDefault;
    for (std::size_t i = 0; i < sessions.size(); ++i) {
        const Json& session = sessions[i];
        if (!session.is_object())
            continue;
        // An id match ends the scan wherever it stands; the default and the first record are only
        // remembered as fallbacks. With working id 9 and sessions 3, 5 (default) and 7, the scan
        // runs to the end and gives position 1; without a default it gives 0.
        if (Record::sameId(Record::value(session, "id"), workingId))
            return i;
        if (!first)
            first = i;
        if (!byDefault && isDefault(session))
            byDefault = i;
    }
    return byDefault ? byDefault : first;
}

QString StudentSessions::bannerName(const Json* session, const QString& storeName) {
    if (!session)
        return storeName;
    return SR::has(*session, {"name"}) ? SR::text(*session, {"name"}) : QStringLiteral("Active Session");
}

QString StudentSessions::countText(int listed) {
    return QString::number(listed) + QStringLiteral(" student(s) in this session");
}

StudentSessions::Hit StudentSessions::hitOf(const Json& s) {
    Hit hit;
    // Trimming after joining removes the spaces left by empty parts at the ends, so a record with
    // only "name" loses its two leading spaces. The QString wrapper makes a real string of the
    // joined expression, which trimmed() needs when Qt's string builder is enabled.
    hit.name = QString(SR::text(s, {"first_name"}) + u' ' + SR::text(s, {"last_name"}) + u' ' +
                       SR::text(s, {"name"}))
                   .trimmed();
    const QString adm = SR::admissionNumber(s);
    hit.admission = adm.isEmpty() ? QStringLiteral("-") : adm;
    const QString className = SR::className(s);
    hit.className = className.isEmpty() ? QStringLiteral("Class") : className;
    const QString session = SR::sessionName(s);
    hit.sessionName = session.isEmpty() ? QStringLiteral("Other Session") : session;
    hit.sessionId = SR::sessionId(s);
    return hit;
}

bool StudentSessions::isOtherSession(const Hit& hit, const Json& workingId) {
    // A hit without a session id does not count as another session, since there is nothing to
    // compare.
    return !Record::id(hit.sessionId).isEmpty() && !Record::sameId(hit.sessionId, workingId);
}

QString StudentSessions::alertText(const Hit& hit) {
    return QStringLiteral("Student ") + hit.name + QStringLiteral(" (Adm No: ") + hit.admission +
           QStringLiteral(", Class: ") + hit.className + QStringLiteral(") is enrolled in session ") +
           hit.sessionName + u'.';
}

QString StudentSessions::switchText(const Hit& hit) {
    return QStringLiteral("Switch to ") + hit.sessionName + QStringLiteral(" to View Record");
}

QString StudentSessions::hiddenText(const Hit& hit) {
    return QStringLiteral("Student ") + hit.name + QStringLiteral(" (Adm No: ") + hit.admission +
           QStringLiteral(") matches the search but is hidden by the class or status filter.");
}

std::vector<StudentSessions::Choice> StudentSessions::sessionChoices(const Json& sessions) {
    return choicesOf(sessions, [](const Json& s) { return label(s); });
}

std::vector<StudentSessions::Choice> StudentSessions::classChoices(const Json& classes) {
    return choicesOf(classes, [](const Json& c) { return classLabel(c); });
}

QString StudentSessions::classLabel(const Json& schoolClass) {
    return Record::text(schoolClass, {"name", "class_name"}, QStringLiteral("Class"));
}

QString StudentSessions::sectionLabel(const Json& section) {
    return Record::text(section, {"name", "section_name"}, QStringLiteral("Section"));
}

std::vector<StudentSessions::Choice> StudentSessions::sectionChoices(const Json& sections,
                                                                     const Json& classId) {
    // Holds one entry per record that passed the helper's filter, so `i` below counts only such
    // records. If the second of three records has no id, the third one's entry is all[1].
    std::vector<Choice> all = choicesOf(sections, [](const Json& s) { return sectionLabel(s); });
    if (classId.is_null())
        return all;
    std::vector<Choice> ofClass;
    std::size_t i = 0;
    for (const Json& record : sections) {
        if (!record.is_object() || Record::idOf(record).isEmpty())
            continue;
        if (Record::sameId(Record::value(record, "class_id"), classId))
            ofClass.push_back(all[i]);
        // Advances for each record with an id, whether its class matched or not. Moving it into
        // the match would pair later sections with the wrong labels.
        ++i;
    }
    return ofClass;
}

QString StudentSessions::missingTarget(const Json& sessionId, const Json& classId, const Json& sectionId) {
    // Only null means "not chosen"; the ids are not looked up in the choice lists.
    if (sessionId.is_null() || classId.is_null() || sectionId.is_null())
        return QStringLiteral("Please select target Session, Class, and Section.");
    return {};
}

QString StudentSessions::selectedText(int count) {
    return QStringLiteral("You have selected ") + QString::number(count) +
           QStringLiteral(" student(s) for promotion. Choose destination setup:");
}

QString StudentSessions::promotedText(int count) {
    return QStringLiteral("Successfully promoted ") + QString::number(count) + QStringLiteral(" student(s)!");
}

QString StudentSessions::promotionFailedText(const QString& message) {
    return message.isEmpty() ? QStringLiteral("Failed to promote students.") : message;
}
