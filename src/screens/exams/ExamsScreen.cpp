#include "screens/exams/ExamsScreen.h"

#include "widgets/PlaceholderPanel.h"

#include <QHash>
#include <QPair>
#include <QStringList>
#include <QVBoxLayout>

namespace {

QString knownPage(const QString& page) {
    static const QStringList pages{QStringLiteral("list"),       QStringLiteral("schedule"),
                                   QStringLiteral("marks"),      QStringLiteral("results"),
                                   QStringLiteral("marksheets"), QStringLiteral("designer")};
    return pages.contains(page) ? page : QStringLiteral("list");
}

} // namespace

ExamsScreen::ExamsScreen(const AppContext& context, QString initialSubpage, RouteCallback onNavigate,
                         QWidget* parent)
    : ModuleScreen(parent)
    , _context(context)
    , _onNavigate(std::move(onNavigate)) {
    setObjectName(QStringLiteral("ExamsScreen"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _panel = new PlaceholderPanel(QStringLiteral("Examinations"), this);
    layout->addWidget(_panel);
    _panel->addLink(QStringLiteral("pageList"), QStringLiteral("Exams & Timetable"),
                    [this] { _openPage(QStringLiteral("list")); });
    _panel->addLink(QStringLiteral("pageSchedule"), QStringLiteral("Timetable & Max Marks"),
                    [this] { _openPage(QStringLiteral("schedule")); });
    _panel->addLink(QStringLiteral("pageMarks"), QStringLiteral("Offline Marks Entry"),
                    [this] { _openPage(QStringLiteral("marks")); });
    _panel->addLink(QStringLiteral("pageResults"), QStringLiteral("Results & Ranking"),
                    [this] { _openPage(QStringLiteral("results")); });
    _panel->addLink(QStringLiteral("pageMarksheets"), QStringLiteral("Marksheets"),
                    [this] { _openPage(QStringLiteral("marksheets")); });
    _panel->addLink(QStringLiteral("pageDesigner"), QStringLiteral("Marksheet Designer"),
                    [this] { _openPage(QStringLiteral("designer")); });
    _showPage(initialSubpage);
}

void ExamsScreen::setSubpage(const QString& subpage) {
    if (knownPage(subpage) != _subpage)
        _showPage(subpage);
}

void ExamsScreen::_showPage(const QString& page) {
    _subpage = knownPage(page);
    _panel->setPage(_subpage);
}

void ExamsScreen::_openPage(const QString& page) {
    _showPage(page);
    static const QHash<QString, QPair<QString, QString>> routes{
        {QStringLiteral("list"), {QStringLiteral("exams_list"), QStringLiteral("Exams & Timetable")}},
        {QStringLiteral("schedule"),
         {QStringLiteral("exams_schedule"), QStringLiteral("Timetable & Max Marks")}},
        {QStringLiteral("marks"), {QStringLiteral("exams_marks"), QStringLiteral("Offline Marks Entry")}},
        {QStringLiteral("results"), {QStringLiteral("exams_results"), QStringLiteral("Results & Ranking")}},
        {QStringLiteral("marksheets"), {QStringLiteral("exams_marksheets"), QStringLiteral("Marksheets")}},
        {QStringLiteral("designer"),
         {QStringLiteral("exams_designer"), QStringLiteral("Marksheet Designer")}},
    };
    const auto route =
        routes.value(_subpage, {QStringLiteral("exams_list"), QStringLiteral("Exams & Timetable")});
    if (_onNavigate)
        _onNavigate(route.first, route.second);
}
