#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QString>

class QLabel;
class QPainter;
class QRectF;

// Material Design icons by name ("dashboard", "edit", "delete", ...), drawn from the installed
// Material Icons font and its code-point list. When the font or the list is missing, a few common
// names fall back to plain symbols and the others draw nothing.
class AppIcons final {
public:
    // The icon's character, or a fallback symbol, or an empty text for an unknown name.
    static QString glyph(const QString& name);

    // True when the icon font and its code points were loaded.
    static bool available();

    // The icon font at a pixel size (falls back to the theme font when the icon font is missing).
    static QFont font(double pixelSize);

    // A scalable icon of the glyph in a colour; null for an unknown name.
    static QIcon icon(const QString& name, const QColor& color = QColor(0xFF1E293B));

    // Draws the glyph centred in a rectangle.
    static void paint(QPainter& painter, const QRectF& rect, const QString& name, const QColor& color,
                      double pixelSize);

    // Shows `text` on a label after the named icon, drawn in the label's text colour at the size of
    // its text: for a mark that the text fonts lack (a tick, an info sign). An empty name shows the
    // text alone. The label's "leadingIcon" property holds the name.
    static void setIconText(QLabel* label, const QString& name, const QString& text);

    // Where the font and the code-point list are looked for (tests point these elsewhere).
    static void setSources(const QString& fontPath, const QString& codepointsPath);
};
