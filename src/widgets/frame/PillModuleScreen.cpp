/*
 * Runs a module's screen: a row of pills above one column in which a single sub-page is visible at
 * a time. Pill clicks and route changes both settle the current key and go through _showCurrent,
 * which builds the page on first use, reloads it if it is stale and shows it. _current holds the
 * pages whose contents are up to date; a queued reload empties it. Fetching runs separately, on
 * each opening and on Refresh. The page table must be set before start(), since a page once built
 * is kept.
 */
#include "widgets/frame/PillModuleScreen.h"

#include "core/utils/Responsive.h"
#include "theme/AppIcons.h"
#include "theme/AppTheme.h"
#include "widgets/forms/ChoicePill.h"
#include "widgets/frame/PlaceholderPage.h"
#include "widgets/frame/PlaceholderPanel.h"
#include "widgets/frame/SubPage.h"
#include "widgets/page/ButtonParts.h"

#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QShowEvent>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const char* const kPillStrip = "pillStrip";

// A pill is as wide as its label in the bold face the chosen pill shows, so that choosing it cuts
// nothing (Qt keeps the size it worked out for the regular face).
class PillButton final : public QPushButton {
    Q_DISABLE_COPY_MOVE(PillButton)

public:
    PillButton(const QString& text, QWidget* parent)
        : QPushButton(ButtonParts::mnemonicFree(text), parent) {}

    // If the label measures 60 pixels in the regular face and 66 in bold, 6 are added. A button
    // stores a literal ampersand as "&&" but draws one, so the doubled form is undone before
    // measuring.
    QSize sizeHint() const override {
        QSize size = QPushButton::sizeHint();
        QFont bold = font();
        bold.setWeight(QFont::Bold);
        const QString shown = text().replace(QStringLiteral("&&"), QStringLiteral("&"));
        size.rwidth() +=
            qMax(0, QFontMetrics(bold).horizontalAdvance(shown) - fontMetrics().horizontalAdvance(shown));
        return size;
    }
    // With the minimum equal to the full hint, a narrow row scrolls instead of squeezing its
    // pills.
    QSize minimumSizeHint() const override { return sizeHint(); }
};

// Scrolls a pill strip that is wider than its room so that the chosen pill is in view.
void revealChosenPill(QScrollArea* strip) {
    if (!strip->widget())
        return;
    for (auto* pill : strip->widget()->findChildren<QPushButton*>(Qt::FindDirectChildrenOnly)) {
        if (pill->isChecked()) {
            // Keeps 12 pixels beside the pill in view, so that it does not stick to the edge of
            // the strip.
            strip->ensureWidgetVisible(pill, 12, 0);
            return;
        }
    }
}

} // namespace

PillModuleScreen::PillModuleScreen(const QString& prefix, std::vector<Pill> pills, QString initialSubpage,
                                   QWidget* parent)
    : ModuleScreen(parent)
    , _prefix(prefix)
    , _pillSpecs(std::move(pills))
    , _initialSubpage(std::move(initialSubpage)) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    _scroll = new QScrollArea(this);
    _scroll->setObjectName(prefix + QStringLiteral("Scroll"));
    _scroll->setWidgetResizable(true);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(_scroll);
    _inner = new QWidget();
    _inner->setObjectName(prefix + QStringLiteral("Column"));
    auto* column = new QVBoxLayout(_inner);
    column->setSpacing(14);
    // In place before it is filled: a styled subtree moved into another parent is polished again.
    _scroll->setWidget(_inner);
    _buildSubnav(column, prefix);
    _pagesLayout = new QVBoxLayout();
    _pagesLayout->setContentsMargins(0, 0, 0, 0);
    column->addLayout(_pagesLayout, 1);

    auto* refreshKey = new QShortcut(QKeySequence::Refresh, this);
    // The refresh key works only while the keyboard focus is in this screen or one of its
    // children.
    refreshKey->setContext(Qt::WidgetWithChildrenShortcut);
    connect(refreshKey, &QShortcut::activated, this, &PillModuleScreen::_startRefresh);
}

PillModuleScreen::~PillModuleScreen() = default;

// Keys without a pill are registered as unlisted, so that isReachable accepts them and links can
// open them. This relies on the constructor having filled _pills already.
void PillModuleScreen::setPages(std::vector<PageEntry> pages, const QString& moduleTitle) {
    _table = std::move(pages);
    _moduleTitle = moduleTitle;
    QStringList keys;
    for (const PageEntry& entry : _table) {
        keys << entry.key;
        if (!_pills.contains(entry.key))
            addUnlistedPage(entry.key);
    }
    // Read by the tests that walk every page of every screen.
    setProperty("pageKeys", keys);
}

// No forced reload is needed: a page shown for the first time is not in _current and loads anyway.
void PillModuleScreen::start() {
    _showCurrent(false);
}

void PillModuleScreen::_buildSubnav(QVBoxLayout* into, const QString& prefix) {
    auto* bar = new QFrame(_inner);
    bar->setObjectName(prefix + QStringLiteral("Subnav"));
    bar->setStyleSheet(
        QStringLiteral("QFrame#%1 { background: %2; border: 1px solid %3; border-radius: 12px; }")
            .arg(bar->objectName(), QColor(AppColors::surface).name(), QColor(AppColors::line).name()));
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(6, 6, 6, 6);
    barLayout->setSpacing(6);
    auto* strip = new QScrollArea(bar);
    strip->setObjectName(QString::fromLatin1(kPillStrip));
    strip->setFrameShape(QFrame::NoFrame);
    strip->setWidgetResizable(true);
    strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    strip->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    strip->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    auto* pills = new QWidget();
    auto* row = new QHBoxLayout(pills);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    strip->setWidget(pills);
    // One style sheet for every pill of the row, read once.
    pills->setStyleSheet(PageParts::segmentCss());
    const QFont pillFont = AppTheme::font(13, QFont::Medium);
    for (const Pill& spec : _pillSpecs) {
        const QString key = spec.key;
        auto* pill = new PillButton(spec.label, pills);
        pill->setObjectName(prefix + QStringLiteral("Pill_") + key);
        pill->setCheckable(true);
        pill->setCursor(Qt::PointingHandCursor);
        pill->setFont(pillFont);
        pill->setProperty("iconName", spec.icon);
        // White icon on the selected pill, grey on the others.
        const auto paintIcon = [pill, icon = spec.icon](bool selected) {
            pill->setIcon(AppIcons::icon(icon, selected ? QColor(AppColors::surface)
                                                        : QColor(AppColors::textSecondary)));
        };
        paintIcon(false);
        // The toggled signal also fires when _showCurrent checks a pill from code, so the icon
        // follows every change of choice.
        connect(pill, &QPushButton::toggled, pill, paintIcon);
        // Uses clicked, not toggled, so that setChecked in _showCurrent does not navigate again.
        // Clicking the chosen pill unchecks it first; showSubpage then checks it again and reloads
        // its page.
        connect(pill, &QPushButton::clicked, this, [this, key] { showSubpage(key); });
        row->addWidget(pill);
        _pills.insert(key, pill);
    }
    row->addStretch(1);
    strip->setFixedHeight(pills->sizeHint().height() + 4);
    // When the pills scroll sideways, the bar gets room of its own below them.
    QScrollBar* sideways = strip->horizontalScrollBar();
    // With a pill height of 34 and a scroll bar of 12, the strip is 38 high while everything fits
    // and 50 once the range's maximum is above 0. The range changes with the width, so the chosen
    // pill is brought into view again here.
    connect(sideways, &QScrollBar::rangeChanged, strip, [strip, pills, sideways](int, int max) {
        strip->setFixedHeight(pills->sizeHint().height() + 4 + (max > 0 ? sideways->sizeHint().height() : 0));
        revealChosenPill(strip);
    });
    barLayout->addWidget(strip, 1);

    _refresh = new QToolButton(bar);
    _refresh->setObjectName(prefix + QStringLiteral("Refresh"));
    _refresh->setToolTip(QStringLiteral("Refresh"));
    _refresh->setAccessibleName(QStringLiteral("Refresh"));
    _refresh->setCursor(Qt::PointingHandCursor);
    _refresh->setAutoRaise(true);
    _refresh->setIcon(AppIcons::icon(QStringLiteral("refresh"), QColor(AppColors::textSecondary)));
    _refresh->setIconSize(QSize(20, 20));
    connect(_refresh, &QToolButton::clicked, this, &PillModuleScreen::_startRefresh);
    barLayout->addWidget(_refresh, 0, Qt::AlignVCenter);
    into->addWidget(bar);
}

QStringList PillModuleScreen::pillKeys() const {
    QStringList keys;
    for (const Pill& p : _pillSpecs)
        keys << p.key;
    return keys;
}

// A page chosen inside the screen wins over the key from the main layout until setSubpage clears
// it.
QString PillModuleScreen::currentSubpage() const {
    return _override.value_or(_initialSubpage);
}

// The main layout may answer pageChosen with the key that is already shown. Comparing before the
// override is dropped detects this, and the page is not shown and scrolled to the top a second
// time.
void PillModuleScreen::setSubpage(const QString& subpage) {
    // A new route key from the main layout replaces the page chosen inside the screen.
    const bool shownAlready = subpage == currentSubpage();
    _initialSubpage = subpage;
    _override.reset();
    if (!shownAlready)
        _showCurrent(false);
}

void PillModuleScreen::addUnlistedPage(const QString& key) {
    if (!_unlisted.contains(key))
        _unlisted << key;
}

bool PillModuleScreen::isReachable(const QString& key) const {
    return _unlisted.contains(key) || pillKeys().contains(key);
}

// The page is switched before the signal goes out, so a listener that asks for currentSubpage()
// gets the new key.
void PillModuleScreen::showSubpage(const QString& key) {
    _override = key;
    _showCurrent(true);
    Q_EMIT pageChosen(key);
}

// Builds a page on first request and returns the same one afterwards.
SubPage* PillModuleScreen::page(const QString& key) {
    if (SubPage* existing = _pages.value(key))
        return existing;
    SubPage* made = _createPage(key);
    if (made->parentWidget() != _inner)
        made->setParent(_inner);
    // Hidden before it joins the layout, so that it does not appear beside the page shown now;
    // _showCurrent shows it.
    made->hide();
    _pagesLayout->addWidget(made, 1);
    _pages.insert(key, made);
    // _applyLayout tells pages about the mode only when it changes, so a page built later has to
    // be told here.
    made->askFillHeight(_fixed);
    return made;
}

// A key missing from the table gets a placeholder, titled with its pill's label or, without a
// pill, with a readable form of the key.
SubPage* PillModuleScreen::_createPage(const QString& key) const {
    for (const PageEntry& entry : _table)
        if (entry.key == key)
            return entry.make();
    QString title = PlaceholderPanel::readable(key);
    for (const Pill& spec : _pillSpecs)
        if (spec.key == key)
            title = spec.label;
    return new PlaceholderPage(_prefix, key, title, _moduleTitle, _inner);
}

// Without pills there is no page to fall back on, so nothing is shown. An unreachable key shows
// the first pill's page, and an unlisted page leaves every pill unchecked.
void PillModuleScreen::_showCurrent(bool reload) {
    if (_pillSpecs.empty())
        return;
    const QString key = currentSubpage();
    const QString pageKey = isReachable(key) ? key : _pillSpecs.front().key;
    for (auto it = _pills.cbegin(); it != _pills.cend(); ++it)
        it.value()->setChecked(it.key() == key);
    // Waits for the next turn of the event loop, when a newly built row has had a chance to be
    // laid out; the strip as context drops the call if it is deleted first.
    if (auto* strip = findChild<QScrollArea*>(QString::fromLatin1(kPillStrip)))
        QTimer::singleShot(0, strip, [strip] { revealChosenPill(strip); });
    SubPage* next = page(pageKey);
    if (_shown && _shown != next)
        _shown->hide();
    _shown = next;
    // Coming back to an up-to-date page through a route keeps its contents; a pill click always
    // reloads.
    if (reload || !_current.contains(next)) {
        next->reload();
        _current.insert(next);
    }
    next->show();
    _scroll->verticalScrollBar()->setValue(0);
}

// Several calls before the event loop runs again end in one reload, for example when a number of
// store changes arrive together.
void PillModuleScreen::scheduleReload() {
    if (_reloadQueued)
        return;
    _reloadQueued = true;
    QTimer::singleShot(0, this, &PillModuleScreen::_reloadNow);
}

void PillModuleScreen::_reloadNow() {
    _reloadQueued = false;
    // Every page built reloads when it is shown next; the shown one at once.
    _current.clear();
    // A screen the main layout keeps hidden reloads once it is shown again.
    if (isHidden() && testAttribute(Qt::WA_WState_ExplicitShowHide)) {
        // A screen never shown also counts as hidden but lacks the explicit mark, so it goes on to
        // the reload below; only one that was hidden on purpose waits for showEvent.
        _reloadWhenShown = true;
        return;
    }
    if (_shown) {
        _shown->reload();
        _current.insert(_shown.data());
    }
}

// The pills keep the order in which the navigation table lists the screen's pages.
std::vector<PillModuleScreen::Pill> PillModuleScreen::pillsOf(ScreenId screen) {
    std::vector<Pill> pills;
    for (const NavRoute* route : Navigation::screenPages(screen))
        pills.push_back({route->subpage, route->title, route->icon});
    return pills;
}

QCoro::Task<void> PillModuleScreen::refresh() {
    // The screen can be destroyed while the fetch is awaited; the guarded pointer is checked
    // before any member is touched again.
    QPointer<PillModuleScreen> self(this);
    _refreshing = true;
    _refresh->setEnabled(false);
    co_await fetch();
    if (!self)
        co_return;
    _refreshing = false;
    setProperty("fetched", true);
    _refresh->setEnabled(true);
}

// The shortcut can fire while the button is disabled, so the flag, not the button, prevents a
// second refresh.
void PillModuleScreen::_startRefresh() {
    if (_refreshing)
        return;
    QCoro::connect(refresh(), this, [] {});
}

// The layout is applied on every show, because the window may have been resized while this screen
// was hidden.
void PillModuleScreen::showEvent(QShowEvent* event) {
    ModuleScreen::showEvent(event);
    _applyLayout();
    // The window coming back (un-minimised) is no new opening of the screen.
    if (event->spontaneous())
        return;
    if (_reloadWhenShown) {
        _reloadWhenShown = false;
        scheduleReload();
    }
    // Every opening fetches the module once its first frame is shown.
    QTimer::singleShot(0, this, [this] {
        // The user may have left again before this runs, or a fetch from an earlier opening may
        // still be under way; neither starts another.
        if (!isVisible() || _fetching)
            return;
        _fetching = true;
        // "fetched" tells tests that the first lists are in.
        QCoro::connect(fetch(), this, [this] {
            _fetching = false;
            setProperty("fetched", true);
        });
    });
}

void PillModuleScreen::resizeEvent(QResizeEvent* event) {
    ModuleScreen::resizeEvent(event);
    _applyLayout();
}

// Measures the window, not the screen itself. Margins follow every resize, while the scroll policy
// and the pages are touched only when the mode changes.
void PillModuleScreen::_applyLayout() {
    const QWidget* w = window();
    const bool fixed = Responsive::isDesktop(w->width()) && w->height() >= fixedLayoutMinHeight;
    const int pad = qRound(Responsive::pagePadding(w->width()));
    _inner->layout()->setContentsMargins(pad, pad, pad, pad);
    // _layoutApplied lets the first call through even if the mode equals the initial value of
    // _fixed.
    if (_layoutApplied && fixed == _fixed)
        return;
    _layoutApplied = true;
    _fixed = fixed;
    // In the fixed layout the pages take the given height and scroll inside themselves, so the
    // outer scroll bar is off.
    _scroll->setVerticalScrollBarPolicy(fixed ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    for (const auto& p : std::as_const(_pages))
        if (p)
            p->askFillHeight(fixed);
}
