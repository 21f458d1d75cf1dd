#pragma once

#include "core/json/Json.h"
#include "core/result/StoreResult.h"
#include "core/result/StoreView.h"
#include "providers/school_data/StoreIds.h"

#include <QString>

#include <QCoroTask>

#include <optional>

class StoreEngine;

// Examinations, their timetable, marks entry and results. Views (timetable, marks, results) are
// fetched network-first: the server's answer is cached under a key made of the ids; without one
// the cached view is used, else a view is assembled from the cached lists (selection lists with
// empty data). Grades, ranks and totals are always the server's.
class ExamsStore final {
    Q_DISABLE_COPY_MOVE(ExamsStore)
public:
    explicit ExamsStore(StoreEngine& engine)
        : _engine(engine) {}

    // The cached examinations; while none are cached, four sample examinations marked
    // "is_sample": true (never cached, never sent).
    JsonPtr exams() const;
    // True while the samples are shown and `examId` is one of them.
    bool isSampleExam(ExamId examId) const;
    // Answer of every operation that would send a sample's id.
    static const QString sampleExamText;

    QCoro::Task<StoreResult> createExam(Json payload);
    // `index`: position in the cached "exams_list" (not counting samples).
    QCoro::Task<StoreResult> updateExam(int index, Json payload);
    // Out of range (a sample row included): refused with a message.
    QCoro::Task<StoreResult> deleteExam(int index);

    // Views: the server's, else the cached one, else one assembled from the cached lists (from the
    // cache, with the server's refusal); no view only when assembling failed. They neither notify
    // nor touch errorMessage. A sample examination is never asked for, nor its id read in the
    // cache (a sample's id is a real examination's too): its view put together from the lists is
    // answered, done.
    QCoro::Task<StoreView> fetchExamSchedule(std::optional<ClassId> classId, ExamId examId);
    QCoro::Task<StoreView> fetchExamMarks(std::optional<ClassId> classId, ExamId examId,
                                          std::optional<SectionId> sectionId,
                                          std::optional<SubjectId> subjectId);
    QCoro::Task<StoreView> fetchExamResults(std::optional<ClassId> classId, std::optional<ExamId> examId,
                                            std::optional<SectionId> sectionId);

    // `schedules`: list of timetable rows. Queued when offline or unanswered.
    QCoro::Task<StoreResult> saveExamSchedule(ClassId classId, ExamId examId, Json schedules);
    // `payload`: {"exam_id", "class_id", "subject_id", "section_id", "marks": [rows]}. Online: sent
    // (refused on any failure, nothing queued); on success the cached marks, results and mark sheet
    // views of that exam are dropped. Offline: queued, and the marks are written into the cached marks
    // view of the selection so the grid shows them, also over the server's marks fetched while they
    // wait.
    QCoro::Task<StoreResult> saveExamMarks(Json payload);
    // The server computes results; the results view is fetched again in every case. Never queued.
    QCoro::Task<StoreResult> calculateExamResults(ClassId classId, ExamId examId,
                                                  std::optional<SectionId> sectionId);
    // The server flips publication; exams (and, with a class, its results view) are fetched again.
    QCoro::Task<StoreResult> togglePublishExamResults(ExamId examId, std::optional<ClassId> classId,
                                                      std::optional<SectionId> sectionId);

    // First record of `list` whose "id" matches `id` as text; with no id, the first record. nullptr when
    // none.
    static const Json* findRecord(const Json& list, const std::optional<qint64>& id);

private:
    // The marks view put together from the cached exams, subjects and students; it only reads them.
    static Json _offlineMarksView(const Json& exams, const Json& subjects, const Json& students,
                                  std::optional<ClassId> classId, ExamId examId,
                                  std::optional<SectionId> sectionId, std::optional<SubjectId> subjectId);
    StoreResult _storeOfflineMarks(const Json& payload);
    // The saved marks shown in the exam's marks view, by student, until the server has them.
    static Json _marksEffects(const Json& payload);
    // Sends a never-queued action, refetches with `refetch`, and answers its result.
    QCoro::Task<StoreResult> _serverAction(ExamId examId, QString path, Json body);

    StoreEngine& _engine;
};
