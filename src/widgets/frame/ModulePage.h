#pragma once

#include "widgets/frame/SubPage.h"

class SchoolDataProvider;

// A page of a module screen (`Screen`, a PillModuleScreen): it reaches its screen, the school data
// with the module's store (`store().fees()`; include that store's header where the page uses it)
// and the state the screen keeps while it lives (`state()`, for screens that keep one). The page's
// object names take the screen's prefix: <prefix>Page_<key>, <prefix>Header_<key>. It is built
// inside the screen's page column (hidden until the screen shows it).
template <typename Screen> class ModulePage : public SubPage {
public:
    ModulePage(Screen& screen, const QString& key, const QString& title, const QString& subtitle, int gap)
        : SubPage(screen.prefix(), key, title, subtitle, gap, screen.pageHost())
        , _screen(screen) {}

protected:
    Screen& screen() const { return _screen; }
    SchoolDataProvider& store() const { return _screen.store(); }
    auto& state() const { return _screen.state(); }

private:
    Screen& _screen;
};
