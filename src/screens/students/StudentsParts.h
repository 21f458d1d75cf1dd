#pragma once

#include "core/students/StudentRegistry.h"
#include "widgets/page/PageParts.h"

#include <QColor>
#include <QString>

class QPushButton;

// Small builders shared by the students pages: the kit's plain-text labels, cards and captions,
// the page buttons in the students' size, and the status pill colours.
namespace StudentsParts {

using PageParts::card;
using PageParts::labelled;
using PageParts::plainLabel;
using ButtonLook = PageParts::ButtonLook;

QPushButton* makeButton(const QString& name, const QString& text, const QString& icon, ButtonLook look);

// The colours of a status pill.
QColor toneBackground(StudentRegistry::Tone tone);
QColor toneForeground(StudentRegistry::Tone tone);

} // namespace StudentsParts
