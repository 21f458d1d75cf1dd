/*
 * Builds the bar once as a single row of widgets and spacers, then keeps it current along separate
 * paths. Signals from the auth and school data providers rewrite the school and session texts, and
 * those from the font scale rewrite the font control. The bar's own width is turned into a Metrics
 * value that decides which items show, so a resize re-arranges the row only when that value
 * changes. An application font change rebuilds the fonts and forces a new arrangement. Button
 * clicks only call a provider or the given callback and do not update the display themselves.
 */
#include "widgets/shell/AppTopBar.h"

#include "core/storage/CacheKeys.h"
#include "providers/AuthProvider.h"
#include "providers/FontScaleProvider.h"
#include "providers/SchoolDataProvider.h"
#include "providers/school_data/AcademicsStore.h"
#include "services/SyncService.h"
#include "theme/AppIcons.h"
#include "theme/AppTheme.h"
#include "widgets/shell/SyncStatusBadge.h"
#include "widgets/table/ElidedLabel.h"

#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QSpacerItem>
#include <QToolButton>

#include <cmath>
#include <utility>

namespace {

constexpr QRgb kDarkSlate = AppColors::text;
constexpr QRgb kIconEnabled = AppColors::slate700;
constexpr QRgb kIconDisabled = AppColors::slate300;

// A string is taken as it is, because dump() would put it in quotes; other values use their JSON
// form, so the number 12 becomes "12".
QString textForm(const Json& value) {
    return value.is_string() ? toQString(value.get<std::string>()) : toQString(value.dump());
}

// TabFocus keeps the button reachable by keyboard, while a click leaves the focus where it was,
// for example in a field being edited.
QToolButton* iconButton(const QString& name, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setCursor(Qt::PointingHandCursor);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

} // namespace

// Every item is created here and later only shown, hidden or resized. The click handlers keep
// plain pointers to the providers in the context, so those must outlive the bar.
AppTopBar::AppTopBar(const AppContext& context, QString title, VoidCallback onMenuPressed,
                     bool showMenuButton, QWidget* parent)
    : QWidget(parent)
    , _context(context)
    , _titleText(std::move(title))
    , _onMenuPressed(std::move(onMenuPressed))
    , _showMenuButton(showMenuButton) {
    setObjectName(QStringLiteral("AppTopBar"));
    setFixedHeight(barHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    _row = new QHBoxLayout(this);
    _row->setSpacing(0);
    // By default the layout would impose its own minimum size on the bar, counting every visible
    // chip, and the window could not narrow far enough for the chips to drop out. Without that
    // constraint minimumSizeHint() decides.
    _row->setSizeConstraint(QLayout::SetNoConstraint);

    _menuButton = iconButton(QStringLiteral("menuButton"), this);
    _menuButton->setIcon(AppIcons::icon(QStringLiteral("menu"), QColor(kDarkSlate)));
    _menuButton->setIconSize(QSize(20, 20));
    _menuButton->setMinimumSize(34, 34);
    _menuButton->setStyleSheet(
        AppTheme::css(QStringLiteral("QToolButton { border: none; padding: 0; border-radius: 6px; }"
                                     "QToolButton:hover { background: @slate100; }")));
    connect(_menuButton, &QToolButton::clicked, this, [this] {
        // Calling an empty std::function throws, so a bar made without a callback ignores the
        // click.
        if (_onMenuPressed)
            _onMenuPressed();
    });
    _row->addWidget(_menuButton, 0, Qt::AlignVCenter);
    // Kept as a member because hiding a widget does not remove the spacer beside it; _applyWidth()
    // sets the width to 0 along with the button. The other _gap spacers work the same way.
    _gapMenu = new QSpacerItem(4, 1, QSizePolicy::Fixed, QSizePolicy::Minimum);
    _row->addSpacerItem(_gapMenu);

    _title = new ElidedLabel(_titleText, this);
    _title->setObjectName(QStringLiteral("topBarTitle"));
    _title->setStyleSheet(AppTheme::css(QStringLiteral("color: @text;")));
    _title->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The only item with a stretch factor: the title takes all the spare width and so pushes the
    // rest to the right edge.
    _row->addWidget(_title, 1, Qt::AlignVCenter);

    _gapSchool = new QSpacerItem(8, 1, QSizePolicy::Fixed, QSizePolicy::Minimum);
    _row->addSpacerItem(_gapSchool);
    _schoolChip = new QFrame(this);
    _schoolChip->setObjectName(QStringLiteral("schoolChip"));
    _schoolChip->setStyleSheet(AppTheme::css(QStringLiteral(
        "#schoolChip { background: @slate100; border: 1px solid @line; border-radius: 6px; }")));
    auto* schoolRow = new QHBoxLayout(_schoolChip);
    schoolRow->setContentsMargins(8, 4, 6, 4);
    schoolRow->setSpacing(6);
    auto* bank = new QLabel(_schoolChip);
    bank->setPixmap(
        AppIcons::icon(QStringLiteral("account_balance"), QColor(AppColors::primary)).pixmap(13, 13));
    schoolRow->addWidget(bank, 0, Qt::AlignVCenter);
    _schoolName = new ElidedLabel(QString(), _schoolChip);
    _schoolName->setObjectName(QStringLiteral("schoolName"));
    _schoolName->setStyleSheet(AppTheme::css(QStringLiteral("color: @text; background: transparent;")));
    schoolRow->addWidget(_schoolName, 0, Qt::AlignVCenter);
    _schoolCode = new QLabel(_schoolChip);
    _schoolCode->setObjectName(QStringLiteral("schoolCode"));
    // The code comes from data, so it is shown literally even if it contains something that looks
    // like markup.
    _schoolCode->setTextFormat(Qt::PlainText);
    schoolRow->addWidget(_schoolCode, 0, Qt::AlignVCenter);
    _row->addWidget(_schoolChip, 0, Qt::AlignVCenter);
    // Unlike the _gap spacers, this space and the 2 after the badge stay at every width, which is
    // why minimumSizeHint() adds both.
    _row->addSpacing(6);

    _sessionChip = new QFrame(this);
    _sessionChip->setObjectName(QStringLiteral("sessionChip"));
    _sessionChip->setStyleSheet(AppTheme::css(QStringLiteral(
        "#sessionChip { background: @amber100; border: 1px solid @amber200; border-radius: 14px; }")));
    auto* sessionRow = new QHBoxLayout(_sessionChip);
    sessionRow->setContentsMargins(10, 4, 10, 4);
    sessionRow->setSpacing(5);
    auto* calendar = new QLabel(_sessionChip);
    calendar->setPixmap(
        AppIcons::icon(QStringLiteral("calendar_today"), QColor(AppColors::amber700)).pixmap(12, 12));
    sessionRow->addWidget(calendar, 0, Qt::AlignVCenter);
    _sessionText = new QLabel(_sessionChip);
    _sessionText->setObjectName(QStringLiteral("sessionText"));
    _sessionText->setTextFormat(Qt::PlainText);
    _sessionText->setStyleSheet(AppTheme::css(QStringLiteral("color: @amber800; background: transparent;")));
    sessionRow->addWidget(_sessionText, 0, Qt::AlignVCenter);
    _row->addWidget(_sessionChip, 0, Qt::AlignVCenter);
    _gapSession = new QSpacerItem(6, 1, QSizePolicy::Fixed, QSizePolicy::Minimum);
    _row->addSpacerItem(_gapSession);

    _fontControl = new QFrame(this);
    _fontControl->setObjectName(QStringLiteral("fontControl"));
    _fontControl->setStyleSheet(AppTheme::css(
        QStringLiteral("#fontControl { background: @slate100; border: 1px solid @line; border-radius: 6px; }"
                       "QToolButton { border: none; background: transparent; padding: 3px; }"
                       "QToolButton:hover:enabled { background: @line; border-radius: 4px; }")));
    auto* fontRow = new QHBoxLayout(_fontControl);
    fontRow->setContentsMargins(2, 1, 2, 1);
    fontRow->setSpacing(0);
    _fontDecrease = iconButton(QStringLiteral("fontDecrease"), _fontControl);
    _fontDecrease->setIconSize(QSize(14, 14));
    _fontPercent = iconButton(QStringLiteral("fontPercent"), _fontControl);
    _fontPercent->setToolTip(QStringLiteral("Click to Reset Font Size (100%)"));
    _fontIncrease = iconButton(QStringLiteral("fontIncrease"), _fontControl);
    _fontIncrease->setIconSize(QSize(14, 14));
    fontRow->addWidget(_fontDecrease, 0, Qt::AlignVCenter);
    fontRow->addWidget(_fontPercent, 0, Qt::AlignVCenter);
    fontRow->addWidget(_fontIncrease, 0, Qt::AlignVCenter);
    FontScaleProvider* fontScale = &_context.fontScale;
    connect(_fontDecrease, &QToolButton::clicked, this, [fontScale] { fontScale->decreaseFont(); });
    connect(_fontPercent, &QToolButton::clicked, this, [fontScale] { fontScale->resetFont(); });
    connect(_fontIncrease, &QToolButton::clicked, this, [fontScale] { fontScale->increaseFont(); });
    _row->addWidget(_fontControl, 0, Qt::AlignVCenter);
    _gapFont = new QSpacerItem(5, 1, QSizePolicy::Fixed, QSizePolicy::Minimum);
    _row->addSpacerItem(_gapFont);

    _badge = new SyncStatusBadge(_context.sync, false, this);
    _row->addWidget(_badge, 0, Qt::AlignVCenter);
    _row->addSpacing(2);

    _refreshButton = iconButton(QStringLiteral("refreshButton"), this);
    _refreshButton->setIcon(AppIcons::icon(QStringLiteral("refresh"), QColor(AppColors::textSecondary)));
    _refreshButton->setIconSize(QSize(18, 18));
    _refreshButton->setMinimumSize(30, 30);
    _refreshButton->setToolTip(QStringLiteral("Sync & Refresh Data"));
    _refreshButton->setStyleSheet(
        AppTheme::css(QStringLiteral("QToolButton { border: none; padding: 0; border-radius: 6px; }"
                                     "QToolButton:hover { background: @slate100; }")));
    SchoolDataProvider* data = &_context.data;
    connect(_refreshButton, &QToolButton::clicked, this, [data] { data->refreshAll(); });
    _row->addWidget(_refreshButton, 0, Qt::AlignVCenter);

    connect(&_context.auth, &AuthProvider::changed, this, &AppTopBar::_refresh);
    connect(&_context.data, &SchoolDataProvider::changed, this, &AppTopBar::_refresh);
    connect(&_context.fontScale, &FontScaleProvider::changed, this, &AppTopBar::_refreshFontControl);

    // _applyFonts() sizes the title from the default metrics at this point; _applyWidth() comes
    // last and sets it again from the real width, once the texts are in place.
    _applyFonts();
    _refresh();
    _refreshFontControl();
    _applyWidth();
}

AppTopBar::~AppTopBar() = default;

// Depends on the width alone, so the same width gives an equal value and _applyWidth() can compare
// the two. As the bar narrows, the session chip goes below 720, the school chip below 520, where
// the badge also turns compact, and the font control below 480. At 600 the result is margin 14,
// title 17.5, school chip with a name of at most 75, full badge and no session chip.
AppTopBar::Metrics AppTopBar::metricsFor(double width) {
    Metrics m;
    m.sideMargin = width < 400 ? 8 : 14;
    m.titleSize = width < 400 ? 15 : (width < 600 ? 16 : 17.5);
    m.fontControl = width >= 480;
    m.schoolChip = width >= 520;
    m.compactBadge = width < 520;
    m.schoolNameMax = width > 950 ? 120 : 75;
    m.sessionChip = width >= 720;
    return m;
}

// A key that is absent or null passes the turn to the next one: {"school_code": null, "code": 12}
// gives "12". An empty string is not null and is returned as it is.
QString AppTopBar::schoolCodeOf(const std::optional<Json>& school) {
    if (school && school->is_object()) {
        for (const char* key : {"school_code", "code"}) {
            const auto it = school->find(key);
            if (it != school->end() && !it->is_null())
                return textForm(*it);
        }
    }
    return QStringLiteral("SCH-01");
}

QString AppTopBar::sessionNameOf(const Json& sessions) {
    // No session known: shown as missing rather than an invented year.
    static const QString fallback = QStringLiteral("\u2014");
    if (!sessions.is_array() || sessions.empty())
        return fallback;
    // The first record stands unless a marked one is found: with A unmarked and B "active", B is
    // chosen; with neither marked, A is.
    const Json* chosen = &sessions.front();
    for (const Json& record : sessions) {
        if (!record.is_object())
            continue;
        const auto current = record.find("is_current_session");
        const auto status = record.find("status");
        // The type is checked before the value is read, since get() on another type can throw. A
        // number 1 or a string "true" therefore does not mark a session as current.
        const bool isCurrent = current != record.end() && current->is_boolean() && current->get<bool>();
        const bool isActive = status != record.end() && status->is_string() &&
                              status->get_ref<const std::string&>() == "active";
        if (isCurrent || isActive) {
            chosen = &record;
            break;
        }
    }
    // The loop skips records that are not objects, but the first one was chosen before any check
    // and may be such a record.
    if (!chosen->is_object())
        return fallback;
    const auto name = chosen->find("name");
    // A chosen record without a name gives the dash; no other record is tried in its place.
    if (name == chosen->end() || name->is_null())
        return fallback;
    return textForm(*name);
}

void AppTopBar::setTitle(const QString& title) {
    _titleText = title;
    _title->setText(title);
}

void AppTopBar::setShowMenuButton(bool show) {
    _showMenuButton = show;
    // Forced because the menu button is not part of Metrics: at an unchanged width the comparison
    // would find nothing new and leave the button as it was.
    _applyWidth(true);
    // The minimum width includes the menu button, so the parent layout has to ask for it again.
    updateGeometry();
}

QSize AppTopBar::sizeHint() const {
    return {QWidget::sizeHint().width(), barHeight};
}

QSize AppTopBar::minimumSizeHint() const {
    // Takes the larger of the explicit minimum and the widget's own hint, so the menu button
    // counts for at least the 34 set in the constructor.
    const auto least = [](const QWidget* w) {
        return w->minimumSize().expandedTo(w->minimumSizeHint()).width();
    };
    // Width 0 selects the narrowest margin, 8 on each side, and the badge is measured in its
    // compact form even while the full one shows. Otherwise the minimum would depend on the
    // current width. The 6 and 2 are the fixed spaces in the row.
    int width = 2 * metricsFor(0).sideMargin + least(_title) + 6 + _badge->sizeHintFor(true).width() + 2 +
                least(_refreshButton);
    if (_showMenuButton)
        width += least(_menuButton) + 4;
    return {width, barHeight};
}

// Runs on each change signal from the auth and data providers, so it may be called often. The
// school texts are simply set again, while the session line is guarded because finding its name
// means walking the list.
void AppTopBar::_refresh() {
    _schoolName->setText(_context.auth.schoolName());
    _schoolCode->setText(QStringLiteral("Code: ") + schoolCodeOf(_context.auth.school()));
    // A whole school's sessions are read in place, and only when the store holds another list; a
    // list still in the cache file is made ready by a worker first.
    static const Json noSessions = Json::array();
    if (!SyncService::isCachedReady(CacheKeys::academicsSessions)) {
        _sessionText->setText(QStringLiteral("Session: ") + sessionNameOf(noSessions));
        // The exchange sets the flag and answers its old value, so only one request is out at a
        // time: refreshes that arrive meanwhile see true and ask nothing. The callback clears the
        // flag before it refreshes, so that run is free to ask again.
        if (!std::exchange(_awaitingSessions, true) &&
            SyncService::cachedReadyOrLater(CacheKeys::academicsSessions, this, [this] {
                _awaitingSessions = false;
                _refresh();
            }))
            _awaitingSessions = false;
        return;
    }
    const JsonPtr sessions = _context.data.academics().sessions();
    // Compares the identity of the list, not its content. The weak pointer does not keep an old
    // list alive, and once that list is gone lock() gives null, so a new list at the same address
    // is not mistaken for it.
    if (sessions && _sessionsRead.lock() == sessions)
        return;
    _sessionsRead = sessions;
    _sessionText->setText(QStringLiteral("Session: ") + sessionNameOf(sessions ? *sessions : noSessions));
}

void AppTopBar::_refreshFontControl() {
    const FontScaleProvider& scale = _context.fontScale;
    const double modifier = scale.fontScaleModifier();
    // Rounded rather than cut, because a factor such as 1.15 times 100 comes out just under 115 in
    // floating point.
    const QString current = QString::number(std::lround(modifier * 100));
    // Strict comparisons, so a modifier exactly at a limit disables the button that would pass it.
    const bool canDecrease = modifier > FontScaleProvider::kMinModifier;
    const bool canIncrease = modifier < FontScaleProvider::kMaxModifier;
    _fontDecrease->setEnabled(canDecrease);
    _fontIncrease->setEnabled(canIncrease);
    // The icon is made in a given colour, so it is made again in the paler one when the button is
    // disabled.
    _fontDecrease->setIcon(
        AppIcons::icon(QStringLiteral("text_decrease"), QColor(canDecrease ? kIconEnabled : kIconDisabled)));
    _fontIncrease->setIcon(
        AppIcons::icon(QStringLiteral("text_increase"), QColor(canIncrease ? kIconEnabled : kIconDisabled)));
    _fontDecrease->setToolTip(QStringLiteral("Decrease Font Size across all pages (Current: ") + current +
                              QStringLiteral("%)"));
    _fontIncrease->setToolTip(QStringLiteral("Increase Font Size across all pages (Current: ") + current +
                              QStringLiteral("%)"));
    _fontPercent->setText(QString::number(scale.percentage()) + QLatin1Char('%'));
}

void AppTopBar::_applyWidth(bool force) {
    const Metrics metrics = metricsFor(width());
    // _arranged lets the first call through. A width of 1000 gives exactly the default metrics,
    // and without the flag that first arrangement would be skipped, leaving the menu button's
    // visibility unset.
    if (_arranged && !force && metrics == _metrics)
        return;
    _arranged = true;
    _metrics = metrics;
    _row->setContentsMargins(_metrics.sideMargin, 0, _metrics.sideMargin, 0);
    _menuButton->setVisible(_showMenuButton);
    // A spacer already in a layout takes its new size only after the layout is invalidated, which
    // happens at the end of this method.
    _gapMenu->changeSize(_showMenuButton ? 4 : 0, 1, QSizePolicy::Fixed, QSizePolicy::Minimum);
    _schoolChip->setVisible(_metrics.schoolChip);
    _gapSchool->changeSize(_metrics.schoolChip ? 8 : 0, 1, QSizePolicy::Fixed, QSizePolicy::Minimum);
    _schoolName->setMaximumWidth(_metrics.schoolNameMax);
    _sessionChip->setVisible(_metrics.sessionChip);
    _gapSession->changeSize(_metrics.sessionChip ? 6 : 0, 1, QSizePolicy::Fixed, QSizePolicy::Minimum);
    _fontControl->setVisible(_metrics.fontControl);
    _gapFont->changeSize(_metrics.fontControl ? 5 : 0, 1, QSizePolicy::Fixed, QSizePolicy::Minimum);
    _badge->setCompact(_metrics.compactBadge);
    QFont title = AppTheme::font(_metrics.titleSize, QFont::Bold);
    title.setLetterSpacing(QFont::AbsoluteSpacing, -0.3);
    _title->setFont(title);
    // Arrange the items now, so no frame shows the previous width's set.
    _row->invalidate();
    _row->activate();
}

// Called at construction and on each application font change. It does not arrange the row, so its
// callers run _applyWidth() afterwards.
void AppTopBar::_applyFonts() {
    _schoolName->setFont(AppTheme::font(11, QFont::DemiBold));
    _schoolCode->setStyleSheet(
        AppTheme::css(QStringLiteral("background: @textSecondary; color: @white; border-radius: 3px; "
                                     "padding: 1px 4px; font-size: %1px; font-weight: 700;"))
            .arg(AppTheme::scaledPx(9)));
    _sessionText->setFont(AppTheme::font(11, QFont::Bold));
    // The control keeps its size while the font scale changes (only the window width sizes it), and
    // the percentage takes the width of the widest one: the buttons stay under the pointer.
    const int percentPx = qMax(1, qRound(9.5 * AppTheme::widthScale()));
    // The size is kept at 1 px or more, so a small width scale cannot round it down to 0.
    _fontPercent->setStyleSheet(
        AppTheme::css(QStringLiteral("QToolButton { color: @slate600; font-size: %1px; "
                                     "font-weight: 700; padding: 2px 3px; }"))
            .arg(percentPx));
    // The style's side padding takes 3 + 3 = 6 of the extra 8, leaving 2 to spare. A scale that
    // could show a wider text than "130%" would need another sample here.
    _fontPercent->setFixedWidth(
        QFontMetrics(AppTheme::controlFont(9.5, QFont::Bold)).horizontalAdvance(QStringLiteral("130%")) + 8);
    // Set here as well as in _applyWidth(), from the metrics in force, so both places must keep
    // the same size, weight and letter spacing.
    QFont title = AppTheme::font(_metrics.titleSize, QFont::Bold);
    title.setLetterSpacing(QFont::AbsoluteSpacing, -0.3);
    _title->setFont(title);
}

void AppTopBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    // The bottom row of pixels, y = 59 at the fixed height of 60, is painted over the white as a
    // dividing line.
    p.fillRect(QRect(0, height() - 1, width(), 1), QColor(AppColors::line));
}

void AppTopBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // width() already has the new value here; most small steps end at the comparison in
    // _applyWidth().
    _applyWidth();
}

bool AppTopBar::event(QEvent* event) {
    if (event->type() == QEvent::ApplicationFontChange) {
        // Fonts first, so that the row is arranged with the new text widths. The metrics depend
        // only on the bar's width and may be unchanged, hence the forced call.
        _applyFonts();
        _applyWidth(true);
    }
    return QWidget::event(event);
}
