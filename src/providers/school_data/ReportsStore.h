#pragma once

#include "core/json/Json.h"
#include "core/reports/ReportFilters.h"
#include "core/result/StoreView.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

#include <QCoroTask>

#include <optional>
#include <vector>

class StoreEngine;

// The reports the server computes (student directory, fee collection, salary summary) and the
// filter choices they offer. Reports are read from the server first; a report that cannot be asked
// for answers the one last read for the same filters, with the reason.
class ReportsStore final {
    Q_DISABLE_COPY_MOVE(ReportsStore)
public:
    explicit ReportsStore(StoreEngine& engine)
        : _engine(engine) {}

    // The filter choices the full sync caches under "reports_meta" ("classes", "sections",
    // "departments", "staffUsers", "allSubjects"); an empty object when none.
    JsonPtr reportsMeta() const;
    // GET "/reports/meta".
    QCoro::Task<StoreView> fetchReportsMeta();

    // Filters of each report; an empty text is no filter.
    using StudentFilters = StudentReportFilters;
    using FeeFilters = FeeReportFilters;
    using SalaryFilters = SalaryReportFilters;
    // GET "/reports/generate" with "type" first and the report's filters in their fixed order.
    QCoro::Task<StoreView> studentReport(StudentFilters filters);
    QCoro::Task<StoreView> feeReport(FeeFilters filters);
    QCoro::Task<StoreView> salaryReport(SalaryFilters filters);

    // The request path of each report (its query encoded as a form: a space as "+").
    static QString studentReportPath(const StudentFilters& filters);
    static QString feeReportPath(const FeeFilters& filters);
    static QString salaryReportPath(const SalaryFilters& filters);

    // Reports put together from the lists cached on this computer, for when the server gives none.
    // Only what the records hold is shown: a value a record lacks stays missing.
    // Students: {"students": rows, "summary": counts}, narrowed by class, section and status (the
    // subject filter cannot be applied to the cached students).
    JsonPtr localStudentReport(const StudentFilters& filters) const;
    // The same, built on a worker thread from the cached students (a whole school takes long to
    // walk); null when it could not be built.
    QCoro::Task<JsonPtr> localStudentReportOffThread(StudentFilters filters) const;
    // The student report from `students`; it only reads them, so it may run on a worker thread.
    static Json studentReportOf(const JsonPtr& students, const StudentFilters& filters);
    // Fees: {"collections": rows, "summary": sums}, narrowed by the dates (inclusive), payment
    // mode, class and status; the collector and subject filters cannot be applied. A receipt
    // without a readable date is left out. A cancelled receipt is listed but no sum counts it.
    // The receipts waiting to be sent count as the server will hold them: a receipt taken here has
    // the day it was queued, its student's class, and the status its balance gives; one voided or
    // withdrawn here is no longer in the list.
    JsonPtr localFeeReport(const FeeFilters& filters) const;
    // Whether a receipt taken or voided by the signed-in user waits to be sent: a fee report the
    // server gave earlier does not hold it.
    static bool feeChangesWaiting();
    // The same, built on a worker thread from the lists read here (a whole school's receipts take
    // long to walk); null when it could not be built.
    QCoro::Task<JsonPtr> localFeeReportOffThread(FeeFilters filters) const;
    // What the fee report is built from, read on the calling thread: the cached receipts and
    // students, today, and the day each queued creation was queued (by its local id) when a receipt
    // waits to be sent.
    struct FeeReportLists {
        JsonPtr receipts;
        JsonPtr students;
        QDate today;
        QHash<QString, QDate> queuedDays;
    };
    FeeReportLists feeReportLists() const;
    // The report from those lists; it only reads them, so it may run on a worker thread.
    static Json feeReportOf(const FeeReportLists& lists, const FeeFilters& filters);
    // The filter choices from the cached classes, sections, subjects and staff, with the
    // departments the cached staff name (in first-seen order).
    JsonPtr localMeta() const;
    // The cached lists localMeta reads: classes, sections, subjects and staff, in that order.
    std::vector<JsonPtr> localMetaLists() const;
    // localMeta from those lists; it only reads them, so a whole school's lists may be read on a
    // preparation thread.
    static Json localMetaOf(const std::vector<JsonPtr>& lists);

private:
    QCoro::Task<StoreView> _report(QString path);

    StoreEngine& _engine;
};
