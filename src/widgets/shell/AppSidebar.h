#pragma once

#include "widgets/frame/AppContext.h"

#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QWidget>

class QLabel;
class QScrollArea;
class QToolButton;
class QVBoxLayout;
class QVariantAnimation;
class SidebarItem;

// The dark navigation panel: brand header, menu (staff groups or the student links) and the
// footer with the signed-in user, profile, password and sign-out. Choosing a link (or the brand,
// the home link) only reports its route key (`routeChosen`).
class AppSidebar final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AppSidebar)
public:
    static constexpr int panelWidth = 260;
    // Group keys in menu order.
    static const QStringList groupKeys;

    AppSidebar(const AppContext& context, QString currentRoute, QWidget* parent = nullptr);
    ~AppSidebar() override;

    QString currentRoute() const { return _currentRoute; }
    // A different route opens its group (when it has one) and moves the marks.
    void setCurrentRoute(const QString& route);

    bool isStudentMenu() const { return _studentMenu; }
    bool isGroupExpanded(const QString& groupKey) const { return _expandedGroups.value(groupKey, false); }
    // The menu's rows in display order (links inside closed groups included).
    QList<SidebarItem*> items() const { return _items; }
    SidebarItem* item(const QString& objectName) const;

    // Group of a route key by prefix; "" when none.
    static QString groupOf(const QString& route);
    // Whether a link is marked for the current route.
    static bool isLinkMarked(const QString& linkRoute, const QString& currentRoute);
    // Whether a group header is marked for the current route.
    static bool isGroupMarked(const QString& groupKey, const QString& currentRoute);
    static QString getInitials(const QString& name);

    void autoExpandActiveGroup();
    void toggleGroup(const QString& groupKey);

Q_SIGNALS:
    // A link of the navigation table was chosen.
    void routeChosen(const QString& routeKey);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    void _buildMenu();
    void _refreshMarks();
    // Opens or closes a group's links, sliding over 220 ms while the panel is shown.
    void _showGroupBody(const QString& groupKey, QWidget* body, bool open);
    // Moves the keyboard from `from` to the row the key names among the rows shown.
    void _moveFocus(SidebarItem* from, int key);
    void _refreshUser();
    void _applyFonts();
    void _showProfile();
    void _showPassword();
    void _confirmLogout();

    AppContext _context;
    QString _currentRoute;
    QMap<QString, bool> _expandedGroups;
    bool _studentMenu = false;

    QWidget* _brand = nullptr;
    QLabel* _wordmark = nullptr;
    QLabel* _product = nullptr;
    QLabel* _powered = nullptr;
    QScrollArea* _scroll = nullptr;
    QWidget* _menu = nullptr;
    QList<SidebarItem*> _items;
    QMap<QString, QWidget*> _groupBodies;
    QMap<QString, QPointer<QVariantAnimation>> _groupAnimations;
    QWidget* _avatar = nullptr;
    QLabel* _initials = nullptr;
    QLabel* _userName = nullptr;
    QLabel* _userRole = nullptr;
    QList<QWidget*> _footerButtons;
};
