#pragma once

#include "core/json/Json.h"
#include "core/result/StoreResult.h"

#include <QString>
#include <QtGlobal>

#include <QCoroTask>

#include <memory>
#include <optional>

class StoreEngine;

// Academic sessions, classes, sections, subjects and class schedules, their imports, and the
// school's current and this installation's working session.
//
// Positions (`index`) are positions in the whole list the matching getter returns at the time of
// the call, never in a filtered or sorted view. Ids are passed as the record holds them (number
// or text).
class AcademicsStore final {
    Q_DISABLE_COPY_MOVE(AcademicsStore)
public:
    // Gives the engine the sessions' rule: one current session, which becomes the working session.
    explicit AcademicsStore(StoreEngine& engine);

    // Lists cached under "academics_sessions", "academics_classes", "academics_sections",
    // "academics_subjects" and "academics_schedules"; empty when nothing is cached.
    JsonPtr sessions() const;
    JsonPtr classes() const;
    JsonPtr sections() const;
    JsonPtr subjects() const;
    JsonPtr schedules() const;

    // This installation's working session: the whole number cached under
    // "active_working_session_id", else the id of the session marked current, else of the first
    // session; nothing when there is none or that id is not a whole number.
    std::optional<qint64> activeWorkingSessionId() const;
    // The working session as this installation stored its choice (nullptr when none): another value
    // after each choice.
    static JsonPtr workingSessionChoice();
    // activeWorkingSessionId over a stored choice and a session list, without the store, so that a
    // long list can be read off the UI thread.
    static std::optional<qint64> workingSessionIdOf(const JsonPtr& choice, const Json& sessions);
    // Name of the working session, else of the current session, else of the first session;
    // "Active Session" when none has a name.
    QString currentSessionName() const;
    // currentSessionName over a stored choice and a session list, without the store (off the UI
    // thread for a long list).
    static QString sessionNameOf(const JsonPtr& choice, const Json& sessions);

    QCoro::Task<StoreResult> createSession(Json payload);
    QCoro::Task<StoreResult> updateSession(int index, Json payload);
    QCoro::Task<StoreResult> deleteSession(int index);
    QCoro::Task<StoreResult> createClass(Json payload);
    QCoro::Task<StoreResult> updateClass(int index, Json payload);
    QCoro::Task<StoreResult> deleteClass(int index);
    QCoro::Task<StoreResult> createSection(Json payload);
    QCoro::Task<StoreResult> updateSection(int index, Json payload);
    QCoro::Task<StoreResult> deleteSection(int index);
    QCoro::Task<StoreResult> createSubject(Json payload);
    QCoro::Task<StoreResult> updateSubject(int index, Json payload);
    QCoro::Task<StoreResult> deleteSubject(int index);
    QCoro::Task<StoreResult> createSchedule(Json payload);
    QCoro::Task<StoreResult> updateSchedule(int index, Json payload);
    QCoro::Task<StoreResult> deleteSchedule(int index);

    // Imports need the network: sent once, never queued. `records` is a list of row objects; on
    // success the academics lists are fetched again.
    QCoro::Task<StoreResult> importClasses(Json records, bool updateExisting);
    QCoro::Task<StoreResult> importSections(Json records, bool updateExisting);
    QCoro::Task<StoreResult> importSubjects(Json records, bool updateExisting);
    QCoro::Task<StoreResult> importSchedules(Json records, bool updateExisting);
    // The same imports, answering also how many rows the server says it imported.
    QCoro::Task<ImportResult> importClassesCounted(Json records, bool updateExisting);
    QCoro::Task<ImportResult> importSectionsCounted(Json records, bool updateExisting);
    QCoro::Task<ImportResult> importSubjectsCounted(Json records, bool updateExisting);
    QCoro::Task<ImportResult> importSchedulesCounted(Json records, bool updateExisting);

    // Makes the session the school's current session and this installation's working session.
    // Applied to the cache at once; online the server is asked, and a refusal answers with its
    // message and restores the previous sessions and working session. Offline or without an
    // answer the change is queued.
    QCoro::Task<StoreResult> setCurrentSession(Json sessionId);
    // Changes this installation's working session only (kept locally, never queued). Online the
    // server is told; a refusal answers with its message while the local choice stays.
    QCoro::Task<StoreResult> switchWorkingSession(Json sessionId);

private:
    // Starts a session choice: the id of a session whose creation the server answered becomes the
    // server's; a refusal when there is no id or the session has not reached the server yet.
    std::optional<StoreResult> _beginSessionChoice(Json& sessionId);
    // The session marked current in the store's sessions, else the first; found once per list.
    const Json* _currentOrFirst(const JsonPtr& list) const;
    static QString _sessionNameIn(const Json& list, const std::optional<qint64>& working,
                                  const Json* currentOrFirst);

    StoreEngine& _engine;
    // The list `_currentOrFirst` last looked in (watched, not held) and what it found there.
    struct CurrentSession {
        std::weak_ptr<const Json> list;
        const Json* in = nullptr;
        const Json* found = nullptr;
    };
    mutable CurrentSession _current;
};
