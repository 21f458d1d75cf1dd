#pragma once

#include "core/json/Json.h"

#include <QString>

#include <cstddef>
#include <optional>
#include <vector>

// The working-session banner, the cross-session alert and the promotion drawer's texts and
// choices.
class StudentSessions final {
public:
    StudentSessions() = delete;

    // A session is the school's default when "is_current_session" is true or 1.
    static bool isDefault(const Json& session);
    // "name" as text, else "Session".
    static QString label(const Json& session);
    // The drop-down entry: the label, with " (Default)" for the school's default session.
    static QString entryLabel(const Json& session);

    // The session the banner names: the working session's record (its id equal as text), else
    // the school's default, else the first record; nullptr without sessions.
    static const Json* bannerSession(const Json& sessions, const Json& workingId);
    // The position of that record in `sessions`; none without sessions.
    static std::optional<std::size_t> bannerPosition(const Json& sessions, const Json& workingId);
    // The banner's name: the session's "name", else "Active Session"; `storeName` without one.
    static QString bannerName(const Json* session, const QString& storeName);
    // "<n> student(s) in this session".
    static QString countText(int listed);

    // A student found by the search but hidden: the alert's values.
    struct Hit {
        QString name;        // "first_name", "last_name" and "name" joined by spaces, trimmed
        QString admission;   // "-" when missing
        QString className;   // "Class" when missing
        QString sessionName; // "Other Session" when missing
        Json sessionId;      // null when missing
    };
    static Hit hitOf(const Json& student);
    // The alert is shown only for a student of a session other than the working one.
    static bool isOtherSession(const Hit& hit, const Json& workingId);
    static QString alertText(const Hit& hit);
    static QString switchText(const Hit& hit);
    // Shown instead of the alert when the student is in the working session.
    static QString hiddenText(const Hit& hit);

    // Promotion targets: sessions (label without the default mark), classes, and the sections of
    // the chosen class (their "class_id" as text equals it; every section while none is chosen).
    // Records without an id are left out.
    struct Choice {
        Json value;
        QString label;
    };
    static std::vector<Choice> sessionChoices(const Json& sessions);
    static std::vector<Choice> classChoices(const Json& classes);
    static std::vector<Choice> sectionChoices(const Json& sections, const Json& classId);
    // The labels of those choices: "name" (else "class_name"/"section_name"), else "Class"/"Section".
    static QString classLabel(const Json& schoolClass);
    static QString sectionLabel(const Json& section);

    // "" when all three targets are chosen, else the notice.
    static QString missingTarget(const Json& sessionId, const Json& classId, const Json& sectionId);
    static QString selectedText(int count);
    static QString promotedText(int count);
    static QString promotionFailedText(const QString& message);
};
