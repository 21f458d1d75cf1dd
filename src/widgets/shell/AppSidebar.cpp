/*
 * Builds the panel once in the constructor, then keeps it current from two inputs: the route set
 * from outside and the account state announced by AuthProvider::changed. _buildMenu fills _items
 * with the rows in display order and _groupBodies with the sliding container of each group;
 * _refreshMarks derives marks and open groups from _currentRoute and _expandedGroups. Changes go
 * into that state first and reach the rows through _refreshMarks. Clicking a link only emits
 * routeChosen, and the marks move when setCurrentRoute is called.
 */
#include "widgets/shell/AppSidebar.h"

#include "core/navigation/Navigation.h"
#include "providers/AuthProvider.h"
#include "theme/AppIcons.h"
#include "theme/AppTheme.h"
#include "widgets/dialogs/AlertDialog.h"
#include "widgets/dialogs/AppModalDialog.h"
#include "widgets/shell/AppToast.h"
#include "widgets/shell/SidebarItem.h"
#include "widgets/table/ElidedLabel.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <functional>

namespace {

// The brand header: one tap target.
class BrandHeader final : public QFrame {
public:
    BrandHeader(std::function<void()> onTap, QWidget* parent)
        : QFrame(parent)
        , _onTap(std::move(onTap)) {
        setObjectName(QStringLiteral("sidebarBrand"));
        setCursor(Qt::PointingHandCursor);
    }

protected:
    // Dragging off the header before letting go cancels the tap. _onTap must not delete the header
    // directly, because the base class handler still runs after it.
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && _onTap)
            _onTap();
        QFrame::mouseReleaseEvent(event);
    }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(QRectF(0, height() - 1, width(), 1), QColor::fromRgba(AppColors::sidebarEdge));
    }

private:
    std::function<void()> _onTap;
};

// The 38-square gradient tile with a graduation cap.
class BrandTile final : public QWidget {
public:
    explicit BrandTile(QWidget* parent)
        : QWidget(parent) {
        setFixedSize(38, 38);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient gradient(rect().topLeft(), rect().bottomRight());
        gradient.setColorAt(0, QColor(AppColors::blue600));
        gradient.setColorAt(1, QColor(AppColors::primary));
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 10, 10);
        p.fillPath(path, gradient);
        AppIcons::paint(p, QRectF(rect()), QStringLiteral("school"), Qt::white, 22);
    }
};

// The body of an open group: its links, indented, with a thin line at their left.
class GroupBody final : public QWidget {
public:
    explicit GroupBody(QWidget* parent)
        : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(QRectF(22, 2, 1, height() - 4), QColor::fromRgba(AppColors::sidebarGuide));
    }
};

// Shows as much of a group's links as its height allows while they slide; the links keep their
// full size (and stay where a click finds them) and are only cut at the bottom.
class GroupClip final : public QWidget {
public:
    explicit GroupClip(QWidget* parent)
        : QWidget(parent)
        , _body(new GroupBody(this)) {
        // The clip has no layout of its own, so a size change among the links ends as a
        // LayoutRequest on the body. Watching for it is how the clip learns that its size hint has
        // changed.
        _body->installEventFilter(this);
    }
    QWidget* body() const { return _body; }
    // Both hints come from the body. With links 148 high and a maximum height of 60 in mid-slide,
    // the minimum is min(60, 148) = 60, so the menu's layout gives the clip just what the slide
    // allows; once the limit is lifted it is 148.
    QSize sizeHint() const override { return _body->sizeHint(); }
    // Never squeezed by the menu (it scrolls instead); only the slide limits the height.
    QSize minimumSizeHint() const override { return {0, qMin(maximumHeight(), _body->sizeHint().height())}; }

protected:
    void resizeEvent(QResizeEvent*) override { _fitBody(); }
    // The links changed size (text scale, labels): take the new height.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == _body && event->type() == QEvent::LayoutRequest) {
            updateGeometry();
            _fitBody();
        }
        return QWidget::eventFilter(watched, event);
    }

private:
    // The body is never lower than its size hint: in a clip 60 high, links needing 148 still get
    // max(60, 148) = 148 and the clip cuts off the lower 88.
    void _fitBody() { _body->setGeometry(0, 0, width(), qMax(height(), _body->sizeHint().height())); }

    GroupBody* _body;
};

} // namespace

const QStringList AppSidebar::groupKeys = [] {
    QStringList keys;
    for (const NavGroup& group : Navigation::staffGroups())
        keys.append(group.key);
    return keys;
}();

AppSidebar::AppSidebar(const AppContext& context, QString currentRoute, QWidget* parent)
    : QWidget(parent)
    , _context(context)
    , _currentRoute(std::move(currentRoute)) {
    setObjectName(QStringLiteral("AppSidebar"));
    setFixedWidth(panelWidth);
    for (const QString& key : groupKeys)
        _expandedGroups.insert(key, false);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Brand header.
    _brand = new BrandHeader(
        [this] {
            // The account is read at tap time, so the brand follows a change between student and
            // staff without being rebuilt. A student's home is the first student link, which
            // requires studentLinks() to be non-empty.
            const NavRoute& home =
                _context.auth.isStudent() ? *Navigation::studentLinks().front() : Navigation::dashboardLink();
            Q_EMIT routeChosen(home.key);
        },
        this);
    auto* brandRow = new QHBoxLayout(_brand);
    brandRow->setContentsMargins(16, 16, 12, 14);
    brandRow->setSpacing(10);
    brandRow->addWidget(new BrandTile(_brand), 0, Qt::AlignTop);
    auto* brandText = new QVBoxLayout();
    brandText->setSpacing(2);
    _wordmark = new QLabel(_brand);
    _wordmark->setTextFormat(Qt::RichText);
    _wordmark->setText(AppTheme::css(QStringLiteral(
        "<span style=\"color:@white\">School</span><span style=\"color:@sky400\">ERP</span>")));
    // The texts let mouse events through to the header below them, so a click on a word counts as
    // a tap on the brand.
    _wordmark->setAttribute(Qt::WA_TransparentForMouseEvents);
    _product = new QLabel(_brand);
    _product->setTextFormat(Qt::RichText);
    _product->setText(
        AppTheme::css(QStringLiteral("<span style=\"color:@slate300\">A Product of </span><span "
                                     "style=\"color:@sky400\">Morvesk ERP</span>")));
    _product->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* rule = new QFrame(_brand);
    rule->setFixedHeight(1);
    rule->setStyleSheet(AppTheme::css(QStringLiteral("background: @sidebarRule; border: none;")));
    _powered = new QLabel(QStringLiteral("Powered by Pelmark Pvt. Ltd."), _brand);
    _powered->setTextFormat(Qt::PlainText);
    _powered->setStyleSheet(AppTheme::css(QStringLiteral("color: @textSecondary;")));
    _powered->setAttribute(Qt::WA_TransparentForMouseEvents);
    brandText->addWidget(_wordmark);
    brandText->addWidget(_product);
    brandText->addSpacing(3);
    brandText->addWidget(rule);
    brandText->addSpacing(3);
    brandText->addWidget(_powered);
    brandRow->addLayout(brandText, 1);
    column->addWidget(_brand);

    // Menu.
    _scroll = new QScrollArea(this);
    _scroll->setObjectName(QStringLiteral("sidebarMenu"));
    _scroll->setWidgetResizable(true);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _scroll->setStyleSheet(AppTheme::css(QStringLiteral(
        "QScrollArea { background: transparent; } QScrollArea > QWidget > QWidget { background: transparent; "
        "}"
        "QScrollBar:vertical { background: transparent; width: 6px; margin: 0; }"
        "QScrollBar::handle:vertical { background: @sidebarScrollHandle; border-radius: 3px; min-height: "
        "24px; }"
        "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
        "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }")));
    column->addWidget(_scroll, 1);

    // Footer.
    auto* footer = new QFrame(this);
    footer->setObjectName(QStringLiteral("sidebarFooter"));
    footer->setStyleSheet(AppTheme::css(QStringLiteral(
        "#sidebarFooter { background: @slate950; border: none; border-top: 1px solid @text; }")));
    auto* footerColumn = new QVBoxLayout(footer);
    footerColumn->setContentsMargins(12, 10, 10, 12);
    footerColumn->setSpacing(10);
    auto* buttonRow = new QHBoxLayout();
    buttonRow->setSpacing(8);
    // Also records each button in _footerButtons, which _applyFonts walks to give the buttons
    // their style sheet. It captures locals by reference, so it may only be called inside the
    // constructor.
    const auto footerButton = [&](const QString& name, const QString& text, const QString& icon) {
        auto* button = new QPushButton(AppIcons::icon(icon, QColor(AppColors::slate300)), text, footer);
        button->setObjectName(name);
        button->setCursor(Qt::PointingHandCursor);
        button->setAutoDefault(false);
        button->setIconSize(QSize(14, 14));
        buttonRow->addWidget(button, 1);
        _footerButtons.append(button);
        return button;
    };
    connect(
        footerButton(QStringLiteral("profileButton"), QStringLiteral("My Profile"), QStringLiteral("person")),
        &QPushButton::clicked, this, &AppSidebar::_showProfile);
    connect(footerButton(QStringLiteral("passwordButton"), QStringLiteral("Password"), QStringLiteral("key")),
            &QPushButton::clicked, this, &AppSidebar::_showPassword);
    footerColumn->addLayout(buttonRow);

    auto* userRow = new QHBoxLayout();
    userRow->setSpacing(10);
    _initials = new QLabel(footer);
    _initials->setObjectName(QStringLiteral("avatarInitials"));
    _initials->setTextFormat(Qt::PlainText);
    _initials->setFixedSize(34, 34);
    _initials->setAlignment(Qt::AlignCenter);
    _initials->setStyleSheet(
        AppTheme::css(QStringLiteral("background: @primary; color: @white; border-radius: 17px;")));
    userRow->addWidget(_initials);
    auto* who = new QVBoxLayout();
    who->setSpacing(1);
    _userName = new ElidedLabel(QString(), footer);
    _userName->setObjectName(QStringLiteral("userName"));
    _userName->setStyleSheet(AppTheme::css(QStringLiteral("color: @white;")));
    _userRole = new ElidedLabel(QString(), footer);
    _userRole->setObjectName(QStringLiteral("userRole"));
    _userRole->setStyleSheet(AppTheme::css(QStringLiteral("color: @sky400;")));
    who->addWidget(_userName);
    who->addWidget(_userRole);
    userRow->addLayout(who, 1);
    auto* logout = new QToolButton(footer);
    logout->setObjectName(QStringLiteral("logoutButton"));
    logout->setIcon(AppIcons::icon(QStringLiteral("logout"), QColor(AppColors::red400)));
    logout->setIconSize(QSize(18, 18));
    logout->setToolTip(QStringLiteral("Logout"));
    logout->setCursor(Qt::PointingHandCursor);
    logout->setAutoRaise(true);
    logout->setStyleSheet(QStringLiteral("QToolButton { border: none; padding: 6px; border-radius: 6px; }"
                                         "QToolButton:hover { background: @whiteHover; }"));
    connect(logout, &QToolButton::clicked, this, &AppSidebar::_confirmLogout);
    userRow->addWidget(logout);
    footerColumn->addLayout(userRow);
    column->addWidget(footer);

    // Only a switch between student and staff rebuilds the rows; other changes, such as a new
    // name, leave rows, focus and running slides alone and refresh just the footer.
    connect(&_context.auth, &AuthProvider::changed, this, [this] {
        if (_context.auth.isStudent() != _studentMenu)
            _buildMenu();
        _refreshUser();
    });

    // The rows must exist before autoExpandActiveGroup, which opens the group of the first route
    // through them. The panel is not visible during construction, so that group is open at once
    // without sliding.
    _buildMenu();
    _refreshUser();
    _applyFonts();
    autoExpandActiveGroup();
}

AppSidebar::~AppSidebar() = default;

QString AppSidebar::groupOf(const QString& route) {
    return Navigation::groupOf(route);
}

// Besides its own route, the exams_list link stands for three others: it is marked while
// exams_schedule, exams or examinations is current. The aliases work one way, and other links need
// an exact match.
bool AppSidebar::isLinkMarked(const QString& linkRoute, const QString& currentRoute) {
    if (linkRoute == currentRoute)
        return true;
    return linkRoute == QLatin1String("exams_list") &&
           (currentRoute == QLatin1String("exams_schedule") || currentRoute == QLatin1String("exams") ||
            currentRoute == QLatin1String("examinations"));
}

// The underscore is part of the prefix, so hrms_x marks the group hrms and hrmsx does not. Routes
// starting with staff_ count as hrms as well.
bool AppSidebar::isGroupMarked(const QString& groupKey, const QString& currentRoute) {
    if (currentRoute.startsWith(groupKey + QLatin1Char('_')))
        return true;
    return groupKey == QLatin1String("hrms") && currentRoute.startsWith(QLatin1String("staff_"));
}

// Takes the first letter of the first two words, or two letters of a single word: "ab  cd ef"
// gives "AC", "ab" gives "AB" and "a" gives "A". A name of nothing but whitespace gives "U".
// Skipping empty parts keeps a double space from counting as a word.
QString AppSidebar::getInitials(const QString& name) {
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("U");
    const QStringList pieces = trimmed.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (pieces.size() >= 2)
        return (pieces.at(0).left(1) + pieces.at(1).left(1)).toUpper();
    return pieces.at(0).left(2).toUpper();
}

// Returning early for the same route keeps a group the user has closed by hand from springing open
// again when that route is set once more.
void AppSidebar::setCurrentRoute(const QString& route) {
    if (route == _currentRoute)
        return;
    _currentRoute = route;
    autoExpandActiveGroup();
}

// A route in a group opens that group and closes the others. A route without one leaves the open
// group as it is, but the marks still have to move.
void AppSidebar::autoExpandActiveGroup() {
    const QString group = groupOf(_currentRoute);
    if (!group.isEmpty()) {
        for (auto it = _expandedGroups.begin(); it != _expandedGroups.end(); ++it)
            it.value() = it.key() == group;
    }
    _refreshMarks();
}

// wasOpen is read before the loop, which overwrites it. With group A open, toggling A leaves all
// closed, while toggling B closes A and opens B, so at most one group is open.
void AppSidebar::toggleGroup(const QString& groupKey) {
    const bool wasOpen = _expandedGroups.value(groupKey, false);
    for (auto it = _expandedGroups.begin(); it != _expandedGroups.end(); ++it)
        it.value() = false;
    _expandedGroups[groupKey] = !wasOpen;
    _refreshMarks();
}

SidebarItem* AppSidebar::item(const QString& objectName) const {
    for (SidebarItem* entry : _items) {
        if (entry->objectName() == objectName)
            return entry;
    }
    return nullptr;
}

// Replaces all rows to suit the account signed in now. _expandedGroups is left as it is, so
// _refreshMarks opens the same group again at the end.
void AppSidebar::_buildMenu() {
    _studentMenu = _context.auth.isStudent();
    _items.clear();
    _groupBodies.clear();
    // The slides belong to the sidebar, not to the menu, so deleting the menu would not end them.
    // Stopping one also deletes it, as it was started with DeleteWhenStopped.
    for (const QPointer<QVariantAnimation>& slide : std::as_const(_groupAnimations)) {
        if (slide)
            slide->stop();
    }
    _groupAnimations.clear();
    if (_menu)
        _menu->deleteLater();
    _menu = new QWidget();
    _menu->setObjectName(QStringLiteral("sidebarMenuBody"));
    auto* column = new QVBoxLayout(_menu);
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(2);

    // Clicks report a copy of the row's key, while moveRequested passes the row itself, which
    // _moveFocus takes as its starting point. Rows must be appended to _items in the order they
    // are laid out, each header directly before its links, because _moveFocus reads the menu order
    // from it.
    const auto addLink = [this](QVBoxLayout* into, SidebarItem::Kind kind, const NavRoute& link,
                                QWidget* owner) {
        auto* entry = new SidebarItem(kind, link.key, link.title, link.icon, owner);
        connect(entry, &SidebarItem::clicked, this,
                [this, route = entry->key()] { Q_EMIT routeChosen(route); });
        connect(entry, &SidebarItem::moveRequested, this, [this, entry](int key) { _moveFocus(entry, key); });
        into->addWidget(entry);
        _items.append(entry);
    };

    if (_studentMenu) {
        for (const NavRoute* link : Navigation::studentLinks())
            addLink(column, SidebarItem::Kind::Link, *link, _menu);
    } else {
        addLink(column, SidebarItem::Kind::Link, Navigation::dashboardLink(), _menu);
        for (const NavGroup& group : Navigation::staffGroups()) {
            auto* header =
                new SidebarItem(SidebarItem::Kind::Header, group.key, group.label, group.icon, _menu);
            connect(header, &SidebarItem::clicked, this, [this, key = header->key()] { toggleGroup(key); });
            connect(header, &SidebarItem::moveRequested, this,
                    [this, header](int key) { _moveFocus(header, key); });
            column->addWidget(header);
            _items.append(header);
            auto* clip = new GroupClip(_menu);
            clip->setObjectName(QStringLiteral("groupBody_") + header->key());
            // Hidden explicitly, so showing the menu later does not reveal every group;
            // _showGroupBody shows the open one.
            clip->hide();
            auto* bodyColumn = new QVBoxLayout(clip->body());
            bodyColumn->setContentsMargins(30, 2, 0, 4);
            bodyColumn->setSpacing(1);
            for (const NavRoute* link : Navigation::groupLinks(group.key))
                addLink(bodyColumn, SidebarItem::Kind::GroupLink, *link, clip->body());
            column->addWidget(clip);
            _groupBodies.insert(header->key(), clip);
        }
    }
    column->addStretch(1);
    // setWidget deletes the menu it held before and puts the new one inside the sidebar. It has to
    // come before _refreshMarks, because _showGroupBody asks whether a body is visible relative to
    // the sidebar.
    _scroll->setWidget(_menu);
    _refreshMarks();
}

// Repeating this without a change leaves the group bodies alone, because _showGroupBody returns
// when a body is already as asked. Only links inside groups go through the aliases of
// isLinkMarked; top-level links need the exact route.
void AppSidebar::_refreshMarks() {
    for (SidebarItem* entry : _items) {
        if (entry->kind() == SidebarItem::Kind::Header) {
            entry->setMarked(isGroupMarked(entry->key(), _currentRoute));
            entry->setExpanded(isGroupExpanded(entry->key()));
        } else if (entry->kind() == SidebarItem::Kind::GroupLink) {
            entry->setMarked(isLinkMarked(entry->key(), _currentRoute));
        } else {
            entry->setMarked(entry->key() == _currentRoute);
        }
    }
    for (auto it = _groupBodies.cbegin(); it != _groupBodies.cend(); ++it)
        _showGroupBody(it.key(), it.value(), isGroupExpanded(it.key()));
}

void AppSidebar::_moveFocus(SidebarItem* from, int key) {
    // The rows shown, in menu order: a group's links only while the group is open (not while it
    // slides shut).
    QList<SidebarItem*> shown;
    // Each header comes before its links in _items, so the open state of the last header passed
    // applies to the links after it.
    bool groupOpen = false;
    for (SidebarItem* entry : std::as_const(_items)) {
        if (entry->kind() == SidebarItem::Kind::Header)
            groupOpen = isGroupExpanded(entry->key());
        if (entry->kind() == SidebarItem::Kind::GroupLink && !groupOpen)
            continue;
        shown.append(entry);
    }
    // `from` can be absent: a link in a group sliding shut may still have the keyboard but is no
    // longer counted as shown. The key then does nothing.
    const qsizetype at = shown.indexOf(from);
    if (shown.isEmpty() || at < 0)
        return;
    SidebarItem* to = nullptr;
    // Example: the rows are a link (0), an open header (1), its links (2, 3) and a closed header
    // (4). Down from 3 gives 4, and Left from 3 passes 2 and stops at 1. Up from 0 or Down from 4
    // leaves `to` null, so the focus does not wrap around.
    switch (key) {
    case Qt::Key_Up:
        to = at > 0 ? shown.at(at - 1) : nullptr;
        break;
    case Qt::Key_Down:
        to = at + 1 < shown.size() ? shown.at(at + 1) : nullptr;
        break;
    case Qt::Key_Home:
        to = shown.front();
        break;
    case Qt::Key_End:
        to = shown.back();
        break;
    case Qt::Key_Left:
        // From a group's link to its header.
        for (qsizetype i = at - 1; i >= 0 && !to; --i)
            if (shown.at(i)->kind() == SidebarItem::Kind::Header)
                to = shown.at(i);
        break;
    default:
        break;
    }
    if (!to)
        return;
    // TabFocusReason marks the move as made by keyboard, which lets the style draw its focus
    // frame. The row may lie outside the viewport, so it is scrolled into view.
    to->setFocus(Qt::TabFocusReason);
    _scroll->ensureWidgetVisible(to, 0, 8);
}

void AppSidebar::_showGroupBody(const QString& groupKey, QWidget* body, bool open) {
    QPointer<QVariantAnimation>& running = _groupAnimations[groupKey];
    // A body sliding shut is still visible but counts as closed, so a click in mid-slide can turn
    // it round. isVisibleTo looks at the body relative to the panel, so the test also works while
    // the panel is hidden.
    const bool closing = running && running->property("closing").toBool();
    if (open == (body->isVisibleTo(this) && !closing))
        return;
    // Stopping before the end does not emit finished, so the old slide's last step, which could
    // hide a body now being opened, does not run.
    if (running)
        running->stop();
    // Not on screen yet: no animation.
    if (!isVisible()) {
        // A slide stopped halfway leaves its height limit on the body, so the limit is lifted
        // before the end state is set.
        body->setMaximumHeight(QWIDGETSIZE_MAX);
        body->setVisible(open);
        return;
    }
    // The slide starts from the height on screen. If links 148 high are closing and have reached
    // 60, opening them again runs from 60 to 148 instead of jumping to 0 first.
    const int from = body->isVisibleTo(this) ? body->height() : 0;
    const int to = open ? body->sizeHint().height() : 0;
    if (open) {
        // The limit goes on before show(); otherwise the links could appear at full height for a
        // moment before the first step.
        body->setMaximumHeight(from);
        body->show();
    }
    auto* slide = new QVariantAnimation(this);
    slide->setProperty("closing", !open);
    slide->setDuration(220);
    slide->setEasingCurve(QEasingCurve::InOutCubic);
    slide->setStartValue(from);
    slide->setEndValue(to);
    // The body is the context object, so both connections vanish if a menu rebuild deletes it
    // while the slide exists.
    connect(slide, &QVariantAnimation::valueChanged, body,
            [body](const QVariant& value) { body->setMaximumHeight(value.toInt()); });
    // Lifts the limit, so an open group can grow with its links later, and hides a closed group so
    // that it takes no room in the menu.
    connect(slide, &QVariantAnimation::finished, body, [body, open] {
        body->setMaximumHeight(QWIDGETSIZE_MAX);
        body->setVisible(open);
    });
    // `running` refers to the map entry, so this assignment is what records the slide for the next
    // call. The QPointer turns null once the slide has deleted itself.
    running = slide;
    slide->start(QAbstractAnimation::DeleteWhenStopped);
}

void AppSidebar::_refreshUser() {
    const QString name = _context.auth.userName();
    const QString role = _context.auth.userRole();
    _initials->setText(getInitials(name));
    _userName->setText(name.isEmpty() ? QStringLiteral("Admin") : name);
    _userRole->setText(role.isEmpty() ? QStringLiteral("Staff") : role);
}

// Fonts set on a widget do not follow the application font, so they are made again here after each
// font change. The footer buttons have their pixel size written into a style sheet, so the whole
// sheet is set again.
void AppSidebar::_applyFonts() {
    QFont wordmark = AppTheme::font(18, QFont::ExtraBold);
    _wordmark->setFont(wordmark);
    _product->setFont(AppTheme::font(9.5));
    _powered->setFont(AppTheme::font(8.5));
    _initials->setFont(AppTheme::font(12.5, QFont::Bold));
    _userName->setFont(AppTheme::font(13, QFont::DemiBold));
    _userRole->setFont(AppTheme::font(10.5, QFont::DemiBold));
    for (QWidget* button : _footerButtons) {
        button->setStyleSheet(
            AppTheme::css(
                QStringLiteral(
                    "QPushButton { background: transparent; color: @slate300; border: 1px solid @slate700; "
                    "border-radius: 6px; padding: 6px 6px; font-size: %1px; font-weight: 500; }"
                    "QPushButton:hover { background: @whiteHover; }"))
                .arg(AppTheme::scaledPx(11)));
    }
}

void AppSidebar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(AppColors::slate900));
}

bool AppSidebar::event(QEvent* event) {
    if (event->type() == QEvent::ApplicationFontChange)
        _applyFonts();
    return QWidget::event(event);
}

void AppSidebar::_showProfile() {
    auto* content = new QWidget();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    const QString schoolName = _context.auth.schoolName();
    // The order of these rows fixes the object names: the first value is profileValue0 and the
    // last profileValue3, so a row inserted in between renames those after it.
    const QList<QPair<QString, QString>> rows{
        {QStringLiteral("Full Name"), _context.auth.userName()},
        {QStringLiteral("Role"), _context.auth.userRole()},
        {QStringLiteral("Email / Mobile"), _context.auth.userEmail()},
        {QStringLiteral("School / Branch"),
         schoolName.isEmpty() ? QStringLiteral("Morvesk ERP School") : schoolName},
    };
    int index = 0;
    for (const auto& [label, value] : rows) {
        auto* caption = new QLabel(label, content);
        caption->setTextFormat(Qt::PlainText);
        caption->setFont(AppTheme::font(11.5, QFont::Medium));
        caption->setStyleSheet(AppTheme::css(QStringLiteral("color: @textSecondary;")));
        auto* text = new QLabel(value, content);
        text->setObjectName(QStringLiteral("profileValue%1").arg(index++));
        text->setTextFormat(Qt::PlainText);
        text->setWordWrap(true);
        text->setFont(AppTheme::font(14, QFont::DemiBold));
        auto* pair = new QVBoxLayout();
        pair->setSpacing(2);
        pair->addWidget(caption);
        pair->addWidget(text);
        column->addLayout(pair);
    }
    AppModalDialogOptions options;
    options.context = this;
    options.title = QStringLiteral("My Profile");
    options.subtitle = _context.auth.userName();
    options.icon = QStringLiteral("person");
    options.content = content;
    options.confirmText = QStringLiteral("Close");
    options.onConfirm = [](AppModalDialog& dialog) { dialog.closeWith(); };
    AppModalDialog* dialog = AppModalDialog::show(options);
    if (dialog)
        dialog->setObjectName(QStringLiteral("profileDialog"));
}

void AppSidebar::_showPassword() {
    auto* content = new QWidget();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    for (const QString& label : {QStringLiteral("Current Password"), QStringLiteral("New Password"),
                                 QStringLiteral("Confirm New Password")}) {
        auto* caption = new QLabel(label, content);
        caption->setTextFormat(Qt::PlainText);
        caption->setFont(AppTheme::font(12.5, QFont::Medium));
        auto* field = new QLineEdit(content);
        field->setEchoMode(QLineEdit::Password);
        column->addWidget(caption);
        column->addWidget(field);
    }
    AppModalDialogOptions options;
    options.context = this;
    options.title = QStringLiteral("Change Password");
    options.subtitle = QStringLiteral("Update your account security password");
    options.icon = QStringLiteral("key");
    options.content = content;
    options.confirmText = QStringLiteral("Save Changes");
    // The server offers no operation for changing a password: say so rather than claim a change.
    options.onConfirm = [window = QPointer<QWidget>(window())](AppModalDialog& dialog) {
        // Closed before the toast is posted: AppToast attaches itself to a visible modal dialog of
        // the window, and a toast belonging to this dialog would go away with it. The QPointer
        // covers a window deleted before the button is pressed.
        dialog.closeWith();
        if (window)
            AppToast::show(window, QStringLiteral("Changing the password is not available here."),
                           AppToast::Kind::Info);
    };
    AppModalDialog* dialog = AppModalDialog::show(options);
    if (dialog)
        dialog->setObjectName(QStringLiteral("passwordDialog"));
}

void AppSidebar::_confirmLogout() {
    AlertDialog::Options options;
    options.objectName = QStringLiteral("logoutDialog");
    options.title = QStringLiteral("Logout");
    options.text = QStringLiteral("Are you sure you want to log out from the dirido ZEZ?");
    // The handler captures the provider rather than the sidebar, so it does not need the sidebar
    // to be alive still when Logout is pressed. The provider itself has to outlive the dialog.
    AuthProvider* auth = &_context.auth;
    options.buttons = {
        {QStringLiteral("logoutCancel"), QStringLiteral("Cancel"), QStringLiteral("text"), {}},
        {QStringLiteral("logoutConfirm"), QStringLiteral("Logout"), QStringLiteral("danger"),
         [auth] { auth->logout(); }},
    };
    AlertDialog::open(this, options);
}
