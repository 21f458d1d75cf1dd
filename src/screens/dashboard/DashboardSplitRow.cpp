/*
 * Lays two child widgets out by hand, without a QLayout, and tells the parent how tall the result
 * is. heightForWidth and _place make the same choice between columns and stack and use the same
 * helpers, so the height reported is the height the children then take. A resize or a child's
 * layout request leads to updateGeometry, for the parent, and to _place, for the children.
 */
#include "screens/dashboard/DashboardSplitRow.h"

#include "screens/dashboard/DashboardRules.h"

#include <QEvent>
#include <QResizeEvent>

#include <algorithm>

DashboardSplitRow::DashboardSplitRow(QWidget* first, QWidget* second, int firstShare, int secondShare,
                                     QWidget* parent)
    : QWidget(parent)
    , _first(first)
    , _second(second)
    , _firstShare(firstShare)
    , _secondShare(secondShare) {
    // Not Fixed: a fixed policy would cap the height at the size hint of an earlier width.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    first->setParent(this);
    second->setParent(this);
}

bool DashboardSplitRow::isSideBySide() const {
    return DashboardRules::sideBySide(width());
}

int DashboardSplitRow::_firstWidth(int width) const {
    const int room = std::max(0, width - DashboardRules::gap);
    // Shares 3 and 2 with 1000 of room give the first 600. Callers give the second what is left,
    // so rounding down loses no pixel.
    return room * _firstShare / std::max(1, _firstShare + _secondShare);
}

int DashboardSplitRow::_heightOf(const QWidget* widget, int width) {
    if (!widget)
        return 0;
    const int h = widget->hasHeightForWidth() ? widget->heightForWidth(width) : -1;
    // A widget without height-for-width answers with its size hint; neither result may fall below
    // its minimum hint.
    return std::max(h >= 0 ? h : widget->sizeHint().height(), widget->minimumSizeHint().height());
}

int DashboardSplitRow::heightForWidth(int width) const {
    if (DashboardRules::sideBySide(width)) {
        const int a = _firstWidth(width);
        const int b = width - DashboardRules::gap - a;
        return std::max(_heightOf(_first, a), _heightOf(_second, b));
    }
    return _heightOf(_first, width) + DashboardRules::gap + _heightOf(_second, width);
}

QSize DashboardSplitRow::sizeHint() const {
    const int w = width() > 0 ? width() : 640;
    return {w, heightForWidth(w)};
}

QSize DashboardSplitRow::minimumSizeHint() const {
    // A zero minimum lets the parent make the row narrow enough to stack.
    return {0, 0};
}

void DashboardSplitRow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The size hint follows the width: let the parent layout ask again for the new height.
    if (event->oldSize().width() != width())
        updateGeometry();
    _place();
}

bool DashboardSplitRow::event(QEvent* event) {
    // Qt sends this when a child's size hint changes; with no layout installed, the row must place
    // the children itself.
    if (event->type() == QEvent::LayoutRequest) {
        updateGeometry();
        _place();
    }
    return QWidget::event(event);
}

void DashboardSplitRow::_place() {
    const int w = width();
    if (DashboardRules::sideBySide(w)) {
        const int a = _firstWidth(w);
        const int b = w - DashboardRules::gap - a;
        if (_first)
            _first->setGeometry(0, 0, a, _heightOf(_first, a));
        if (_second)
            _second->setGeometry(a + DashboardRules::gap, 0, b, _heightOf(_second, b));
        return;
    }
    const int h = _heightOf(_first, w);
    if (_first)
        _first->setGeometry(0, 0, w, h);
    if (_second)
        _second->setGeometry(0, h + DashboardRules::gap, w, _heightOf(_second, w));
}
