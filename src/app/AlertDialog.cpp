/*
 * Builds a window-modal alert from an Options value and shows it without blocking. The static
 * open() creates the dialog on the heap, and the constructor stacks icon, title, text and button
 * row in one column. Control returns to the caller while the alert is still up, so a choice comes
 * back only through the action of the pressed button. The dialog deletes itself once closed, so a
 * caller must not keep using the returned pointer after that.
 */
#include "app/AlertDialog.h"

#include "theme/AppIcons.h"
#include "theme/AppTheme.h"
#include "core/utils/Responsive.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// With a null context the dialog has no parent, and the constructor then sizes it as if the window
// were 1024 wide.
AlertDialog* AlertDialog::open(QWidget* context, Options options) {
    auto* dialog = new AlertDialog(context ? context->window() : nullptr, options);
    // The static open() hides the inherited one, so the base call has to be qualified.
    dialog->QDialog::open();
    return dialog;
}

AlertDialog::AlertDialog(QWidget* parent, const Options& options)
    : QDialog(parent) {
    setObjectName(options.objectName);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(options.title);
    setWindowModality(Qt::WindowModal);
    setStyleSheet(QStringLiteral("AlertDialog { background: #FFFFFF; }"));

    const double windowWidth = parent ? parent->width() : 1024;
    const Responsive::Insets insets = Responsive::dialogInsetPadding(windowWidth);
    // The floor of 240 wins on narrow windows: a width of 320 with a horizontal inset of 50 leaves
    // 220, which becomes 240.
    const int maxWidth = qMax(240, static_cast<int>(windowWidth - 2 * insets.horizontal));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 22, 24, 18);
    column->setSpacing(12);

    if (!options.icon.isEmpty()) {
        auto* icon = new QLabel(this);
        icon->setObjectName(QStringLiteral("alertIcon"));
        icon->setPixmap(AppIcons::icon(options.icon, options.iconColor)
                            .pixmap(options.iconSize, options.iconSize, QIcon::Normal, QIcon::On));
        icon->setAlignment(Qt::AlignHCenter);
        column->addWidget(icon);
    }
    auto* title = new QLabel(options.title, this);
    title->setObjectName(QStringLiteral("alertTitle"));
    // Plain text keeps a title that happens to contain markup from being rendered as rich text.
    title->setTextFormat(Qt::PlainText);
    title->setFont(AppTheme::font(18, QFont::Bold));
    title->setAlignment(options.icon.isEmpty() ? Qt::AlignLeft : Qt::AlignHCenter);
    column->addWidget(title);

    auto* text = new QLabel(options.text, this);
    text->setObjectName(QStringLiteral("alertText"));
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setFont(AppTheme::font(14));
    text->setStyleSheet(QStringLiteral("color: #64748B;"));
    text->setAlignment(options.icon.isEmpty() ? Qt::AlignLeft : Qt::AlignHCenter);
    column->addWidget(text);

    auto* row = new QHBoxLayout();
    row->setSpacing(8);
    row->addStretch(1);
    for (const Button& spec : options.buttons) {
        auto* button = new QPushButton(spec.text, this);
        button->setObjectName(spec.objectName);
        // Push buttons in a QDialog are auto-default unless told otherwise; switching it off keeps
        // Enter from picking an answer.
        button->setAutoDefault(false);
        button->setCursor(Qt::PointingHandCursor);
        if (spec.variant == QLatin1String("danger")) {
            button->setStyleSheet(
                QStringLiteral("QPushButton { background: #EF4444; color: #FFFFFF; border: none; "
                               "border-radius: 8px; padding: 9px 18px; font-weight: 600; }"
                               "QPushButton:hover { background: #DC2626; }"));
        } else {
            button->setProperty("variant", spec.variant);
        }
        // The action is copied into the lambda because `options` is gone by the time a button is
        // clicked.
        const auto action = spec.action;
        connect(button, &QPushButton::clicked, this, [this, action] {
            // Closing comes first, so an action that opens another dialog does not find this one
            // still in front. Deletion is deferred to the event loop, which keeps the captured
            // action alive while it runs.
            accept();
            if (action)
                action();
        });
        row->addWidget(button);
    }
    column->addLayout(row);

    // Typical results: a maxWidth of 1000 gives 360 to 440, 400 gives 360 to 400, and 240 fixes
    // the width at 240. The minimum is set first because the next line reads it back.
    setMinimumWidth(qMin(360, maxWidth));
    setMaximumWidth(qMax(qMin(440, maxWidth), minimumWidth()));
}
