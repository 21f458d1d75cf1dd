/*
 * Creates the four library pages on demand and loads their data. A change in the provider
 * schedules a reload, so fetched lists reach the pages through that signal and not through the
 * result of fetch().
 */
#include "screens/library/LibraryScreen.h"

#include "providers/SchoolDataProvider.h"
#include "providers/school_data/StaffStore.h"
#include "providers/school_data/StudentsStore.h"
#include "screens/library/BooksPage.h"
#include "screens/library/CategoriesPage.h"
#include "screens/library/CirculationPage.h"
#include "screens/library/PolicyPage.h"

#include <QPointer>

LibraryScreen::LibraryScreen(const AppContext& context, QString initialSubpage, QWidget* parent)
    : PillModuleScreen(QStringLiteral("library"), pillsOf(ScreenId::library), std::move(initialSubpage),
                       parent)
    , _context(context) {
    setObjectName(QStringLiteral("LibraryScreen"));
    connect(&_context.data, &SchoolDataProvider::changed, this, &LibraryScreen::scheduleReload);
    // Each key must match the one its page is looked up by; the circulation page, for instance,
    // asks for "books".
    setPages({{QStringLiteral("books"), [this] { return new BooksPage(*this); }},
              {QStringLiteral("categories"), [this] { return new CategoriesPage(*this); }},
              {QStringLiteral("issues"), [this] { return new CirculationPage(*this); }},
              {QStringLiteral("settings"), [this] { return new PolicyPage(*this); }}},
             QStringLiteral("Library"));
    // Comes last, after the pages are registered and the change signal is connected.
    start();
}

LibraryScreen::~LibraryScreen() = default;

QCoro::Task<void> LibraryScreen::fetch() {
    SchoolDataProvider* data = &_context.data;
    if (!_fetchedOnce) {
        // First frame: the borrowers the issue dialog offers, when none are cached, side by side
        // with the library lists.
        _fetchedOnce = true;
        // The borrower fetches are started but not awaited, so they cannot delay the library
        // lists. The flag is set beforehand, so a later refresh does not start them again.
        if (data->students().students()->empty())
            QCoro::connect(data->fetchStudents(), this, [] {});
        if (data->staff().staff()->empty())
            QCoro::connect(data->fetchStaff(), this, [] {});
    }
    co_await data->fetchLibrary();
}
