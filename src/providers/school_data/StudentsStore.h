#pragma once

#include "core/attendance/RosterDepartures.h"
#include "core/json/Json.h"
#include "core/result/StoreResult.h"
#include "core/result/StoreView.h"

#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <functional>

class StoreEngine;

// Students, their promotion, daily attendance with its report, and issued certificates.
//
// Class, section and session ids are passed as the caller holds them (number, text, or null for
// "none"). In cache keys they are written as text ("null" for none); in queries they are
// percent-encoded. Dates are "yyyy-MM-dd" texts, used as given.
class StudentsStore final {
    Q_DISABLE_COPY_MOVE(StudentsStore)
public:
    explicit StudentsStore(StoreEngine& engine)
        : _engine(engine) {}

    // Students cached under "students_list" (no starter rows).
    JsonPtr students() const;
    QCoro::Task<StoreResult> admitStudent(Json payload);
    // `index`: position in the whole list `students()` returns.
    QCoro::Task<StoreResult> updateStudent(int index, Json payload);
    // A student deleted (sent or queued) leaves every kept day of attendance (see hasLeft).
    QCoro::Task<StoreResult> deleteStudent(int index);
    // Moves the students to the class, section and session. Online it is sent at once and every
    // failure (no answer included) is a refusal; offline it is queued. The cached students change
    // only when the server's list is fetched again. Once sent or queued, the students leave every
    // kept day of attendance but those of the class and section they went to (see hasLeft).
    QCoro::Task<StoreResult> promoteStudents(Json studentIds, Json toClassId, Json toSectionId,
                                             Json toSessionId);
    // True when the student was deleted, or promoted out of the class and section (a section of
    // none: out of the class), from this computer since the sign-in. No day of attendance this
    // store answers for that class lists such a student.
    bool hasLeft(const Json& studentId, const Json& classId, const Json& sectionId) const;
    // Grows with every departure recorded (hasLeft may answer otherwise).
    int departuresRevision() const { return _departures.revision(); }

    // The daily register of a class and section ("student_attendance_<class>_<section>_<date>").
    // Unless `forceRefresh`, a cached view answers at once (done); otherwise the server is asked,
    // then the cached view, then a view built from the cached students (not stored), both from the
    // cache with the server's refusal. No view only when even that cannot be built. Never notifies.
    // A built view carries "built_offline": true; kept with marks saved offline, it counts as
    // marked only once every student of its roster has one.
    QCoro::Task<StoreView> fetchStudentAttendance(Json classId, QString date, Json sectionId,
                                                  bool forceRefresh = false);
    // `records`: list of marks {"student_id", "status", "remarks", ...}, of some or all students.
    // Online: sent at once (every failure is a refusal), then the day fetched again; offline:
    // queued. Once sent or queued, the cached day view holds the marks merged in by student.
    QCoro::Task<StoreResult> saveStudentAttendance(Json records, Json classId, QString date, Json sectionId);
    // Sends the payload ({"class_id", "section_id", "date", "attendances"}) as it is; offline queued.
    // Once sent or queued, the cached day view holds the saved marks merged in by student.
    QCoro::Task<StoreResult> markStudentAttendance(Json payload);
    // The report over a date range: the server first, then the cached report
    // ("student_attendance_report_<class>_<section>_<from>_<to>"), then one built from the cached
    // students (not stored). Never notifies.
    QCoro::Task<StoreView> fetchStudentAttendanceReport(Json classId, QString dateFrom, QString dateTo,
                                                        Json sectionId);

    // Issued certificates, newest first; kept only on this computer ("certificate_logs").
    JsonPtr certificateLogs() const;
    // Logs the certificate (on this computer only). A "Transfer Certificate" of a cached student
    // then changes the student's status to "Transferred" through `updateStudent` (sent, or queued
    // offline) and answers that update's result; a refused update leaves the student as it was.
    // The update changes only the status: every other value goes back as stored.
    QCoro::Task<StoreResult> issueCertificate(Json payload);
    QCoro::Task<StoreResult> deleteCertificateLog(Json id);
    // The certificate designs by type ("tc", "cc"), kept only on this computer
    // ("certificate_templates"); an empty object when none is kept.
    Json certificateTemplates() const;
    // Keeps the design of one certificate type beside the others; refused with the reason when
    // it cannot be stored.
    StoreResult keepCertificateTemplate(const QString& type, Json design);

    // The views built from the cache when neither the server nor the cache has one (public for
    // measuring).
    Json attendanceDayFromCache(const Json& classId, const QString& date, const Json& sectionId) const;
    Json attendanceReportFromCache(const Json& classId, const QString& dateFrom, const QString& dateTo,
                                   const Json& sectionId) const;
    // An id as it goes into a cache key: text as it is, numbers in digits, "null" for none.
    static QString keyPart(const Json& id);

private:
    // Merges the marks into the cached day view (the day fetched first when none is cached).
    QCoro::Task<void> _rememberDay(Json classId, QString date, Json sectionId, Json records);
    // `view` with the marks merged into its "attendance" by student id (every other student keeps
    // its mark), "is_already_marked" true and "summary" counting the day's marks.
    static Json _withMarks(Json view, const Json& records);
    // The departures of this sign-in (those of an earlier one are dropped with its cache).
    RosterDepartures& _departuresNow();
    // Records the departures `record` adds, then drops those students from every kept day they
    // left (`stayIn`: the class and section promoted to, whose days keep them).
    void _leave(const std::function<void(RosterDepartures&)>& record, const QStringList& studentIds,
                const QString& stayIn);
    // `fetched` without the students who left its class and section; a kept or fetched view so
    // changed is kept again under `key` (empty: not kept).
    StoreView _withoutDeparted(StoreView fetched, const Json& classId, const Json& sectionId,
                               const QString& key);

    StoreEngine& _engine;
    RosterDepartures _departures;
    quint64 _departuresGeneration = 0;
};
