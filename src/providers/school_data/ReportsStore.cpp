#include "providers/school_data/ReportsStore.h"

#include "core/storage/CacheKeys.h"
#include "providers/school_data/DirectRequests.h"

namespace {

const QString kGeneratePath = QStringLiteral("/reports/generate");

using Pairs = QList<std::pair<QString, QString>>;

void addWhenSet(Pairs& pairs, const char* name, const QString& value) {
    if (!value.isEmpty())
        pairs.append({QString::fromLatin1(name), value});
}

void addEach(Pairs& pairs, const char* name, const QList<qint64>& ids) {
    for (const qint64 id : ids)
        pairs.append({QString::fromLatin1(name), QString::number(id)});
}

Pairs typed(const char* type) {
    return Pairs{{QStringLiteral("type"), QString::fromLatin1(type)}};
}

} // namespace

JsonPtr ReportsStore::reportsMeta() const {
    return DirectRequests::cachedObject(CacheKeys::reportsMeta);
}

QCoro::Task<StoreView> ReportsStore::fetchReportsMeta() {
    return DirectRequests::view(_engine, CacheKeys::reportsMeta, QStringLiteral("/reports/meta"));
}

QString ReportsStore::studentReportPath(const StudentFilters& filters) {
    Pairs pairs = typed("students");
    addWhenSet(pairs, "class_id", filters.classId);
    addWhenSet(pairs, "section_id", filters.sectionId);
    addWhenSet(pairs, "status", filters.status);
    addEach(pairs, "subject_ids[]", filters.subjectIds);
    return DirectRequests::withQuery(kGeneratePath, pairs, true);
}

QString ReportsStore::feeReportPath(const FeeFilters& filters) {
    Pairs pairs = typed("fees");
    pairs.append({QStringLiteral("start_date"), filters.startDate.toString(QStringLiteral("yyyy-MM-dd"))});
    pairs.append({QStringLiteral("end_date"), filters.endDate.toString(QStringLiteral("yyyy-MM-dd"))});
    addWhenSet(pairs, "payment_mode", filters.paymentMode);
    addWhenSet(pairs, "class_id", filters.classId);
    addWhenSet(pairs, "status", filters.status);
    addWhenSet(pairs, "collected_by", filters.collectedBy);
    addEach(pairs, "fee_subject_ids[]", filters.subjectIds);
    return DirectRequests::withQuery(kGeneratePath, pairs, true);
}

QString ReportsStore::salaryReportPath(const SalaryFilters& filters) {
    Pairs pairs = typed("salary");
    if (filters.month)
        pairs.append({QStringLiteral("month"), QString::number(*filters.month)});
    pairs.append({QStringLiteral("year"), QString::number(filters.year)});
    addWhenSet(pairs, "department", filters.department);
    return DirectRequests::withQuery(kGeneratePath, pairs, true);
}

QCoro::Task<StoreView> ReportsStore::_report(QString path) {
    // Each set of filters keeps its own last report.
    const QString key = QStringLiteral("reports_generate_") + path.mid(kGeneratePath.size() + 1);
    return DirectRequests::view(_engine, key, path);
}

QCoro::Task<StoreView> ReportsStore::studentReport(StudentFilters filters) {
    return _report(studentReportPath(filters));
}
QCoro::Task<StoreView> ReportsStore::feeReport(FeeFilters filters) {
    return _report(feeReportPath(filters));
}
QCoro::Task<StoreView> ReportsStore::salaryReport(SalaryFilters filters) {
    return _report(salaryReportPath(filters));
}
