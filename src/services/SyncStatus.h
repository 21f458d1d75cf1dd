#pragma once

#include <QString>

// State of the sync service, in badge order (index 0 to 3).
enum class SyncStatus { onlineSynced, syncing, offlineMode, syncError };

// "SyncStatus." followed by the value's name.
QString syncStatusText(SyncStatus status);
