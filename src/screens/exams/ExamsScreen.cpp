#include "screens/exams/ExamsScreen.h"

#include "providers/SchoolDataProvider.h"
#include "widgets/PlaceholderPage.h"

#include <QPointer>

#include <algorithm>

namespace {

// The navigation table's pages without the timetable, which is reached from the list.
std::vector<PillModuleScreen::Pill> examPills() {
    std::vector<PillModuleScreen::Pill> pills = PillModuleScreen::pillsOf(ScreenId::exams);
    std::erase_if(pills, [](const PillModuleScreen::Pill& p) { return p.key == QLatin1String("schedule"); });
    return pills;
}

} // namespace

ExamsScreen::ExamsScreen(const AppContext& context, QString initialSubpage, RouteCallback onNavigate,
                         QWidget* parent)
    : PillModuleScreen(QStringLiteral("exams"), examPills(), initialSubpage, parent)
    , _context(context) {
    // Pages report their route through pageChosen, which the main layout follows.
    Q_UNUSED(onNavigate);
    setObjectName(QStringLiteral("ExamsScreen"));
    connect(&_context.data, &SchoolDataProvider::changed, this, &ExamsScreen::scheduleReload);
    setPages(_pageTable(), QStringLiteral("Examinations"));
    start();
}

ExamsScreen::~ExamsScreen() = default;

std::vector<PillModuleScreen::PageEntry> ExamsScreen::_pageTable() {
    // One line per page; the mark sheet pages are built elsewhere and show the placeholder until then.
    const auto placeholder = [this](const QString& key, const QString& title) {
        return PageEntry{key, [this, key, title]() -> SubPage* {
                             return new PlaceholderPage(prefix(), key, title, QStringLiteral("Examinations"));
                         }};
    };
    return {
        placeholder(QStringLiteral("list"), QStringLiteral("Exams & Timetable")),
        placeholder(QStringLiteral("schedule"), QStringLiteral("Timetable & Max Marks")),
        placeholder(QStringLiteral("marks"), QStringLiteral("Offline Marks Entry")),
        placeholder(QStringLiteral("results"), QStringLiteral("Results & Ranking")),
        placeholder(QStringLiteral("marksheets"), QStringLiteral("Marksheets")),
        placeholder(QStringLiteral("designer"), QStringLiteral("Marksheet Designer")),
    };
}

QCoro::Task<void> ExamsScreen::fetch() {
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
}
