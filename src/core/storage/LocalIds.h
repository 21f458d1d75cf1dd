#pragma once

#include "core/json/Json.h"

#include <QString>
#include <QStringList>

// The "loc_<number>" ids of records made on this computer whose creation has not been answered yet,
// as they appear in a change: a segment of its path, a text value anywhere in its body, or a part of
// such a text made from the id (an identifier such as "ADM-loc_17").
class LocalIds final {
public:
    LocalIds() = delete;

    static bool isLocalId(const QString& text);
    // The same for a record's id value: only a text can be one.
    static bool isLocalId(const Json& id);
    // Every local id the change names, each once, in the order met (path first).
    static QStringList named(const QString& endpoint, const Json& payload);
    // Puts `serverId` where the change names `localId`: in the path as its (encoded) text, in the
    // body as the value the server typed (as its text inside a longer text). True when something
    // changed.
    static bool replace(QString& endpoint, Json& payload, const QString& localId, const Json& serverId);
    // The id a creation's answer gives the new record (the answer's "data" record first); null when
    // it gives none, or one that cannot address a record (ApiConstants::isSegmentId).
    static Json answeredId(const Json& answer);
};
