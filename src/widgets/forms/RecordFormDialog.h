#pragma once

#include "core/json/Json.h"
#include "core/utils/RecordOps.h"

#include <QColor>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <memory>

class AppModalDialog;
class QLabel;
class QLineEdit;
class QWidget;

// The add and edit dialogs of list screens, on the one modal dialog.
//
// A form dialog shows its content and a red refusal line (hidden until needed); the first field
// that takes the keyboard has the focus when it opens. Confirm runs the form's check, then the
// store operation: the confirm button stays busy until the store answers. An accepted outcome
// closes the dialog and shows its notification; a refusal keeps the dialog and what was typed,
// with the message in red. When the user closed the dialog meanwhile, the outcome is shown as a
// notification over the window. Dialogs are named by their "dialogName" property.
class RecordFormDialog final {
public:
    RecordFormDialog() = delete;

    // What a form dialog's store operation ended with.
    struct Outcome {
        bool accepted = false; // the dialog closes
        QString message;       // the notification (accepted) or the red line in the dialog
        bool isError = false;  // red notification although the dialog closes
    };
    using Action = std::function<QCoro::Task<Outcome>()>;

    struct Texts {
        QString name; // the dialog's "dialogName" property
        QString title;
        QString subtitle;
        QString icon;
        QString confirmText;
        double maxWidth = 540; // the dialog's widest width
        QColor confirmColor{}; // invalid: indigo
    };

    // Opens a form dialog over `context` with `content`. Confirm runs `validate`; when it passes,
    // `action()` makes the store operation that `submit` runs.
    static AppModalDialog* open(QWidget* context, const Texts& texts, QWidget* content, QLabel* errorLabel,
                                std::function<bool()> validate, std::function<Action()> action);
    // Runs a form dialog's store operation as described above.
    static void submit(AppModalDialog* dialog, QLabel* errorLabel, Action action);

    // The outcome of a store operation in the words of OutcomeText::of: `success` when it is done,
    // `queued` (else the kit's queued text) when it waits in the queue, else the refusal's message
    // (or `failure`); a refusal keeps the dialog open.
    static Action storeAction(std::function<QCoro::Task<StoreResult>()> op, QString success, QString failure,
                              QString queued = {});
    // The same for an operation on a record of `list()`, given the record's position at the time of
    // the call (found by its id); a record that has gone answers `RecordOps::missingRecordText()`.
    static Action recordAction(std::function<JsonPtr()> list, Json record,
                               std::function<QCoro::Task<StoreResult>(int)> op, QString success,
                               QString failure);

    // The body of an add or edit dialog: its content, its red refusal line and its name field, how
    // it checks its fields and the payload it sends (beginning with "id" when one is given).
    struct Form {
        virtual ~Form() = default;
        virtual bool validate() const = 0;
        virtual Json payload(const Json& id) const = 0;

        QWidget* content = nullptr;
        QLabel* error = nullptr;
        QLineEdit* name = nullptr;
    };

    // Opens the add dialog (`record` null) or the edit dialog of `record`. Confirm checks the form,
    // then runs `ops.create`, or `ops.update` on the record's current position. Notifications:
    // noun + " \"" + trimmed name + "\" created successfully!" (or "updated successfully!"); on
    // a refusal its message, else "Failed to create " (or "Failed to update ") + the noun in
    // lower case.
    static AppModalDialog* openRecord(QWidget* context, const Texts& texts, const RecordOps& ops,
                                      const Json& record, std::shared_ptr<Form> form);

    // The name under which every dialog of the kit is found.
    static const char* nameProperty;
};
