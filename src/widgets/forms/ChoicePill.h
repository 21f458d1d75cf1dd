#pragma once

#include <QString>

class QPushButton;

namespace PageParts {

// A checkable pill named `name` for one choice of a row: outlined, and filled indigo with white text
// while checked.
QPushButton* choicePill(const QString& name, const QString& text);

// The style sheet of a tab-like segment of a strip: plain, a light hover, and filled primary with bold
// white text while checked.
QString segmentCss();

} // namespace PageParts
