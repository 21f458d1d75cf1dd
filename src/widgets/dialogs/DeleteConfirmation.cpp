/*
 * Fills in the texts of a record deletion and leaves the dialog, the run and the notification to
 * DangerConfirmation. askForRecord() wraps the record's removal as an operation and then goes
 * through ask().
 */
#include "widgets/dialogs/DeleteConfirmation.h"

#include "widgets/dialogs/DangerConfirmation.h"

AppModalDialog* DeleteConfirmation::ask(QWidget* screen, const QString& label,
                                        std::function<QCoro::Task<StoreResult>()> remove,
                                        const QString& confirmMessage) {
    DangerConfirmation::Options options;
    options.context = screen;
    options.dialogName = QStringLiteral("confirmDelete");
    options.title = QStringLiteral("Confirm Deletion");
    options.subtitle = QStringLiteral("This will remove the record locally and synchronize with the server");
    options.icon = QStringLiteral("warning_amber");
    // A custom message replaces the whole question, including its warning that the action cannot
    // be undone.
    options.question = confirmMessage.isEmpty()
                           ? QStringLiteral("Are you sure you want to permanently delete ") + label +
                                 QStringLiteral("? This action cannot be undone.")
                           : confirmMessage;
    options.confirmText = QStringLiteral("Delete Record");
    // The label opens this sentence but ends the next one: "Invoice 12" gives "Invoice 12 deleted
    // successfully." and "Failed to delete Invoice 12".
    options.done = label + QStringLiteral(" deleted successfully.");
    options.failure = QStringLiteral("Failed to delete ") + label;
    options.operation = std::move(remove);
    return DangerConfirmation::ask(std::move(options));
}

AppModalDialog* DeleteConfirmation::askForRecord(QWidget* screen, const RecordOps& ops, const Json& record,
                                                 const QString& label, const QString& confirmMessage) {
    // The operation is built now but runs on confirmation.
    return ask(screen, label, RecordOps::onRecord(ops.list, record, ops.remove), confirmMessage);
}
