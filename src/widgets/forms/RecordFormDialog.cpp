/*
 * Runs a form dialog from the confirm button to the result. Confirming validates the form, builds
 * an action from its current content and hands it to submit, which marks the dialog busy and
 * awaits the action in runForm. An accepted outcome closes the dialog and shows a toast; a refused
 * one keeps it open with the message in its error line. openRecord builds the create or update
 * action for a record on top of open. The dialog may vanish while the action runs, so weak
 * pointers are checked after the wait.
 */
#include "widgets/forms/RecordFormDialog.h"

#include "core/json/RecordFields.h"
#include "core/result/OutcomeText.h"
#include "core/utils/DisplayText.h"
#include "widgets/dialogs/AppModalDialog.h"
#include "widgets/forms/FormField.h"
#include "widgets/shell/AppToast.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>

const char* RecordFormDialog::nameProperty = AppModalDialog::nameProperty;

namespace {

using Outcome = RecordFormDialog::Outcome;

void notify(QWidget* window, const QString& text, bool isError) {
    if (window)
        AppToast::show(window, text, isError ? AppToast::Kind::Error : AppToast::Kind::Info);
}

// After a refusal: the field the message names (by its label, the first in reading order) takes
// the keyboard, and the refusal line is scrolled into view, so that a refusal below the fold is
// not missed.
void revealRefusal(AppModalDialog& dialog, QLabel* errorLabel) {
    QScrollArea* area = dialog.bodyArea();
    QWidget* body = area ? area->widget() : nullptr;
    if (!body)
        return;
    const QString message = errorLabel->text();
    FormField* named = nullptr;
    QPoint namedAt;
    for (FormField* field : body->findChildren<FormField*>()) {
        QString label = field->label();
        // The mark is no part of the name: a label "Name *" has to match a message that says
        // "Name".
        label.remove(u'*');
        label = label.trimmed();
        if (label.isEmpty() || !field->isVisibleTo(body) || !message.contains(label, Qt::CaseInsensitive))
            continue;
        const QPoint at = field->mapTo(body, QPoint(0, 0));
        // findChildren does not go by position on screen, so the positions are compared: top-most
        // first, then left-most.
        if (!named || at.y() < namedAt.y() || (at.y() == namedAt.y() && at.x() < namedAt.x())) {
            named = field;
            namedAt = at;
        }
    }
    if (named) {
        area->ensureWidgetVisible(named, 0, 24);
        if (QWidget* control = named->control(); control && control->isEnabled())
            control->setFocus(Qt::OtherFocusReason);
    }
    // The line just shown gets its place from the layouts first (each level asks the next).
    for (int level = 0; level < 4; ++level)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // Scrolled to last, so the refusal line wins when it and the named field do not fit in view
    // together.
    area->ensureWidgetVisible(errorLabel, 0, 24);
}

// All parameters are taken by value: the coroutine outlives the call, and the action's captures
// must last until it has finished.
QCoro::Task<void> runForm(QPointer<AppModalDialog> dialog, QPointer<QLabel> errorLabel,
                          QPointer<QWidget> window, RecordFormDialog::Action action) {
    const Outcome outcome = co_await action();
    // The dialog has gone in the meantime, so a toast on the window is the one place left to
    // report the outcome, refusals included.
    if (!dialog) {
        notify(window, outcome.message, outcome.isError || !outcome.accepted);
        co_return;
    }
    dialog->setBusy(false);
    if (outcome.accepted) {
        dialog->closeWith();
        notify(window, outcome.message, outcome.isError);
        co_return;
    }
    if (errorLabel) {
        errorLabel->setText(DisplayText::notice(outcome.message));
        errorLabel->show();
        revealRefusal(*dialog, errorLabel);
    }
}

QCoro::Task<Outcome> runStoreAction(std::function<QCoro::Task<StoreResult>()> op, QString success,
                                    QString failure, QString queued) {
    const StoreResult result = co_await op();
    // The texts are passed as success, queued, failure, which is not the order of this function's
    // parameters.
    co_return Outcome{result.ok(), OutcomeText::of(result, {success, queued, failure})};
}

// After a failed check: the first field showing a message (top-most, then left-most) is scrolled
// into view and takes the keyboard, so that a message below the fold is not missed.
void revealFirstError(AppModalDialog& dialog) {
    QScrollArea* area = dialog.bodyArea();
    QWidget* body = area ? area->widget() : nullptr;
    if (!body)
        return;
    FormField* first = nullptr;
    QPoint firstAt;
    for (FormField* field : body->findChildren<FormField*>()) {
        // Fields hidden inside the body are passed over, as neither scrolling nor focus would help
        // there.
        if (field->error().isEmpty() || !field->isVisibleTo(body))
            continue;
        const QPoint at = field->mapTo(body, QPoint(0, 0));
        if (!first || at.y() < firstAt.y() || (at.y() == firstAt.y() && at.x() < firstAt.x())) {
            first = field;
            firstAt = at;
        }
    }
    // A check can fail without a message on a field; the view and focus then stay where they are.
    if (!first)
        return;
    area->ensureWidgetVisible(first, 0, 24);
    if (QWidget* control = first->control(); control && control->isEnabled())
        control->setFocus(Qt::OtherFocusReason);
}

} // namespace

void RecordFormDialog::submit(AppModalDialog* dialog, QLabel* errorLabel, Action action) {
    // An empty action ends here, before the dialog is marked busy, so nothing is left waiting.
    if (!dialog || !action)
        return;
    if (errorLabel)
        errorLabel->hide();
    // Has to come before runForm is called, since an action that finishes without waiting clears
    // the busy state straight away.
    dialog->setBusy(true);
    // The window behind the dialog is used because the toast has to outlast the dialog.
    QPointer<QWidget> window(dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr);
    QCoro::connect(runForm(dialog, errorLabel, window, std::move(action)), dialog, [] {});
}

AppModalDialog* RecordFormDialog::open(QWidget* context, const Texts& texts, QWidget* content,
                                       QLabel* errorLabel, std::function<bool()> validate,
                                       std::function<Action()> action) {
    AppModalDialogOptions options;
    options.context = context;
    options.title = texts.title;
    options.subtitle = texts.subtitle;
    options.icon = texts.icon;
    options.content = content;
    options.confirmText = texts.confirmText;
    options.maxWidth = texts.maxWidth;
    options.confirmColor = texts.confirmColor;
    QPointer<QLabel> error(errorLabel);
    options.onConfirm = [error, validate = std::move(validate),
                         action = std::move(action)](AppModalDialog& dialog) {
        // A form without a validate function counts as valid.
        if (validate && !validate()) {
            revealFirstError(dialog);
            return;
        }
        // The action is made anew on each confirm, so a second try after a refusal sends what the
        // form holds then.
        submit(&dialog, error, action());
    };
    options.name = texts.name;
    return AppModalDialog::show(options);
}

RecordFormDialog::Action RecordFormDialog::storeAction(std::function<QCoro::Task<StoreResult>()> op,
                                                       QString success, QString failure, QString queued) {
    // The captures are copied into each run, so the action can be called again and a running one
    // does not depend on this closure.
    return [op = std::move(op), success = std::move(success), failure = std::move(failure),
            queued = std::move(queued)] { return runStoreAction(op, success, failure, queued); };
}

RecordFormDialog::Action RecordFormDialog::recordAction(std::function<JsonPtr()> list, Json record,
                                                        std::function<QCoro::Task<StoreResult>(int)> op,
                                                        QString success, QString failure) {
    return storeAction(RecordOps::onRecord(std::move(list), std::move(record), std::move(op)),
                       std::move(success), std::move(failure));
}

AppModalDialog* RecordFormDialog::openRecord(QWidget* context, const Texts& texts, const RecordOps& ops,
                                             const Json& record, std::shared_ptr<Form> form) {
    // A null record means a new one; this decides between create and update for the life of the
    // dialog.
    const bool isEdit = !record.is_null();
    // Both closures share the form, which keeps it alive for as long as the dialog holds them.
    return open(
        context, texts, form->content, form->error, [form] { return form->validate(); },
        [form, ops, record, isEdit]() -> Action {
            // The payload and the name are read before the action starts, so nothing is read from
            // the form's widgets while the store is working.
            const Json payload = form->payload(RecordFields::idOrNull(record));
            const QString named =
                ops.noun + QStringLiteral(" \"") + DisplayText::isolated(form->name->text().trimmed()) + u'"';
            const QString lower = ops.noun.toLower();
            if (!isEdit)
                return storeAction([ops, payload] { return ops.create(payload); },
                                   named + QStringLiteral(" created successfully!"),
                                   QStringLiteral("Failed to create ") + lower);
            return recordAction(
                ops.list, record, [ops, payload](int position) { return ops.update(position, payload); },
                named + QStringLiteral(" updated successfully!"),
                QStringLiteral("Failed to update ") + lower);
        });
}
