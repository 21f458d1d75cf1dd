/*
 * Lays cards in one box layout whose direction flips between row and column. Each resize or show
 * asks the rule again through _arrange, which turns the layout only when the answer changes. When
 * cards must stay whole, a side-by-side result queues _checkCut; an elided text found there
 * records the row's width and arranges again, now as a column.
 */
#include "widgets/page/CardRow.h"

#include "core/utils/Responsive.h"
#include "widgets/table/ElidedLabel.h"

#include <QBoxLayout>
#include <QTimer>

CardRow::CardRow(const QString& objectName, int spacing, Rule sideBySide, QWidget* parent)
    : QWidget(parent)
    , _rule(std::move(sideBySide)) {
    setObjectName(objectName);
    _layout = new QBoxLayout(QBoxLayout::TopToBottom, this);
    _layout->setContentsMargins(0, 0, 0, 0);
    _layout->setSpacing(spacing);
}

void CardRow::addCard(QWidget* card, int stretch) {
    _cards << card;
    // Ignored drops the card's own width hint, so stretch and not content decides how the row is
    // shared.
    if (stretch > 0)
        card->setSizePolicy(QSizePolicy::Ignored, card->sizePolicy().verticalPolicy());
    _layout->addWidget(card, stretch, _side ? Qt::AlignTop : Qt::Alignment());
}

CardRow::Rule CardRow::desktopWindow() {
    return [](int, int windowWidth) { return Responsive::isDesktop(windowWidth); };
}

CardRow::Rule CardRow::ownWidthAtLeast(int width) {
    return [width](int ownWidth, int) { return ownWidth >= width; };
}

void CardRow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    _arrange();
}

void CardRow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    _arrange();
}

void CardRow::_arrange() {
    // A cut at 900 wide keeps the column up to 900; at 901 the row is tried again, and a new cut
    // raises the mark.
    const bool side = _rule(width(), window()->width()) && (!_whole || width() > _cutWidth);
    if (side != _side) {
        _side = side;
        _layout->setDirection(side ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
        for (QWidget* card : std::as_const(_cards))
            _layout->setAlignment(card, side ? Qt::AlignTop : Qt::Alignment());
    }
    if (_side && _whole && !_checkQueued) {
        // Once the cards have their new widths.
        _checkQueued = true;
        QTimer::singleShot(0, this, [this] {
            _checkQueued = false;
            _checkCut();
        });
    }
}

void CardRow::_checkCut() {
    if (!_side)
        return;
    for (ElidedLabel* text : findChildren<ElidedLabel*>()) {
        if (text->isVisibleTo(this) && text->isElided()) {
            _cutWidth = width();
            _arrange();
            return;
        }
    }
}
