#include "core/storage/CacheShapes.h"

#include "core/storage/CacheKeys.h"

#include <QHash>

namespace CacheKeys {

void settleShape(const QString& key, Json& value) {
    if (const std::optional<DataShape> shape = shapeOf(key))
        shape->settle(value);
}

namespace {

const QHash<QString, DataShape>& shapes() {
    static const QHash<QString, DataShape> shaped = [] {
        const DataShape records = DataShape::records();
        const DataShape edited = DataShape::records(DataShape::Rows::withId);
        const auto names = [](std::initializer_list<const char*> members) {
            QStringList list;
            for (const char* name : members)
                list << QString::fromLatin1(name);
            return list;
        };
        const auto view = [&names](std::initializer_list<const char*> members) {
            return DataShape::view(names(members));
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
        // The dashboard's cards read its totals: an answer without them would show ₹0.00 as figures.
        const QStringList financeFigures = {QStringLiteral("total_income"), QStringLiteral("total_expenses"),
                                            QStringLiteral("net_balance")};
        table.insert(financeDashboard,
                     DataShape::view(
                         names({"total_income", "total_fee_income", "total_direct_income", "total_expenses",
                                "total_salary_expense", "total_direct_expense", "net_balance",
                                "profit_margin", "expense_ratio", "total_bank_balance", "is_profit",
                                "bank_accounts", "income_by_category", "expense_by_category", "trend_months",
                                "trend_income", "trend_expense", "trend_net", "recent_transactions"}),
                         financeFigures));
        // Lists or objects of named lists. The finance lists and the templates are edited (or their
        // rows addressed) by id; an object must hold the lists its page reads.
        const auto lists = [&names](std::initializer_list<const char*> members, DataShape::Rows rows,
                                    std::initializer_list<const char*> required) {
            return DataShape::recordsOr(names(members), rows, names(required));
        };
        const DataShape::Rows withId = DataShape::Rows::withId;
        table.insert(financeTransactions, lists({"transactions", "incomes", "expenses"}, withId, {}));
        table.insert(financeCategories, lists({"income_categories", "expense_categories"}, withId,
                                              {"income_categories", "expense_categories"}));
        table.insert(financeExpenses, lists({"expenses", "salary_payouts"}, withId, {"expenses"}));
        table.insert(financeIncomes, lists({"incomes", "fee_collections"}, withId, {"incomes"}));
        table.insert(portalDashboard, view({"student", "attendance_percentage", "pending_fee"}));
        // The student's payments carry no id; the fees page and its caption read the history.
        table.insert(portalFees, lists({"payment_history", "fee_structures"}, DataShape::Rows::anyRecord,
                                       {"payment_history"}));
        table.insert(communicationCredits,
                     view({"credits", "channels", "pending_requests", "recent_requests"}));
        table.insert(communicationTemplates, lists({"templates"}, withId, {"templates"}));
        table.insert(communicationLogs, lists({"logs"}, DataShape::Rows::anyRecord, {"logs"}));
        table.insert(systemSettings,
                     view({"school", "admission_setting", "employee_setting", "payment_settings",
                           "id_card_settings", "admin_otp_enabled", "staff_otp_enabled"}));
        table.insert(systemBin,
                     DataShape::view(names({"deleted_students", "deleted_staff", "cancelled_receipts"}), {},
                                     DataShape::Rows::withId));
        table.insert(reportsMeta, view({"classes", "sections", "departments", "staffUsers", "allSubjects"}));
        return table;
    }();
    return shaped;
}

} // namespace

QStringList shapedKeys() {
    QStringList keys = shapes().keys();
    keys.sort();
    return keys;
}

std::optional<DataShape> shapeOf(const QString& key) {
    const bool filteredLogs = key.startsWith(communicationLogs + u'_');
    const auto it = shapes().constFind(filteredLogs ? communicationLogs : key);
    if (it == shapes().constEnd())
        return std::nullopt;
    return *it;
}

} // namespace CacheKeys
