#pragma once

#include "core/json/Json.h"

#include <QString>
#include <QtGlobal>

#include <optional>

// The server id that an edit or delete of a finance record (entry, category, account) names.
// A record has one only when its "id" is a positive whole number (or a text holding one) and it
// is not marked as still waiting for the server; otherwise nothing may be sent for it.
class FinanceRecordId final {
public:
    FinanceRecordId() = delete;

    static std::optional<qint64> serverId(const Json& record);
    // True for a record made on this client whose creation the server has not confirmed.
    static bool isPending(const Json& record);
    // Why a record cannot be changed; empty when it can.
    static QString refusal(const Json& record);

    static QString noIdText() {
        return QStringLiteral("This record has no server id, so the change cannot be sent to the server.");
    }
    static QString pendingText() {
        return QStringLiteral("This record has not reached the server yet. Try again after the next sync.");
    }
};
