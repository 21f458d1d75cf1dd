#pragma once

#include "core/json/Json.h"
#include "core/result/StoreResult.h"
#include "core/result/StoreView.h"
#include "providers/school_data/StoreIds.h"

#include <QString>

#include <QCoroTask>

#include <optional>

class ExamsStore;
class StoreEngine;

// Mark sheet rosters, single and bulk mark sheets, and mark sheet templates. The server composes
// every sheet; the store fetches network-first and caches. It never invents marks: a sheet that
// neither the server nor the cache can give is answered refused, without a view (the reason also
// in errorMessage).
class MarksheetStore final {
    Q_DISABLE_COPY_MOVE(MarksheetStore)
public:
    MarksheetStore(StoreEngine& engine, const ExamsStore& exams)
        : _engine(engine)
        , _exams(exams) {}

    // Roster of a class for an exam's mark sheets; offline, the cached students with "result" null.
    QCoro::Task<StoreView> fetchExamMarksheets(std::optional<ClassId> classId, std::optional<ExamId> examId,
                                               std::optional<SectionId> sectionId);
    // One student's sheet; no view when unavailable (offline and not cached, refused, or a sample
    // exam), refused with the reason (also in errorMessage).
    QCoro::Task<StoreView> fetchSingleMarksheet(ExamId examId, StudentId studentId);
    // All sheets of a class. Without the server's bulk view, the sheets are gathered per student
    // (server, else cache); after the first unanswered request the rest come from the cache only.
    // Students whose sheet is unavailable are listed in "unavailable_student_ids"; the result is the
    // bulk request's. No view, refused with the reason (also in errorMessage), when none of the
    // class's sheets is available.
    QCoro::Task<StoreView> fetchBulkMarksheets(ClassId classId, ExamId examId,
                                               std::optional<SectionId> sectionId);
    // Template of a class, or the school's default without a class.
    QCoro::Task<StoreView> fetchMarksheetTemplates(std::optional<ClassId> classId);
    // Need the server; never queued.
    QCoro::Task<StoreResult> saveMarksheetTemplate(Json marksheetTemplate);
    QCoro::Task<StoreResult> resetMarksheetTemplate(ClassId classId);

    // Reason given for a sheet that is neither on the server's answer nor in the cache.
    static const QString marksheetOfflineText;

private:
    QCoro::Task<StoreView> _fetchSingleSheet(ExamId examId, StudentId studentId, bool askServer);
    QCoro::Task<StoreResult> _sendTemplate(QString path, Json body, std::optional<ClassId> classId);

    StoreEngine& _engine;
    const ExamsStore& _exams;
};
