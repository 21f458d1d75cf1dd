#pragma once

#include "app/AppContext.h"
#include "app/ModuleScreen.h"

#include <QPointer>
#include <QString>
#include <QWidget>

class AppSidebar;
class AppTopBar;
class QHBoxLayout;
class QVBoxLayout;

// The frame of the signed-in client: sidebar (permanent from a width of 850, else in a drawer),
// top bar and the page of the current route. It is the only place where the route changes.
class MainLayoutScreen final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MainLayoutScreen)
public:
    static constexpr int wideFromWidth = 850;

    // The screen a route key opens and the sub-page it opens with.
    struct Route {
        QString screen; // class name, e.g. "ExamsScreen"; "DashboardScreen" for unknown keys
        QString subpage;
    };
    static Route resolveRoute(const QString& routeKey);

    explicit MainLayoutScreen(const AppContext& context, QWidget* parent = nullptr);
    ~MainLayoutScreen() override;

    // Sets the route and title and shows the page; closes the drawer when it is open.
    void _onRouteSelected(const QString& routeKey, const QString& title);

    QString currentRoute() const { return _currentRoute; }
    QString currentTitle() const { return _currentTitle; }
    // The page shown and the name of its screen class.
    ModuleScreen* currentPage() const { return _page; }
    QString currentScreenName() const { return _pageScreen; }

    bool isWide() const { return _wide; }
    AppTopBar* topBar() const { return _topBar; }
    // The permanent sidebar (wide layout) or the drawer's sidebar while the drawer is open.
    AppSidebar* sidebar() const;
    bool isDrawerOpen() const { return _drawer != nullptr; }
    void openDrawer();
    void closeDrawer();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void _resolveScreen();
    ModuleScreen* _createScreen(const Route& route);
    void _applyWidth();
    RouteCallback _routeCallback();
    VoidCallback _fixedRoute(const QString& routeKey, const QString& title);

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
    QString _pageScreen;
    QPointer<QWidget> _drawer;
    QPointer<AppSidebar> _drawerSidebar;
};
