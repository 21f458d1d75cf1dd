/*
 * Builds the examinations pages from a table of keys and factories and decides when their data is
 * fetched again. A change reported by the data provider schedules a reload. The refresh path
 * clears the loaded keys in the shared state first, so that a page asks for its view again instead
 * of keeping the one it holds.
 */
#include "screens/exams/ExamsScreen.h"

#include "core/json/Record.h"
#include "providers/SchoolDataProvider.h"
#include "screens/exams/DesignerPage.h"
#include "screens/exams/ExamResultsPage.h"
#include "screens/exams/ExamSchedulePage.h"
#include "screens/exams/ExamsListPage.h"
#include "screens/exams/MarksEntryPage.h"
#include "screens/exams/MarksheetsPage.h"
#include "widgets/shell/AppToast.h"

#include <QPointer>

#include <algorithm>

namespace {

// The navigation table's pages without the timetable, which is reached from the list.
std::vector<PillModuleScreen::Pill> examPills() {
    std::vector<PillModuleScreen::Pill> pills = PillModuleScreen::pillsOf(ScreenId::exams);
    // This removes the button alone. The "schedule" key stays in _pageTable(), so navigateTo() can
    // still show the timetable.
    std::erase_if(pills, [](const PillModuleScreen::Pill& p) { return p.key == QLatin1String("schedule"); });
    return pills;
}

} // namespace

ExamsScreen::ExamsScreen(const AppContext& context, QString initialSubpage, QWidget* parent)
    : PillModuleScreen(QStringLiteral("exams"), examPills(), initialSubpage, parent)
    , _context(context) {
    setObjectName(QStringLiteral("ExamsScreen"));
    connect(&_context.data, &SchoolDataProvider::changed, this, &ExamsScreen::scheduleReload);
    // The factories capture this, and the pages read _context and _state, which exist only once
    // the base class is built. The table is therefore handed over here and not through the base
    // constructor.
    setPages(_pageTable(), QStringLiteral("Examinations"));
    start();
}

ExamsScreen::~ExamsScreen() = default;

void ExamsScreen::notify(const QString& message, bool error) {
    AppToast::show(this, message, error ? AppToast::Kind::Error : AppToast::Kind::Success);
}

std::vector<PillModuleScreen::PageEntry> ExamsScreen::_pageTable() {
    return {
        {QStringLiteral("list"), [this]() -> SubPage* { return new ExamsListPage(*this); }},
        {QStringLiteral("schedule"), [this]() -> SubPage* { return new ExamSchedulePage(*this); }},
        {QStringLiteral("marks"), [this]() -> SubPage* { return new MarksEntryPage(*this); }},
        {QStringLiteral("results"), [this]() -> SubPage* { return new ExamResultsPage(*this); }},
        {QStringLiteral("marksheets"), [this]() -> SubPage* { return new MarksheetsPage(*this); }},
        {QStringLiteral("designer"), [this]() -> SubPage* { return new DesignerPage(*this); }},
    };
}

QCoro::Task<void> ExamsScreen::fetch() {
    // The screen can be destroyed while a fetch is suspended. The pointer is then null and the
    // task ends without touching a member.
    QPointer<ExamsScreen> self(this);
    if (!_fetchedOnce) {
        // First frame: the three lists side by side, not waited for one another.
        _fetchedOnce = true;
        QCoro::connect(_context.data.fetchExams(), this, [] {});
        QCoro::connect(_context.data.fetchAcademics(), this, [] {});
        co_await _context.data.fetchStudents();
        co_return;
    }
    co_await _context.data.fetchExams();
    if (!self)
        co_return;
    co_await _context.data.fetchAcademics();
    if (!self)
        co_return;
    // The shown page's view loads again (a failed one included).
    _state.marks.loadedKey.reset();
    _state.results.loadedKey.reset();
    _state.results.failed = false;
    // A results view that listed no examination is let go: the examinations fetched now choose.
    if (const JsonPtr& held = _state.results.data) {
        // An "exams" value that is missing or not an array keeps the view; an empty array drops
        // it. Both held and listed refer to what reset() releases, so neither may be read after
        // it.
        const Json& listed = Record::value(*held, "exams");
        if (listed.is_array() && listed.empty())
            _state.results.data.reset();
    }
    _state.schedule.loadedKey.reset();
    // The keys are cleared before this, because a page whose key still matches its selection
    // starts no load.
    scheduleReload();
}
