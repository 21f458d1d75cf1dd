/*
 * Draws a three-quarter arc and turns it with a timer that showEvent starts and hideEvent stops.
 * Each tick advances _angle and asks for a repaint, and paintEvent draws from that angle, so a
 * ring shown again goes on from where it stopped.
 */
#include "widgets/page/ProgressRing.h"

#include <QPainter>
#include <QTimer>

ProgressRing::ProgressRing(int diameter, double stroke, const QColor& color, QWidget* parent)
    : QWidget(parent)
    , _color(color)
    , _stroke(stroke)
    , _diameter(diameter) {
    setObjectName(QStringLiteral("progressRing"));
    setFixedSize(diameter, diameter);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    _timer = new QTimer(this);
    _timer->setInterval(16);
    connect(_timer, &QTimer::timeout, this, [this] {
        // Eight degrees every 16 ms make a full turn in 45 ticks, about 0.72 seconds; the angle
        // stays within 0 to 352.
        _angle = (_angle + 8) % 360;
        update();
    });
}

void ProgressRing::setColor(const QColor& color) {
    _color = color;
    update();
}

QSize ProgressRing::sizeHint() const {
    return {_diameter, _diameter};
}

void ProgressRing::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(_color, _stroke, Qt::SolidLine, Qt::RoundCap);
    p.setPen(pen);
    // The pen is centred on the arc, so half of it falls outside: a stroke of 2 needs an inset of
    // 1.5 to stay within the widget.
    const double inset = _stroke / 2 + 0.5;
    const QRectF r = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    // Qt counts arc angles in sixteenths of a degree, counter-clockwise, so the negated start
    // turns the ring clockwise. The span of 270 degrees leaves a gap of 90.
    p.drawArc(r, -_angle * 16, 270 * 16);
}

void ProgressRing::showEvent(QShowEvent* event) {
    _timer->start();
    QWidget::showEvent(event);
}

void ProgressRing::hideEvent(QHideEvent* event) {
    _timer->stop();
    QWidget::hideEvent(event);
}
