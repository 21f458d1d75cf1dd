/*
 * Collects the non-empty reasons of requests left without a reply, late ones included, but signals
 * listeners only for the current generation.
 */
#include "core/network/ServerReach.h"

ServerReach& ServerReach::instance() {
    static ServerReach* reach = new ServerReach();
    return *reach;
}

void ServerReach::noteUnanswered(const QString& reason, int sentIn) {
    if (!reason.isEmpty())
        _reasons.insert(reason);
    if (sentIn == _generation)
        Q_EMIT unanswered();
}

bool ServerReach::isUnansweredReason(const QString& reason) const {
    return !reason.isEmpty() && _reasons.contains(reason);
}
