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

// Runs `step` on `context` after the next frame (PageParts::afterNextFrame), one step of a context
// a frame: steps queued together run in turn, each after the frame the one before it asked for.
void oneStepPerFrame(QObject* context, std::function<void()> step);

} // namespace StudentsParts
