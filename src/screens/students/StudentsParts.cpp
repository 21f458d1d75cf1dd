#include "screens/students/StudentsParts.h"

#include "theme/AppIcons.h"
#include "theme/AppTheme.h"

#include <QBoxLayout>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace StudentsParts {

QLabel* plainLabel(const QString& text, double size, int weight, const QString& colorToken) {
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setFont(AppTheme::font(size, weight));
    label->setStyleSheet(
        AppTheme::css(QStringLiteral("color: @%1; background: transparent;").arg(colorToken)));
    return label;
}

QPushButton* makeButton(const QString& name, const QString& text, const QString& icon, ButtonLook look) {
    auto* button = new QPushButton(text);
    button->setObjectName(name);
    button->setCursor(Qt::PointingHandCursor);
    QString css;
    QRgb iconColor = AppColors::primary;
    switch (look) {
    case ButtonLook::Outlined:
        css =
            QStringLiteral("QPushButton { background: @white; color: @slate700; border: 1px solid @slate300; "
                           "border-radius: 8px; padding: 9px 14px; font-weight: 600; }"
                           "QPushButton:hover { background: @background; }");
        iconColor = AppColors::slate700;
        break;
    case ButtonLook::OutlinedGreen:
        css =
            QStringLiteral("QPushButton { background: @white; color: @green700; border: 1px solid @green300; "
                           "border-radius: 8px; padding: 9px 14px; font-weight: 600; }"
                           "QPushButton:hover { background: @green50; }");
        iconColor = AppColors::green700;
        break;
    case ButtonLook::Filled:
        css = QStringLiteral("QPushButton { background: @primary; color: @white; border: none; "
                             "border-radius: 8px; padding: 10px 16px; font-weight: 600; }"
                             "QPushButton:hover { background: @indigo700; }"
                             "QPushButton:disabled { background: @indigo300; }");
        iconColor = AppColors::white;
        break;
    case ButtonLook::Text:
        css = QStringLiteral("QPushButton { background: transparent; color: @primary; border: none; "
                             "padding: 4px 8px; font-weight: 600; }");
        break;
    }
    button->setStyleSheet(AppTheme::css(css));
    button->setFont(AppTheme::font(13, QFont::DemiBold));
    if (!icon.isEmpty())
        button->setIcon(AppIcons::icon(icon, QColor(iconColor)));
    return button;
}

QFrame* card(const QString& name, const QString& background, const QString& border, const QString& bar) {
    auto* frame = new QFrame();
    frame->setObjectName(name);
    QString css = QStringLiteral("QFrame#%1 { background: @%2; border: 1px solid @%3; border-radius: 12px; ")
                      .arg(name, background, border);
    if (!bar.isEmpty())
        css += QStringLiteral("border-left: 4px solid @%1; ").arg(bar);
    frame->setStyleSheet(AppTheme::css(css + u'}'));
    return frame;
}

QWidget* labelled(const QString& label, QWidget* control) {
    auto* box = new QWidget();
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(plainLabel(label, 12, QFont::DemiBold, QStringLiteral("slate600")));
    column->addWidget(control);
    return box;
}

QColor toneBackground(StudentRegistry::Tone tone) {
    switch (tone) {
    case StudentRegistry::Tone::Amber:
        return QColor(AppColors::amber100);
    case StudentRegistry::Tone::LightBlue:
        return QColor(AppColors::sky100);
    case StudentRegistry::Tone::LightRed:
        return QColor(AppColors::red100);
    case StudentRegistry::Tone::DarkSlate:
        return QColor(AppColors::slate700);
    case StudentRegistry::Tone::SolidRed:
        return QColor(AppColors::red600);
    case StudentRegistry::Tone::Green:
        break;
    }
    return QColor(AppColors::green100);
}

QColor toneForeground(StudentRegistry::Tone tone) {
    switch (tone) {
    case StudentRegistry::Tone::Amber:
        return QColor(AppColors::amber800);
    case StudentRegistry::Tone::LightBlue:
        return QColor(AppColors::sky700);
    case StudentRegistry::Tone::LightRed:
        return QColor(AppColors::red800);
    case StudentRegistry::Tone::DarkSlate:
    case StudentRegistry::Tone::SolidRed:
        return QColor(AppColors::white);
    case StudentRegistry::Tone::Green:
        break;
    }
    return QColor(AppColors::green800);
}

} // namespace StudentsParts
