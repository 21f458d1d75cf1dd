/*
 * Builds the dashboard page and keeps it in step with the signed-in user, the school data and the
 * sync service. Their change signals start one shared timer; when it fires, a View is taken of
 * what the page shows and compared with the last one. The first View builds the whole body, and
 * later ones write just the differences into the widgets remembered in _parts. Figures come from
 * cached lists that may not be decoded yet, so the page can start with partial figures and fill in
 * when a worker has finished. Taps and links leave through requestRoute.
 */
#include "screens/dashboard/DashboardScreen.h"

#include "core/dashboard/DashboardSummary.h"
#include "core/storage/CacheKeys.h"
#include "core/utils/PreparedList.h"
#include "core/utils/Responsive.h"
#include "providers/AuthProvider.h"
#include "providers/SchoolDataProvider.h"
#include "providers/school_data/AcademicsStore.h"
#include "providers/school_data/FeesStore.h"
#include "providers/school_data/StaffStore.h"
#include "providers/school_data/StudentsStore.h"
#include "screens/dashboard/BankLineChartPainter.h"
#include "screens/dashboard/DashboardAspectGrid.h"
#include "screens/dashboard/DashboardChartCanvas.h"
#include "screens/dashboard/DashboardChip.h"
#include "screens/dashboard/DashboardRules.h"
#include "screens/dashboard/DashboardSplitRow.h"
#include "screens/dashboard/DashboardTile.h"
#include "screens/dashboard/IncomeExpenseBarPainter.h"
#include "services/SyncService.h"
#include "theme/AppIcons.h"
#include "theme/AppTheme.h"
#include "widgets/dialogs/AppModalDialog.h"
#include "widgets/dialogs/TextPreviewDialog.h"
#include "widgets/page/AppPageHeader.h"
#include "widgets/page/PageParts.h"
#include "widgets/page/ProgressRing.h"
#include "widgets/page/WidthSwitch.h"
#include "widgets/shell/AppToast.h"
#include "widgets/shell/UnsentChangesDialog.h"
#include "widgets/table/ElidedLabel.h"
#include "widgets/table/FlowLayout.h"

#include <QApplication>
#include <QBoxLayout>
#include <QClipboard>
#include <QFontDatabase>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextOption>
#include <QTimer>
#include <QWheelEvent>

#include <QCoroTask>

namespace {

const QColor green(0x10, 0xB9, 0x81);
const QColor red(0xEF, 0x44, 0x44);
const QColor indigo(0x4F, 0x46, 0xE5);
const QColor amber(0xF5, 0x9E, 0x0B);
const QColor sky(0x02, 0x84, 0xC7);

// Wheel travel at the top of the page that counts as a pull to refresh (two notches).
constexpr int pullToRefreshDistance = 240;
// Header widths below which a chart card's legend wraps under its title.
constexpr int incomeLegendWrapBelow = 500;
// Above the income chart's limit: this legend holds the View Accounts button besides its two
// entries, so it needs more width.
constexpr int bankLegendWrapBelow = 560;

QString rgb(const QColor& c) {
    return AppTheme::cssColor(c.rgba());
}

QLabel* iconLabel(const QString& name, const QColor& color, double pixelSize, QWidget* parent = nullptr) {
    // The icon is a character of the icon font, so it is shown as plain text in that font, and its
    // colour comes from the style sheet. The transparent background lets the card behind it show;
    // callers that want a tinted tile replace the whole style sheet.
    auto* label = new QLabel(AppIcons::glyph(name), parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(AppIcons::font(pixelSize));
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(
        AppTheme::css(QStringLiteral("color: %1; background: transparent;").arg(rgb(color))));
    return label;
}

QFrame* divider(const QColor& color = QColor(AppColors::slate100)) {
    auto* line = new QFrame;
    // The line is the frame's own background at a height of one pixel. It has no parent until a
    // layout takes it.
    line->setFixedHeight(1);
    line->setStyleSheet(AppTheme::css(QStringLiteral("background: %1; border: none;").arg(rgb(color))));
    return line;
}

// Thin scroll bars without arrow buttons, for scroll areas that carry their own style sheet.
const QString thinScrollBars = QStringLiteral(
    "QScrollBar:vertical { background: transparent; width: 8px; margin: 2px; border: none; }"
    "QScrollBar::handle:vertical { background: @slate300; border-radius: 2px; min-height: 24px; }"
    "QScrollBar::handle:vertical:hover { background: @slate400; }"
    "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; border: none; }"
    "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }");

QFont monoFont(double pixelSize) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // Pixel sizes are whole numbers, so the scaled size is rounded: 10 at a text scale of 1.25 is
    // 12.5 and becomes 13.
    font.setPixelSize(int(std::round(pixelSize * AppTheme::textScale())));
    return font;
}

// An empty list of records, shared.
const JsonPtr& emptyList() {
    // One constant array for all callers. It stands in for lists that are not read yet, because
    // readFigures dereferences them and cannot take null there.
    static const JsonPtr none = std::make_shared<const Json>(Json::array());
    return none;
}

// The figures from the statistics (may be null), sessions, students, staff and fee collections.
DashboardFigures readFigures(const std::vector<JsonPtr>& lists) {
    // The positions are a contract with currentFigures: 0 statistics, 1 sessions, 2 students, 3
    // staff, 4 fee collections. Just the first is passed on as a pointer and may be null; a null
    // in one of the others would be dereferenced.
    return DashboardFigures::read(lists[0].get(), {*lists[1], *lists[2], *lists[3], *lists[4]});
}

} // namespace

// Sets up the parts that outlive every rebuild: scroll area, refresh ring, header and timer. The
// signals are connected before the first rebuild, and that rebuild runs here so the page already
// has its body when it is first shown.
DashboardScreen::DashboardScreen(const AppContext& context, QWidget* parent)
    : ModuleScreen(parent)
    , _context(context)
    , _figures(&readFigures) {
    setObjectName(QStringLiteral("DashboardScreen"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    _scroll = new QScrollArea(this);
    _scroll->setObjectName(QStringLiteral("dashboardScroll"));
    _scroll->setWidgetResizable(true);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _scroll->setStyleSheet(
        AppTheme::css(QStringLiteral("QScrollArea { background: transparent; }") + thinScrollBars));
    _scroll->viewport()->setAutoFillBackground(false);
    // Wheel events over the page reach the viewport, not this widget, so eventFilter has to watch
    // it to count pulls at the top.
    _scroll->viewport()->installEventFilter(this);
    outer->addWidget(_scroll);

    _content = new QWidget;
    _content->setObjectName(QStringLiteral("dashboardContent"));
    _content->setAttribute(Qt::WA_StyledBackground, true);
    _content->setStyleSheet(
        AppTheme::css(QStringLiteral("QWidget#dashboardContent { background: transparent; }")));
    _contentLayout = new QVBoxLayout(_content);
    _contentLayout->setSpacing(0);
    _refreshIndicator = new ProgressRing(24, 2.5, indigo, _content);
    _refreshIndicator->setObjectName(QStringLiteral("refreshIndicator"));
    _refreshIndicator->hide();
    _contentLayout->addWidget(_refreshIndicator, 0, Qt::AlignHCenter);
    _header = new AppPageHeader(QStringLiteral("School Dashboard"), QString(), _content);
    // The figures are read when the button is pressed, so the export can be newer than what the
    // page shows at that moment.
    _header->setOnExport([this] { exportDashboardSummaryCsv(currentFigures()); });
    _header->setOnAction([this] { requestRoute(DashboardRules::newAdmission().route); },
                         QStringLiteral("New Admission"), QStringLiteral("person_add"));
    _contentLayout->addWidget(_header);
    // Takes the spare height below the body, which keeps a short page at the top. _buildBody
    // inserts the body between the header and this stretch.
    _contentLayout->addStretch(1);
    _scroll->setWidget(_content);

    // Single shot with no delay: several changes in one turn of the event loop end in one rebuild
    // on the next turn.
    _rebuildTimer = new QTimer(this);
    _rebuildTimer->setSingleShot(true);
    _rebuildTimer->setInterval(0);
    connect(_rebuildTimer, &QTimer::timeout, this, &DashboardScreen::_rebuildIfChanged);
    connect(&_context.auth, &AuthProvider::changed, this, &DashboardScreen::_scheduleRebuild);
    connect(&_context.data, &SchoolDataProvider::changed, this, &DashboardScreen::_scheduleRebuild);
    connect(&_context.sync, &SyncService::changed, this, &DashboardScreen::_scheduleRebuild);
    // Figures made by the worker are shown through the same timer. When it is already running, its
    // rebuild picks them up, even if that is a longer wait during a sync.
    _figures.setOnReady([this] {
        if (!_rebuildTimer->isActive())
            _rebuildTimer->start(0);
    });

    _applyPadding();
    rebuild();
}

DashboardScreen::~DashboardScreen() = default;

QString DashboardScreen::formatCurrency(const Json& value, bool showDecimals) {
    return DashboardSummary::formatCurrency(value, showDecimals);
}

// Reads the five lists, hands them to the kept _figures and answers its value once there is one.
// Although const, it has effects: it may ask for a list to be decoded and may start new figures,
// and both end in another rebuild. _rebuildIfChanged calls it for those effects alone while the
// page is hidden.
DashboardFigures DashboardScreen::currentFigures() const {
    // No cached value is decoded on the UI thread: the figures read without one still in the cache
    // file now, and again once a worker has made it ready.
    const JsonPtr stats = _listWhenReady(
        CacheKeys::dashboardStats, [this] { return _context.data.dashboardStats(); }, nullptr);
    const JsonPtr sessions =
        _listWhenReady(CacheKeys::academicsSessions, [this] { return _context.data.academics().sessions(); });
    const JsonPtr students =
        _listWhenReady(CacheKeys::studentsList, [this] { return _context.data.students().students(); });
    const JsonPtr staff =
        _listWhenReady(CacheKeys::staffList, [this] { return _context.data.staff().staff(); });
    const JsonPtr fees =
        _listWhenReady(CacheKeys::feeCollections, [this] { return _context.data.fees().feeCollections(); });
    // The store's lists are never changed in place: the same lists keep the figures, so a
    // notification that changed none of them (a sync's status, another module's list) reads no
    // whole-school list again. Other big lists are read on a worker; until the first figures are
    // made there, they are read without the whole school's lists (a staff list of a few hundred is
    // read here).
    _figures.update({stats, sessions, students, staff, fees});
    if (_figures.hasValue())
        return *_figures.value();
    // Stopgap for the first figures. Students and fee collections are left out here even when
    // their lists are ready, so whatever is derived from them can still change when the worker's
    // figures arrive.
    return readFigures({stats, sessions, emptyList(),
                        staff->size() < kPreparedOffThreadFrom ? staff : emptyList(), emptyList()});
}

// Calls `read` just when the key's cached value is ready; otherwise answers `meanwhile` at once
// and sees to it that a rebuild follows when the value is there. The rebuild comes back through
// currentFigures and then takes the first branch.
JsonPtr DashboardScreen::_listWhenReady(const QString& key, const std::function<JsonPtr()>& read,
                                        const JsonPtr& meanwhile) const {
    if (SyncService::isCachedReady(key))
        return read();
    // Asked for once the first frame is out, so that its decoding never delays that frame.
    if (_waitingFor.insert(key).second) {
        // _waitingFor holds the keys already asked for, so repeated rebuilds during the wait do
        // not queue the same key again. insert(...).second is true just for the first request.
        QTimer* rebuild = _rebuildTimer;
        // Forgets the key before the rebuild is started. If the value were gone again by then, the
        // next call could ask for it anew instead of waiting for an answer that has already come.
        const auto ready = [this, rebuild, key] {
            _waitingFor.erase(key);
            if (!rebuild->isActive())
                rebuild->start(0);
        };
        // Once the frame is out the value may have become ready by itself. A true answer means
        // there is nothing to wait for and `ready` is called here; otherwise `ready` has been
        // handed over to be called later.
        PageParts::afterNextFrame(rebuild, [rebuild, key, ready] {
            if (SyncService::cachedReadyOrLater(key, rebuild, ready))
                ready();
        });
    }
    return meanwhile;
}

// The width the body can use, which is what the DashboardRules column functions expect: a viewport
// of 1200 with 24 of padding on each side leaves 1152.
int DashboardScreen::availableWidth() const {
    const QMargins m = _contentLayout->contentsMargins();
    return _scroll->viewport()->width() - m.left() - m.right();
}

bool DashboardScreen::rebuildPending() const {
    return _rebuildTimer->isActive();
}

// A running timer is left alone rather than restarted. Restarting it would let a steady stream of
// notifications push the rebuild off until the stream ends; this way one comes at the latest after
// the interval that was started.
void DashboardScreen::_scheduleRebuild() {
    // A sync stores its lists one by one: their notifications make one rebuild per interval.
    if (!_rebuildTimer->isActive())
        _rebuildTimer->start(_context.sync.isSyncing() ? syncRebuildIntervalMs : 0);
}

// Padding follows the window's width, not the page's, so it is worked out again on each show and
// resize. In the constructor there may be no final window and there is no body yet, so that first
// call settles just the outer margins.
void DashboardScreen::_applyPadding() {
    const int padding = int(std::round(Responsive::pagePadding(window()->width())));
    _contentLayout->setContentsMargins(padding, padding, padding, padding);
    // The key-figure cards' inner padding follows the window width too.
    if (_body) {
        // Cards built earlier keep their widgets, so their margins are corrected here by the same
        // rule _buildTopStatCard uses. The four sides are equal, so looking at the left one is
        // enough, and an unchanged card is not laid out again.
        const int pad = DashboardRules::statCardPadding(window()->width());
        if (auto* grid = _body->findChild<DashboardAspectGrid*>(QStringLiteral("statGrid")))
            for (auto* tile : grid->findChildren<DashboardTile*>(QString(), Qt::FindDirectChildrenOnly))
                if (QLayout* layout = tile->layout(); layout && layout->contentsMargins().left() != pad)
                    layout->setContentsMargins(pad, pad, pad, pad);
    }
}

// A spontaneous show comes from the window system, such as a window restored from its minimised
// state, and just renews the padding. A later show by the program schedules a rebuild, because
// changes that came while the page was hidden did not reach its widgets. The first one needs none:
// the constructor has built the body.
void DashboardScreen::showEvent(QShowEvent* event) {
    ModuleScreen::showEvent(event);
    _applyPadding();
    if (event->spontaneous())
        return;
    if (_firstShown)
        _scheduleRebuild();
    _firstShown = true;
    // After the first frame of each showing, and only while the page is still shown.
    QPointer<DashboardScreen> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self && self->isVisible())
            self->_startFirstFetch();
    });
}

// The task is not waited for: new data reaches the page through the provider's changed signal.
// Despite its name this runs after each show made by the program, not just the first, and it
// leaves _refreshing and the ring alone.
void DashboardScreen::_startFirstFetch() {
    _context.data.fetchDashboard();
}

void DashboardScreen::resizeEvent(QResizeEvent* event) {
    ModuleScreen::resizeEvent(event);
    _applyPadding();
}

// The user's own refresh, with the ring as feedback. _refreshing drops further requests until the
// fetch ends, so continued pulling starts no second fetch. The callback is tied to this widget and
// does not run once the page is gone.
void DashboardScreen::refresh() {
    if (_refreshing)
        return;
    _refreshing = true;
    _refreshIndicator->show();
    QCoro::connect(_context.data.fetchDashboard(), this, [this] {
        _refreshing = false;
        _refreshIndicator->hide();
    });
}

// Counts upward wheel travel while the page is already at its top. A usual notch is 120, so the
// first gives 120 and the second 240, which refreshes and starts the count again. Travel
// downwards, sideways or away from the top sets it back to 0. No time limit applies between the
// notches.
bool DashboardScreen::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _scroll->viewport() && event->type() == QEvent::Wheel) {
        const auto* wheel = static_cast<QWheelEvent*>(event);
        const int dy = wheel->angleDelta().y();
        QScrollBar* bar = _scroll->verticalScrollBar();
        if (dy > 0 && bar->value() == bar->minimum()) {
            _pullDistance += dy;
            if (_pullDistance >= pullToRefreshDistance) {
                _pullDistance = 0;
                refresh();
            }
        } else {
            _pullDistance = 0;
        }
        // Not consumed: the scroll area still handles the wheel event as usual.
        return false;
    }
    return ModuleScreen::eventFilter(watched, event);
}

// Collects everything the rebuild compares. A value that the page shows but that is missing from
// View would go stale, since an equal View ends the rebuild early. Whether the queue card appears
// is decided here, so building and updating follow the same answer.
DashboardScreen::View DashboardScreen::_currentView() const {
    View view{currentFigures(), _context.auth.userName(), _context.sync.queueCount(), false};
    view.status = _context.sync.status();
    view.signInNeeded = _context.sync.trouble() == SyncService::Trouble::signInNeeded;
    view.unsent = static_cast<int>(_context.sync.unsentChanges().size());
    view.queueCard = DashboardRules::showQueueCard(view.queued, view.status, view.unsent);
    return view;
}

// Shows the current state at once, without comparing it first. A pending timer is stopped because
// its rebuild would just repeat this one. An existing body is still updated in place, not built
// again.
void DashboardScreen::rebuild() {
    _rebuildTimer->stop();
    _show(_currentView());
}

// The timer's slot. An equal View leaves all widgets alone, which is the usual end when a
// notification concerned another module's data.
void DashboardScreen::_rebuildIfChanged() {
    // Kept hidden by the main layout: the body is made when the dashboard is shown again. The
    // figures still follow the store, so that no list the store let go is kept for them.
    if (isHidden() && testAttribute(Qt::WA_WState_ExplicitShowHide)) {
        // Called for its effect on _figures; the result is dropped. A page that has not yet been
        // shown or hidden explicitly lacks the attribute and goes on to the normal path instead.
        currentFigures();
        return;
    }
    View view = _currentView();
    if (_shown && *_shown == view)
        return;
    _show(std::move(view));
}

// Brings the page to `view` and then keeps it as the state to compare with. The move into _shown
// has to come last: `f` refers into `view`, and _update still reads the old _shown.
void DashboardScreen::_show(View view) {
    const DashboardFigures& f = view.figures;
    const QString subtitle = QStringLiteral("Academic Session: ") + f.sessionName +
                             QStringLiteral(" • Welcome back, ") + view.userName + QStringLiteral("!");
    // The subtitle is made of these two values and fixed words, so they alone decide whether the
    // header is touched.
    if (!_shown || _shown->figures.sessionName != f.sessionName || _shown->userName != view.userName)
        _header->setSubtitle(subtitle);
    if (!_body || !_shown)
        _buildBody(view);
    else
        _update(view, *_shown);
    _shown = std::move(view);
}

// Makes a complete new body outside the layout, points _parts at its widgets and then swaps it in.
// The order of the sections on the page is the order of the addWidget calls; _showQueueCard relies
// on the queue card being the last of them.
void DashboardScreen::_buildBody(const View& view) {
    const DashboardFigures& f = view.figures;
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("dashboardBody"));
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(DashboardRules::sectionGap);

    auto* stats = new DashboardAspectGrid(&DashboardRules::statColumns, &DashboardRules::statAspectRatio,
                                          DashboardRules::gap);
    stats->setObjectName(QStringLiteral("statGrid"));
    stats->setMostSpareHeight(DashboardRules::statCardMostSpare);
    // Makes a tap handler that holds its own copy of the target. The targets passed in are
    // temporaries that are gone long before a tap.
    const auto go = [this](const DashboardRules::Target& t) { return [this, t] { requestRoute(t.route); }; };
    QWidget* sessionCard =
        _buildTopStatCard(QStringLiteral("Active student context is bounded to this session."),
                          QStringLiteral("calendar_month"), QColor(AppColors::blue50), indigo,
                          QStringLiteral("ACADEMIC SESSION"), go(DashboardRules::sessionCard()),
                          f.sessionName, QStringLiteral("verified_user"), QStringLiteral("Active"));
    sessionCard->setObjectName(QStringLiteral("statCard_session"));
    QWidget* studentsCard =
        _buildTopStatCard(QStringLiteral("Registered in current session."), QStringLiteral("people"),
                          QColor(AppColors::emerald50), green, QStringLiteral("ACTIVE STUDENTS"),
                          go(DashboardRules::studentsCard()), QString::number(f.totalStudents));
    studentsCard->setObjectName(QStringLiteral("statCard_students"));
    QWidget* staffCard = _buildTopStatCard(QStringLiteral("Total school employees."), QStringLiteral("badge"),
                                           QColor(AppColors::sky50), sky, QStringLiteral("ACTIVE STAFF"),
                                           go(DashboardRules::staffCard()), QString::number(f.totalStaff));
    staffCard->setObjectName(QStringLiteral("statCard_staff"));
    QWidget* feesCard =
        _buildTopStatCard(QStringLiteral("Total Collected: "), QStringLiteral("monetization_on"),
                          QColor(AppColors::amber50), amber, QStringLiteral("TODAY'S FEES"),
                          go(DashboardRules::feesCard()), DashboardSummary::formatCurrency(f.todayFees),
                          QString(), QString(), DashboardSummary::formatCurrency(f.totalCollectedFees));
    feesCard->setObjectName(QStringLiteral("statCard_fees"));
    for (QWidget* w : {sessionCard, studentsCard, staffCard, feesCard})
        stats->addWidget(w);
    layout->addWidget(stats);
    // Cards are built by one shared function, so the labels to update are found by object name
    // afterwards. The name has to match the one set in _buildTopStatCard: a mismatch gives null,
    // and setTextIfChanged skips null, so the figure would silently stop changing.
    const auto valueOf = [](QWidget* card) { return card->findChild<QLabel*>(QStringLiteral("statValue")); };
    _parts.session = valueOf(sessionCard);
    _parts.students = valueOf(studentsCard);
    _parts.staff = valueOf(staffCard);
    _parts.todayFees = valueOf(feesCard);
    // Just the fees card is given a highlight suffix, so it is the one card with this label.
    _parts.collectedFees = feesCard->findChild<QLabel*>(QStringLiteral("statHighlight"));

    auto* chartRow = new DashboardSplitRow(
        _buildIncomeExpenseChartCard(f.months, f.incomeData, f.expenseData, f.totalIncome, f.totalExpense),
        _buildQuickActionsCard(), 2, 1);
    chartRow->setObjectName(QStringLiteral("chartRow"));
    layout->addWidget(chartRow);

    layout->addWidget(_buildBankTransactionsCard(f.months, f.depositData, f.withdrawalData));

    auto* recentRow = new DashboardSplitRow(_buildRecentAdmissionsCard(f.recentAdmissions),
                                            _buildRecentFeesCard(f.recentFees), 1, 1);
    recentRow->setObjectName(QStringLiteral("recentRow"));
    layout->addWidget(recentRow);

    // A previous pointer belongs to the body that is about to be deleted, so it is cleared even
    // when the new body gets no card.
    _parts.queueCard = nullptr;
    if (view.queueCard) {
        _parts.queueCard = _buildQueueCard(view);
        layout->addWidget(_parts.queueCard);
    }

    // Swap the body in place, keeping the scroll position.
    const int scrolled = _scroll->verticalScrollBar()->value();
    if (_body) {
        _contentLayout->replaceWidget(_body, body);
        _body->hide();
        delete _body.data();
    } else {
        // First build: directly after the header, and so ahead of the stretch at the end.
        _contentLayout->insertWidget(_contentLayout->indexOf(_header) + 1, body);
    }
    _body = body;
    // Shown now rather than on the next turn, so the page never paints without its body.
    body->show();
    // The new height has to be worked out before the scroll position is put back. setValue cuts to
    // the bar's current range, so with a range that is still too short the page would jump
    // upwards.
    _content->adjustSize();
    _contentLayout->activate();
    _scroll->verticalScrollBar()->setValue(scrolled);
}

namespace {

// A null label is ignored. Equal text is not set again, which spares the label a repaint and its
// layout a new pass.
void setTextIfChanged(QLabel* label, const QString& text) {
    if (label && label->text() != text)
        label->setText(text);
}

// Puts `next` where `current` is in its parent's layout and frees `current`; answers `next`.
QWidget* replaceInLayout(QWidget* current, QWidget* next) {
    // `next` is hidden first, so it cannot appear before it has its place, and therefore has to be
    // shown explicitly at the end. replaceWidget gives up the old layout item, which is deleted
    // here; the old widget is still alive after that and is freed separately. Callers have to
    // store the answer, because their old pointer is dead.
    QWidget* parent = current->parentWidget();
    next->hide();
    if (QLayout* layout = parent ? parent->layout() : nullptr)
        delete layout->replaceWidget(current, next);
    current->hide();
    delete current;
    next->show();
    return next;
}

} // namespace

// Writes the differences between two Views into the existing body. Labels are compared by their
// finished text, so a figure that changes without changing its formatted text costs nothing.
// Charts and row lists are compared by their data, since comparing is cheaper than making painters
// or widgets again.
void DashboardScreen::_update(const View& view, const View& shown) {
    const DashboardFigures& f = view.figures;
    const DashboardFigures& was = shown.figures;
    setTextIfChanged(_parts.session, f.sessionName);
    setTextIfChanged(_parts.students, QString::number(f.totalStudents));
    setTextIfChanged(_parts.staff, QString::number(f.totalStaff));
    setTextIfChanged(_parts.todayFees, DashboardSummary::formatCurrency(f.todayFees));
    setTextIfChanged(_parts.collectedFees, DashboardSummary::formatCurrency(f.totalCollectedFees));
    // Formatted with the same `false` as in _buildIncomeExpenseChartCard; a different argument
    // here would change the look of the totals on the first update.
    setTextIfChanged(_parts.totalIncome, DashboardSummary::formatCurrency(f.totalIncome, false));
    setTextIfChanged(_parts.totalExpense, DashboardSummary::formatCurrency(f.totalExpense, false));
    if (f.months != was.months || f.incomeData != was.incomeData || f.expenseData != was.expenseData)
        _parts.incomeChart->setPainter(
            std::make_unique<IncomeExpenseBarPainter>(f.months, f.incomeData, f.expenseData));
    if (f.months != was.months || f.depositData != was.depositData || f.withdrawalData != was.withdrawalData)
        _parts.bankChart->setPainter(
            std::make_unique<BankLineChartPainter>(f.months, f.depositData, f.withdrawalData));
    if (f.recentAdmissions != was.recentAdmissions)
        _parts.admissionRows = replaceInLayout(_parts.admissionRows, _buildAdmissionRows(f.recentAdmissions));
    if (f.recentFees != was.recentFees)
        _parts.feeRows = replaceInLayout(_parts.feeRows, _buildFeeRows(f.recentFees));
    _showQueueCard(view);
}

// Covers three cases: card no longer wanted, card wanted but not there, and card there and in need
// of new contents. In the first two the work is done on return, since a new card is built from the
// same View.
void DashboardScreen::_showQueueCard(const View& view) {
    if (!view.queueCard) {
        if (_parts.queueCard) {
            _parts.queueCard->hide();
            // The icon, text and button pointers in _parts die with the card and are not cleared.
            // They may be used just while queueCard is set; _buildQueueCard sets them again.
            delete _parts.queueCard;
            _parts.queueCard = nullptr;
        }
        return;
    }
    if (!_parts.queueCard) {
        _parts.queueCard = _buildQueueCard(view);
        // Added at the end of the body, the same place _buildBody gives it. The explicit show puts
        // it on screen now instead of on a later turn.
        _body->layout()->addWidget(_parts.queueCard);
        _parts.queueCard->show();
        return;
    }
    const QString icon = DashboardRules::queueIcon(view.queued);
    // The label's text is a glyph, so the icon's name is kept in a property to compare with. The
    // colour needs no check of its own: both change at the same point, when the queue becomes
    // empty or stops being empty.
    if (_parts.queueIcon->property("iconName").toString() != icon) {
        _parts.queueIcon->setText(AppIcons::glyph(icon));
        _parts.queueIcon->setStyleSheet(
            AppTheme::css(QStringLiteral("color: %1; background: transparent;")
                              .arg(rgb(DashboardRules::queueColor(view.queued)))));
        _parts.queueIcon->setProperty("iconName", icon);
    }
    setTextIfChanged(_parts.queueText,
                     DashboardRules::queueText(view.queued, view.status, view.signInNeeded));
    _showUnsentButton(view.unsent);
}

// With nothing unsent the button is just hidden and keeps its old text; the count is written the
// next time there is something to list.
void DashboardScreen::_showUnsentButton(int unsent) {
    _parts.unsentButton->setVisible(unsent > 0);
    const QString text = UnsentChangesDialog::countText(unsent);
    if (unsent > 0 && _parts.unsentButton->text() != text)
        _parts.unsentButton->setText(text);
}

// Lays out label and value beside a tinted icon, with the sub text and an optional badge below. An
// empty badge text means no badge, whatever the badge icon is. A highlight suffix is for amounts
// that follow the sub text on the same line, as in "Total Collected: " and the sum.
QWidget* DashboardScreen::_buildTopStatCard(const QString& subText, const QString& icon,
                                            const QColor& iconTint, const QColor& accent,
                                            const QString& label, std::function<void()> onTap,
                                            const QString& value, const QString& badgeIcon,
                                            const QString& badgeText, const QString& highlightSuffix) {
    auto* tile = new DashboardTile(std::move(onTap));
    const int pad = DashboardRules::statCardPadding(window()->width());
    auto* layout = new QVBoxLayout(tile);
    layout->setContentsMargins(pad, pad, pad, pad);
    layout->setSpacing(6);

    auto* top = new QHBoxLayout;
    top->setSpacing(10);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    QFont labelFont = AppTheme::font(11, QFont::DemiBold);
    labelFont.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
    QLabel* labelText = PageParts::elidedLabel(label, labelFont, QStringLiteral("slate500"));
    labelText->setObjectName(QStringLiteral("statLabel"));
    texts->addWidget(labelText);
    QLabel* valueText =
        PageParts::elidedLabel(value, AppTheme::font(22, QFont::Bold), QStringLiteral("slate800"));
    valueText->setObjectName(QStringLiteral("statValue"));
    texts->addWidget(valueText);
    top->addLayout(texts, 1);
    QLabel* iconTile = iconLabel(icon, accent, 24);
    iconTile->setFixedSize(48, 48);
    iconTile->setStyleSheet(AppTheme::css(
        QStringLiteral("color: %1; background: %2; border-radius: 12px;").arg(rgb(accent), rgb(iconTint))));
    top->addWidget(iconTile, 0, Qt::AlignTop);
    layout->addLayout(top);
    // Spare height goes between the figure and the sub text, so the sub text and badge stay at the
    // bottom of taller cards.
    layout->addStretch(1);

    auto* subRow = new QHBoxLayout;
    subRow->setSpacing(0);
    QLabel* sub = PageParts::plainLabel(subText, AppTheme::font(12), QStringLiteral("slate500"));
    sub->setObjectName(QStringLiteral("statSubText"));
    // Alone, the sub text may wrap and takes the whole row. With a suffix it stays on one line at
    // its own width, so that the amount follows directly and the stretch after it takes the rest.
    sub->setWordWrap(highlightSuffix.isEmpty());
    subRow->addWidget(sub, highlightSuffix.isEmpty() ? 1 : 0);
    if (!highlightSuffix.isEmpty()) {
        QLabel* suffix = PageParts::plainLabel(highlightSuffix, AppTheme::font(12, QFont::Bold),
                                               QStringLiteral("slate800"));
        suffix->setObjectName(QStringLiteral("statHighlight"));
        subRow->addWidget(suffix);
        subRow->addStretch(1);
    }
    layout->addLayout(subRow);
    if (!badgeText.isEmpty()) {
        auto* badge = new DashboardChip(badgeText, QColor(AppColors::emerald700),
                                        QColor(AppColors::emerald100), AppTheme::font(11, QFont::DemiBold));
        badge->setObjectName(QStringLiteral("statBadge"));
        if (!badgeIcon.isEmpty())
            badge->setIcon(badgeIcon);
        layout->addWidget(badge, 0, Qt::AlignLeft);
    }
    return tile;
}

// Row of icon, title and an optional "View All" link. An empty handler leaves the link out, and
// the object name is then not used, as in the quick actions card. The title takes the spare width,
// which pushes the link to the right edge.
QWidget* DashboardScreen::_cardHeader(const QString& icon, const QColor& iconColor, const QString& title,
                                      const QString& linkObjectName, std::function<void()> onLink) {
    auto* header = new QWidget;
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(iconLabel(icon, iconColor, 20));
    QLabel* titleLabel =
        PageParts::elidedLabel(title, AppTheme::font(15, QFont::Bold), QStringLiteral("slate800"));
    titleLabel->setObjectName(QStringLiteral("cardTitle"));
    row->addWidget(titleLabel, 1);
    if (onLink) {
        auto* link = new QPushButton(QStringLiteral("View All"));
        link->setObjectName(linkObjectName);
        link->setProperty("variant", QStringLiteral("text"));
        link->setCursor(Qt::PointingHandCursor);
        link->setAutoDefault(false);
        link->setFont(AppTheme::font(13, QFont::DemiBold));
        link->setStyleSheet(AppTheme::css(
            QStringLiteral("QPushButton { color: @indigo600; background: transparent; border: none; "
                           "padding: 4px 6px; } QPushButton:hover { background: @indigo50; "
                           "border-radius: 6px; }")));
        connect(link, &QPushButton::clicked, this, [onLink = std::move(onLink)] { onLink(); });
        row->addWidget(link);
    }
    return header;
}

// Turns the fixed action list into tiles, in list order. The card shows nothing that depends on
// the figures, so _update has no part in it and _parts keeps no pointer to it.
QWidget* DashboardScreen::_buildQuickActionsCard() {
    QFrame* frame = PageParts::whiteCard(QStringLiteral("quickActionsCard"));
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(14);
    layout->addWidget(
        _cardHeader(QStringLiteral("grid_view"), indigo, QStringLiteral("Quick Actions"), {}, {}));
    // The grid asks quickActionColumns with its width: 560 gives four columns and 559 gives two.
    // The ratio is the same 1.55 at all widths.
    auto* grid = new DashboardAspectGrid(
        &DashboardRules::quickActionColumns, [](double) { return 1.55; }, 10);
    grid->setObjectName(QStringLiteral("quickActionsGrid"));
    for (const DashboardRules::QuickAction& action : DashboardRules::quickActions()) {
        const DashboardRules::Target t = action.target;
        auto* tile = new DashboardTile([this, t] { requestRoute(t.route); }, 10);
        // Named after the route, so two actions leading to the same place would share a name.
        tile->setObjectName(QStringLiteral("quickAction_") + t.route);
        auto* box = new QVBoxLayout(tile);
        box->setContentsMargins(6, 6, 6, 6);
        box->setSpacing(4);
        // Equal stretches above and below keep icon and caption together in the middle of the
        // tile.
        box->addStretch(1);
        box->addWidget(iconLabel(action.icon, action.color, 24));
        ElidedLabel* caption = PageParts::elidedLabel(action.caption, AppTheme::font(12, QFont::DemiBold),
                                                      QStringLiteral("slate800"));
        caption->setObjectName(QStringLiteral("quickActionCaption"));
        caption->setAlignment(Qt::AlignCenter);
        box->addWidget(caption);
        box->addStretch(1);
        grid->addWidget(tile);
    }
    layout->addWidget(grid);
    return frame;
}

// Makes one legend entry: coloured dot, name and value. The colour is passed as a theme token
// because it is used in two ways, with "@" in the dot's style sheet and as the bare name for the
// value's label. An empty value hides its label, so the bank chart's entries show just dot and
// name.
QWidget* DashboardScreen::_buildLegendItem(const QString& valueText, const QString& colorToken,
                                           const QString& label) {
    auto* item = new QWidget;
    item->setObjectName(QStringLiteral("legend_") + label);
    auto* row = new QHBoxLayout(item);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto* dot = new QLabel;
    dot->setFixedSize(8, 8);
    dot->setStyleSheet(AppTheme::css(QStringLiteral("background: @%1; border-radius: 4px;").arg(colorToken)));
    row->addWidget(dot, 0, Qt::AlignVCenter);
    row->addSpacing(5);
    // The row has no spacing, so the trailing blank is what separates the name from the value.
    QLabel* name =
        PageParts::plainLabel(label + QLatin1Char(' '), AppTheme::font(12), QStringLiteral("slate500"));
    name->setObjectName(QStringLiteral("legendLabel"));
    row->addWidget(name);
    QLabel* value = PageParts::plainLabel(valueText, AppTheme::font(12, QFont::Bold), colorToken);
    value->setObjectName(QStringLiteral("legendValue"));
    value->setVisible(!valueText.isEmpty());
    row->addWidget(value);
    // Fixed in both directions, so the legend's flow layout moves an entry as a whole and does not
    // stretch it.
    item->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return item;
}

namespace {

// Title block of a chart card: icon, title and a grey line under it.
// Adds a chart card's header to `card` and answers its row (the title, then the legend); the
// legend goes under the title while the header is narrower than `wrapBelow`.
QBoxLayout* chartHeader(QVBoxLayout* card, int wrapBelow) {
    auto* header = new QWidget;
    header->setObjectName(QStringLiteral("chartHeader"));
    auto* row = new QBoxLayout(QBoxLayout::LeftToRight, header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    // Switches the row between side by side and stacked at `wrapBelow`. It is a child of the
    // header and goes away with it. The caller adds title and legend to the returned row
    // afterwards.
    auto* arrangement = new WidthSwitch(header, row, wrapBelow);
    arrangement->setSpacings(12, 10);
    // Records the arrangement on the header as a property: true while the legend stands under the
    // title.
    QObject::connect(arrangement, &WidthSwitch::arranged, header,
                     [header](bool inRow) { header->setProperty("wrapped", !inRow); });
    card->addWidget(header);
    return row;
}

QWidget* chartTitle(const QString& icon, const QColor& color, const QString& title, const QString& subtitle) {
    auto* block = new QWidget;
    auto* row = new QHBoxLayout(block);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    row->addWidget(iconLabel(icon, color, 22), 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    QLabel* titleLabel =
        PageParts::elidedLabel(title, AppTheme::font(15, QFont::Bold), QStringLiteral("slate800"));
    titleLabel->setObjectName(QStringLiteral("cardTitle"));
    texts->addWidget(titleLabel);
    QLabel* sub = PageParts::elidedLabel(subtitle, AppTheme::font(12), QStringLiteral("slate500"));
    sub->setObjectName(QStringLiteral("cardSubtitle"));
    texts->addWidget(sub);
    row->addLayout(texts, 1);
    // The title block takes the header's spare width, while the minimum of 160 keeps a wide legend
    // from squeezing it further.
    block->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    block->setMinimumWidth(160);
    return block;
}

} // namespace

// Builds the chart card and leaves three pointers in _parts: both totals and the canvas. Later
// changes go through these, so the card itself stays in place for as long as the body does.
QWidget* DashboardScreen::_buildIncomeExpenseChartCard(const QStringList& months,
                                                       const QList<double>& incomeData,
                                                       const QList<double>& expenseData,
                                                       std::optional<double> totalIncome,
                                                       std::optional<double> totalExpense) {
    QFrame* frame = PageParts::whiteCard(QStringLiteral("incomeExpenseCard"));
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(12);

    QBoxLayout* headerRow = chartHeader(layout, incomeLegendWrapBelow);
    headerRow->addWidget(chartTitle(QStringLiteral("bar_chart"), indigo, QStringLiteral("Income vs Expense"),
                                    QStringLiteral("Last 6 months")),
                         1);
    auto* legend = new QWidget;
    auto* legendFlow = new FlowLayout(legend, 14, 6, Qt::AlignLeft);
    legendFlow->setContentsMargins(0, 0, 0, 0);
    QWidget* income = _buildLegendItem(DashboardSummary::formatCurrency(totalIncome, false),
                                       QStringLiteral("emerald500"), QStringLiteral("Income"));
    QWidget* expense = _buildLegendItem(DashboardSummary::formatCurrency(totalExpense, false),
                                        QStringLiteral("red500"), QStringLiteral("Expense"));
    // The lookup depends on the object name given in _buildLegendItem. Each entry is searched on
    // its own, since both use the same name for their value label.
    _parts.totalIncome = income->findChild<QLabel*>(QStringLiteral("legendValue"));
    _parts.totalExpense = expense->findChild<QLabel*>(QStringLiteral("legendValue"));
    legendFlow->addWidget(income);
    legendFlow->addWidget(expense);
    headerRow->addWidget(legend, 0, Qt::AlignVCenter);
    layout->addWidget(divider());

    // The canvas owns its painter. _update gives it a new one when months or data change, and the
    // canvas then repaints if the new painter asks for it.
    auto* canvas =
        new DashboardChartCanvas(std::make_unique<IncomeExpenseBarPainter>(months, incomeData, expenseData),
                                 int(IncomeExpenseBarPainter::chartHeight));
    canvas->setObjectName(QStringLiteral("incomeExpenseChart"));
    _parts.incomeChart = canvas;
    layout->addWidget(canvas);
    return frame;
}

// Same structure as the income chart card, but its legend shows no totals, so the canvas is the
// one part that _update has to reach.
QWidget* DashboardScreen::_buildBankTransactionsCard(const QStringList& months,
                                                     const QList<double>& depositData,
                                                     const QList<double>& withdrawalData) {
    QFrame* frame = PageParts::whiteCard(QStringLiteral("bankCard"));
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(12);

    QBoxLayout* headerRow = chartHeader(layout, bankLegendWrapBelow);
    headerRow->addWidget(chartTitle(QStringLiteral("account_balance"), sky,
                                    QStringLiteral("Bank Transactions"),
                                    QStringLiteral("Deposits vs Withdrawals — last 6 months")),
                         1);
    auto* legend = new QWidget;
    auto* legendFlow = new FlowLayout(legend, 14, 8, Qt::AlignLeft);
    legendFlow->setContentsMargins(0, 0, 0, 0);
    legendFlow->addWidget(
        _buildLegendItem(QString(), QStringLiteral("indigo600"), QStringLiteral("Deposits")));
    legendFlow->addWidget(
        _buildLegendItem(QString(), QStringLiteral("amber500"), QStringLiteral("Withdrawals")));
    auto* accounts = new QPushButton(QStringLiteral("View Accounts"));
    accounts->setObjectName(QStringLiteral("viewAccountsButton"));
    accounts->setIcon(AppIcons::icon(QStringLiteral("arrow_forward"), sky));
    // The direction is reversed to place the arrow after the caption; a button normally puts its
    // icon first.
    accounts->setLayoutDirection(Qt::RightToLeft);
    accounts->setCursor(Qt::PointingHandCursor);
    accounts->setAutoDefault(false);
    accounts->setFont(AppTheme::font(12, QFont::DemiBold));
    accounts->setStyleSheet(
        AppTheme::css(QStringLiteral("QPushButton { color: @sky600; background: @white; border: 1px solid "
                                     "@sky200; border-radius: 8px; padding: 6px 10px; } "
                                     "QPushButton:hover { background: @sky50; }")));
    connect(accounts, &QPushButton::clicked, this, [this] {
        const auto t = DashboardRules::viewAccounts();
        requestRoute(t.route);
    });
    // The button is part of the legend's flow, so it wraps together with the entries when the card
    // is narrow.
    legendFlow->addWidget(accounts);
    headerRow->addWidget(legend, 0, Qt::AlignVCenter);
    layout->addWidget(divider());

    auto* canvas =
        new DashboardChartCanvas(std::make_unique<BankLineChartPainter>(months, depositData, withdrawalData),
                                 int(BankLineChartPainter::chartHeight));
    canvas->setObjectName(QStringLiteral("bankChart"));
    _parts.bankChart = canvas;
    layout->addWidget(canvas);
    return frame;
}

namespace {

// A row of cells in relative widths.
QHBoxLayout* columns(QWidget* owner, const QList<QPair<QWidget*, int>>& cells, int margin) {
    // Gives headings and rows the same column edges without a shared grid. Example: stretches 3,
    // 3, 2, 2, 2 in a width of 540 with margin 10 leave 540 - 20 - 40 = 480, or 40 for each of the
    // 12 parts, so the columns are 120, 120, 80, 80 and 80 wide.
    auto* row = new QHBoxLayout(owner);
    row->setContentsMargins(margin, 8, margin, 8);
    row->setSpacing(10);
    for (const auto& [cell, stretch] : cells) {
        // Ignored takes the cell's own width hint out of the calculation. Otherwise a long name
        // would widen its column in one row and break the alignment with the others. The vertical
        // policy is kept as the cell had it.
        cell->setSizePolicy(QSizePolicy::Ignored, cell->sizePolicy().verticalPolicy());
        row->addWidget(cell, stretch);
    }
    return row;
}

// Needs at least as many stretches as captions, since they are read by the same index. The last
// caption is aligned right, matching the date cells of the rows.
QWidget* headingRow(const QStringList& captions, const QList<int>& stretches) {
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("headingRow"));
    row->setAttribute(Qt::WA_StyledBackground, true);
    row->setStyleSheet(
        AppTheme::css(QStringLiteral("QWidget#headingRow { background: @slate50; border-radius: 6px; }")));
    QList<QPair<QWidget*, int>> cells;
    for (qsizetype i = 0; i < captions.size(); ++i) {
        QFont font = AppTheme::font(11, QFont::DemiBold);
        font.setLetterSpacing(QFont::AbsoluteSpacing, 0.3);
        QLabel* caption = PageParts::elidedLabel(captions.at(i), font, QStringLiteral("slate500"));
        if (i == captions.size() - 1)
            caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        cells.append({caption, stretches.at(i)});
    }
    columns(row, cells, 10);
    return row;
}

// A cell holding a chip at its left.
QWidget* chipCell(DashboardChip* chip) {
    // The chip sits in a cell of its own because `columns` overwrites the horizontal policy of
    // whatever it is given. The cell takes the column's width, while the chip keeps its natural
    // width and is narrowed just when the column is too small.
    auto* cell = new QWidget;
    auto* box = new QHBoxLayout(cell);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(chip);
    box->addStretch(1);
    cell->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    return cell;
}

QLabel* emptyText(const QString& text, const QString& objectName) {
    QLabel* label = PageParts::plainLabel(text, AppTheme::font(13), QStringLiteral("slate500"));
    label->setObjectName(objectName);
    label->setAlignment(Qt::AlignCenter);
    label->setContentsMargins(0, 24, 0, 24);
    return label;
}

} // namespace

// Header and headings are built once; the rows are in a box of their own so that _update can
// replace that box and leave the rest of the card alone.
QWidget* DashboardScreen::_buildRecentAdmissionsCard(const Json& rows) {
    QFrame* frame = PageParts::whiteCard(QStringLiteral("recentAdmissionsCard"));
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(16, 16, 16, 12);
    layout->setSpacing(10);
    layout->addWidget(_cardHeader(QStringLiteral("people"), indigo, QStringLiteral("Recent Admissions"),
                                  QStringLiteral("admissionsViewAll"), [this] {
                                      const auto t = DashboardRules::admissionsViewAll();
                                      requestRoute(t.route);
                                  }));
    // Has to agree with the stretches given to `columns` in _buildAdmissionRows, or the headings
    // no longer stand over their columns.
    const QList<int> widths{3, 2, 2, 2};
    layout->addWidget(headingRow({QStringLiteral("Student"), QStringLiteral("Admission No"),
                                  QStringLiteral("Class / Sec"), QStringLiteral("Date")},
                                 widths));
    _parts.admissionRows = _buildAdmissionRows(rows);
    layout->addWidget(_parts.admissionRows);
    return frame;
}

// Used for the first build and for each later change of the list, so it answers a box without a
// parent that the caller puts into a layout. An empty list gives a message instead of rows. All
// entries passed in are shown; no limit is applied here.
QWidget* DashboardScreen::_buildAdmissionRows(const Json& rows) {
    auto* rowsBox = new QWidget;
    rowsBox->setObjectName(QStringLiteral("admissionRows"));
    auto* list = new QVBoxLayout(rowsBox);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(0);
    if (rows.empty())
        list->addWidget(emptyText(QStringLiteral("No student admissions recorded yet."),
                                  QStringLiteral("admissionsEmpty")));
    // Dividers go between rows and not around them: three rows get two.
    bool first = true;
    for (const Json& entry : rows) {
        if (!first)
            list->addWidget(divider());
        first = false;
        const RecentAdmissionText t = RecentAdmissionText::of(entry);
        auto* row = new QWidget;
        row->setObjectName(QStringLiteral("admissionRow"));
        auto* student = new QWidget;
        auto* studentBox = new QVBoxLayout(student);
        studentBox->setContentsMargins(0, 0, 0, 0);
        studentBox->setSpacing(1);
        QLabel* name =
            PageParts::elidedLabel(t.name, AppTheme::font(13, QFont::DemiBold), QStringLiteral("slate800"));
        name->setObjectName(QStringLiteral("rowName"));
        studentBox->addWidget(name);
        QLabel* mobile = PageParts::elidedLabel(t.mobile, AppTheme::font(11), QStringLiteral("slate500"));
        mobile->setObjectName(QStringLiteral("rowMobile"));
        studentBox->addWidget(mobile);
        // The fixed height survives in `columns`, which replaces the horizontal policy alone.
        student->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        auto* chip = new DashboardChip(t.admissionNo, QColor(AppColors::slate600),
                                       QColor(AppColors::slate100), monoFont(10));
        chip->setObjectName(QStringLiteral("rowAdmissionNo"));
        QLabel* klass =
            PageParts::elidedLabel(t.classSection, AppTheme::font(13), QStringLiteral("slate800"));
        klass->setObjectName(QStringLiteral("rowClass"));
        QLabel* date = PageParts::elidedLabel(t.date, AppTheme::font(12), QStringLiteral("slate500"));
        date->setObjectName(QStringLiteral("rowDate"));
        date->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        columns(row, {{student, 3}, {chipCell(chip), 2}, {klass, 2}, {date, 2}}, 10);
        list->addWidget(row);
    }
    return rowsBox;
}

// Follows the same scheme as the admissions card: a lasting frame with a replaceable box of rows,
// remembered in _parts.feeRows.
QWidget* DashboardScreen::_buildRecentFeesCard(const Json& rows) {
    QFrame* frame = PageParts::whiteCard(QStringLiteral("recentFeesCard"));
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(16, 16, 16, 12);
    layout->setSpacing(10);
    layout->addWidget(_cardHeader(QStringLiteral("credit_card"), green,
                                  QStringLiteral("Recent Fee Collections"), QStringLiteral("feesViewAll"),
                                  [this] {
                                      const auto t = DashboardRules::feesViewAll();
                                      requestRoute(t.route);
                                  }));
    // These five numbers are repeated for the cells in _buildFeeRows and have to be changed in
    // both places.
    const QList<int> widths{3, 3, 2, 2, 2};
    layout->addWidget(
        headingRow({QStringLiteral("Receipt"), QStringLiteral("Student"), QStringLiteral("Paid Amount"),
                    QStringLiteral("Mode"), QStringLiteral("Date")},
                   widths));
    _parts.feeRows = _buildFeeRows(rows);
    layout->addWidget(_parts.feeRows);
    return frame;
}

// Fee counterpart of _buildAdmissionRows, with the same handling of empty lists and dividers.
// Receipt and mode are chips, so both go through chipCell; the plain labels go into the row
// directly.
QWidget* DashboardScreen::_buildFeeRows(const Json& rows) {
    auto* rowsBox = new QWidget;
    rowsBox->setObjectName(QStringLiteral("feeRows"));
    auto* list = new QVBoxLayout(rowsBox);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(0);
    if (rows.empty())
        list->addWidget(
            emptyText(QStringLiteral("No fee collections recorded yet."), QStringLiteral("feesEmpty")));
    bool first = true;
    for (const Json& entry : rows) {
        if (!first)
            list->addWidget(divider());
        first = false;
        const RecentFeeText t = RecentFeeText::of(entry);
        auto* row = new QWidget;
        row->setObjectName(QStringLiteral("feeRow"));
        auto* receipt = new DashboardChip(t.receipt, QColor(AppColors::slate600), QColor(AppColors::slate100),
                                          monoFont(10));
        receipt->setObjectName(QStringLiteral("rowReceipt"));
        QLabel* student = PageParts::elidedLabel(t.student, AppTheme::font(13, QFont::DemiBold),
                                                 QStringLiteral("slate800"));
        student->setObjectName(QStringLiteral("rowStudent"));
        QLabel* amount =
            PageParts::elidedLabel(t.amount, AppTheme::font(13, QFont::Bold), QStringLiteral("emerald500"));
        amount->setObjectName(QStringLiteral("rowAmount"));
        auto* mode = new DashboardChip(t.mode, QColor(AppColors::blue700), QColor(AppColors::blue50),
                                       AppTheme::font(11, QFont::DemiBold));
        mode->setObjectName(QStringLiteral("rowMode"));
        QLabel* date = PageParts::elidedLabel(t.date, AppTheme::font(12), QStringLiteral("slate500"));
        date->setObjectName(QStringLiteral("rowDate"));
        date->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        columns(row, {{chipCell(receipt), 3}, {student, 3}, {amount, 2}, {chipCell(mode), 2}, {date, 2}}, 10);
        list->addWidget(row);
    }
    return rowsBox;
}

// Builds the card and sets the icon, text and button pointers in _parts, but not queueCard itself:
// both callers store the answer there and add the card to the body's layout.
QWidget* DashboardScreen::_buildQueueCard(const View& view) {
    const int queueCount = view.queued;
    QFrame* frame = PageParts::whiteCard(QStringLiteral("queueCard"));
    auto* row = new QHBoxLayout(frame);
    row->setContentsMargins(16, 12, 12, 12);
    row->setSpacing(12);
    QLabel* icon =
        iconLabel(DashboardRules::queueIcon(queueCount), DashboardRules::queueColor(queueCount), 22);
    icon->setObjectName(QStringLiteral("queueIcon"));
    // Recorded from the start, so that the first _showQueueCard after this has a name to compare
    // with and does not set the icon again needlessly.
    icon->setProperty("iconName", DashboardRules::queueIcon(queueCount));
    _parts.queueIcon = icon;
    row->addWidget(icon);
    QLabel* text =
        PageParts::plainLabel(DashboardRules::queueText(queueCount, view.status, view.signInNeeded),
                              AppTheme::font(13, QFont::Medium), QStringLiteral("slate800"));
    text->setObjectName(QStringLiteral("queueText"));
    _parts.queueText = text;
    text->setWordWrap(true);
    row->addWidget(text, 1);
    auto* sync = new QPushButton(QStringLiteral("Sync Now"));
    sync->setObjectName(QStringLiteral("syncNowButton"));
    sync->setIcon(AppIcons::icon(QStringLiteral("sync"), indigo));
    sync->setCursor(Qt::PointingHandCursor);
    sync->setAutoDefault(false);
    sync->setFont(AppTheme::font(13, QFont::DemiBold));
    sync->setStyleSheet(AppTheme::css(
        QStringLiteral("QPushButton { color: @indigo600; background: transparent; border: none; "
                       "padding: 6px 10px; } QPushButton:hover { background: @indigo50; "
                       "border-radius: 6px; }")));
    // The result is not waited for. Progress and outcome come back through the sync service's
    // changed signal, which updates this card.
    connect(sync, &QPushButton::clicked, this, [this] { _context.sync.syncAll(); });
    // Changes the server turned away, listed until the user has read them.
    _parts.unsentButton =
        PageParts::button(QStringLiteral("unsentButton"), QString(), QStringLiteral("sync_problem"),
                          PageParts::ButtonLook::OutlinedRed, PageParts::ButtonMetrics{6});
    connect(_parts.unsentButton, &QPushButton::clicked, this,
            [this] { UnsentChangesDialog::show(this, _context.sync); });
    row->addWidget(_parts.unsentButton);
    // Comes after the button has been added to the row: the card is its parent by then, so making
    // it visible does not open it as a window of its own.
    _showUnsentButton(view.unsent);
    row->addWidget(sync);
    return frame;
}

// Count, summary text and preview come from the one set of figures passed in, so they agree with
// each other even if the store changes meanwhile. The school's name is read from the store at the
// time of the call.
void DashboardScreen::exportDashboardSummaryCsv(const DashboardFigures& figures) {
    const QString school = DashboardSummary::schoolName(_context.data.school());
    showCsvExportPreview(DashboardSummary::itemCount(figures), DashboardSummary::csv(school, figures));
}

// Fills in the options of the general text preview. The full CSV and the text to display are
// passed separately, as previewText may make something different of it for the screen. The item
// count serves the notice alone.
AppModalDialog* DashboardScreen::showCsvExportPreview(int itemCount, const QString& csv) {
    TextPreviewDialog::Options o;
    o.context = this;
    o.name = QStringLiteral("dashboardCsv");
    o.title = QStringLiteral("Export School Dashboard Summary to CSV");
    o.subtitle = QStringLiteral("Executive KPIs, recent admissions, and collections exported");
    o.notice = DashboardSummary::noticeText(itemCount);
    o.caption = QStringLiteral("CSV Content Preview:");
    o.text = csv;
    o.shown = DashboardSummary::previewText(csv);
    o.wrap = true;
    o.confirmText = QStringLiteral("Copy CSV to Clipboard");
    // The dialog stays open after copying, so the user can go on reading the text or copy it
    // again.
    o.closeOnConfirm = false;
    o.copiedNotice = QStringLiteral("Dashboard Summary CSV copied to clipboard!");
    return TextPreviewDialog::show(o);
}
