/*
 * Shows a message with an optional icon and a row of buttons on a card centred over a window.
 * open() creates the dialog for the context's top-level window, and the constructor fills the card
 * and hands it to the base class through attachCard(). placeCard() fits the card to the room there
 * is, while sizeWithoutWindow() gives a size from the card alone. A clicked button closes the
 * dialog first and runs its action afterwards.
 */
#include "widgets/dialogs/AlertDialog.h"

#include "core/utils/DisplayText.h"
#include "core/utils/Responsive.h"
#include "theme/AppIcons.h"
#include "theme/AppTheme.h"
#include "widgets/page/ButtonParts.h"

#include <QEvent>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// An upper limit; placeCard() goes below it when the room is narrower.
constexpr int kMaxCardWidth = 440;
} // namespace

AlertDialog* AlertDialog::open(QWidget* context, Options options) {
    auto* dialog = new AlertDialog(context ? context->window() : nullptr, options);
    // The qualified name is needed because the static open() hides QDialog's own. The call returns
    // at once, so the caller gets the dialog while it is still showing.
    dialog->QDialog::open();
    return dialog;
}

AlertDialog::AlertDialog(QWidget* window, const Options& options)
    : OverlayDialog(window) {
    setObjectName(options.objectName);
    setWindowTitle(options.title);

    _card = new QFrame(this);
    _card->setObjectName(QStringLiteral("alertCard"));
    _card->setStyleSheet(
        AppTheme::css(QStringLiteral("#alertCard { background: @white; border-radius: 12px; }")));
    auto* shadow = new QGraphicsDropShadowEffect(_card);
    shadow->setBlurRadius(24);
    shadow->setOffset(0, 6);
    shadow->setColor(QColor::fromRgba(AppColors::dialogShadow));
    _card->setGraphicsEffect(shadow);

    auto* column = new QVBoxLayout(_card);
    column->setContentsMargins(24, 22, 24, 18);
    column->setSpacing(12);

    if (!options.icon.isEmpty()) {
        auto* icon = new QLabel(_card);
        icon->setObjectName(QStringLiteral("alertIcon"));
        icon->setPixmap(AppIcons::icon(options.icon, options.iconColor)
                            .pixmap(options.iconSize, options.iconSize, QIcon::Normal, QIcon::On));
        icon->setAlignment(Qt::AlignHCenter);
        column->addWidget(icon);
    }
    auto* title = new QLabel(DisplayText::heading(options.title), _card);
    title->setObjectName(QStringLiteral("alertTitle"));
    // Plain text keeps markup in a title from being interpreted; the message below is treated
    // alike.
    title->setTextFormat(Qt::PlainText);
    title->setWordWrap(true);
    title->setFont(AppTheme::font(18, QFont::Bold));
    // Title and text are centred under an icon and start at the left without one.
    title->setAlignment(options.icon.isEmpty() ? Qt::AlignLeft : Qt::AlignHCenter);
    column->addWidget(title);

    auto* text = new QLabel(DisplayText::message(options.text), _card);
    text->setObjectName(QStringLiteral("alertText"));
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setFont(AppTheme::font(14));
    text->setStyleSheet(AppTheme::css(QStringLiteral("color: @textSecondary;")));
    text->setAlignment(options.icon.isEmpty() ? Qt::AlignLeft : Qt::AlignHCenter);
    column->addWidget(text);

    auto* row = new QHBoxLayout();
    row->setSpacing(8);
    row->addStretch(1);
    for (const Button& spec : options.buttons) {
        auto* button = new QPushButton(ButtonParts::mnemonicFree(spec.text), _card);
        button->setObjectName(spec.objectName);
        // Keeps Enter from pressing a button merely because it stands in a dialog.
        button->setAutoDefault(false);
        button->setCursor(Qt::PointingHandCursor);
        if (spec.variant == QLatin1String("danger")) {
            button->setStyleSheet(
                AppTheme::css(QStringLiteral("QPushButton { background: @error; color: @white; border: none; "
                                             "border-radius: 8px; padding: 9px 18px; font-weight: 600; }"
                                             "QPushButton:hover { background: @red600; }")));
        } else {
            button->setProperty("variant", spec.variant);
        }
        // Copied because the options belong to open() and are gone by the time a button is
        // clicked.
        const auto action = spec.action;
        connect(button, &QPushButton::clicked, this, [this, action] {
            // Closing comes first, so an action that opens another dialog does not find this one
            // in front. A button without an action only closes.
            accept();
            if (action)
                action();
        });
        row->addWidget(button);
    }
    column->addLayout(row);

    attachCard(_card);
}

QSize AlertDialog::sizeWithoutWindow() const {
    // Leaves 24 on each side of the card, as much as the shadow's blur radius, so the width is 440
    // + 48 = 488.
    return {kMaxCardWidth + 48, _card->sizeHint().height() + 48};
}

void AlertDialog::placeCard() {
    const double windowWidth = overlayWindow() ? overlayWindow()->width() : width();
    const Responsive::Insets insets = Responsive::dialogInsetPadding(windowWidth);
    // Never negative, even if the insets exceed the dialog's width.
    const int room = qMax(0, static_cast<int>(width() - 2 * insets.horizontal));
    const int cardWidth = qMin(kMaxCardWidth, room);
    QLayout* layout = _card->layout();
    // The wrapped labels grow taller as the card narrows, so the height is asked for at the width
    // just chosen.
    const int natural =
        layout->hasHeightForWidth() ? layout->heightForWidth(cardWidth) : layout->sizeHint().height();
    const int cardHeight = qMin(natural, qMax(0, static_cast<int>(height() - 2 * insets.vertical)));
    // Centred both ways: in a dialog 800 wide, a card of 440 starts at (800 - 440) / 2 = 180.
    _card->setGeometry((width() - cardWidth) / 2, (height() - cardHeight) / 2, cardWidth, cardHeight);
}
