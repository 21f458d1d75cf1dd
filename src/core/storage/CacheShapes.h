#pragma once

#include "core/json/DataShape.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace CacheKeys {

// The form of the value each cached key holds, as the stores read it: the keys of CacheKeys, and the
// views kept per record or filter by their prefix (a view of the logs kept per filter,
// "communication_logs_<query>", holds what the logs hold); none for a key the client does not cache.
// An answer of another form never replaces the cached value.
std::optional<DataShape> shapeOf(const QString& key);
// Every key of the table, sorted.
QStringList shapedKeys();
// The prefixes of the views kept per record or filter.
QStringList shapedPrefixes();
// A fetched value as `key` holds it (DataShape::settle): an empty list for an object key is the
// empty object; checked with shapeOf(key) afterwards.
void settleShape(const QString& key, Json& value);

} // namespace CacheKeys
