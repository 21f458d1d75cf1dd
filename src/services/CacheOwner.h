#pragma once

#include "core/json/Json.h"

#include <QString>
#include <QStringList>

// Whose data the cache holds: one user of one school ({"user": …, "school": …} under "cache_owner").
// When another user or school signs in, what came from the server goes. What exists only on this
// computer (the issued-certificate log, the saved certificate templates, the chosen working session,
// records made here whose creation has not been answered) is kept aside per school and is there
// again when a user of that school signs in.
class CacheOwner final {
public:
    CacheOwner() = delete;

    static QString ownerKey() { return QStringLiteral("cache_owner"); }
    // Cache keys whose values exist only on this computer.
    static QStringList localOnlyKeys();

    // Makes the user and school the owner of the cache; false when storage failed (reason in
    // LocalStorage::lastError()).
    static bool adopt(const QString& user, const QString& school);

private:
    static QString _keptKey(const QString& school);
};
