#include "screens/academics/AcademicsScreen.h"

#include "providers/SchoolDataProvider.h"
#include "screens/academics/AcademicsPage.h"
#include "screens/academics/AcademicsSchedulePage.h"
#include "screens/academics/ClassesPage.h"
#include "screens/academics/SectionsPage.h"
#include "screens/academics/SessionsPage.h"
#include "screens/academics/SubjectsPage.h"

namespace {

std::vector<PillModuleScreen::Pill> academicsPills() {
    return {
        {QStringLiteral("sessions"), QStringLiteral("Sessions"), QStringLiteral("event")},
        {QStringLiteral("classes"), QStringLiteral("Classes"), QStringLiteral("layers")},
        {QStringLiteral("sections"), QStringLiteral("Sections"), QStringLiteral("grid_view")},
        {QStringLiteral("subjects"), QStringLiteral("Subjects"), QStringLiteral("menu_book")},
        {QStringLiteral("schedules"), QStringLiteral("Class Schedule"), QStringLiteral("calendar_month")},
    };
}

} // namespace

const QStringList& AcademicsScreen::subpageKeys() {
    static const QStringList keys{QStringLiteral("sessions"), QStringLiteral("classes"),
                                  QStringLiteral("sections"), QStringLiteral("subjects"),
                                  QStringLiteral("schedules")};
    return keys;
}

AcademicsScreen::AcademicsScreen(const AppContext& context, QString initialSubpage, QWidget* parent)
    : PillModuleScreen(QStringLiteral("academics"), academicsPills(), std::move(initialSubpage), parent)
    , _context(context) {
    setObjectName(QStringLiteral("AcademicsScreen"));
    connect(&_context.data, &SchoolDataProvider::changed, this, &AcademicsScreen::scheduleReload);
    start();
}

AcademicsScreen::~AcademicsScreen() = default;

AcademicsPage* AcademicsScreen::currentAcademicsPage() const {
    return qobject_cast<AcademicsPage*>(currentPage());
}

SubPage* AcademicsScreen::createPage(const QString& key) {
    if (key == QLatin1String("classes"))
        return new ClassesPage(*this);
    if (key == QLatin1String("sections"))
        return new SectionsPage(*this);
    if (key == QLatin1String("subjects"))
        return new SubjectsPage(*this);
    if (key == QLatin1String("schedules"))
        return AcademicsSchedulePage::create(*this);
    return new SessionsPage(*this);
}

QCoro::Task<void> AcademicsScreen::fetch() {
    co_await _context.data.fetchAcademics();
}
