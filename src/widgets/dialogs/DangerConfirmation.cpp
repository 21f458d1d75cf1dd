/*
 * Asks a question in a red AppModalDialog and, once confirmed, runs an asynchronous operation and
 * reports its result. ask() hands the work to runWith() when the caller brings its own report,
 * else to runAndReport(). Both coroutines hold the target widget in a QPointer, as it may be
 * destroyed while the operation is awaited.
 */
#include "widgets/dialogs/DangerConfirmation.h"

#include "core/utils/DisplayText.h"
#include "theme/AppTheme.h"
#include "widgets/dialogs/AppModalDialog.h"
#include "widgets/forms/RecordFormDialog.h"
#include "widgets/shell/AppToast.h"
#include "widgets/shell/OutcomeToast.h"

#include <QLabel>

#include <memory>

namespace {

// The parameters are taken by value so that they live in the coroutine's frame; references could
// dangle after the co_await. If the screen is gone or hidden by then, the result is dropped
// silently.
QCoro::Task<void> runReported(QPointer<QWidget> screen, std::function<QCoro::Task<StoreResult>()> op,
                              QString success, QString failure) {
    const StoreResult result = co_await op();
    if (!screen || !screen->isVisible())
        co_return;
    OutcomeToast::show(screen, result, {success, {}, failure});
}

QCoro::Task<void> runWith(QPointer<QWidget> target, std::function<QCoro::Task<StoreResult>()> op,
                          std::function<void(QWidget*, const StoreResult&)> report) {
    const StoreResult result = co_await op();
    // Unlike runReported(), this asks only that the widget still exists, so a report may run for a
    // hidden one.
    if (target)
        report(target, result);
}

} // namespace

void DangerConfirmation::runAndReport(QWidget* screen, std::function<QCoro::Task<StoreResult>()> op,
                                      QString success, QString failure) {
    QPointer<QWidget> target(screen);
    QCoro::connect(runReported(target, std::move(op), std::move(success), std::move(failure)), screen, [] {});
}

AppModalDialog* DangerConfirmation::ask(Options options) {
    auto* body = new QLabel(DisplayText::message(options.question));
    body->setObjectName(options.messageName.isEmpty() ? options.dialogName + QStringLiteral("Message")
                                                      : options.messageName);
    body->setTextFormat(Qt::PlainText);
    body->setWordWrap(true);
    AppModalDialogOptions o;
    o.context = options.context;
    o.title = options.title;
    o.subtitle = options.subtitle;
    o.icon = options.icon;
    o.content = body;
    o.confirmText = options.confirmText;
    o.confirmColor = QColor(AppColors::danger);
    QPointer<QWidget> target(options.reportOn ? options.reportOn : options.context);
    // Shared, because the callback is copied along with the options and all copies must see the
    // same flag.
    auto ran = std::make_shared<bool>(false);
    o.onConfirm = [target, ran, operation = std::move(options.operation), report = std::move(options.report),
                   done = options.done, failure = options.failure](AppModalDialog& dialog) {
        dialog.closeWith();
        // The dialog is closed, but its button may still be pressed by code: the operation runs once.
        if (*ran || !target)
            return;
        *ran = true;
        if (report)
            QCoro::connect(runWith(target, operation, report), target.data(), [] {});
        else
            runAndReport(target, operation, done, failure);
    };
    o.name = options.dialogName;
    return AppModalDialog::show(o);
}
