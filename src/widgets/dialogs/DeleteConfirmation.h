#pragma once

#include "core/json/Json.h"
#include "core/utils/RecordOps.h"

#include <QString>

#include <QCoroTask>

#include <functional>

class AppModalDialog;
class QWidget;

// The delete confirmation of list screens: the kit's red confirmation with the texts of a record's
// deletion ("Confirm Deletion", a red "Delete Record" button). The outcome is notified over `screen`:
// label + " deleted successfully.", the refusal's message, else "Failed to delete " + label. The
// dialog's "dialogName" is "confirmDelete".
class DeleteConfirmation final {
public:
    DeleteConfirmation() = delete;

    // `confirmMessage` empty: "Are you sure you want to permanently delete <label>? This action
    // cannot be undone."
    static AppModalDialog* ask(QWidget* screen, const QString& label,
                               std::function<QCoro::Task<StoreResult>()> remove,
                               const QString& confirmMessage = {});

    // Asks, then deletes `record` through `ops.remove` at its position in `ops.list()` at the time
    // of the confirmation (found by its id); a record that has gone is reported as such.
    static AppModalDialog* askForRecord(QWidget* screen, const RecordOps& ops, const Json& record,
                                        const QString& label, const QString& confirmMessage = {});
};
