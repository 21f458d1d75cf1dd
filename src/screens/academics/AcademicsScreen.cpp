#include "screens/academics/AcademicsScreen.h"

#include "providers/SchoolDataProvider.h"
#include "screens/academics/AcademicsPage.h"
#include "screens/academics/AcademicsSchedulePage.h"
#include "screens/academics/ClassesPage.h"
#include "screens/academics/SectionsPage.h"
#include "screens/academics/SessionsPage.h"
#include "screens/academics/SubjectsPage.h"

const QStringList& AcademicsScreen::subpageKeys() {
    static const QStringList keys = [] {
        QStringList list;
        for (const Pill& pill : pillsOf(ScreenId::academics))
            list << pill.key;
        return list;
    }();
    return keys;
}

AcademicsScreen::AcademicsScreen(const AppContext& context, QString initialSubpage, QWidget* parent)
    : PillModuleScreen(QStringLiteral("academics"), pillsOf(ScreenId::academics), std::move(initialSubpage),
                       parent)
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
