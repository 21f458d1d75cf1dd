#pragma once

#include "core/result/StoreResult.h"

#include <QPointer>
#include <QString>

#include <QCoroTask>

#include <functional>

class AppModalDialog;
class QWidget;

// The red confirmation of an operation that cannot be undone (a deletion, a void, a revoke): a
// modal dialog with the question and a red confirm button. On confirm the dialog closes, the
// operation runs once, and its outcome is notified over `reportOn` while that is still shown.
class DangerConfirmation final {
public:
    DangerConfirmation() = delete;

    struct Options {
        QWidget* context = nullptr;  // the dialog opens over this widget's window
        QWidget* reportOn = nullptr; // where the outcome is notified (none: `context`)
        QString dialogName{};        // the dialog's "dialogName"
        QString messageName{};       // the question's object name (empty: dialogName + "Message")
        QString title{};
        QString subtitle{};
        QString icon{};
        QString question{};
        QString confirmText{};
        QString done{};    // notified when the operation is done (queued: the kit's queued text)
        QString failure{}; // notified in red when it fails without a message of its own
        std::function<QCoro::Task<StoreResult>()> operation{};
        // Notifies the outcome in place of `done` and `failure` (while `reportOn` still exists).
        std::function<void(QWidget* reportOn, const StoreResult& result)> report{};
    };

    // Opens the confirmation and answers it (deleted when closed).
    static AppModalDialog* ask(Options options);

    // Runs `op`; while `screen` is still shown, notifies its outcome in the words of OutcomeText::of
    // (`success` when done, `failure` for a refusal without a message).
    static void runAndReport(QWidget* screen, std::function<QCoro::Task<StoreResult>()> op, QString success,
                             QString failure);
};
