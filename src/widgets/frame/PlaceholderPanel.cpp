/*
 * Builds a card once in the constructor; later calls change its page label, its two themed fonts
 * and its grid of link buttons. The ordered button list is the source for the grid: addLink
 * appends to it and a resize can change the number of columns, and both end in _arrangeLinks,
 * which lays the buttons out again when either has changed.
 */
#include "widgets/frame/PlaceholderPanel.h"

#include "theme/AppTheme.h"
#include "widgets/page/ButtonParts.h"

#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

PlaceholderPanel::PlaceholderPanel(const QString& title, QWidget* parent)
    : QWidget(parent) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(22, 22, 22, 22);

    auto* card = new QFrame(this);
    card->setProperty("card", true);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(24, 22, 24, 22);
    column->setSpacing(8);

    auto* heading = new QLabel(title, card);
    heading->setObjectName(QStringLiteral("placeholderTitle"));
    heading->setTextFormat(Qt::PlainText);
    heading->setStyleSheet(QStringLiteral("border: none;"));
    _heading = heading;
    column->addWidget(heading);

    _page = new QLabel(card);
    _page->setObjectName(QStringLiteral("placeholderPage"));
    _page->setTextFormat(Qt::PlainText);
    _page->setStyleSheet(AppTheme::css(QStringLiteral("color: @primary; border: none;")));
    column->addWidget(_page);

    auto* note = new QLabel(QStringLiteral("This module's pages are not available in this build yet."), card);
    note->setTextFormat(Qt::PlainText);
    note->setWordWrap(true);
    note->setStyleSheet(AppTheme::css(QStringLiteral("color: @textSecondary; border: none;")));
    column->addWidget(note);

    _links = new QGridLayout();
    _links->setHorizontalSpacing(8);
    _links->setVerticalSpacing(8);
    column->addLayout(_links);

    outer->addWidget(card);
    outer->addStretch(1);
    _applyFonts();
}

// The constructor and each application font change both come here, so the two labels are given
// fonts asked for anew from AppTheme.
void PlaceholderPanel::_applyFonts() {
    _heading->setFont(AppTheme::font(20, QFont::Bold));
    _page->setFont(AppTheme::font(14, QFont::DemiBold));
}

bool PlaceholderPanel::event(QEvent* event) {
    if (event->type() == QEvent::ApplicationFontChange)
        _applyFonts();
    return QWidget::event(event);
}

void PlaceholderPanel::setPage(const QString& page) {
    _pageKey = page;
    _page->setText(readable(page));
}

QString PlaceholderPanel::page() const {
    return _pageKey;
}

QString PlaceholderPanel::readable(const QString& key) {
    // Empty parts are dropped, so each word has a first character to upper-case: "fee__due"
    // becomes "Fee Due", and an empty key gives an empty text.
    QStringList words = key.split(QLatin1Char('_'), Qt::SkipEmptyParts);
    for (QString& word : words)
        word[0] = word.at(0).toUpper();
    return words.join(QLatin1Char(' '));
}

QPushButton* PlaceholderPanel::addLink(const QString& objectName, const QString& text,
                                       std::function<void()> action) {
    auto* button = new QPushButton(ButtonParts::mnemonicFree(text), this);
    button->setObjectName(objectName);
    button->setCursor(Qt::PointingHandCursor);
    // An empty `action` is allowed: the button is then shown but a press does nothing.
    connect(button, &QPushButton::clicked, this, [action = std::move(action)] {
        if (action)
            action();
    });
    _buttons.append(button);
    ++_linkCount;
    _arrangeLinks();
    return button;
}

int PlaceholderPanel::columnsFor(int width) {
    return width < 560 ? 1 : (width < 860 ? 2 : 3);
}

void PlaceholderPanel::_arrangeLinks() {
    const int columns = columnsFor(width());
    // Right after addLink the grid holds one item fewer than the list, so a new button passes this
    // check even when the column count is unchanged. Other resizes within the same width range
    // stop here.
    if (columns == _columns && _links->count() == _buttons.size())
        return;
    _columns = columns;
    // Each button leaves its old cell first, since its row and column depend on the column count.
    for (QPushButton* button : _buttons)
        _links->removeWidget(button);
    // Cells fill row by row: with 2 columns the button at index 3 goes to row 1, column 1.
    for (int i = 0; i < _buttons.size(); ++i)
        _links->addWidget(_buttons.at(i), i / columns, i % columns);
}

void PlaceholderPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    _arrangeLinks();
}
