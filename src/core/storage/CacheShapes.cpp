#include "core/storage/CacheShapes.h"

#include "core/storage/CacheKeys.h"

#include <QHash>

namespace CacheKeys {

std::optional<DataShape> shapeOf(const QString& key) {
    static const QHash<QString, DataShape> shapes = [] {
        const DataShape records = DataShape::records();
        const DataShape view = DataShape::view();
        QHash<QString, DataShape> table;
        table.insert(dashboardStats, view);
        for (const QString& list :
             {academicsSessions, academicsClasses, academicsSections, academicsSubjects,  academicsSchedules,
              studentsList,      staffList,        staffRoles,        staffLeaves,        feeStructures,
              feeTypes,          feeDurations,     feeCollections,    feePaymentRequests, financeAccounts,
              examsList,         libraryBooks,     libraryCategories, libraryIssues,      portalTimetable,
              portalAttendance,  portalExams})
            table.insert(list, records);
        table.insert(financeDashboard, view);
        table.insert(financeTransactions,
                     DataShape::recordsOr({QStringLiteral("transactions"), QStringLiteral("incomes"),
                                           QStringLiteral("expenses")}));
        table.insert(financeCategories, DataShape::recordsOr({QStringLiteral("income_categories"),
                                                              QStringLiteral("expense_categories")}));
        table.insert(financeExpenses,
                     DataShape::recordsOr({QStringLiteral("expenses"), QStringLiteral("salary_payouts")}));
        table.insert(financeIncomes,
                     DataShape::recordsOr({QStringLiteral("incomes"), QStringLiteral("fee_collections")}));
        table.insert(portalDashboard, view);
        table.insert(portalFees, DataShape::recordsOr(
                                     {QStringLiteral("payment_history"), QStringLiteral("fee_structures")}));
        table.insert(communicationCredits, view);
        table.insert(communicationTemplates, DataShape::recordsOr({QStringLiteral("templates")}));
        table.insert(communicationLogs, DataShape::recordsOr({QStringLiteral("logs")}));
        table.insert(systemSettings, view);
        table.insert(systemBin, view);
        table.insert(reportsMeta, view);
        return table;
    }();
    const bool filteredLogs = key.startsWith(communicationLogs + u'_');
    const auto it = shapes.constFind(filteredLogs ? communicationLogs : key);
    if (it == shapes.constEnd())
        return std::nullopt;
    return *it;
}

} // namespace CacheKeys
