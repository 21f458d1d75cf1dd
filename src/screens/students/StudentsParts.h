#pragma once

#include "core/students/StudentRegistry.h"
#include "widgets/page/PageParts.h"

#include <QColor>
#include <QString>

#include <functional>

class QObject;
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

// Runs `step` once the event loop has gone round twice: after what was asked for before it (the
// layout and painting of a frame); not when `context` is gone.
void afterNextFrame(QObject* context, std::function<void()> step);
// The same, one step of a context a frame: steps queued together run in turn, each after the
// frame the one before it asked for.
void oneStepPerFrame(QObject* context, std::function<void()> step);

} // namespace StudentsParts
