/*
 * Covers a window with a dimmed picture of itself and keeps a subclass's card placed on it.
 * attachCard() starts the event filter and the first _followWindow(), which repeats on each move
 * or resize of the window.
 */
#include "widgets/dialogs/OverlayDialog.h"

#include "theme/AppTheme.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

OverlayDialog::OverlayDialog(QWidget* window)
    : QDialog(window, Qt::Dialog | Qt::FramelessWindowHint)
    , _window(window) {
    setAttribute(Qt::WA_DeleteOnClose);
    // The backdrop is painted from a picture of the window: a see-through top-level window shows
    // black where no compositor runs.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setWindowModality(Qt::WindowModal);
}

OverlayDialog::~OverlayDialog() = default;

void OverlayDialog::attachCard(QWidget* card) {
    _card = card;
    if (_window)
        _window->installEventFilter(this);
    _followWindow();
}

void OverlayDialog::_followWindow() {
    if (!_window) {
        resize(sizeWithoutWindow());
        placeCard();
        return;
    }
    // The dialog is a window of its own, so it does not appear in the picture.
    _backdrop = _window->grab();
    setGeometry(QRect(_window->mapToGlobal(QPoint(0, 0)), _window->size()));
    // Called directly because a mere move brings no resize event.
    placeCard();
    update();
}

void OverlayDialog::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // One of the two branches must fill the whole area, as WA_OpaquePaintEvent promises; the
    // translucent scrim alone would not.
    if (_backdrop.isNull())
        p.fillRect(rect(), QColor(AppColors::background));
    else
        p.drawPixmap(rect(), _backdrop);
    p.fillRect(rect(), QColor::fromRgba(AppColors::scrim));
}

void OverlayDialog::mousePressEvent(QMouseEvent* event) {
    // The card's geometry and the click position are both in the dialog's coordinates.
    if (_closesOnBackdropClick && event->button() == Qt::LeftButton && _card &&
        !_card->geometry().contains(event->position().toPoint())) {
        reject();
        return;
    }
    QDialog::mousePressEvent(event);
}

void OverlayDialog::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    if (_card)
        placeCard();
}

bool OverlayDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _window && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        _followWindow();
    return QDialog::eventFilter(watched, event);
}
