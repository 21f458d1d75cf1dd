#pragma once

#include "core/navigation/Navigation.h"
#include "widgets/frame/AppContext.h"
#include "widgets/frame/ModuleScreen.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <utility>
#include <vector>

class AppSidebar;
class AppTopBar;
class QHBoxLayout;
class QVariantAnimation;
class QVBoxLayout;

// The frame of the signed-in client: sidebar (permanent from a width of 850, else in a drawer),
// top bar and the page of the current route. It is the only place where the route changes: a
// sidebar link, a screen's request for another screen (`ModuleScreen::routeRequested`) and a page
// chosen inside a screen (a pill or a link) that has a route of its own all go through the
// navigation table, whose title the top bar shows.
class MainLayoutScreen final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MainLayoutScreen)
public:
    static constexpr int wideFromWidth = 850;
    // How many screens stay built: the one shown and those shown just before it, hidden, so that
    // going back to one of them finds it as it was left. Showing another deletes the one shown
    // longest ago beyond these; it is built afresh when next opened.
    static constexpr int keptScreens = 3;

    explicit MainLayoutScreen(const AppContext& context, QWidget* parent = nullptr);
    ~MainLayoutScreen() override;

    // Shows the route of the navigation table named `routeKey` with the table's title; false, and
    // nothing changes, for a key the table does not name.
    bool openRoute(const QString& routeKey);
    // Sets the route and title and shows the page; closes the drawer when it is open. A route of
    // another screen is taken once a shown screen that guards unsaved work agreed (LeaveGuard).
    void onRouteSelected(const QString& routeKey, const QString& title);

    QString currentRoute() const { return _currentRoute; }
    QString currentTitle() const { return _currentTitle; }
    // The page shown, its screen and the class name of that screen.
    ModuleScreen* currentPage() const { return _page; }
    ScreenId currentScreen() const { return _pageScreen; }
    QString currentScreenName() const { return Navigation::screenName(_pageScreen); }

    bool isWide() const { return _wide; }
    AppTopBar* topBar() const { return _topBar; }
    // The permanent sidebar (wide layout) or the drawer's sidebar while the drawer is open.
    AppSidebar* sidebar() const;
    // Whether the drawer is open or opening; false as soon as it starts to close.
    bool isDrawerOpen() const { return _drawerOpen; }
    // How far the drawer is slid in: 0 gone, 1 fully open.
    double drawerPosition() const { return _drawerPosition; }
    // Slides the drawer in or out; the state above changes at once, the slide follows.
    void openDrawer();
    void closeDrawer();

Q_SIGNALS:
    // The drawer's slide has ended, fully open or fully closed (and removed).
    void drawerSettled(bool open);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void _showRoute(const QString& routeKey, const QString& title);
    void _resolveScreen();
    // A page chosen inside the shown screen becomes the route: its key, title and sidebar link.
    void _followPage(const QString& subpage);
    ModuleScreen* _createScreen(const NavRoute& route);
    // The kept screen of `screen`; null when none is kept.
    ModuleScreen* _keptScreen(ScreenId screen) const;
    // Notes `page` as the screen shown last and lets the screens beyond `keptScreens` go.
    void _keepRecent(ScreenId screen, ModuleScreen* page);
    // Lets the kept screen of `screen` go: hidden and out of the layout at once, deleted after the
    // next frame.
    void _dropScreen(ScreenId screen);
    // Right after start-up a page is not built over big lists it reads that are still being read
    // from the cache file (that would hold the window while they are decoded): a busy ring shows
    // meanwhile, and the page is built once they are ready. False when nothing is to be waited for.
    bool _awaitCachedLists();
    // The big lists still being read from the cache file that the route's page reads.
    static QStringList _listsBeingRead(const QString& routeKey);
    void _applyWidth();
    void _slideDrawer(double to);
    void _setDrawerPosition(double position);
    void _settleDrawer();
    void _discardDrawer();
    AppSidebar* _newSidebar(QWidget* parent);

    AppContext _context;
    QString _currentRoute = QStringLiteral("dashboard");
    QString _currentTitle = QStringLiteral("Dashboard");
    bool _wide = true;
    bool _firstFramePainted = false;

    QHBoxLayout* _row = nullptr;
    QVBoxLayout* _content = nullptr;
    AppSidebar* _sidebar = nullptr;
    AppTopBar* _topBar = nullptr;
    QPointer<ModuleScreen> _page;
    QWidget* _loading = nullptr;
    // The screens kept built, the one shown last first; all but the shown one are hidden.
    std::vector<std::pair<ScreenId, QPointer<ModuleScreen>>> _screens;
    ScreenId _pageScreen = ScreenId::dashboard;
    QPointer<QWidget> _drawer;
    QPointer<AppSidebar> _drawerSidebar;
    QPointer<QVariantAnimation> _drawerSlide;
    bool _drawerOpen = false;
    double _drawerPosition = 0.0;
};
