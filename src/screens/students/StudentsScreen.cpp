#include "screens/students/StudentsScreen.h"

#include "core/navigation/Navigation.h"
#include "providers/SchoolDataProvider.h"
#include "screens/students/BulkIdCardsPage.h"
#include "screens/students/CertTemplatesPage.h"
#include "screens/students/CertificateLogsPage.h"
#include "screens/students/IssueCertificatesPage.h"
#include "screens/students/StudentAttendancePages.h"
#include "screens/students/StudentDirectoryPage.h"
#include "screens/students/StudentsPage.h"
#include "widgets/PlaceholderPanel.h"

#include <QPointer>

namespace {

std::vector<PillModuleScreen::Pill> studentsPills() {
    std::vector<PillModuleScreen::Pill> pills;
    for (const NavRoute* route : Navigation::screenPages(ScreenId::students))
        pills.push_back({route->subpage, route->title, route->icon});
    return pills;
}

// A page of the navigation table that this screen does not build yet.
class PlaceholderPage final : public StudentsPage {
public:
    PlaceholderPage(StudentsScreen& screen, const QString& key, const QString& title)
        : StudentsPage(screen, key, title, QString(), 12) {
        auto* panel = new PlaceholderPanel(QStringLiteral("Students"));
        panel->setPage(key);
        setBody(panel);
    }
    void reload() override {}
};

} // namespace

const std::vector<StudentsScreen::PageEntry>& StudentsScreen::pageTable() {
    static const std::vector<PageEntry> table{
        {QStringLiteral("list"), [](StudentsScreen& s) -> SubPage* { return new StudentDirectoryPage(s); }},
        {QStringLiteral("idcards"), [](StudentsScreen& s) -> SubPage* { return new BulkIdCardsPage(s); }},
        {QStringLiteral("certificates"),
         [](StudentsScreen& s) -> SubPage* { return new IssueCertificatesPage(s); }},
        {QStringLiteral("cert_logs"),
         [](StudentsScreen& s) -> SubPage* { return new CertificateLogsPage(s); }},
        {QStringLiteral("cert_templates"),
         [](StudentsScreen& s) -> SubPage* { return new CertTemplatesPage(s); }},
        {QStringLiteral("daily_attendance"),
         [](StudentsScreen& s) -> SubPage* { return new StudentDailyAttendancePage(s); }},
        {QStringLiteral("attendance_report"),
         [](StudentsScreen& s) -> SubPage* { return new StudentAttendanceReportPage(s); }},
    };
    return table;
}

StudentsScreen::StudentsScreen(const AppContext& context, QString initialSubpage, QWidget* parent)
    : StudentsScreen(context, std::move(initialSubpage), RouteCallback(), parent) {}

StudentsScreen::StudentsScreen(const AppContext& context, QString initialSubpage, RouteCallback onNavigate,
                               QWidget* parent)
    : PillModuleScreen(QStringLiteral("students"), studentsPills(), std::move(initialSubpage), parent)
    , _context(context)
    , _onNavigate(std::move(onNavigate)) {
    setObjectName(QStringLiteral("StudentsScreen"));
    connect(&_context.data, &SchoolDataProvider::changed, this, &StudentsScreen::scheduleReload);
    // Pages of the table without a pill are reached by their keys.
    for (const PageEntry& entry : pageTable())
        addUnlistedPage(entry.key);
    start();
}

StudentsScreen::~StudentsScreen() = default;

void StudentsScreen::navigate(const QString& route, const QString& title) const {
    if (_onNavigate)
        _onNavigate(route, title);
}

SubPage* StudentsScreen::createPage(const QString& key) {
    for (const PageEntry& entry : pageTable())
        if (entry.key == key)
            return entry.make(*this);
    const NavRoute* route = Navigation::pageRoute(ScreenId::students, key);
    return new PlaceholderPage(*this, key, route ? route->title : PlaceholderPanel::readable(key));
}

QCoro::Task<void> StudentsScreen::fetch() {
    QPointer<StudentsScreen> self(this);
    SchoolDataProvider* data = &_context.data;
    co_await data->fetchStudents();
    if (!self)
        co_return;
    co_await data->fetchAcademics();
}
