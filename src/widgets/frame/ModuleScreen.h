#pragma once

#include <QString>
#include <QWidget>

#include <functional>

// Changes the main layout's page: a route key and the page title.
using RouteCallback = std::function<void(const QString& routeKey, const QString& title)>;
// A callback without arguments (fixed route pairs, menu button).
using VoidCallback = std::function<void()>;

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

Q_SIGNALS:
    // The user chose another page inside the screen (a pill or a link); the main layout follows
    // with the route of that page when it has one.
    void pageChosen(const QString& subpage);
    // The screen hands a key to the main layout as a route (another screen's route).
    void routeRequested(const QString& routeKey);
};
