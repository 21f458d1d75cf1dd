/*
 * Answers the dashboard's layout and wording questions from plain numbers and a sync status,
 * without keeping state. The width functions pick columns, ratios and padding; the queue functions
 * decide whether the card appears and what it says; the rest name the routes that cards, links and
 * tiles open. The ratio of a key-figure card follows from statColumns, so the two change together.
 */
#include "screens/dashboard/DashboardRules.h"

#include "theme/AppTheme.h"

namespace {

DashboardRules::Target target(const char* route) {
    return {QString::fromUtf8(route)};
}

} // namespace

int DashboardRules::statColumns(double availableWidth) {
    // The limits are exclusive: 992 still gives two columns and 600 gives one.
    if (availableWidth > 992)
        return 4;
    if (availableWidth > 600)
        return 2;
    return 1;
}

double DashboardRules::statAspectRatio(double availableWidth) {
    switch (statColumns(availableWidth)) {
    case 4:
        return 1.55;
    case 2:
        return 1.75;
    default:
        // Single column: a width of 359 gives 1.85, 360 gives 2.0.
        return availableWidth < 360 ? 1.85 : 2.0;
    }
}

bool DashboardRules::sideBySide(double availableWidth) {
    // Inclusive, unlike statColumns: at exactly 992 the cards stand side by side while the key
    // figures still take two columns.
    return availableWidth >= sideBySideFrom;
}

int DashboardRules::quickActionColumns(double gridWidth) {
    return gridWidth >= quickActionFourColumnsFrom ? 4 : 2;
}

int DashboardRules::statCardPadding(double windowWidth) {
    return windowWidth < 600 ? 14 : 18;
}

bool DashboardRules::showQueueCard(int queueCount, SyncStatus status, int unsentCount) {
    // One reason is enough. With an empty queue and no unsent changes, only offline mode shows the
    // card.
    return queueCount > 0 || unsentCount > 0 || status == SyncStatus::offlineMode;
}

QString DashboardRules::queueText(int queueCount, SyncStatus status, bool signInNeeded) {
    // Waiting records come first, and the status then picks the second sentence. With an empty
    // queue a failed sync is not mentioned: syncError with 0 queued gives the same text as a
    // synced client.
    if (queueCount > 0) {
        const QString queued = QString::number(queueCount) + QStringLiteral(" offline record(s) queued.");
        switch (status) {
        case SyncStatus::offlineMode:
            return queued + QStringLiteral(" They will sync when online.");
        case SyncStatus::syncError:
            return queued + (signInNeeded ? QStringLiteral(" Sign in again to sync.")
                                          : QStringLiteral(" Sync failed; will retry."));
        case SyncStatus::onlineSynced:
        case SyncStatus::syncing:
            break;
        }
        // Reached for onlineSynced and syncing, which leave the switch by break.
        return queued + QStringLiteral(" Ready to sync.");
    }
    if (status != SyncStatus::offlineMode)
        return QStringLiteral("No offline records are waiting to be sent.");
    return QStringLiteral("Offline mode active. All records cached securely on device.");
}

QString DashboardRules::queueIcon(int queueCount) {
    // Depends on the queue alone, as queueColor does, so a card shown just for unsent changes or
    // offline mode has the cloud_done icon in emerald.
    return queueCount > 0 ? QStringLiteral("pending_actions") : QStringLiteral("cloud_done");
}

QColor DashboardRules::queueColor(int queueCount) {
    return queueCount > 0 ? QColor(AppColors::amber500) : QColor(AppColors::emerald500);
}

const QList<DashboardRules::QuickAction>& DashboardRules::quickActions() {
    // Built on the first call and shared afterwards, so the returned reference stays valid. The
    // eight routes differ from one another, and the screen relies on that when it names its tiles
    // after them.
    static const QList<QuickAction> actions{
        {QStringLiteral("Admission"), QStringLiteral("person_add"), QColor(AppColors::red500),
         target("students_list")},
        {QStringLiteral("Collect Fee"), QStringLiteral("account_balance_wallet"), QColor(AppColors::amber500),
         target("fees_collections")},
        {QStringLiteral("Add Income"), QStringLiteral("arrow_circle_down"), QColor(AppColors::emerald500),
         target("finance_income")},
        {QStringLiteral("Add Expense"), QStringLiteral("arrow_circle_up"), QColor(AppColors::red500),
         target("finance_expense")},
        {QStringLiteral("Class Schedule"), QStringLiteral("calendar_month"), QColor(AppColors::violet500),
         target("academics_schedules")},
        {QStringLiteral("Exams"), QStringLiteral("assignment_turned_in"), QColor(AppColors::indigo500),
         target("exams_list")},
        {QStringLiteral("Marks Entry"), QStringLiteral("edit_note"), QColor(AppColors::cyan500),
         target("exams_marks")},
        {QStringLiteral("Settings"), QStringLiteral("settings"), QColor(AppColors::slate500),
         target("system_settings")},
    };
    return actions;
}

DashboardRules::Target DashboardRules::newAdmission() {
    return target("students_list");
}

DashboardRules::Target DashboardRules::sessionCard() {
    return target("academics_sessions");
}

DashboardRules::Target DashboardRules::studentsCard() {
    return target("students_list");
}

DashboardRules::Target DashboardRules::staffCard() {
    return target("staff_directory");
}

DashboardRules::Target DashboardRules::feesCard() {
    return target("fees_collections");
}

DashboardRules::Target DashboardRules::admissionsViewAll() {
    return target("students_list");
}

DashboardRules::Target DashboardRules::feesViewAll() {
    return target("fees_collections");
}

DashboardRules::Target DashboardRules::viewAccounts() {
    return target("finance_accounts");
}
