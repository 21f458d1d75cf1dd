/*
 * Places cards in one line or one stack, as a rule on the row's own width and its window's width
 * decides. Resize and show events both lead to _arrange(), which touches the layout only when the
 * rule's answer changes.
 */
#include "screens/fees/finance/FinanceCardRow.h"

#include "core/utils/Responsive.h"

#include <QBoxLayout>

FinanceCardRow::FinanceCardRow(const QString& objectName, int spacing, Rule sideBySide, QWidget* parent)
    : QWidget(parent)
    , _rule(std::move(sideBySide)) {
    setObjectName(objectName);
    _layout = new QBoxLayout(QBoxLayout::TopToBottom, this);
    _layout->setContentsMargins(0, 0, 0, 0);
    _layout->setSpacing(spacing);
}

void FinanceCardRow::addCard(QWidget* card, int stretch) {
    _cards << card;
    // A card with a stretch ignores its own width hint, so the stretch factors alone divide the
    // line; otherwise a card with wide content would take more than its share.
    if (stretch > 0)
        card->setSizePolicy(QSizePolicy::Ignored, card->sizePolicy().verticalPolicy());
    _layout->addWidget(card, stretch, _side ? Qt::AlignTop : Qt::Alignment());
}

FinanceCardRow::Rule FinanceCardRow::desktopWindow() {
    return [](int, int windowWidth) { return Responsive::isDesktop(windowWidth); };
}

FinanceCardRow::Rule FinanceCardRow::ownWidthAtLeast(int width) {
    return [width](int ownWidth, int) { return ownWidth >= width; };
}

void FinanceCardRow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    _arrange();
}

void FinanceCardRow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    _arrange();
}

void FinanceCardRow::_arrange() {
    const bool side = _rule(width(), window()->width());
    if (side == _side)
        return;
    _side = side;
    _layout->setDirection(side ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    for (QWidget* card : std::as_const(_cards))
        _layout->setAlignment(card, side ? Qt::AlignTop : Qt::Alignment());
}
