/*
 * Turns a chosen class, section and date range into a report on screen. The selection and dates
 * form a key that fetch() or reload() hands to _fetch; _start() then launches the _load()
 * coroutine, whose answer replaces _view and _summary and raises _summaryRevision. _showBody()
 * compares the body state and that revision with what was last shown and redraws where they
 * differ. Table rows carry just an index into _summary, and the cells read their text from it, so
 * rows and summary have to be renewed together. The cards and table may be built late, and _table
 * tells whether they exist.
 */
#include "widgets/attendance/ReportPanel.h"

#include "core/attendance/AttendanceFields.h"
#include "core/attendance/AttendanceStatus.h"
#include "core/json/Record.h"
#include "core/json/TreeRelease.h"
#include "core/utils/Clock.h"
#include "core/utils/PreparedList.h"
#include "providers/SchoolDataProvider.h"
#include "providers/school_data/StudentsStore.h"
#include "theme/AppTheme.h"
#include "widgets/attendance/AttendanceFilterCard.h"
#include "widgets/attendance/AttendanceParts.h"
#include "widgets/forms/DateField.h"
#include "widgets/page/PageParts.h"
#include "widgets/page/StatusPill.h"
#include "widgets/shell/AppToast.h"
#include "widgets/table/AppErpTable.h"
#include "widgets/table/RecordCells.h"

#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <QCoroFuture>

#include <memory>
#include <utility>

namespace {

namespace Parts = AttendanceParts;
using Summary = AttendanceSummary;

constexpr double kBarWidth = 136;

// The fixed texts and tone of one card; its figure is set later by _showFigures().
struct CardSpec {
    const char* label;
    const char* subtitle;
    Tone tone; // Neutral: the band's, once figures are shown
};

// The order must match the values array in _showFigures(), which pairs figures with cards by
// position, and the rate has to stay first because that card alone is recoloured. The labels also
// end the object names with spaces made underscores, as in Card_OVERALL_RATE, so rewording one
// renames its widgets.
const std::array<CardSpec, 6>& summaryCards() {
    static const std::array<CardSpec, 6> list{{
        {"OVERALL RATE", "weighted average", Tone::Neutral},
        {"PRESENT", "entries", AttendanceStatus::tone(AttendanceStatus::present)},
        {"ABSENT", "entries", AttendanceStatus::tone(AttendanceStatus::absent)},
        {"LATE", "entries", AttendanceStatus::tone(AttendanceStatus::late)},
        {"HALF-DAY", "entries", AttendanceStatus::tone(AttendanceStatus::halfDay)},
        {"STUDENTS", "in section", Tone::Blue},
    }};
    return list;
}

// Whether the summary of `view` is read on a preparation thread: a long report.
bool reportReadsLong(const Json& view) {
    // A summary that is absent or not an array counts as short and is then read directly in
    // _load().
    const Json& rows = Record::value(view, "summary");
    return rows.is_array() && rows.size() >= Parts::kReadOffThreadFrom;
}

} // namespace

// One static instance is handed out because the panel keeps its options by reference. Fields not
// set here keep their defaults, so a class and a section are required and no load starts without
// the user.
const ReportPanel::Options& ReportPanel::Options::attendanceScreen() {
    static const Options options = [] {
        Options o;
        o.prefix = QStringLiteral("attendanceReport");
        o.dateFormat = QStringLiteral("dd-MM-yyyy");
        o.readyIcon = QStringLiteral("bar_chart");
        o.reportAfterFirstFrame = true;
        return o;
    }();
    return options;
}

// Here needsGroups is off, so fetch() goes ahead even when no class or section could be chosen,
// while the automatic load in reload() still wants both.
const ReportPanel::Options& ReportPanel::Options::studentsTab() {
    static const Options options = [] {
        Options o;
        o.prefix = QStringLiteral("studentsReport");
        o.needsGroups = false;
        o.clearOnGroupChange = true;
        o.selectsItself = true;
        o.generateBusy = false;
        o.namesFallBack = true;
        o.listsFromView = true;
        o.toDaysAhead = 0;
        o.reportAfterFirstFrame = true;
        o.dateFormat = QStringLiteral("dd/MM/yyyy");
        o.readyIcon = QStringLiteral("insert_chart");
        return o;
    }();
    return options;
}

// The store, policy and options are kept as references and must outlive the panel. The range
// starts as the first of the current month up to today. A summary of a null view is set at once,
// so _summary can be read before the first load.
ReportPanel::ReportPanel(SchoolDataProvider& store, const AttendanceSummary::Policy& policy,
                         const Options& options, QWidget* parent)
    : QWidget(parent)
    , _store(store)
    , _options(options)
    , _policy(policy)
    , _from(QDate(Clock::today().year(), Clock::today().month(), 1))
    , _to(Clock::today())
    , _summary(std::make_shared<const AttendanceSummary>(policy, nullptr)) {
    setObjectName(options.prefix);
    _buildFilter();
    _reportBox = new QWidget(this);
    if (!options.reportAfterFirstFrame) {
        _buildReport();
    } else {
        // The report (figure cards, table) is hidden until one is loaded: it is built into its box
        // after the panel's first frame, or when a report is shown before.
        _reportBox->hide();
        PageParts::afterNextFrame(this, [this] {
            // _showBody() may have built the report before this runs; without the test the cards
            // and layout would be added twice.
            if (!_table) {
                _buildReport();
                _showBody();
            }
        });
    }
    // _showState() puts its card into this layout, so it has to exist before the first
    // _showBody().
    _bodyLayout = Parts::stackPanel(this, _filter, _reportBox);
    // The owner reloads the panel once it has chosen what it shows: the drop-downs are filled then.
    _showBody();
}

ReportPanel::~ReportPanel() = default;

void ReportPanel::_buildFilter() {
    const QString& p = _options.prefix;
    // Built in the panel, so that its widgets are styled once.
    _filter = new AttendanceFilterCard(
        _store, {p, QStringLiteral("Filter Register"), 3, _options.namesFallBack, _options.listsFromView},
        this);
    connect(_filter, &AttendanceFilterCard::groupChosen, this, &ReportPanel::_groupChosen);
    // From takes 365 for both sets of options; the To field alone follows toDaysAhead, which is 0
    // on the students' tab.
    _fromButton = Parts::filterDate(p + QStringLiteral("From"), _from, 365, _options.dateFormat);
    // The day is stored before fetch(), since the key and the request are both made from _from and
    // _to.
    connect(_fromButton, &DateField::picked, this, [this](QDate day) {
        setRange(day, _to);
        fetch();
    });
    _toButton = Parts::filterDate(p + QStringLiteral("To"), _to, _options.toDaysAhead, _options.dateFormat);
    connect(_toButton, &DateField::picked, this, [this](QDate day) {
        setRange(_from, day);
        fetch();
    });
    _filter->addControl(PageParts::labelled(QStringLiteral("Date From"), _fromButton, false), 2);
    _filter->addControl(PageParts::labelled(QStringLiteral("Date To"), _toButton, false), 2);
    // Passing true marks this as the user's own request, so a missing class or section brings up a
    // message; the date fields call fetch() without it and stay quiet.
    _filter->setButtons({p + QStringLiteral("Generate"), QStringLiteral("Generate"),
                         QStringLiteral("filter_alt"), [this] { fetch(true); }},
                        {}, 2);
    _generate = _filter->searchButton();
    // Writes to both date fields, so it can only come after both are made.
    setRange(_from, _to);
}

// Has to run once at most, as it appends to _cards and _cardValues and gives _reportBox its
// layout. _table, set near the end, is what later callers test for that.
void ReportPanel::_buildReport() {
    const QString& p = _options.prefix;
    auto* box = new QVBoxLayout(_reportBox);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(16);
    _cardsBox = new QWidget(_reportBox);
    _cardsGrid = new QGridLayout(_cardsBox);
    _cardsGrid->setContentsMargins(0, 0, 0, 0);
    _cardsGrid->setSpacing(10);
    for (const CardSpec& spec : summaryCards()) {
        const QString label = QString::fromLatin1(spec.label);
        QString name = label;
        name.replace(u' ', u'_');
        // The rate card's colour depends on the loaded report, so it gets a plain slate edge here
        // until _showFigures() styles it by band.
        const bool banded = spec.tone == Tone::Neutral;
        QFrame* card =
            PageParts::whiteCard(p + QStringLiteral("Card_") + name,
                                 banded ? QStringLiteral("slate300") : StatusPill::token(spec.tone));
        // A child of the box from the start; the grid only places it.
        card->setParent(_cardsBox);
        auto* inner = new QVBoxLayout(card);
        inner->setContentsMargins(12, 12, 12, 12);
        inner->setSpacing(4);
        QLabel* title = PageParts::plainLabel(label, 11, QFont::Bold, QStringLiteral("slate500"));
        QLabel* value = PageParts::plainLabel(QString(), 22, QFont::Bold, StatusPill::token(spec.tone));
        value->setObjectName(p + QStringLiteral("Value_") + name);
        QLabel* subtitle = PageParts::plainLabel(QString::fromLatin1(spec.subtitle), 11, QFont::Normal,
                                                 QStringLiteral("slate400"));
        for (QLabel* l : {title, value, subtitle}) {
            l->setAlignment(Qt::AlignCenter);
            inner->addWidget(l);
        }
        _cards.push_back(card);
        _cardValues.push_back(value);
    }
    // The cards are not in the grid yet: _placeCards() adds them once a resize tells how many
    // columns fit.
    _cardsBox->installEventFilter(this);
    box->addWidget(_cardsBox);

    // A row of the summary shown, or -1 for the totals line. The table may still hold the rows of a
    // report let go while the new one's figures are set; such a row reads as the totals line.
    const auto rowOf = [this](const Json& r) {
        // A row without "i" also counts as the totals line. With 30 rows in the summary, 29 is a
        // student, while 30, left over from a longer report, gives -1 instead of reading past the
        // end.
        const int i = r.value("i", -1);
        return i >= 0 && static_cast<std::size_t>(i) < _summary->rows().size() ? i : -1;
    };
    // Makes a cell callback from two member pointers, one for a student's row and one for the
    // totals, so a column serves both kinds of line. The text is looked up in _summary on each
    // call, which is why a new report needs no new columns.
    const auto figure = [this, rowOf](const QColor& colour, QString Summary::Row::*field,
                                      QString Summary::Totals::*total) {
        // rowOf and the pointers are captured by value because the callback outlives this
        // function.
        return [this, rowOf, colour, field, total](const Json& r, const AppTableRowInfo&) {
            const int i = rowOf(r);
            const QString text =
                i < 0 ? _summary->totals().*total : _summary->rows()[static_cast<std::size_t>(i)].*field;
            return AppTableCell(AppCellItem::label(text).bold().withColor(colour));
        };
    };
    const auto statusColumn = [figure](const QString& title, const QString& status,
                                       QString Summary::Row::*field, QString Summary::Totals::*total) {
        const QColor colour = StatusPill::color(AttendanceStatus::tone(status));
        return AppTableColumn(title, 72)
            .align(Qt::AlignCenter)
            .withHeadingColor(colour)
            .withCell(figure(colour, field, total));
    };
    std::vector<AppTableColumn> columns;
    // The number comes from the row's place in the table, counted from 0, and not from its summary
    // index, so after a search the two can differ. The totals line has none.
    columns.push_back(
        AppTableColumn(QStringLiteral("#"), 40).withCell([rowOf](const Json& r, const AppTableRowInfo& at) {
            return AppTableCell(rowOf(r) < 0 ? QString() : QString::number(at.row + 1));
        }));
    columns.push_back(AppTableColumn(QStringLiteral("Roll No"), 80)
                          .withCell([this, rowOf](const Json& r, const AppTableRowInfo&) {
                              const int i = rowOf(r);
                              if (i < 0)
                                  return AppTableCell(QString());
                              return AppTableCell(
                                  AppCellItem::pill(_summary->rows()[static_cast<std::size_t>(i)].roll,
                                                    QColor(AppColors::slate100), QColor(AppColors::slate700),
                                                    6)
                                      .monospace());
                          }));
    columns.back().kept();
    // On the totals line this column holds the caption, set to the right so that it stands next to
    // the figures. A student without an admission line gets the name alone.
    columns.push_back(
        AppTableColumn(QStringLiteral("Student Name"), 170)
            .withCell([this, rowOf](const Json& r, const AppTableRowInfo&) {
                const int i = rowOf(r);
                if (i < 0)
                    return AppTableCell(AppCellItem::label(QStringLiteral("Grand Totals:")).bold())
                        .aligned(Qt::AlignRight);
                const Summary::Row& row = _summary->rows()[static_cast<std::size_t>(i)];
                if (row.admissionLine.isEmpty())
                    return AppTableCell(AppCellItem::label(row.name).bold());
                return RecordCells::titleWithNote(row.name, row.admissionLine, QColor(AppColors::slate500));
            }));
    columns.back().kept();
    columns.push_back(statusColumn(QStringLiteral("Present"), AttendanceStatus::present,
                                   &Summary::Row::present, &Summary::Totals::present));
    columns.push_back(statusColumn(QStringLiteral("Absent"), AttendanceStatus::absent, &Summary::Row::absent,
                                   &Summary::Totals::absent));
    columns.push_back(statusColumn(QStringLiteral("Late"), AttendanceStatus::late, &Summary::Row::late,
                                   &Summary::Totals::late));
    columns.push_back(statusColumn(QStringLiteral("Half-Day"), AttendanceStatus::halfDay,
                                   &Summary::Row::halfDay, &Summary::Totals::halfDay));
    columns.push_back(
        AppTableColumn(QStringLiteral("Total Marked"), 100)
            .align(Qt::AlignCenter)
            .withCell(figure(QColor(AppColors::slate800), &Summary::Row::total, &Summary::Totals::grand)));
    columns.push_back(
        AppTableColumn(QStringLiteral("Attendance %"), 160)
            .withCell([this, rowOf](const Json& r, const AppTableRowInfo&) {
                const int i = rowOf(r);
                if (i < 0)
                    return AppTableCell(
                        AppCellItem::pill(QStringLiteral("Avg: ") + _summary->totals().rateText,
                                          QColor(AppColors::slate800), QColor(AppColors::white)));
                const Summary::Row& row = _summary->rows()[static_cast<std::size_t>(i)];
                // One tone, taken from the row's band, colours the percent pill, the word and the
                // bar, so the three agree.
                const Tone tone = Summary::bandTone(row.band);
                const QColor colour = StatusPill::color(tone);
                AppTableCell cell = AppTableCell::row(
                    {AppCellItem::pill(row.percentText, StatusPill::background(tone), colour).monospace(),
                     AppCellItem::label(Summary::bandWord(row.band))
                         .semiBold()
                         .withColor(colour)
                         .withSize(12)});
                // The bar is added as a second line of the cell, below the percent and the band
                // word.
                cell.lines.push_back(
                    {AppCellItem::bar(row.bar, colour, QColor(AppColors::slate200), kBarWidth)});
                return cell;
            }));
    _table = new AppErpTable(QStringLiteral("Student Attendance Summary"), std::move(columns));
    _table->setObjectName(p + QStringLiteral("Table"));
    _table->setSearchHint(QStringLiteral("Filter student..."));
    // Matches the single totals row that _showRows() appends last; the two have to change
    // together.
    _table->setClosingRows(1);
    _table->setRowColors([rowOf](const Json& r, const AppTableRowInfo& at, bool hovered) {
        // The closing totals row is always shaded.
        if (rowOf(r) < 0 || hovered)
            return QColor(AppColors::slate100);
        return QColor(at.row % 2 == 0 ? AppColors::white : AppColors::zinc50);
    });
    // The search text is shared with the table through the address of _search. A search filters
    // the summary already held and asks the store for nothing.
    _table->bindSearch(&_search, [this] { _showRows(); });
    box->addWidget(_table);
}

void ReportPanel::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A register that loads by itself does so when it is first shown.
    if (_options.selectsItself)
        reload();
}

bool ReportPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _cardsBox && event->type() == QEvent::Resize)
        _placeCards();
    // The resize is only observed and still reaches the box.
    return QWidget::eventFilter(watched, event);
}

// Six cards stand in one row from a width of 900 and in two rows of three below it. With
// namesFallBack, a width under 600 gives three rows of two.
void ReportPanel::_placeCards() {
    const int width = _cardsBox->width();
    int columns = width >= 900 ? 6 : 3;
    if (_options.namesFallBack && width < 600)
        columns = 2;
    // Resizes come often, and the grid is touched only when the column count changes. The count
    // starts at 0, so the first resize places the cards.
    if (columns == _cardColumns)
        return;
    _cardColumns = columns;
    for (QWidget* card : _cards)
        _cardsGrid->removeWidget(card);
    // All six columns are set each time: after going from six to three, the emptied columns would
    // otherwise keep their stretch and take up width.
    for (int c = 0; c < 6; ++c)
        _cardsGrid->setColumnStretch(c, c < columns ? 1 : 0);
    // Fills row by row: in three columns, card 4 (HALF-DAY) goes to row 4 / 3 = 1, column 4 % 3 =
    // 1.
    for (std::size_t i = 0; i < _cards.size(); ++i)
        _cardsGrid->addWidget(_cards[i], static_cast<int>(i) / columns, static_cast<int>(i) % columns);
}

// Stores and shows the range without loading it. The report on screen keeps its own range in
// _shownFrom and _shownTo.
void ReportPanel::setRange(const QDate& from, const QDate& to) {
    _from = from;
    _to = to;
    _fromButton->setDate(_from);
    _toButton->setDate(_to);
}

// Starts a load only when the options have selectsItself; otherwise it just fills the drop-downs
// and the body.
void ReportPanel::selectDefault(const Json& classId, const Json& sectionId) {
    _filter->selectDefault(classId, sectionId);
    reload();
}

const Json& ReportPanel::classId() const {
    return _filter->classId();
}

const Json& ReportPanel::sectionId() const {
    return _filter->sectionId();
}

// Names one load by its selection and range. The dates are in ISO form, whatever format the date
// fields show.
QString ReportPanel::_selectionKey() const {
    return _filter->key() + u'|' + _from.toString(Qt::ISODate) + u'|' + _to.toString(Qt::ISODate);
}

void ReportPanel::fetch(bool userAsked) {
    // Has to come before the key is made, so that the request is for the class and section the
    // drop-downs now show.
    if (_options.selectsItself)
        _filter->selectFirst(_view);
    if (_options.needsGroups && !_filter->bothChosen()) {
        if (userAsked)
            AppToast::show(this, QStringLiteral("Please select Class and Section"), AppToast::Kind::Info);
        return;
    }
    if (_fetch.request(_selectionKey()))
        _start();
    _showBody();
}

// The key, ids and dates are passed as copies taken now, because the user can change the filter
// while the load is waiting.
void ReportPanel::_start() {
    QCoro::connect(_load(_selectionKey(), _filter->classId(), _filter->sectionId(),
                         _from.toString(QStringLiteral("yyyy-MM-dd")),
                         _to.toString(QStringLiteral("yyyy-MM-dd"))),
                   this, [] {});
}

QCoro::Task<void> ReportPanel::_load(QString key, Json classId, Json sectionId, QString from, QString to) {
    // The panel can be destroyed while the coroutine is suspended, so after each wait this pointer
    // is tested before a member is touched.
    QPointer<ReportPanel> self(this);
    // A refused report still answers the cached (or offline) view, which the panel shows.
    const JsonPtr view =
        (co_await _store.students().fetchStudentAttendanceReport(Summary::requestId(_policy, classId), from,
                                                                 to, Summary::requestId(_policy, sectionId)))
            .view;
    if (!self)
        co_return;
    // A long report is read on a preparation thread.
    std::shared_ptr<const AttendanceSummary> read;
    if (view && reportReadsLong(*view)) {
        // The task holds the view itself, which keeps the tree alive while it is read, and a
        // pointer to the policy instead of the panel, which may be gone by then.
        QFuture<std::shared_ptr<const AttendanceSummary>> reading = runPrepared(
            [policy = &_policy, view] { return std::make_shared<const AttendanceSummary>(*policy, view); });
        read = co_await reading;
        if (!self)
            co_return;
    }
    // The key is the one this load began with, not the present selection. The result answers two
    // separate questions: whether this report is to be shown, and whether another load has to
    // follow.
    const SelectionFetch::End end = _fetch.finish(key, static_cast<bool>(view));
    if (end.apply) {
        replaceTree(_view, view);
        // Moving the prepared summary leaves `read` null. A short report was not read ahead, so
        // its summary is made here.
        _setSummary(read ? std::move(read) : std::make_shared<const AttendanceSummary>(_policy, view));
        ++_summaryRevision;
        // The range is parsed back from the strings the request was made with, since _from and _to
        // may have changed during the wait.
        _shownFrom = QDate::fromString(from, QStringLiteral("yyyy-MM-dd"));
        _shownTo = QDate::fromString(to, QStringLiteral("yyyy-MM-dd"));
        if (view && _options.listsFromView) {
            _filter->takeSelection(*view);
            // The filter may have taken its class and section from the report, so the key is made
            // anew for _fetch.
            _fetch.choose(_selectionKey());
        }
    }
    // Still set only when the report was not applied; the unused long summary is then dropped on
    // another thread.
    if (read)
        startPrepared([last = std::move(read)]() mutable { last.reset(); });
    // _start() reads the filter and dates as they are now, so the next load is for the current
    // selection and not for the one just ended.
    if (end.next)
        _start();
    // The drop-downs can depend on the new view, so they are filled again along with the body.
    reload();
}

void ReportPanel::_setSummary(std::shared_ptr<const AttendanceSummary> summary) {
    // The new summary is in place before the old one is let go, so _summary is not null in
    // between.
    std::shared_ptr<const AttendanceSummary> old = std::exchange(_summary, std::move(summary));
    // A long report let go is freed off this thread.
    if (old && old->rows().size() >= Parts::kReadOffThreadFrom)
        startPrepared([last = std::move(old)]() mutable { last.reset(); });
}

void ReportPanel::_groupChosen() {
    // View and summary are dropped together, and before fetch() redraws, so the old class's
    // figures do not stand under the new choice. The raised revision makes _showBody() clear the
    // rows.
    if (_options.clearOnGroupChange) {
        releaseOffThread(_view);
        _setSummary(std::make_shared<const AttendanceSummary>(_policy, nullptr));
        ++_summaryRevision;
    }
    _fetch.choose(_selectionKey());
    fetch();
    // fetch() returns without redrawing while a class or section is missing, so the drop-downs and
    // body are refreshed here in any case.
    reload();
}

void ReportPanel::reload() {
    if (_options.selectsItself) {
        _filter->selectFirst(_view);
        // Loads by itself only for a full selection with no report held, no load running and the
        // panel visible. _load() ends in reload(), so after a load that brought no view, the tests
        // on _fetch alone decide whether another starts. request() stands last so that it is
        // reached only when the rest hold.
        if (_filter->bothChosen() && !_view && !_fetch.isRunning() && _fetch.mayAutoLoad(_selectionKey()) &&
            isVisible() && _fetch.request(_selectionKey()))
            _start();
    }
    _filter->fill(_view);
    _showBody();
}

// Can be called after any change: it compares with _shownState and _shownRevision and leaves alone
// what is already right.
void ReportPanel::_showBody() {
    const bool loading = _fetch.isRunning();
    if (_options.generateBusy)
        _generate->setEnabled(!loading);
    const Summary::BodyState state = _summary->bodyState(loading, _filter->bothChosen());
    // Covers a report that arrives before the delayed build has run; the figures and rows below
    // need the widgets.
    if (state == Summary::BodyState::Table && !_table)
        _buildReport();
    if (state != _shownState)
        _showState(state);
    if (!_table)
        return;
    // The figures and rows are set again only for another report; a hidden table keeps no row of
    // a report let go.
    if (_shownRevision == _summaryRevision)
        return;
    if (state == Summary::BodyState::Table) {
        // The shown revision starts at -1 and the summary's at 0, so the first table is drawn in
        // any case. It is noted only here: rows cleared in the other branch are set again when the
        // table returns.
        _shownRevision = _summaryRevision;
        _showFigures();
        _showRows();
    } else if (_table->rowCount() > 0) {
        _table->setRows(std::vector<Json>());
    }
}

void ReportPanel::_showState(AttendanceSummary::BodyState state) {
    _shownState = state;
    const QString name = _options.prefix + QStringLiteral("State");
    // Stays null for Table, where the report box is shown in place of a state card.
    QFrame* card = nullptr;
    switch (state) {
    case Summary::BodyState::Loading:
        card = Parts::stateCard(name, QString(), QString(), _policy.loadingText, true);
        break;
    case Summary::BodyState::Ready:
        card = Parts::stateCard(name, _options.readyIcon, _policy.readyTitle, _policy.readyText, false);
        break;
    case Summary::BodyState::Empty:
        card = Parts::stateCard(name, QStringLiteral("inbox"), Summary::emptyTitle(), Summary::emptyText(),
                                false);
        break;
    case Summary::BodyState::Table:
        break;
    }
    Parts::swapStateCard(_stateCard, _bodyLayout, card);
    _reportBox->setVisible(state == Summary::BodyState::Table);
}

void ReportPanel::_showFigures() {
    const Summary::Totals& totals = _summary->totals();
    // In the order of summaryCards(). The cards must have been built, which _showBody() sees to.
    const std::array<QString, 6> values{totals.rateText, totals.present, totals.absent,
                                        totals.late,     totals.halfDay, QString::number(totals.students)};
    for (std::size_t i = 0; i < values.size(); ++i)
        _cardValues[i]->setText(values[i]);
    // The token name is put in before AppTheme::css() gets the text, so it is resolved like the
    // tokens written out.
    _cardValues[0]->setStyleSheet(AppTheme::css(QStringLiteral("color: @%1; background: transparent;")
                                                    .arg(StatusPill::token(Summary::bandTone(totals.band)))));
    QString name0 = QString::fromLatin1(summaryCards()[0].label);
    name0.replace(u' ', u'_');
    // setStyleSheet() replaces the whole sheet, so background and border are given again with the
    // new edge colour. The object name in the selector keeps the border off the labels inside,
    // which are QFrames too.
    _cards[0]->setStyleSheet(
        AppTheme::css(QStringLiteral("QFrame#%1 { background: @white; border: 1px solid "
                                     "@slate200; border-radius: 12px; border-left: 4px solid "
                                     "@%2; }")
                          .arg(_cards[0]->objectName(), StatusPill::token(Summary::bandTone(totals.band)))));
}

// Each row holds only its summary index: if the search leaves rows 2 and 5, the table gets 2, 5
// and -1. The totals row is added even when nothing matches, and its figures cover the whole
// summary, not just the rows found.
void ReportPanel::_showRows() {
    std::vector<Json> rows;
    const std::vector<int> shown = _summary->shown(_search);
    rows.reserve(shown.size() + 1);
    for (int i : shown)
        rows.push_back(Json{{"i", i}});
    rows.push_back(Json{{"i", -1}});
    _table->setRows(std::move(rows));
    // The range of the figures shown (a newly picked range shows once its report has come).
    _table->setCountLabel(_shownFrom.toString(QStringLiteral("dd MMM yyyy")) + QStringLiteral(" — ") +
                          _shownTo.toString(QStringLiteral("dd MMM yyyy")));
}
