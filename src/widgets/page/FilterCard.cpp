/*
 * Builds a filter card as a column holding an optional heading and one row, whose last item is a
 * nested layout for the buttons. That layout is added in the constructor, so fields and buttons
 * can be set in either order: addField inserts in front of it and setButtons fills it. WidthSwitch
 * gets the row and the width at which its direction changes.
 */
#include "widgets/page/FilterCard.h"

#include "theme/AppIcons.h"
#include "theme/AppTheme.h"
#include "widgets/forms/FormField.h"
#include "widgets/page/PageParts.h"
#include "widgets/page/WidthSwitch.h"

#include <QBoxLayout>
#include <QLineEdit>
#include <QPushButton>

FilterCard::FilterCard(const QString& name, int rowFrom, QWidget* parent)
    : QFrame(parent) {
    PageParts::styleWhiteCard(this, name);
    _column = new QVBoxLayout(this);
    _column->setContentsMargins(16, 12, 16, 12);
    _column->setSpacing(10);
    _row = new QBoxLayout(QBoxLayout::LeftToRight);
    _row->setSpacing(10);
    _column->addLayout(_row);
    _buttons = new QHBoxLayout();
    _buttons->setSpacing(8);
    _row->addLayout(_buttons);
    // A field with a caption above it is taller than the buttons; bottom alignment keeps the
    // buttons level with the input.
    _row->setAlignment(_buttons, Qt::AlignBottom);
    new WidthSwitch(this, _row, rowFrom);
}

void FilterCard::setHeading(QWidget* heading) {
    _column->insertWidget(0, heading);
}

QLineEdit* FilterCard::addSearch(const QString& name, const QString& hint, const QString& caption,
                                 int stretch) {
    auto* field = new QLineEdit();
    field->setObjectName(name);
    field->setPlaceholderText(hint);
    field->setStyleSheet(FormField::controlStyle());
    field->addAction(AppIcons::icon(QStringLiteral("search"), QColor(AppColors::slate400)),
                     QLineEdit::LeadingPosition);
    addField(field, caption, stretch);
    return field;
}

// The buttons' layout is the last item: the first field sees a count of 1 and goes to index 0, the
// second sees 2 and goes to index 1.
void FilterCard::addField(QWidget* field, const QString& caption, int stretch) {
    // Fields stand before the buttons, in the order they are added.
    _row->insertWidget(_row->count() - 1, caption.isEmpty() ? field : PageParts::labelled(caption, field),
                       stretch);
}

void FilterCard::setButtons(const Button& search, const Button& reset, int stretch) {
    using PageParts::ButtonLook;
    const auto make = [this](const Button& b, ButtonLook look) -> QPushButton* {
        // Leaves the matching pointer null, so searchButton() or resetButton() can return null.
        if (b.name.isEmpty())
            return nullptr;
        QPushButton* button = PageParts::button(b.name, b.text, b.icon, b.look.value_or(look), {9, false});
        if (b.text.isEmpty()) {
            button->setToolTip(b.hint);
            button->setAccessibleName(b.hint);
        }
        // Copies the callback, so the Button may be a temporary; calling an empty std::function
        // would throw, hence the test.
        connect(button, &QPushButton::clicked, this, [pressed = b.pressed] {
            if (pressed)
                pressed();
        });
        return button;
    };
    _searchButton = make(search, ButtonLook::Filled);
    _resetButton = make(reset, ButtonLook::Outlined);
    if (_searchButton)
        _buttons->addWidget(_searchButton, 1);
    if (_resetButton)
        _buttons->addWidget(_resetButton);
    _row->setStretchFactor(_buttons, stretch);
}
