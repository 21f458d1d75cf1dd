#pragma once

#include <QString>

class QFrame;
class QLabel;

// The lines of details dialogs (a profile, a leave, a delivery log): values of any length wrap
// within the dialog, breaking long words, so that one value never pushes the others out.
namespace DetailParts {

// A wrapped label (PageParts::wrappedLabel) whose long words break (DisplayText::breakable).
QLabel* breakingLabel(const QString& text, double size, int weight, const QString& colorToken,
                      const QString& name = {});
// One line named "detailRow": icon, muted caption and, at the right end, the value (named `name`;
// a bounded excerpt) in bold, wrapping within the room the dialog leaves it.
QFrame* detailRow(const QString& icon, const QString& label, const QString& value, const QString& name);

} // namespace DetailParts
