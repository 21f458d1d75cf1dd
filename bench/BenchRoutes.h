#pragma once

#include "core/navigation/Navigation.h"

#include <QStringList>

#include <vector>

namespace bench {

// The routes a user of that kind reaches from the sidebar or a screen's pills; only those `only`
// names when it names any.
inline std::vector<const NavRoute*> routesFor(bool student, const QStringList& only) {
    std::vector<const NavRoute*> routes;
    for (const NavRoute& route : Navigation::routes()) {
        if (route.kind == NavRoute::Kind::alias)
            continue;
        if (!only.isEmpty() && !only.contains(route.key))
            continue;
        if ((route.screen == ScreenId::studentPortal) == student)
            routes.push_back(&route);
    }
    return routes;
}

} // namespace bench
