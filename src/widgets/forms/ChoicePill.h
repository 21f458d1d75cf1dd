#pragma once

#include <QString>

class QPushButton;

namespace PageParts {

// A checkable pill named `name` for one choice of a row: outlined, and filled indigo with white text
// while checked.
QPushButton* choicePill(const QString& name, const QString& text);

// Where a segment stands: on a strip or card of its own (plain), or alone on a page as a white
// outlined chip; a segment of a vertical list reads from the left.
struct SegmentLook {
    bool outlined = false;
    bool leftAligned = false;
};

// The style sheet of a tab-like segment of a strip: plain, a light hover, and filled primary with bold
// white text while checked.
QString segmentCss(SegmentLook look = {});

} // namespace PageParts
