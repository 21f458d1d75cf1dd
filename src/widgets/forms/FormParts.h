#pragma once

#include <QList>
#include <QString>

class FormField;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class QWidget;

// Small builders for the bodies of form dialogs.
namespace FormParts {

QLineEdit* lineEdit(const QString& objectName, const QString& text = {}, const QString& hint = {});
// Fields side by side with a gap of 12, or stacked on a mobile-width window.
QWidget* responsiveFields(QWidget* anyWidgetInWindow, const QList<QWidget*>& fields);
// The body of a form dialog: a column with no margins and a gap of 14; `content` is its widget.
QVBoxLayout* formColumn(QWidget** content);
// The red line of a form dialog that shows the store's refusal (hidden until needed).
QLabel* formErrorLabel(QWidget* parent);
// Shows `message` under the field when the edit is empty after trimming; true when it is not.
bool checkRequired(FormField* field, QLineEdit* edit, const QString& message);
// A compact filled button in the primary colour with a white icon, for a table's header row.
QPushButton* compactPrimaryButton(const QString& objectName, const QString& text, const QString& icon);

} // namespace FormParts
