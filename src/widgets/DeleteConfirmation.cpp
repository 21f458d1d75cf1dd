/*
 * Asks before a record is deleted, then runs the removal as a coroutine and reports its outcome as
 * a toast on the screen that asked. Confirming closes the dialog first, so the removal runs
 * without it and the toast is the only feedback. The screen is held through QPointer throughout,
 * since it can be destroyed while the dialog is open or the removal is pending.
 */
#include "widgets/DeleteConfirmation.h"

#include "theme/AppTheme.h"
#include "widgets/AppModalDialog.h"
#include "widgets/AppToast.h"
#include "widgets/RecordFormDialog.h"

#include <QLabel>
#include <QPointer>

namespace {

// Parameters are taken by value because the coroutine frame must own them across the suspension; a
// reference could dangle once the caller has returned.
QCoro::Task<void> runReported(QPointer<QWidget> screen, std::function<QCoro::Task<StoreResult>()> op,
                              QString success, QString failure) {
    const StoreResult result = co_await op();
    // A screen that was closed or hidden during the wait gets no toast, whether the removal
    // succeeded or failed.
    if (!screen || !screen->isVisible())
        co_return;
    if (result.ok()) {
        AppToast::show(screen, success, AppToast::Kind::Info);
        co_return;
    }
    AppToast::show(screen, result.message.isEmpty() ? failure : result.message, AppToast::Kind::Error);
}

} // namespace

void DeleteConfirmation::runAndReport(QWidget* screen, std::function<QCoro::Task<StoreResult>()> op,
                                      QString success, QString failure) {
    QPointer<QWidget> target(screen);
    QCoro::connect(runReported(target, std::move(op), std::move(success), std::move(failure)), screen, [] {});
}

AppModalDialog* DeleteConfirmation::ask(QWidget* screen, const QString& label,
                                        std::function<QCoro::Task<StoreResult>()> remove,
                                        const QString& confirmMessage) {
    auto* body =
        new QLabel(confirmMessage.isEmpty() ? QStringLiteral("Are you sure you want to permanently delete ") +
                                                  label + QStringLiteral("? This action cannot be undone.")
                                            : confirmMessage);
    body->setObjectName(QStringLiteral("confirmDeleteMessage"));
    // The label can hold record text, so characters such as <b> must appear literally instead of
    // being read as markup.
    body->setTextFormat(Qt::PlainText);
    body->setWordWrap(true);
    AppModalDialogOptions options;
    options.context = screen;
    options.title = QStringLiteral("Confirm Deletion");
    options.subtitle = QStringLiteral("This will remove the record locally and synchronize with the server");
    options.icon = QStringLiteral("warning_amber");
    options.content = body;
    options.confirmText = QStringLiteral("Delete Record");
    options.confirmColor = QColor(AppColors::danger);
    QPointer<QWidget> target(screen);
    options.onConfirm = [target, label, remove](AppModalDialog& dialog) {
        dialog.closeWith();
        // If the screen is gone by now, the removal is not started at all.
        if (target)
            runAndReport(target, remove, label + QStringLiteral(" deleted successfully."),
                         QStringLiteral("Failed to delete ") + label);
    };
    AppModalDialog* dialog = AppModalDialog::show(options);
    dialog->setProperty(RecordFormDialog::nameProperty, QStringLiteral("confirmDelete"));
    return dialog;
}

AppModalDialog* DeleteConfirmation::askForRecord(QWidget* screen, const RecordOps& ops, const Json& record,
                                                 const QString& label, const QString& confirmMessage) {
    return ask(screen, label, RecordOps::onRecord(ops.list, record, ops.remove), confirmMessage);
}
