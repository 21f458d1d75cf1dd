#pragma once

#include "core/students/StudentRegistry.h"

#include <QColor>
#include <QString>

class QFrame;
class QLabel;
class QPushButton;
class QWidget;

// Small builders shared by the students pages: plain-text labels, the page buttons, cards and
// the status pill colours.
namespace StudentsParts {

// A plain-text label in the theme font; `colorToken` names an AppTheme token ("slate600").
QLabel* plainLabel(const QString& text, double size, int weight, const QString& colorToken);

enum class ButtonLook { Outlined, OutlinedGreen, Filled, Text };
QPushButton* makeButton(const QString& name, const QString& text, const QString& icon, ButtonLook look);

// A rounded card named `name` with a background, a border and an optional left bar (tokens).
QFrame* card(const QString& name, const QString& background, const QString& border, const QString& bar);

// A caption above a control.
QWidget* labelled(const QString& label, QWidget* control);

// The colours of a status pill.
QColor toneBackground(StudentRegistry::Tone tone);
QColor toneForeground(StudentRegistry::Tone tone);

} // namespace StudentsParts
