#pragma once

#include <QString>
#include <QWidget>

// What the main layout needs of every page it shows. When the route moves to another sub-page
// of the screen already shown, the layout keeps that screen and hands it the new sub-page.
class ModuleScreen : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ModuleScreen)
public:
    explicit ModuleScreen(QWidget* parent = nullptr)
        : QWidget(parent) {}
    ~ModuleScreen() override = default;

    // The sub-page the main layout asks for; screens without sub-pages ignore it.
    virtual void setSubpage(const QString& subpage) { Q_UNUSED(subpage); }
    // The page shown now ("" for screens without sub-pages).
    virtual QString subpage() const { return {}; }

    // Goes to another screen: asks the main layout for the route of the navigation table named
    // `routeKey`, which it shows with the table's title. A key the table does not name is refused.
    void requestRoute(const QString& routeKey) { Q_EMIT routeRequested(routeKey); }

Q_SIGNALS:
    // The user chose another page inside the screen (a pill or a link); the main layout follows
    // with the route of that page when it has one.
    void pageChosen(const QString& subpage);
    // A route key of the navigation table for the main layout to show (`requestRoute`).
    void routeRequested(const QString& routeKey);
};
