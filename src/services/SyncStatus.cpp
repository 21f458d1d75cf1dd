/*
 * Gives each sync state a fixed dotted key, and a null string for a value outside the enum's four.
 */
#include "services/SyncStatus.h"

QString syncStatusText(SyncStatus status) {
    switch (status) {
    case SyncStatus::onlineSynced:
        return QStringLiteral("SyncStatus.onlineSynced");
    case SyncStatus::syncing:
        return QStringLiteral("SyncStatus.syncing");
    case SyncStatus::offlineMode:
        return QStringLiteral("SyncStatus.offlineMode");
    case SyncStatus::syncError:
        return QStringLiteral("SyncStatus.syncError");
    }
    return {};
}
