#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>

class QApplication;

// Colours of the one light theme (ARGB).
namespace AppColors {
inline constexpr QRgb primary = 0xFF4F46E5;       // indigo: brand, primary buttons, focus
inline constexpr QRgb secondary = 0xFF0F172A;     // near-black slate
inline constexpr QRgb surface = 0xFFFFFFFF;       // cards, fields, app bar
inline constexpr QRgb error = 0xFFEF4444;         // error borders, failure notices
inline constexpr QRgb background = 0xFFF8FAFC;    // behind every page
inline constexpr QRgb text = 0xFF1E293B;          // titles and body text
inline constexpr QRgb textSecondary = 0xFF64748B; // captions, small text
inline constexpr QRgb hint = 0xFF94A3B8;          // hints in empty fields
inline constexpr QRgb line = 0xFFE2E8F0;          // outlines and dividers
inline constexpr QRgb slate100 = 0xFFF1F5F9;
inline constexpr QRgb slate300 = 0xFFCBD5E1;
inline constexpr QRgb slate600 = 0xFF475569;
inline constexpr QRgb success = 0xFF16A34A;
inline constexpr QRgb danger = 0xFFDC2626;
inline constexpr QRgb blue = 0xFF2563EB;
} // namespace AppColors

// The complete light theme: palette, application style sheet and base font.
struct AppThemeData {
    QPalette palette;
    QString styleSheet;
    QFont font;
};

// The application's single light theme. Buttons take the outlined look by default; set the
// dynamic property "variant" to "filled" or "text" for the other kinds. A QFrame with the property
// "card" = true is drawn as a white card; an input with "error" = true gets a red outline.
class AppTheme final {
public:
    // Builds a fresh theme value; textScale multiplies every font size.
    static AppThemeData lightTheme(double textScale = 1.0);

    // Loads the bundled fonts and installs the theme on the application.
    static void apply(QApplication& app, double textScale = 1.0);

    // Registers the bundled "Outfit" faces once; true when they are available.
    static bool loadFonts();

    // "Outfit" when loaded, else the system's sans-serif family.
    static QString fontFamily();

    // The factor applied to all text sizes by the last apply().
    static double textScale();

    // A font of the theme's family at a logical pixel size (scaled by textScale()) and weight.
    static QFont font(double pixelSize, int weight = QFont::Normal);
};
