/*
 * Keeps a scroll area's height in step with the single column inside it, or lets it scroll when it
 * is told to fill the room it gets. A change of the column's layout, of the area's size or of the
 * mode ends in _sync, which sets the minimum height and tells the parent layout that the size
 * hints changed.
 */
#include "widgets/frame/PageScrollBody.h"

#include "theme/AppTheme.h"

#include <QEvent>
#include <QScrollBar>
#include <QVBoxLayout>

PageScrollBody::PageScrollBody(const QString& objectName, QWidget* parent)
    : QScrollArea(parent) {
    setObjectName(objectName);
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setStyleSheet(AppTheme::css(QStringLiteral("QScrollArea { background: transparent; border: none; }")));
    _inner = new QWidget();
    _inner->setObjectName(objectName + QStringLiteral("Column"));
    _inner->setAttribute(Qt::WA_StyledBackground, false);
    _column = new QVBoxLayout(_inner);
    _column->setContentsMargins(0, 0, 0, 0);
    _column->setSpacing(0);
    setWidget(_inner);
    viewport()->setAutoFillBackground(false);
    _inner->setAutoFillBackground(false);
    // Qt sends the column a LayoutRequest when its contents change size; eventFilter uses it to
    // measure again.
    _inner->installEventFilter(this);
}

void PageScrollBody::setFillHeight(bool fill) {
    if (fill == _fill)
        return;
    _fill = fill;
    setVerticalScrollBarPolicy(fill ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    _sync();
}

// A layout whose height depends on its width, such as one with wrapped labels, is measured at the
// given width; otherwise the plain size hint is enough.
int PageScrollBody::_contentHeight(int width) const {
    QLayout* layout = _inner->layout();
    if (layout && layout->hasHeightForWidth())
        return layout->totalHeightForWidth(width);
    return _inner->sizeHint().height();
}

QSize PageScrollBody::sizeHint() const {
    // Filling: the height given is taken whatever the column needs (a parent that lays out by
    // height for width reads this hint, so it must not ask for the whole column).
    if (_fill)
        return {_inner->sizeHint().width(), 0};
    return {_inner->sizeHint().width(), _contentHeight(qMax(1, viewport()->width()))};
}

// A filling body may shrink to nothing because it scrolls; otherwise the whole column is the
// minimum, as its scroll bar is off.
QSize PageScrollBody::minimumSizeHint() const {
    if (_fill)
        return {0, 0};
    return {0, _contentHeight(qMax(1, viewport()->width()))};
}

bool PageScrollBody::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _inner && event->type() == QEvent::LayoutRequest)
        _sync();
    return QScrollArea::eventFilter(watched, event);
}

void PageScrollBody::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    _sync();
}

void PageScrollBody::_sync() {
    if (_syncing)
        return;
    // Setting the minimum height can resize the widget at once, and resizeEvent calls _sync again;
    // the flag stops that inner round.
    _syncing = true;
    const int height = _fill ? 0 : _contentHeight(qMax(1, width()));
    if (minimumHeight() != height)
        setMinimumHeight(height);
    updateGeometry();
    _syncing = false;
}
