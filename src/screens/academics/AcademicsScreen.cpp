/*
 * Assembles the academics screen: it registers a factory for each sub-page, schedules a reload
 * when the data provider reports a change, and fetches the academics lists through that provider.
 * The factories pass the screen itself to the pages, which reach the store and the shared state
 * through it.
 */
#include "screens/academics/AcademicsScreen.h"

#include "providers/SchoolDataProvider.h"
#include "screens/academics/ClassesPage.h"
#include "screens/academics/SchedulePage.h"
#include "screens/academics/SectionsPage.h"
#include "screens/academics/SessionsPage.h"
#include "screens/academics/SubjectsPage.h"

const QStringList& AcademicsScreen::subpageKeys() {
    // Built from the pills on the first call; later calls return the same list, so the reference
    // stays valid.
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
    setPages(
        {
            {QStringLiteral("sessions"), [this] { return new SessionsPage(*this); }},
            {QStringLiteral("classes"), [this] { return new ClassesPage(*this); }},
            {QStringLiteral("sections"), [this] { return new SectionsPage(*this); }},
            {QStringLiteral("subjects"), [this] { return new SubjectsPage(*this); }},
            {QStringLiteral("schedules"), [this] { return new SchedulePage(*this); }},
        },
        QStringLiteral("Academics"));
    // Comes last, once the change signal is connected and the page factories are registered.
    start();
}

AcademicsScreen::~AcademicsScreen() = default;

QCoro::Task<void> AcademicsScreen::fetch() {
    co_await _context.data.fetchAcademics();
}
