/*
 * Builds labels, buttons, cards and captioned controls whose style sheets name colours as @tokens
 * and go through AppTheme::css before they are set. The label builders differ in the widget they
 * create and share styleLabel for the rest; button and setButtonLook take their sheet from
 * lookCss, and the card builders all end in styleCard. New widgets come back without a parent, so
 * the caller has to place them in a layout or own them.
 */
#include "widgets/page/PageParts.h"

#include "core/utils/DisplayText.h"
#include "theme/AppIcons.h"
#include "theme/AppTheme.h"
#include "widgets/page/ButtonParts.h"
#include "widgets/page/WrappedLabel.h"
#include "widgets/table/ElidedLabel.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace PageParts {

namespace {

// Applies what the label builders have in common. The plain-text format makes HTML tags in a text
// show as typed instead of being rendered. An empty name leaves the object name alone.
void styleLabel(QLabel* label, const QFont& font, const QString& colorToken, const QString& name) {
    if (!name.isEmpty())
        label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    label->setStyleSheet(
        AppTheme::css(QStringLiteral("color: @%1; background: transparent; border: none;").arg(colorToken)));
}

} // namespace

QLabel* plainLabel(const QString& text, const QFont& font, const QString& colorToken, const QString& name) {
    auto* label = new QLabel(DisplayText::isolated(text));
    styleLabel(label, font, colorToken, name);
    return label;
}

QLabel* plainLabel(const QString& text, double size, int weight, const QString& colorToken,
                   const QString& name) {
    return plainLabel(text, AppTheme::font(size, weight), colorToken, name);
}

QLabel* wrappedLabel(const QString& text, double size, int weight, const QString& colorToken,
                     const QString& name) {
    auto* label = new WrappedLabel(DisplayText::isolated(text));
    styleLabel(label, AppTheme::font(size, weight), colorToken, name);
    return label;
}

ElidedLabel* elidedLabel(const QString& text, const QFont& font, const QString& colorToken,
                         const QString& name) {
    auto* label = new ElidedLabel(DisplayText::isolated(text));
    styleLabel(label, font, colorToken, name);
    // Ignored makes the layout disregard the width of the text, so a long text cannot widen the
    // page and the label takes whatever room it is given; the height stays at the size hint.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    return label;
}

ElidedLabel* elidedLabel(const QString& text, double size, int weight, const QString& colorToken,
                         const QString& name) {
    return elidedLabel(text, AppTheme::font(size, weight), colorToken, name);
}

namespace {

// Writes the sheet the outlined looks share, with the colours given as token names without the
// "@". Each later arg call fills the lowest placeholder still left, so the order text, border,
// padding, hover must match %1 to %4.
QString outlinedCss(const char* text, const char* border, const char* hover, ButtonMetrics metrics) {
    QString css = QStringLiteral("QPushButton { background: @white; color: @%1; border: 1px solid @%2; "
                                 "border-radius: 8px; padding: %3px 14px; font-weight: 600; }"
                                 "QPushButton:hover { background: @%4; }")
                      .arg(QLatin1String(text), QLatin1String(border))
                      .arg(metrics.padding)
                      .arg(QLatin1String(hover));
    if (metrics.greyWhenDisabled)
        css += QStringLiteral("QPushButton:disabled { color: @slate400; }");
    return css;
}

// Picks the sheet for a look, its tokens still unresolved. The padding reaches the outlined and
// filled looks, greyWhenDisabled only the outlined ones, and Text uses neither. With no default
// case, a compiler can warn when a new look is not handled.
QString lookCss(ButtonLook look, ButtonMetrics metrics) {
    switch (look) {
    case ButtonLook::Outlined:
        return outlinedCss("slate700", "slate300", "background", metrics);
    case ButtonLook::OutlinedGreen:
        return outlinedCss("green700", "green300", "green50", metrics);
    case ButtonLook::OutlinedRed:
        return outlinedCss("red600", "red200", "red50", metrics);
    case ButtonLook::Filled:
        // The extra pixel of padding stands in for the border this look lacks: with a padding of
        // 8, an outlined button has 8 + 1 pixels above its text and a filled one 9 + 0, so both
        // are equally tall side by side.
        return QStringLiteral("QPushButton { background: @primary; color: @white; border: none; "
                              "border-radius: 8px; padding: %1px 16px; font-weight: 600; }"
                              "QPushButton:hover { background: @indigo700; }"
                              "QPushButton:disabled { background: @indigo300; }")
            .arg(metrics.padding + 1);
    case ButtonLook::Text:
        break;
    }
    return QStringLiteral("QPushButton { background: transparent; color: @primary; border: none; "
                          "padding: 4px 8px; font-weight: 600; }");
}

// Mirrors the text colours in lookCss for the icon, which a style sheet does not recolour. Change
// both switches together, or icon and text will differ.
QRgb lookIconColor(ButtonLook look) {
    switch (look) {
    case ButtonLook::Outlined:
        return AppColors::slate700;
    case ButtonLook::OutlinedGreen:
        return AppColors::green700;
    case ButtonLook::OutlinedRed:
        return AppColors::red600;
    case ButtonLook::Filled:
        return AppColors::white;
    case ButtonLook::Text:
        break;
    }
    return AppColors::primary;
}

} // namespace

QPushButton* button(const QString& name, const QString& text, const QString& icon, ButtonLook look,
                    ButtonMetrics metrics) {
    auto* button = new QPushButton(ButtonParts::mnemonicFree(text));
    button->setObjectName(name);
    button->setCursor(Qt::PointingHandCursor);
    setButtonLook(button, look, metrics);
    button->setFont(AppTheme::font(13, QFont::DemiBold));
    if (!icon.isEmpty())
        button->setIcon(AppIcons::icon(icon, QColor(lookIconColor(look))));
    return button;
}

void setButtonLook(QPushButton* button, ButtonLook look, ButtonMetrics metrics) {
    button->setStyleSheet(AppTheme::css(lookCss(look, metrics)));
}

// The selector names the frame because a QLabel is a QFrame too: a bare QFrame rule would draw the
// card's border around each label inside. The object name must therefore equal `name`, which has
// to be usable as a style sheet identifier.
void styleCard(QFrame* frame, const QString& name, const QString& background, const QString& border,
               const QString& bar) {
    frame->setObjectName(name);
    QString css = QStringLiteral("QFrame#%1 { background: @%2; border: 1px solid @%3; border-radius: 12px; ")
                      .arg(name, background, border);
    // This must follow the border rule, since the later declaration wins for the left side. The
    // closing brace is added only after it.
    if (!bar.isEmpty())
        css += QStringLiteral("border-left: 4px solid @%1; ").arg(bar);
    frame->setStyleSheet(AppTheme::css(css + u'}'));
}

QFrame* card(const QString& name, const QString& background, const QString& border, const QString& bar) {
    auto* frame = new QFrame();
    styleCard(frame, name, background, border, bar);
    return frame;
}

QFrame* whiteCard(const QString& name, const QString& bar) {
    return card(name, QStringLiteral("white"), QStringLiteral("slate200"), bar);
}

void styleWhiteCard(QFrame* frame, const QString& name, const QString& bar) {
    styleCard(frame, name, QStringLiteral("white"), QStringLiteral("slate200"), bar);
}

// Stacks the caption over the control in a new box. The box becomes the parent of `control` and
// deletes it with itself.
QWidget* labelled(const QString& caption, QWidget* control, bool required) {
    auto* box = new QWidget();
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    QLabel* text = plainLabel(caption, 12, QFont::DemiBold, QStringLiteral("slate600"));
    if (required) {
        auto* line = new QWidget();
        auto* row = new QHBoxLayout(line);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(2);
        row->addWidget(text);
        row->addWidget(plainLabel(QStringLiteral("*"), 12, QFont::Bold, QStringLiteral("red600")));
        // The stretch takes the spare width, which keeps the asterisk next to the caption.
        row->addStretch(1);
        column->addWidget(line);
    } else {
        column->addWidget(text);
    }
    column->addWidget(control);
    return box;
}

// Chains two zero-length timers, the second started by the first, so that pending events such as a
// paint can be handled before `step` runs. Both are tied to `context`: if it is destroyed first,
// `step` is dropped, and the captured pointer is not used after its object is gone.
void afterNextFrame(QObject* context, std::function<void()> step) {
    // Being mutable lets the lambda move `step` on to the second timer instead of copying it.
    QTimer::singleShot(0, context, [context, step = std::move(step)]() mutable {
        QTimer::singleShot(0, context, std::move(step));
    });
}

} // namespace PageParts
