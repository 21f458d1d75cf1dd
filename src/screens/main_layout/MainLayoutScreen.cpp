#include "screens/main_layout/MainLayoutScreen.h"

#include "core/json/TreeRelease.h"
#include "core/navigation/RouteCacheKeys.h"
#include "core/storage/LocalStorage.h"
#include "core/utils/BackgroundPool.h"
#include "providers/AuthProvider.h"
#include "screens/academics/AcademicsScreen.h"
#include "screens/attendance/AttendanceScreen.h"
#include "screens/communication/CommunicationScreen.h"
#include "screens/dashboard/DashboardScreen.h"
#include "screens/exams/ExamsScreen.h"
#include "screens/fees/FeesScreen.h"
#include "screens/library/LibraryScreen.h"
#include "screens/portal/StudentPortalScreen.h"
#include "screens/reports/ReportsScreen.h"
#include "screens/staff/StaffScreen.h"
#include "screens/students/StudentsScreen.h"
#include "screens/system/SystemScreen.h"
#include "services/SyncService.h"
#include "theme/AppTheme.h"
#include "widgets/frame/LeaveGuard.h"
#include "widgets/page/PageParts.h"
#include "widgets/page/ProgressRing.h"
#include "widgets/shell/AppSidebar.h"
#include "widgets/shell/AppTopBar.h"

#include <QHBoxLayout>
#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>
#include <functional>

namespace {

constexpr int drawerSlideMs = 250;

// The narrow layout's drawer: a dimmed scrim over the window with the sidebar at the left.
// A press on the scrim closes it. The scrim fades with the slide.
class Drawer final : public QWidget {
public:
    Drawer(std::function<void()> onDismiss, QWidget* parent)
        : QWidget(parent)
        , _onDismiss(std::move(onDismiss)) {
        setObjectName(QStringLiteral("sidebarDrawer"));
    }

    void setShade(double shade) {
        _shade = shade;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        QColor scrim = QColor::fromRgba(AppColors::scrim);
        scrim.setAlpha(qRound(scrim.alpha() * qBound(0.0, _shade, 1.0)));
        p.fillRect(rect(), scrim);
    }
    void mousePressEvent(QMouseEvent* event) override {
        if (event->position().x() > AppSidebar::panelWidth && _onDismiss) {
            _onDismiss();
            return;
        }
        QWidget::mousePressEvent(event);
    }

private:
    std::function<void()> _onDismiss;
    double _shade = 0.0;
};

bool isStudentRoute(const QString& routeKey) {
    const NavRoute* route = Navigation::find(routeKey);
    return route && route->screen == ScreenId::studentPortal;
}

} // namespace

MainLayoutScreen::MainLayoutScreen(const AppContext& context, QWidget* parent)
    : QWidget(parent)
    , _context(context) {
    setObjectName(QStringLiteral("MainLayoutScreen"));
    // The small cached lists and settings pages read as they are built are made ready behind the
    // first frame, so that the page first opened does not decode them on the UI thread.
    LocalStorage::readCachedValuesBelow(SyncService::bigCachedValueBytes);
    // The first image read from a file (a drop-down's arrow, a clearable field's button) loads every
    // image plugin: done on a background thread, not in the first page painted with one.
    startInBackground([] { QImageReader::supportedImageFormats(); });
    if (_context.auth.isStudent())
        _currentRoute = QStringLiteral("student_dashboard");

    _row = new QHBoxLayout(this);
    _row->setContentsMargins(0, 0, 0, 0);
    _row->setSpacing(0);
    _content = new QVBoxLayout();
    _content->setContentsMargins(0, 0, 0, 0);
    _content->setSpacing(0);
    _row->addLayout(_content, 1);

    _topBar = new AppTopBar(
        _context, _currentTitle, [this] { openDrawer(); }, false, this);
    _content->addWidget(_topBar);

    if (parent && parent->width() > 0)
        _wide = parent->width() >= wideFromWidth;
    if (_wide) {
        _sidebar = _newSidebar(this);
        _row->insertWidget(0, _sidebar);
    }
    _topBar->setShowMenuButton(!_wide);
    _resolveScreen();
}

MainLayoutScreen::~MainLayoutScreen() = default;

AppSidebar* MainLayoutScreen::_newSidebar(QWidget* parent) {
    auto* sidebar = new AppSidebar(_context, _currentRoute, parent);
    connect(sidebar, &AppSidebar::routeChosen, this, &MainLayoutScreen::openRoute);
    return sidebar;
}

AppSidebar* MainLayoutScreen::sidebar() const {
    if (_sidebar)
        return _sidebar;
    return _drawerOpen ? _drawerSidebar.data() : nullptr;
}

bool MainLayoutScreen::openRoute(const QString& routeKey) {
    const NavRoute* route = Navigation::find(routeKey);
    if (!route) {
        qWarning("No route \"%s\" in the navigation table", qPrintable(routeKey));
        return false;
    }
    onRouteSelected(route->key, Navigation::title(route->key));
    return true;
}

void MainLayoutScreen::onRouteSelected(const QString& routeKey, const QString& title) {
    // Opening a screen (by a click, a key or a link) is the user acting.
    noteUserActivity();
    QString key = routeKey;
    QString shownTitle = title;
    // A student reaches only the student routes.
    if (_context.auth.isStudent() && !isStudentRoute(key)) {
        key = QStringLiteral("student_dashboard");
        shownTitle = Navigation::title(key);
    }
    // A screen that holds unsaved work is left only once the user agreed.
    auto* guard = dynamic_cast<LeaveGuard*>(_page.data());
    if (guard && Navigation::resolve(key).screen != _pageScreen) {
        QPointer<MainLayoutScreen> self(this);
        guard->confirmLeave([self, key, shownTitle] {
            if (self)
                self->_showRoute(key, shownTitle);
        });
        return;
    }
    _showRoute(key, shownTitle);
}

void MainLayoutScreen::_showRoute(const QString& key, const QString& shownTitle) {
    _currentRoute = key;
    _currentTitle = shownTitle;
    _topBar->setTitle(_currentTitle);
    if (_sidebar)
        _sidebar->setCurrentRoute(_currentRoute);
    _resolveScreen();
    if (_drawerOpen) {
        // The drawer's sidebar shows the new route while it slides out.
        if (_drawerSidebar)
            _drawerSidebar->setCurrentRoute(_currentRoute);
        closeDrawer();
    }
}

void MainLayoutScreen::_resolveScreen() {
    const NavRoute& route = Navigation::resolve(_currentRoute);
    if (_page && route.screen == _pageScreen) {
        // Another page of the shown screen waits, like a screen, for the big lists it reads (a page
        // its screen shows already, chosen by a pill, is built).
        if (_page->subpage() != route.subpage && !_listsBeingRead(_currentRoute).isEmpty()) {
            _page->hide();
            _page = nullptr;
            _awaitCachedLists();
            return;
        }
        _page->setSubpage(route.subpage);
        return;
    }
    if (_page) {
        _page->hide();
        // A screen left with unsaved work dropped goes, so that it opens afresh. Every other screen
        // is kept, hidden, with its pages, while it is among the last shown.
        if (const auto* guard = dynamic_cast<LeaveGuard*>(_page.data()); guard && guard->holdsUnsavedWork())
            _dropScreen(_pageScreen);
    }
    _pageScreen = route.screen;
    if (_awaitCachedLists())
        return;
    if (_loading)
        _loading->hide();
    if (ModuleScreen* kept = _keptScreen(route.screen)) {
        _page = kept;
        _page->setSubpage(route.subpage);
        _page->show();
    } else {
        _page = _createScreen(route);
        QPointer<ModuleScreen> page = _page;
        connect(_page, &ModuleScreen::pageChosen, this, [this, page](const QString& subpage) {
            if (page && page == _page)
                _followPage(subpage);
        });
        connect(_page, &ModuleScreen::routeRequested, this, [this, page](const QString& routeKey) {
            if (page && page == _page)
                openRoute(routeKey);
        });
        _content->addWidget(_page, 1);
        _page->show();
    }
    _keepRecent(route.screen, _page);
}

ModuleScreen* MainLayoutScreen::_keptScreen(ScreenId screen) const {
    for (const auto& [id, page] : _screens)
        if (id == screen)
            return page.data();
    return nullptr;
}

void MainLayoutScreen::_keepRecent(ScreenId screen, ModuleScreen* page) {
    std::erase_if(_screens, [screen](const auto& kept) { return kept.first == screen || !kept.second; });
    _screens.emplace(_screens.begin(), screen, page);
    while (_screens.size() > static_cast<std::size_t>(keptScreens))
        _dropScreen(_screens.back().first);
}

void MainLayoutScreen::_dropScreen(ScreenId screen) {
    const auto kept =
        std::ranges::find_if(_screens, [screen](const auto& held) { return held.first == screen; });
    if (kept == _screens.end())
        return;
    const QPointer<ModuleScreen> page = kept->second;
    _screens.erase(kept);
    if (!page)
        return;
    // Its coroutines guard themselves and its changes are the store's: what it awaits goes on.
    // Deleting a screen holds the window for a while (some 25 ms for the biggest): done after the
    // next screen's first frame rather than inside its opening.
    page->hide();
    _content->removeWidget(page);
    PageParts::afterNextFrame(this, [page] {
        if (page)
            page->deleteLater();
    });
    // Its widgets leave holes all over the heap: handed back to the system once the user pauses.
    returnFreedMemory();
}

QStringList MainLayoutScreen::_listsBeingRead(const QString& routeKey) {
    // The dashboard asks for its lists itself, after its first frame.
    if (Navigation::resolve(routeKey).screen == ScreenId::dashboard)
        return {};
    QStringList keys = SyncService::cachedListsBeingRead();
    if (keys.isEmpty())
        return keys;
    // A route whose page reads none of them is built at once.
    if (const std::optional<QStringList> reads = RouteCacheKeys::of(routeKey))
        keys.removeIf([&](const QString& key) { return !reads->contains(key); });
    return keys;
}

bool MainLayoutScreen::_awaitCachedLists() {
    const QStringList keys = _listsBeingRead(_currentRoute);
    if (keys.isEmpty())
        return false;
    _page = nullptr;
    if (!_loading) {
        _loading = new QWidget(this);
        _loading->setObjectName(QStringLiteral("cacheLoading"));
        auto* layout = new QVBoxLayout(_loading);
        layout->addWidget(new ProgressRing(32, 3, QColor(AppColors::indigo600), _loading), 0,
                          Qt::AlignCenter);
        _content->addWidget(_loading, 1);
    }
    _loading->show();
    auto left = std::make_shared<qsizetype>(keys.size());
    const auto oneReady = [this, left] {
        // The route shown then is built (or shown, when it was built meanwhile); it may wait again
        // for lists of its own when the route changed meanwhile.
        if (--*left == 0 && !_page)
            _resolveScreen();
    };
    for (const QString& key : keys)
        if (SyncService::cachedReadyOrLater(key, _loading, oneReady))
            oneReady();
    return true;
}

void MainLayoutScreen::_followPage(const QString& subpage) {
    // The route shown already names this page (an alias included): it keeps its key and title.
    const NavRoute& shown = Navigation::resolve(_currentRoute);
    if (shown.screen == _pageScreen && shown.subpage == subpage)
        return;
    if (const NavRoute* route = Navigation::pageRoute(_pageScreen, subpage))
        openRoute(route->key);
}

ModuleScreen* MainLayoutScreen::_createScreen(const NavRoute& route) {
    const QString& sub = route.subpage;
    switch (route.screen) {
    case ScreenId::dashboard:
        break;
    case ScreenId::academics:
        return new AcademicsScreen(_context, sub, this);
    case ScreenId::exams:
        return new ExamsScreen(_context, sub, this);
    case ScreenId::attendance:
        return new AttendanceScreen(_context, sub, this);
    case ScreenId::students:
        return new StudentsScreen(_context, sub, this);
    case ScreenId::staff:
        return new StaffScreen(_context, sub, this);
    case ScreenId::fees:
        return new FeesScreen(_context, sub, this);
    case ScreenId::library:
        return new LibraryScreen(_context, sub, this);
    case ScreenId::communication:
        return new CommunicationScreen(_context, sub, this);
    case ScreenId::system:
        return new SystemScreen(_context, sub, this);
    case ScreenId::reports:
        return new ReportsScreen(_context, sub, this);
    case ScreenId::studentPortal:
        return new StudentPortalScreen(_context, sub, this);
    }
    return new DashboardScreen(_context, this);
}

void MainLayoutScreen::openDrawer() {
    if (_wide || _drawerOpen)
        return;
    // Every opening starts afresh: a drawer still sliding out goes at once.
    _discardDrawer();
    auto* drawer = new Drawer([this] { closeDrawer(); }, this);
    drawer->setGeometry(rect());
    _drawerSidebar = _newSidebar(drawer);
    _drawer = drawer;
    _drawerOpen = true;
    _setDrawerPosition(0.0);
    drawer->show();
    drawer->raise();
    _slideDrawer(1.0);
}

void MainLayoutScreen::closeDrawer() {
    if (!_drawerOpen)
        return;
    _drawerOpen = false;
    // While it slides out, presses reach the page beneath.
    if (_drawer)
        _drawer->setAttribute(Qt::WA_TransparentForMouseEvents);
    _slideDrawer(0.0);
}

void MainLayoutScreen::_slideDrawer(double to) {
    if (_drawerSlide)
        _drawerSlide->stop();
    const double from = _drawerPosition;
    if (!isVisible() || qFuzzyCompare(1.0 + from, 1.0 + to)) {
        _setDrawerPosition(to);
        _settleDrawer();
        return;
    }
    auto* slide = new QVariantAnimation(this);
    slide->setDuration(qMax(1, qRound(drawerSlideMs * qAbs(to - from))));
    slide->setEasingCurve(QEasingCurve::OutCubic);
    slide->setStartValue(from);
    slide->setEndValue(to);
    connect(slide, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { _setDrawerPosition(value.toDouble()); });
    connect(slide, &QVariantAnimation::finished, this, [this, to] {
        _setDrawerPosition(to);
        _settleDrawer();
    });
    _drawerSlide = slide;
    slide->start(QAbstractAnimation::DeleteWhenStopped);
}

void MainLayoutScreen::_setDrawerPosition(double position) {
    _drawerPosition = position;
    if (auto* drawer = static_cast<Drawer*>(_drawer.data()))
        drawer->setShade(position);
    if (_drawerSidebar)
        _drawerSidebar->setGeometry(qRound((position - 1.0) * AppSidebar::panelWidth), 0,
                                    AppSidebar::panelWidth, height());
}

void MainLayoutScreen::_settleDrawer() {
    if (!_drawerOpen)
        _discardDrawer();
    Q_EMIT drawerSettled(_drawerOpen);
}

void MainLayoutScreen::_discardDrawer() {
    if (_drawerSlide)
        _drawerSlide->stop();
    _drawerSlide = nullptr;
    if (_drawer) {
        _drawer->hide();
        _drawer->deleteLater();
    }
    _drawer = nullptr;
    _drawerSidebar = nullptr;
    _drawerPosition = 0.0;
}

void MainLayoutScreen::_applyWidth() {
    const bool wide = width() >= wideFromWidth;
    if (_drawer) {
        _drawer->setGeometry(rect());
        _setDrawerPosition(_drawerPosition);
    }
    if (wide == _wide)
        return;
    _wide = wide;
    if (_wide) {
        // The sidebar becomes permanent: the drawer goes at once, without sliding.
        if (_drawer) {
            _drawerOpen = false;
            _discardDrawer();
            Q_EMIT drawerSettled(false);
        }
        _sidebar = _newSidebar(this);
        _row->insertWidget(0, _sidebar);
        _sidebar->show();
    } else if (_sidebar) {
        _sidebar->hide();
        _row->removeWidget(_sidebar);
        _sidebar->deleteLater();
        _sidebar = nullptr;
    }
    _topBar->setShowMenuButton(!_wide);
    // Lay out the new arrangement now rather than on the next pass of the event loop, so the
    // sidebar and the top bar never show a frame at the old sizes.
    _row->activate();
}

void MainLayoutScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    _applyWidth();
}

void MainLayoutScreen::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(AppColors::background));
    if (_firstFramePainted)
        return;
    _firstFramePainted = true;
    // A full sync once the first frame is on screen; nothing when the layout closed meanwhile.
    QTimer::singleShot(0, this, [this] { _context.sync.syncAll(); });
}
