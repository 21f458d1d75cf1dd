/*
 * Joins the staff pages to the pill screen and to the shared data provider. The constructor
 * registers a page factory under each key and then starts the screen; from there a change in the
 * provider schedules a reload, and fetch asks the provider for the staff lists.
 */
#include "screens/staff/StaffScreen.h"

#include "providers/SchoolDataProvider.h"
#include "screens/staff/StaffAttendancePage.h"
#include "screens/staff/StaffDirectoryPage.h"
#include "screens/staff/StaffLeavesPage.h"
#include "screens/staff/StaffPolicyPages.h"
#include "screens/staff/StaffSalaryPage.h"

StaffScreen::StaffScreen(const AppContext& context, QString initialSubpage, QWidget* parent)
    : PillModuleScreen(QStringLiteral("staff"), pillsOf(ScreenId::staff), std::move(initialSubpage), parent)
    , _context(context) {
    setObjectName(QStringLiteral("StaffScreen"));
    // Connected before start, so no change signalled from then on is missed.
    connect(&_context.data, &SchoolDataProvider::changed, this, &StaffScreen::scheduleReload);
    setPages(_pageTable(), QStringLiteral("Staff"));
    start();
}

StaffScreen::~StaffScreen() = default;

// The factories capture this and create a page only when called, so building the table creates no
// page.
std::vector<PillModuleScreen::PageEntry> StaffScreen::_pageTable() {
    // One line per page that is built; the others show the kit's placeholder page.
    return {
        {QStringLiteral("directory"), [this] { return new StaffDirectoryPage(*this); }},
        {QStringLiteral("attendance"), [this] { return new StaffAttendancePage(*this); }},
        {QStringLiteral("leaves"), [this] { return new StaffLeavesPage(*this); }},
        {QStringLiteral("leave_balances"), [this] { return new StaffLeaveBalancesPage(*this); }},
        {QStringLiteral("leave_types"), [this] { return new StaffLeaveTypesPage(*this); }},
        {QStringLiteral("leave_settings"), [this] { return new StaffLeaveSettingsPage(*this); }},
        {QStringLiteral("salary"), [this] { return new StaffSalaryPage(*this); }},
        {QStringLiteral("roles"), [this] { return new StaffRolesPage(*this); }},
    };
}

// Awaiting suspends this coroutine and leaves the event loop free during the request.
QCoro::Task<void> StaffScreen::fetch() {
    co_await _context.data.fetchStaff();
}
