/*
 * Builds the application's look from one table of colour tokens and one text scale, and installs
 * it. Fonts, pixel sizes and the style sheet all read the scale from a global, which apply() sets
 * for good and lightTheme() changes only while it builds a theme. Style sheet text names colours
 * as tokens, and css() swaps them for values as the last step. apply() depends on its order: new
 * scale, fonts set on single widgets, then palette, font and style sheet for the application, and
 * at last a notice to the styled child widgets.
 */
#include "theme/AppTheme.h"

#include <QApplication>
#include <QEvent>
#include <QFontDatabase>
#include <QHash>
#include <QRegularExpression>
#include <QStringList>
#include <QWidget>

#include <cmath>

namespace {

// Stays above zero, because apply() and lightTheme() turn zero or less into 1; rescaleOwnFonts()
// divides by an earlier value of it.
double g_textScale = 1.0;
double g_widthScale = 1.0;
// Tried and loaded are kept apart, so that a failed attempt is remembered as well and not
// repeated.
bool g_fontsTried = false;
bool g_fontsLoaded = false;

QString hex(QRgb c) {
    return AppTheme::cssColor(c);
}

// Maps token names to colours, built on first use from the same two macros that define AppColors,
// so a token added there is known to css() and token() without a change here.
const QHash<QString, QRgb>& tokens() {
    static const QHash<QString, QRgb> table = [] {
        QHash<QString, QRgb> t;
// The # operator makes the key from the identifier itself: AppColors::primary is stored under
// "primary".
#define SCHOOL_TOKEN_ENTRY(name, value) t.insert(QStringLiteral(#name), AppColors::name);
        SCHOOL_COLOR_PALETTE(SCHOOL_TOKEN_ENTRY)
        SCHOOL_COLOR_ROLES(SCHOOL_TOKEN_ENTRY)
#undef SCHOOL_TOKEN_ENTRY
        return t;
    }();
    return table;
}

// A widget's own font at a text scale of 1, and the pixel size last given to it, so a new scale
// re-scales it; a size the widget set itself since then starts a new base.
const char* const kBasePx = "_schoolBasePx";
// Compared with the widget's present size to tell whether the widget has changed its font since
// the last re-scaling.
const char* const kScaledPx = "_schoolScaledPx";
// The dynamic property in which Qt's own style sheet code keeps a widget's font. The name is
// internal to Qt, so check it when moving to another Qt version.
const char* const kStyleSheetFont = "_q_styleSheetWidgetFont";

// Moves the fonts that widgets set for themselves from one text scale to another. The size at
// scale 1 is stored on the widget, because working back from a rounded size drifts: 13 at scale
// 0.8 shows as 10, and going on to scale 2 the stored base gives 26, where 10 / 0.8 * 2 would give
// 25.
void rescaleOwnFonts(double from, double to) {
    const QWidgetList widgets = QApplication::allWidgets();
    for (QWidget* widget : widgets) {
        // Widgets without a font of their own need no work here; they take theirs from a parent or
        // the application.
        if (!widget->testAttribute(Qt::WA_SetFont))
            continue;
        QFont f = widget->font();
        const int px = f.pixelSize();
        // pixelSize() is -1 for a font sized in points; such fonts are left alone.
        if (px <= 0)
            continue;
        const QVariant base = widget->property(kBasePx);
        const QVariant scaled = widget->property(kScaledPx);
        // The stored base counts only while the widget still has the size last given to it.
        // Otherwise the present size is taken as one chosen at the old scale: 15 at scale 1.25
        // makes a new base of 12.
        const double basePx = base.isValid() && scaled.toInt() == px ? base.toDouble() : px / from;
        const int next = qMax(1, qRound(basePx * to));
        if (base.toDouble() != basePx)
            widget->setProperty(kBasePx, basePx);
        if (scaled.toInt() != next)
            widget->setProperty(kScaledPx, next);
        f.setPixelSize(next);
        if (next != px)
            widget->setFont(f);
        // A style sheet keeps the font a widget had when it was styled and gives it back when the
        // application's style sheet is set again: keep that one at the new size too.
        const QVariant kept = widget->property(kStyleSheetFont);
        if (kept.isValid() && kept.value<QFont>() != f)
            widget->setProperty(kStyleSheetFont, QVariant::fromValue(f));
    }
}

// A size for the style sheet in whole pixels at the current scale: 14 at 1.25 is 17.5 and becomes
// "18px".
QString px(double size) {
    return QString::number(qRound(size * g_textScale)) + QStringLiteral("px");
}

} // namespace

// Resources of a static library are registered by hand (outside any namespace).
static void initThemeResources() {
    // Without these two calls the paths under ":/fonts" and ":/theme" may not be found, as the
    // linker can drop resources that nothing refers to.
    Q_INIT_RESOURCE(fonts);
    Q_INIT_RESOURCE(theme);
}

// Needs a running application object, as QFontDatabase does. Later calls return the first result.
bool AppTheme::loadFonts() {
    if (g_fontsTried) {
        return g_fontsLoaded;
    }
    g_fontsTried = true;
    initThemeResources();
    // Weights 400 to 800 of one family: the faces name themselves "Outfit" with their weight's style.
    const QStringList faces{
        QStringLiteral(":/fonts/outfit-400.woff"), QStringLiteral(":/fonts/outfit-500.woff"),
        QStringLiteral(":/fonts/outfit-600.woff"), QStringLiteral(":/fonts/outfit-700.woff"),
        QStringLiteral(":/fonts/outfit-800.woff")};
    bool any = false;
    for (const QString& face : faces) {
        if (QFontDatabase::addApplicationFont(face) >= 0) {
            any = true;
        }
    }
    // One face that loads is enough, but the family must also be known under the name that
    // fontFamily() hands out.
    g_fontsLoaded = any && QFontDatabase::hasFamily(QStringLiteral("Outfit"));
    return g_fontsLoaded;
}

QString AppTheme::fontFamily() {
    if (loadFonts()) {
        return QStringLiteral("Outfit");
    }
    return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
}

double AppTheme::textScale() {
    return g_textScale;
}

int AppTheme::scaledPx(double size) {
    return qMax(1, qRound(size * g_textScale));
}

double AppTheme::widthScale() {
    return g_widthScale;
}

QFont AppTheme::controlFont(double pixelSize, int weight) {
    QFont f = font(pixelSize, weight);
    // Replaces the size that font() worked out from the text scale with one from the width scale,
    // so the user's font scale has no effect on it.
    f.setPixelSize(qMax(1, qRound(pixelSize * g_widthScale)));
    return f;
}

TextStyleSpec AppTheme::spec(TextStyle style) {
    switch (style) {
    case TextStyle::titleLarge:
        return {20, QFont::Bold, 0, AppColors::text};
    case TextStyle::titleMedium:
        return {16, QFont::DemiBold, 0, AppColors::text};
    case TextStyle::bodyMedium:
        return {14, QFont::Normal, 0, AppColors::text};
    case TextStyle::bodySmall:
        return {12, QFont::Normal, 0, AppColors::textSecondary};
    case TextStyle::pageTitle:
        return {22, QFont::ExtraBold, -0.5, AppColors::text};
    case TextStyle::pageTitleNarrow:
        return {20, QFont::ExtraBold, -0.4, AppColors::text};
    case TextStyle::pageSubtitle:
        return {13, QFont::Normal, 0, AppColors::textSecondary};
    case TextStyle::sectionTitle:
        return {15, QFont::Bold, 0, AppColors::text};
    case TextStyle::label:
        return {13, QFont::Medium, 0, AppColors::text};
    case TextStyle::caption:
        return {11, QFont::DemiBold, 0, AppColors::textSecondary};
    case TextStyle::footnote:
        return {12, QFont::Normal, 0, AppColors::textSecondary};
    case TextStyle::badge:
        return {10, QFont::Bold, 0, AppColors::text};
    }
    // Reached only by a value outside the enum, which gets the same look as bodyMedium.
    return {14, QFont::Normal, 0, AppColors::text};
}

QFont AppTheme::font(TextStyle style) {
    const TextStyleSpec s = spec(style);
    QFont f = font(s.pixelSize, s.weight);
    // The spacing is in absolute pixels and does not grow with the text scale: a page title keeps
    // -0.5 at every size.
    if (s.letterSpacing != 0)
        f.setLetterSpacing(QFont::AbsoluteSpacing, s.letterSpacing);
    return f;
}

QColor AppTheme::color(TextStyle style) {
    // fromRgba() keeps the alpha part, which the QColor constructor for a QRgb ignores.
    return QColor::fromRgba(spec(style).color);
}

QColor AppTheme::token(const QString& name) {
    const auto it = tokens().constFind(name);
    return it == tokens().constEnd() ? QColor() : QColor::fromRgba(*it);
}

// The sizes are fixed pixels, since a printed page does not follow the text scale.
QString AppTheme::printPageCss() {
    return css(QStringLiteral("body{font-family:sans-serif;margin:24px;color:@slate900}"
                              "table{border-collapse:collapse;width:100%;font-size:12px}"
                              "th,td{border:1px solid @slate300;padding:4px 6px}th{background:@slate100}"
                              "td.n{text-align:center}tr.total td{font-weight:bold;background:@slate50}"));
}

QString AppTheme::cssColor(QRgb color) {
    // Opaque colours become "#4F46E5"; others carry their alpha from 0 to 255, so 0x6E0F172A
    // becomes "rgba(15, 23, 42, 110)". That is the alpha range of Qt style sheets, not of web CSS,
    // so the tokens in printPageCss() are all opaque.
    if (qAlpha(color) == 255)
        return QColor(color).name(QColor::HexRgb).toUpper();
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(qRed(color))
        .arg(qGreen(color))
        .arg(qBlue(color))
        .arg(qAlpha(color));
}

QString AppTheme::css(const QString& styleSheet) {
    // The match takes the longest run of letters and digits, so @scrollHandleHover is never read
    // as @scrollHandle with a rest. A token must therefore be followed by some other character.
    static const QRegularExpression name(QStringLiteral("@([A-Za-z][A-Za-z0-9]*)"));
    QString out;
    out.reserve(styleSheet.size());
    qsizetype last = 0;
    for (auto it = name.globalMatch(styleSheet); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const auto found = tokens().constFind(m.captured(1));
        // last stays where it was, so the unknown name is copied as plain text together with the
        // next piece.
        if (found == tokens().constEnd())
            continue;
        out += QStringView(styleSheet).mid(last, m.capturedStart() - last);
        out += cssColor(*found);
        last = m.capturedEnd();
    }
    out += QStringView(styleSheet).mid(last);
    return out;
}

QString AppTheme::plainToolTip(const QString& text) {
    // An empty text has to stay empty, since Qt shows no tooltip for it; wrapped in a paragraph it
    // would count as content.
    if (text.isEmpty())
        return text;
    // Qt guesses whether a tooltip is rich text. The paragraph makes the answer certain and the
    // escaping turns markup into visible characters: "<b>" is shown as those three characters.
    // pre-wrap keeps the line breaks.
    return QStringLiteral("<p style=\"white-space:pre-wrap; margin:0\">") + text.toHtmlEscaped() +
           QStringLiteral("</p>");
}

QFont AppTheme::font(double pixelSize, int weight) {
    QFont f(fontFamily());
    f.setStyleHint(QFont::SansSerif);
    // QFont does not accept a pixel size of zero or less, hence the lower bound of 1.
    f.setPixelSize(qMax(1, qRound(pixelSize * g_textScale)));
    f.setWeight(static_cast<QFont::Weight>(weight));
    return f;
}

AppThemeData AppTheme::lightTheme(double textScale) {
    // font() and px() read the global scale, so it is swapped while the theme is built and put
    // back at the end. A return added in between would leave the wrong scale behind for all later
    // callers.
    const double previous = g_textScale;
    g_textScale = textScale > 0 ? textScale : 1.0;

    AppThemeData theme;
    QPalette& p = theme.palette;
    const QColor text(AppColors::text);
    p.setColor(QPalette::Window, QColor(AppColors::background));
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, QColor(AppColors::surface));
    p.setColor(QPalette::AlternateBase, QColor(AppColors::nearWhite));
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, QColor(AppColors::surface));
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, Qt::white);
    p.setColor(QPalette::PlaceholderText, QColor(AppColors::hint));
    p.setColor(QPalette::Highlight, QColor(AppColors::primary));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Link, QColor(AppColors::primary));
    p.setColor(QPalette::LinkVisited, QColor(AppColors::primary).darker(120));
    p.setColor(QPalette::ToolTipBase, text);
    p.setColor(QPalette::ToolTipText, Qt::white);
    p.setColor(QPalette::Light, Qt::white);
    p.setColor(QPalette::Midlight, QColor(AppColors::slate100));
    p.setColor(QPalette::Mid, QColor(AppColors::line));
    p.setColor(QPalette::Dark, QColor(AppColors::slate300));
    p.setColor(QPalette::Shadow, QColor(AppColors::textSecondary));
    // Must follow the calls above: setColor() without a group writes the disabled group as well
    // and would overwrite these greyed colours.
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        p.setColor(QPalette::Disabled, role, QColor(AppColors::hint));
    }

    theme.font = font(14);

    const QString primary = hex(AppColors::primary);
    const QString line = hex(AppColors::line);
    const QString textHex = hex(AppColors::text);
    // Each piece fills its numbered places with arg(), while the @ names wait for css() below.
    // Borders and paddings are matched by hand: an input has 1 + 11 by 1 + 13, and with focus 2 +
    // 10 by 2 + 12, so both come to 12 by 14 and the text does not shift. A filled button has no
    // border and takes 12 for the plain button's 1 + 11. Frame shapes 4 and 5 are QFrame::HLine
    // and QFrame::VLine.
    theme.styleSheet =
        QStringLiteral("QWidget { color: %1; }\n").arg(textHex) +
        QStringLiteral(
            "QFrame[card=\"true\"] { background: @white; border: 1px solid %1; border-radius: 12px; }\n")
            .arg(line) +
        QStringLiteral(
            "QLineEdit, QTextEdit, QPlainTextEdit, QComboBox, QSpinBox, QDoubleSpinBox, QDateEdit, "
            "QTimeEdit { background: @white; border: 1px solid %1; border-radius: 8px; "
            "padding: 11px 13px; font-size: %2; selection-background-color: %3; }\n")
            .arg(line, px(14), primary) +
        QStringLiteral(
            "QLineEdit:focus, QTextEdit:focus, QPlainTextEdit:focus, QComboBox:focus, QSpinBox:focus, "
            "QDoubleSpinBox:focus, QDateEdit:focus, QTimeEdit:focus { border: 2px solid %1; "
            "padding: 10px 12px; }\n")
            .arg(primary) +
        QStringLiteral(
            "QLineEdit[error=\"true\"], QTextEdit[error=\"true\"], QPlainTextEdit[error=\"true\"], "
            "QComboBox[error=\"true\"] { border: 1px solid %1; }\n")
            .arg(hex(AppColors::error)) +
        // A flat drop-down part with the theme's arrow (the platform's bevel does not fit the outline),
        // and a list that drops below the box with its rows whole (the style's own popup, laid over
        // the box, is cut to a row or two when the box sits low in the window).
        QStringLiteral("QComboBox { combobox-popup: 0; }\n"
                       "QComboBox::drop-down { border: none; width: 16px; }\n"
                       "QComboBox::down-arrow { image: url(:/theme/arrow-drop-down.png); width: 16px; "
                       "height: 16px; }\n") +
        QStringLiteral(
            "QPushButton { background: @white; color: %1; border: 1px solid %2; border-radius: 8px; "
            "padding: 11px 15px; font-size: %3; font-weight: 500; }\n"
            "QPushButton:hover { background: %4; }\n"
            "QPushButton:disabled { color: %5; }\n")
            .arg(textHex, line, px(14), hex(AppColors::slate100), hex(AppColors::hint)) +
        QStringLiteral("QPushButton[variant=\"filled\"] { background: %1; color: @white; border: none; "
                       "padding: 12px 18px; font-weight: 600; }\n"
                       "QPushButton[variant=\"filled\"]:hover { background: %2; }\n"
                       "QPushButton[variant=\"filled\"]:disabled { background: %3; color: @white; }\n")
            .arg(primary, QColor(AppColors::primary).darker(110).name(), hex(AppColors::slate300)) +
        QStringLiteral("QPushButton[variant=\"text\"] { background: transparent; color: %1; border: none; "
                       "padding: 6px 8px; }\n")
            .arg(primary) +
        QStringLiteral(
            "QFrame[frameShape=\"4\"] { color: %1; background: %1; border: none; max-height: 1px; }\n"
            "QFrame[frameShape=\"5\"] { color: %1; background: %1; border: none; max-width: 1px; }\n")
            .arg(line) +
        QStringLiteral("QToolTip { color: @white; background: %1; border: none; padding: 4px 8px; }\n")
            .arg(textHex) +
        QStringLiteral(
            "QMenu { background: @white; border: 1px solid %1; border-radius: 8px; padding: 4px; }\n"
            "QMenu::item { padding: 6px 14px; border-radius: 6px; }\n"
            "QMenu::item:selected { background: %2; }\n")
            .arg(line, hex(AppColors::slate100)) +
        // Thin scroll bars without arrow buttons: a rounded handle on a see-through track.
        QStringLiteral(
            "QScrollBar:vertical { background: transparent; width: 10px; margin: 0; border: none; }\n"
            "QScrollBar:horizontal { background: transparent; height: 10px; margin: 0; border: none; }\n"
            "QScrollBar::handle { background: @scrollHandle; border-radius: 3px; margin: 2px; }\n"
            "QScrollBar::handle:vertical { min-height: 28px; }\n"
            "QScrollBar::handle:horizontal { min-width: 28px; }\n"
            "QScrollBar::handle:hover { background: @scrollHandleHover; }\n"
            "QScrollBar::handle:pressed { background: @scrollHandleDrag; }\n"
            "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; border: none; "
            "background: transparent; }\n"
            "QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }\n"
            "QAbstractScrollArea::corner { background: transparent; border: none; }\n");

    theme.styleSheet = css(theme.styleSheet);
    g_textScale = previous;
    return theme;
}

void AppTheme::apply(QApplication& app, double textScale, double widthScale) {
    loadFonts();
    const double previous = g_textScale;
    g_textScale = textScale > 0 ? textScale : 1.0;
    // Falls back on the text scale set just above, so the two assignments cannot change places.
    g_widthScale = widthScale > 0 ? widthScale : g_textScale;
    // Before Qt announces the new application font: the widgets that size their own text then
    // find their fonts already at the new scale.
    rescaleOwnFonts(previous, g_textScale);
    const AppThemeData theme = lightTheme(g_textScale);
    QApplication::setPalette(theme.palette);
    QApplication::setFont(theme.font);
    app.setStyleSheet(theme.styleSheet);
    // Qt leaves out the widgets its style sheet styles (here: all of them) when it announces the
    // new application font; widgets that size their own text listen for it, so tell them too.
    QEvent change(QEvent::ApplicationFontChange);
    const QWidgetList widgets = QApplication::allWidgets();
    for (QWidget* widget : widgets) {
        // sendEvent() delivers at once and does not take the event over, so one event on the stack
        // serves all the widgets.
        if (!widget->isWindow() && widget->testAttribute(Qt::WA_StyleSheet))
            QCoreApplication::sendEvent(widget, &change);
    }
}
