/*
 * Lays the pages out in a row, each as large as the container, and shifts the row by a fractional
 * position. Adding a page, changing the index or position, and resizing all end in _place(), which
 * recomputes every page from the stored state.
 */
#include "screens/auth/SlidingPages.h"

#include <QtMath>

SlidingPages::SlidingPages(QWidget* parent)
    : QWidget(parent) {}

void SlidingPages::addPage(QWidget* page) {
    page->setParent(this);
    _pages.append(page);
    _place();
    updateGeometry();
}

void SlidingPages::setCurrentIndex(int index) {
    _current = index;
    _place();
}

void SlidingPages::setPosition(double position) {
    _position = qBound(0.0, position, qMax(0.0, double(count() - 1)));
    _place();
}

QSize SlidingPages::sizeHint() const {
    QSize size(0, 0);
    for (const QWidget* page : _pages)
        size = size.expandedTo(page->sizeHint());
    return size;
}

QSize SlidingPages::minimumSizeHint() const {
    QSize size(0, 0);
    for (const QWidget* page : _pages)
        size = size.expandedTo(page->minimumSizeHint());
    return size;
}

void SlidingPages::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    _place();
}

void SlidingPages::_place() {
    for (int i = 0; i < count(); ++i) {
        QWidget* page = _pages.at(i);
        const double offset = i - _position;
        // At width 400 and position 0.25, page 0 starts at x = -100 and page 1 at x = 300.
        page->setGeometry(qRound(offset * width()), 0, width(), height());
        page->setVisible(i == _current || qAbs(offset) < 1.0 - 1e-6);
    }
}
