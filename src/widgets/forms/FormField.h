#pragma once

#include <QString>
#include <QWidget>

class QLabel;

// One field of an academics form: its label above the control, and under it either the help text
// or, after a failed check, the message in red. The control's outline follows the theme (grey,
// indigo when focused, red while the field shows a message).
class FormField final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FormField)
public:
    // Takes ownership of `control`; `trailing` (optional) sits at the control's right.
    FormField(const QString& label, QWidget* control, const QString& helperText = {},
              QWidget* trailing = nullptr, QWidget* parent = nullptr);

    // The style sheet a field's control gets: the look of the form's text fields, drop-downs and
    // date fields.
    static QString controlStyle();

    // The longest text a one-line field takes from the user. A longer one (a paste) is refused with
    // the limit named, never cut and sent.
    static constexpr int maxLineLength = 1000;
    // The refusal of a text longer than maxLineLength in the field labelled `label`.
    static QString tooLongText(const QString& label);
    // Checks every one-line field under `form` whose text the user changed: each one longer than
    // maxLineLength shows tooLongText (under its field; in a notice when it has none) and the first
    // takes the keyboard. True when none is too long; the messages of an earlier check are cleared.
    static bool checkLengths(QWidget* form);

    QWidget* control() const { return _control; }
    // The label shown above the control.
    QString label() const { return _label; }
    // Shows the message under the field (empty: back to the help text).
    void setError(const QString& message);
    QString error() const { return _error; }
    QLabel* messageLabel() const { return _message; }

private:
    QWidget* _control;
    QString _label;
    QLabel* _message = nullptr;
    QString _helper;
    QString _error;
};
