#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The cached lists a route's page reads when it is first built (its screen's own reads included),
// so that right after start-up the main layout waits only for those of them still being read from
// the cache file. Widget-free.
class RouteCacheKeys final {
public:
    RouteCacheKeys() = delete;

    // The keys the page of `routeKey` (an alias: the page it opens) reads when built; nullopt for a
    // route the table does not list, whose page may read any key.
    static std::optional<QStringList> of(const QString& routeKey);
};
