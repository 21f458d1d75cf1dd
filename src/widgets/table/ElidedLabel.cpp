/*
 * Draws a label's text on one line with an ellipsis when it is too wide, and offers the whole text
 * as a tooltip while it is cut.
 */
#include "widgets/table/ElidedLabel.h"

#include <QPainter>

ElidedLabel::ElidedLabel(const QString& text, QWidget* parent)
    : QLabel(parent) {
    // paintEvent() draws the text as it is, so markup must not be interpreted when the label is
    // measured either.
    setTextFormat(Qt::PlainText);
    setText(text);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QSize ElidedLabel::minimumSizeHint() const {
    // Room for one letter and the ellipsis, which lets a layout squeeze the label below its text's
    // width.
    return {fontMetrics().horizontalAdvance(QStringLiteral("W…")), sizeHint().height()};
}

bool ElidedLabel::isElided() const {
    return fontMetrics().horizontalAdvance(text()) > contentsRect().width();
}

void ElidedLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect r = contentsRect();
    p.setPen(palette().color(foregroundRole()));
    p.setFont(font());
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, r.width());
    p.drawText(r, static_cast<int>(alignment()) | Qt::TextSingleLine, shown);
    // Checked here too, because a new text or font can change the cut without a resize.
    _offerWholeText(shown != text());
}

void ElidedLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    _offerWholeText(isElided());
}

void ElidedLabel::_offerWholeText(bool cut) {
    // A label with a tooltip of its own keeps it.
    if (!_tipIsText && !toolTip().isEmpty())
        return;
    // Comparing first avoids setting the same tooltip at every repaint.
    if (cut && toolTip() != text())
        setToolTip(text());
    else if (!cut && _tipIsText)
        setToolTip(QString());
    // Remembers that the tooltip came from here, so only such a tooltip is later replaced or
    // cleared.
    _tipIsText = cut;
}
