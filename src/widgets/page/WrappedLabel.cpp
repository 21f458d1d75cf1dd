/*
 * Answers repeated height questions from a small ring of width and height pairs, emptied once the
 * text, font, margins or indent differ from those last measured.
 */
#include "widgets/page/WrappedLabel.h"

#include <algorithm>

WrappedLabel::WrappedLabel(const QString& text, QWidget* parent)
    : QLabel(text, parent) {
    setWordWrap(true);
}

WrappedLabel::Measure WrappedLabel::_measure() const {
    return {text(), font(), contentsMargins(), margin(), indent()};
}

int WrappedLabel::heightForWidth(int width) const {
    if (!wordWrap())
        return QLabel::heightForWidth(width);
    Measure now = _measure();
    if (!(now == _measured)) {
        _measured = std::move(now);
        _count = 0;
        _next = 0;
    }
    for (int i = 0; i < _count; ++i)
        if (_widths[i] == width)
            return _heights[i];
    const int height = QLabel::heightForWidth(width);
    // After eight widths _next is back at 0, so a ninth overwrites the oldest pair.
    _widths[_next] = width;
    _heights[_next] = height;
    _next = (_next + 1) % kWidths;
    _count = std::min(_count + 1, kWidths);
    return height;
}
