/*
 * Lays out a labelled form control with a message line under it, and checks the length of typed
 * text across a whole form. setError() is the one place that switches the message line between
 * help and error, and checkLengths() uses it for its refusals. A dynamic property on the field
 * tells those refusals from errors set by other checks, so a new length check clears only its own.
 */
#include "widgets/forms/FormField.h"

#include "core/utils/DisplayText.h"
#include "theme/AppTheme.h"
#include "widgets/shell/AppToast.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// Marks a field whose message is a length refusal, so that the next check clears it.
constexpr const char* kLengthRefusal = "lengthRefusal";

// The walk stops at the form's parent, so the form itself may be the field, but a FormField
// further out is not taken. Null means the edit has no field to show a message under.
FormField* fieldOf(QWidget* control, QWidget* form) {
    for (QWidget* at = control->parentWidget(); at && at != form->parentWidget(); at = at->parentWidget())
        if (auto* field = qobject_cast<FormField*>(at))
            return field;
    return nullptr;
}

} // namespace

// The required mark is taken out of the label: "Name *" gives "Name can hold at most 1,000
// characters.", and a label of only "*" gives "This field".
QString FormField::tooLongText(const QString& label) {
    QString name = label;
    name.remove(u'*');
    name = name.trimmed();
    return (name.isEmpty() ? QStringLiteral("This field") : name) + QStringLiteral(" can hold at most ") +
           QLocale(QLocale::English).toString(maxLineLength) + QStringLiteral(" characters.");
}

bool FormField::checkLengths(QWidget* form) {
    if (!form)
        return true;
    for (FormField* field : form->findChildren<FormField*>())
        if (field->property(kLengthRefusal).toBool()) {
            field->setProperty(kLengthRefusal, false);
            field->setError({});
        }
    QLineEdit* first = nullptr;
    for (QLineEdit* edit : form->findChildren<QLineEdit*>()) {
        // Text set by the program is not checked, only what the user changed. The count is in
        // UTF-16 units: 1000 pass, 1001 are refused.
        if (!edit->isModified() || edit->isReadOnly() || edit->text().size() <= maxLineLength)
            continue;
        FormField* field = fieldOf(edit, form);
        const QString message = tooLongText(field ? field->label() : QString());
        if (field) {
            field->setError(message);
            field->setProperty(kLengthRefusal, true);
        } else {
            AppToast::show(form, message, AppToast::Kind::Error);
        }
        // The loop goes on after the first hit so that every overlong field gets its message.
        // First means first in the object tree, which need not be the order on screen.
        if (!first)
            first = edit;
    }
    if (!first)
        return true;
    // The search goes past the form, as the scroll area may lie around it. Only the nearest one is
    // scrolled, with 24 pixels kept free above and below.
    for (QWidget* at = first->parentWidget(); at; at = at->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(at)) {
            area->ensureWidgetVisible(first, 0, 24);
            break;
        }
    if (first->isEnabled())
        first->setFocus(Qt::OtherFocusReason);
    return false;
}

// The error rules come last because they are as specific as the focus rules, and the later rule
// wins: a focused field with an error stays red.
QString FormField::controlStyle() {
    return AppTheme::css(QStringLiteral(
        "QLineEdit, QComboBox, DateField { background: @slate50; border: 1px solid @slate300; "
        "border-radius: 8px; padding: 7px 10px; min-height: 20px; }"
        "DateField { color: @text; text-align: left; font-weight: 400; }"
        "DateField:hover { border-color: @indigo600; }"
        "QLineEdit:focus, QComboBox:focus, DateField:focus { border: 1px solid @indigo600; }"
        "QLineEdit[error=\"true\"], QComboBox[error=\"true\"] { border: 1px solid @red500; }"));
}

// `control` must not be null, and its object name must be set beforehand, since the message
// label's name is built from it: "amount" gives "amountMessage". Any style sheet the control
// already had is replaced.
FormField::FormField(const QString& label, QWidget* control, const QString& helperText, QWidget* trailing,
                     QWidget* parent)
    : QWidget(parent)
    , _control(control)
    , _label(label)
    , _helper(helperText) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    auto* caption = new QLabel(label, this);
    caption->setTextFormat(Qt::PlainText);
    caption->setFont(AppTheme::font(12, QFont::DemiBold));
    caption->setStyleSheet(AppTheme::css(QStringLiteral("color: @slate700;")));
    layout->addWidget(caption);
    control->setStyleSheet(controlStyle());
    if (trailing) {
        auto* row = new QHBoxLayout();
        row->setSpacing(6);
        row->addWidget(control, 1);
        row->addWidget(trailing);
        layout->addLayout(row);
    } else {
        layout->addWidget(control);
    }
    _message = new QLabel(helperText, this);
    _message->setObjectName(control->objectName() + QStringLiteral("Message"));
    _message->setTextFormat(Qt::PlainText);
    _message->setWordWrap(true);
    _message->setFont(AppTheme::font(11));
    _message->setStyleSheet(AppTheme::css(QStringLiteral("color: @slate500;")));
    _message->setVisible(!helperText.isEmpty());
    layout->addWidget(_message);
}

void FormField::setError(const QString& message) {
    _error = message;
    const bool failed = !message.isEmpty();
    _control->setProperty("error", failed);
    // A style sheet does not look at a changed property by itself, so the control is polished
    // again to make the [error="true"] rules take effect or lapse.
    _control->style()->unpolish(_control);
    _control->style()->polish(_control);
    // error() keeps the message as given, while the label shows it as passed through
    // DisplayText::notice().
    _message->setText(failed ? DisplayText::notice(message) : _helper);
    _message->setStyleSheet(failed ? AppTheme::css(QStringLiteral("color: @red500;"))
                                   : AppTheme::css(QStringLiteral("color: @slate500;")));
    _message->setVisible(failed || !_helper.isEmpty());
}
