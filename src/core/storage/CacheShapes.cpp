#include "core/storage/CacheShapes.h"

#include "core/storage/CacheKeys.h"

#include <QHash>

namespace CacheKeys {

void settleShape(const QString& key, Json& value) {
    if (const std::optional<DataShape> shape = shapeOf(key))
        shape->settle(value);
}

std::optional<DataShape> shapeOf(const QString& key) {
    static const QHash<QString, DataShape> shapes = [] {
        const DataShape records = DataShape::records();
        const DataShape edited = DataShape::records(DataShape::Rows::withId);
        const auto view = [](std::initializer_list<const char*> members) {
            QStringList names;
            for (const char* name : members)
                names << QString::fromLatin1(name);
            return DataShape::view(names);
        };
        QHash<QString, DataShape> table;
        table.insert(dashboardStats,
                     view({"metrics", "charts", "active_session", "recent_admissions", "recent_fees"}));
        // The lists the client edits by id: a row without one is no record of them.
        for (const QString& list :
             {academicsSessions, academicsClasses, academicsSections, academicsSubjects, academicsSchedules,
              studentsList, staffList, staffRoles, staffLeaves, feeStructures, feeTypes, feeDurations,
              feeCollections, feePaymentRequests, financeAccounts, examsList, libraryBooks, libraryCategories,
              libraryIssues})
            table.insert(list, edited);
        // The portal's days, periods and results carry no id.
        for (const QString& list : {portalTimetable, portalAttendance, portalExams})
            table.insert(list, records);
        table.insert(financeDashboard,
                     view({"total_income", "total_fee_income", "total_direct_income", "total_expenses",
                           "total_salary_expense", "total_direct_expense", "net_balance", "profit_margin",
                           "expense_ratio", "total_bank_balance", "is_profit", "bank_accounts",
                           "income_by_category", "expense_by_category", "trend_months", "trend_income",
                           "trend_expense", "trend_net", "recent_transactions"}));
        table.insert(financeTransactions,
                     DataShape::recordsOr({QStringLiteral("transactions"), QStringLiteral("incomes"),
                                           QStringLiteral("expenses")}));
        table.insert(financeCategories, DataShape::recordsOr({QStringLiteral("income_categories"),
                                                              QStringLiteral("expense_categories")}));
        table.insert(financeExpenses,
                     DataShape::recordsOr({QStringLiteral("expenses"), QStringLiteral("salary_payouts")}));
        table.insert(financeIncomes,
                     DataShape::recordsOr({QStringLiteral("incomes"), QStringLiteral("fee_collections")}));
        table.insert(portalDashboard, view({"student", "attendance_percentage", "pending_fee"}));
        table.insert(portalFees, DataShape::recordsOr(
                                     {QStringLiteral("payment_history"), QStringLiteral("fee_structures")}));
        table.insert(communicationCredits,
                     view({"credits", "channels", "pending_requests", "recent_requests"}));
        table.insert(communicationTemplates, DataShape::recordsOr({QStringLiteral("templates")}));
        table.insert(communicationLogs, DataShape::recordsOr({QStringLiteral("logs")}));
        table.insert(systemSettings,
                     view({"school", "admission_setting", "employee_setting", "payment_settings",
                           "id_card_settings", "admin_otp_enabled", "staff_otp_enabled"}));
        table.insert(systemBin, view({"deleted_students", "deleted_staff", "cancelled_receipts"}));
        table.insert(reportsMeta, view({"classes", "sections", "departments", "staffUsers", "allSubjects"}));
        return table;
    }();
    const bool filteredLogs = key.startsWith(communicationLogs + u'_');
    const auto it = shapes.constFind(filteredLogs ? communicationLogs : key);
    if (it == shapes.constEnd())
        return std::nullopt;
    return *it;
}

} // namespace CacheKeys
