#pragma once

class AppModalDialog;
class SyncService;
class QWidget;

// The signed-in user's changes that never reached the server (refused by it, dropped with a record
// it refused, unreadable on this computer): what each was, when it was made and when it was turned
// away, and why. A change stays listed until the user marks it read, one by one or all at once.
// Opened from the sync badge and the dashboard's queue card.
class UnsentChangesDialog final {
public:
    UnsentChangesDialog() = delete;

    // Opens the list over the context's window (the dialog named "unsentChanges").
    static AppModalDialog* show(QWidget* context, SyncService& sync);
    // "1 change was not sent" / "3 changes were not sent" ("Every change has been read" for none).
    static QString countText(int count);
};
