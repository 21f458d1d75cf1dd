/*
 * Maps a tone to colours and builds pills from them, as labels or table cells. There are two
 * palettes: token, color and tint give the strong colour and its light companion, while pillColors
 * pairs a background with a text colour that are meant to be used together. label and show, cell
 * and badge draw from pillColors; softCell and solidCell draw from the first palette. A new tone
 * needs a case in each switch here, or it takes that switch's grey or text fallback.
 */
#include "widgets/page/StatusPill.h"

#include "theme/AppTheme.h"

#include <QLabel>

namespace StatusPill {

// Neutral leaves the switch for the plain text colour. Without a default case, a compiler can warn
// about a tone that is not handled, here and in tint and pillColors.
QString token(Tone tone) {
    switch (tone) {
    case Tone::Green:
        return QStringLiteral("success");
    case Tone::Red:
        return QStringLiteral("danger");
    case Tone::Indigo:
        return QStringLiteral("primary");
    case Tone::Purple:
        return QStringLiteral("purple700");
    case Tone::Blue:
        return QStringLiteral("blue600");
    case Tone::Sky:
        return QStringLiteral("sky600");
    case Tone::Amber:
        return QStringLiteral("amber600");
    case Tone::Grey:
        return QStringLiteral("slate600");
    case Tone::Orange:
        return QStringLiteral("orange700");
    case Tone::DarkSlate:
        return QStringLiteral("slate700");
    case Tone::SolidRed:
        return QStringLiteral("red600");
    case Tone::Emerald:
        return QStringLiteral("emerald700");
    case Tone::Neutral:
        break;
    }
    return QStringLiteral("text");
}

// Looks the colour up through its token, so color and token cannot disagree.
QColor color(Tone tone) {
    return AppTheme::token(token(tone));
}

QColor tint(Tone tone) {
    switch (tone) {
    case Tone::Green:
        return QColor(AppColors::green50);
    case Tone::Red:
        return QColor(AppColors::red50);
    case Tone::Indigo:
        return QColor(AppColors::indigo50);
    case Tone::Purple:
        return QColor(AppColors::purple100);
    case Tone::Blue:
        return QColor(AppColors::blue50);
    case Tone::Sky:
        return QColor(AppColors::sky50);
    case Tone::Amber:
        return QColor(AppColors::amber50);
    case Tone::Orange:
        return QColor(AppColors::orange100);
    case Tone::SolidRed:
        return QColor(AppColors::red50);
    case Tone::Emerald:
        return QColor(AppColors::emerald50);
    // These tones share the slate100 below, so their tints cannot be told apart; only their strong
    // colours differ.
    case Tone::Grey:
    case Tone::DarkSlate:
    case Tone::Neutral:
        break;
    }
    return QColor(AppColors::slate100);
}

namespace {

struct PillColors {
    QRgb background;
    QRgb foreground;
};

// Background and text colour are chosen as a pair to keep the text readable. DarkSlate and
// SolidRed reverse the usual scheme, with white text on a dark fill; Grey and Neutral look the
// same.
PillColors pillColors(Tone tone) {
    switch (tone) {
    case Tone::Green:
        return {AppColors::green100, AppColors::green700};
    case Tone::Red:
        return {AppColors::red100, AppColors::red700};
    case Tone::Indigo:
        return {AppColors::indigo100, AppColors::indigo700};
    case Tone::Purple:
        return {AppColors::purple100, AppColors::purple700};
    case Tone::Blue:
        return {AppColors::blue50, AppColors::blue700};
    case Tone::Sky:
        return {AppColors::sky100, AppColors::sky700};
    case Tone::Amber:
        return {AppColors::amber100, AppColors::amber700};
    case Tone::Orange:
        return {AppColors::orange100, AppColors::orange700};
    case Tone::DarkSlate:
        return {AppColors::slate700, AppColors::white};
    case Tone::SolidRed:
        return {AppColors::red600, AppColors::white};
    case Tone::Emerald:
        return {AppColors::emerald100, AppColors::emerald700};
    case Tone::Grey:
    case Tone::Neutral:
        break;
    }
    return {AppColors::slate100, AppColors::slate600};
}

// Unlike the other switches this one has a default, so a new tone gets the slate300 outline
// without a compiler warning. Indigo, Purple, Sky, Grey, DarkSlate and Neutral rely on it.
QRgb borderOf(Tone tone) {
    switch (tone) {
    case Tone::Green:
        return AppColors::green300;
    case Tone::Blue:
        return AppColors::blue300;
    case Tone::Orange:
        return AppColors::orange300;
    case Tone::Amber:
        return AppColors::amber300;
    case Tone::Emerald:
        return AppColors::emerald200;
    case Tone::Red:
    case Tone::SolidRed:
        return AppColors::red300;
    default:
        break;
    }
    return AppColors::slate300;
}

} // namespace

QColor background(Tone tone) {
    // fromRgba takes the alpha from the value, where QColor's QRgb constructor ignores it and
    // makes the colour opaque. The constants in pillColors and borderOf therefore need their alpha
    // byte set.
    return QColor::fromRgba(pillColors(tone).background);
}

QColor foreground(Tone tone) {
    return QColor::fromRgba(pillColors(tone).foreground);
}

QColor border(Tone tone) {
    return QColor::fromRgba(borderOf(tone));
}

QLabel* label(const QString& text, Tone tone, const QString& name) {
    auto* l = new QLabel();
    l->setObjectName(name);
    l->setTextFormat(Qt::PlainText);
    l->setFont(AppTheme::font(11, QFont::Bold));
    l->setAlignment(Qt::AlignCenter);
    // Keeps a layout from stretching the pill, so its background stays close around the text.
    l->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    show(l, text, tone);
    return l;
}

void show(QLabel* pill, const QString& text, Tone tone) {
    pill->setText(text);
    const QString css = QStringLiteral("color: %1; background: %2; border: none; border-radius: 9px; "
                                       "padding: 2px 8px;")
                            .arg(AppTheme::cssColor(pillColors(tone).foreground),
                                 AppTheme::cssColor(pillColors(tone).background));
    // Setting a style sheet makes Qt style the widget anew, even with the same text, so equal
    // sheets are skipped. The sheets are compared, not the tones: going from Grey to Neutral
    // changes only the text.
    if (pill->styleSheet() != css)
        pill->setStyleSheet(css);
}

AppCellItem cell(const QString& text, Tone tone, double radius) {
    return AppCellItem::pill(text, background(tone), foreground(tone), radius);
}

// For Tone::Green, cell gives green700 on green100, this gives the "success" colour on green50,
// and solidCell gives white on "success".
AppCellItem softCell(const QString& text, Tone tone, double radius) {
    return AppCellItem::pill(text, tint(tone), color(tone), radius);
}

AppCellItem solidCell(const QString& text, Tone tone, double radius) {
    return AppCellItem::pill(text, color(tone), QColor(AppColors::white), radius);
}

// Starts from cell, so background and text colour stay those of the pill, then sets the outline,
// weight and size on the copy it returns.
AppCellItem badge(const QString& text, Tone tone, double radius) {
    AppCellItem item = cell(text, tone, radius);
    item.border = border(tone);
    item.weight = 700;
    item.fontSize = 12;
    return item;
}

} // namespace StatusPill
