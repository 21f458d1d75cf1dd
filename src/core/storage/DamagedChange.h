#pragma once

#include "core/json/Json.h"

#include <QString>

#include <string>

// What can still be read of a queued change whose frame in "sync_queue_box" was damaged, and the
// words that tell the user it was dropped.
class DamagedChange final {
public:
    DamagedChange() = delete;

    // The change's members as far as they can be read from the damaged frame's bytes: the whole
    // entry when its value still decodes, else those of "description", "endpoint", "method",
    // "created_at", "user_id" and "school_id" whose text is whole. An empty object when none is.
    static Json salvage(const std::string& frameBytes);
    // What the change was, for the user: its description, else the part of the school it changed.
    static QString what(const Json& salvaged);
    // "A queued change could not be read and was dropped: Admitted student: Asha (made 17 Dec
    // 2026, 09:30 AM)."
    static QString notice(const Json& salvaged);
    // Why the change was not sent, as its unsent record tells it.
    static const QString reason;
};
