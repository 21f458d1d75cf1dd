#include "theme/AppTheme.h"

#include <QApplication>
#include <QEvent>
#include <QFontDatabase>
#include <QStringList>
#include <QWidget>

namespace {

double g_textScale = 1.0;
bool g_fontsTried = false;
bool g_fontsLoaded = false;

QString hex(QRgb c) {
    return QColor(c).name(QColor::HexRgb);
}

QString px(double size) {
    return QString::number(qRound(size * g_textScale)) + QStringLiteral("px");
}

} // namespace

// Resources of a static library are registered by hand (outside any namespace).
static void initFontResources() {
    Q_INIT_RESOURCE(fonts);
}

bool AppTheme::loadFonts() {
    if (g_fontsTried) {
        return g_fontsLoaded;
    }
    g_fontsTried = true;
    initFontResources();
    const QStringList faces{
        QStringLiteral(":/fonts/outfit-400.woff"), QStringLiteral(":/fonts/outfit-500.woff"),
        QStringLiteral(":/fonts/outfit-600.woff"), QStringLiteral(":/fonts/outfit-700.woff")};
    bool any = false;
    for (const QString& face : faces) {
        if (QFontDatabase::addApplicationFont(face) >= 0) {
            any = true;
        }
    }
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

QFont AppTheme::font(double pixelSize, int weight) {
    QFont f(fontFamily());
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(qMax(1, qRound(pixelSize * g_textScale)));
    f.setWeight(static_cast<QFont::Weight>(weight));
    return f;
}

AppThemeData AppTheme::lightTheme(double textScale) {
    const double previous = g_textScale;
    g_textScale = textScale > 0 ? textScale : 1.0;

    AppThemeData theme;
    QPalette& p = theme.palette;
    const QColor text(AppColors::text);
    p.setColor(QPalette::Window, QColor(AppColors::background));
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, QColor(AppColors::surface));
    p.setColor(QPalette::AlternateBase, QColor(0xFFFDFDFD));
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
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        p.setColor(QPalette::Disabled, role, QColor(AppColors::hint));
    }

    theme.font = font(14);

    const QString primary = hex(AppColors::primary);
    const QString line = hex(AppColors::line);
    const QString textHex = hex(AppColors::text);
    theme.styleSheet =
        QStringLiteral("QWidget { color: %1; }\n").arg(textHex) +
        QStringLiteral(
            "QFrame[card=\"true\"] { background: #FFFFFF; border: 1px solid %1; border-radius: 12px; }\n")
            .arg(line) +
        QStringLiteral(
            "QLineEdit, QTextEdit, QPlainTextEdit, QComboBox, QSpinBox, QDoubleSpinBox, QDateEdit, "
            "QTimeEdit { background: #FFFFFF; border: 1px solid %1; border-radius: 8px; "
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
        QStringLiteral(
            "QPushButton { background: #FFFFFF; color: %1; border: 1px solid %2; border-radius: 8px; "
            "padding: 11px 15px; font-size: %3; font-weight: 500; }\n"
            "QPushButton:hover { background: %4; }\n"
            "QPushButton:disabled { color: %5; }\n")
            .arg(textHex, line, px(14), hex(AppColors::slate100), hex(AppColors::hint)) +
        QStringLiteral("QPushButton[variant=\"filled\"] { background: %1; color: #FFFFFF; border: none; "
                       "padding: 12px 18px; font-weight: 600; }\n"
                       "QPushButton[variant=\"filled\"]:hover { background: %2; }\n"
                       "QPushButton[variant=\"filled\"]:disabled { background: %3; color: #FFFFFF; }\n")
            .arg(primary, QColor(AppColors::primary).darker(110).name(), hex(AppColors::slate300)) +
        QStringLiteral("QPushButton[variant=\"text\"] { background: transparent; color: %1; border: none; "
                       "padding: 6px 8px; }\n")
            .arg(primary) +
        QStringLiteral(
            "QFrame[frameShape=\"4\"] { color: %1; background: %1; border: none; max-height: 1px; }\n"
            "QFrame[frameShape=\"5\"] { color: %1; background: %1; border: none; max-width: 1px; }\n")
            .arg(line) +
        QStringLiteral("QToolTip { color: #FFFFFF; background: %1; border: none; padding: 4px 8px; }\n")
            .arg(textHex) +
        QStringLiteral(
            "QMenu { background: #FFFFFF; border: 1px solid %1; border-radius: 8px; padding: 4px; }\n"
            "QMenu::item { padding: 6px 14px; border-radius: 6px; }\n"
            "QMenu::item:selected { background: %2; }\n")
            .arg(line, hex(AppColors::slate100));

    g_textScale = previous;
    return theme;
}

void AppTheme::apply(QApplication& app, double textScale) {
    loadFonts();
    g_textScale = textScale > 0 ? textScale : 1.0;
    const AppThemeData theme = lightTheme(g_textScale);
    QApplication::setPalette(theme.palette);
    QApplication::setFont(theme.font);
    app.setStyleSheet(theme.styleSheet);
    // Qt leaves out the widgets its style sheet styles (here: all of them) when it announces the
    // new application font; widgets that size their own text listen for it, so tell them too.
    QEvent change(QEvent::ApplicationFontChange);
    const QWidgetList widgets = QApplication::allWidgets();
    for (QWidget* widget : widgets) {
        if (!widget->isWindow() && widget->testAttribute(Qt::WA_StyleSheet))
            QCoreApplication::sendEvent(widget, &change);
    }
}
