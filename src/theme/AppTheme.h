#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>

class QApplication;

// Colour tokens of the one light theme (ARGB): a palette by hue and shade, and the theme's roles.
// Code uses AppColors::<token>; style sheets write @<token> and go through AppTheme::css().
// No colour is written anywhere else.
#define SCHOOL_COLOR_PALETTE(X)                                                                              \
    X(white, 0xFFFFFFFF)                                                                                     \
    X(nearWhite, 0xFFFDFDFD)                                                                                 \
    X(zinc50, 0xFFFAFAFA)                                                                                    \
    X(black, 0xFF000000)                                                                                     \
    X(slate50, 0xFFF8FAFC)                                                                                   \
    X(slate100, 0xFFF1F5F9)                                                                                  \
    X(slate200, 0xFFE2E8F0)                                                                                  \
    X(slate300, 0xFFCBD5E1)                                                                                  \
    X(slate400, 0xFF94A3B8)                                                                                  \
    X(slate500, 0xFF64748B)                                                                                  \
    X(slate600, 0xFF475569)                                                                                  \
    X(slate700, 0xFF334155)                                                                                  \
    X(slate800, 0xFF1E293B)                                                                                  \
    X(slate900, 0xFF0F172A)                                                                                  \
    X(slate950, 0xFF0B1120)                                                                                  \
    X(indigo50, 0xFFEEF2FF)                                                                                  \
    X(indigo100, 0xFFE0E7FF)                                                                                 \
    X(indigo200, 0xFFC7D2FE)                                                                                 \
    X(indigo300, 0xFFA5B4FC)                                                                                 \
    X(indigo400, 0xFF818CF8)                                                                                 \
    X(indigo500, 0xFF6366F1)                                                                                 \
    X(indigo600, 0xFF4F46E5)                                                                                 \
    X(indigo700, 0xFF4338CA)                                                                                 \
    X(indigo800, 0xFF3730A3)                                                                                 \
    X(blue50, 0xFFEFF6FF)                                                                                    \
    X(blue100, 0xFFDBEAFE)                                                                                   \
    X(blue300, 0xFF93C5FD)                                                                                   \
    X(blue600, 0xFF2563EB)                                                                                   \
    X(blue800, 0xFF1E40AF)                                                                                   \
    X(blue700, 0xFF1D4ED8)                                                                                   \
    X(blue900, 0xFF1E3A8A)                                                                                   \
    X(sky50, 0xFFF0F9FF)                                                                                     \
    X(sky100, 0xFFE0F2FE)                                                                                    \
    X(sky200, 0xFFBAE6FD)                                                                                    \
    X(sky400, 0xFF38BDF8)                                                                                    \
    X(sky600, 0xFF0284C7)                                                                                    \
    X(sky700, 0xFF0369A1)                                                                                    \
    X(green50, 0xFFF0FDF4)                                                                                   \
    X(green100, 0xFFDCFCE7)                                                                                  \
    X(green200, 0xFFBBF7D0)                                                                                  \
    X(green300, 0xFF86EFAC)                                                                                  \
    X(green600, 0xFF16A34A)                                                                                  \
    X(green700, 0xFF15803D)                                                                                  \
    X(green800, 0xFF166534)                                                                                  \
    X(emerald50, 0xFFECFDF5)                                                                                 \
    X(emerald100, 0xFFD1FAE5)                                                                                \
    X(emerald200, 0xFFA7F3D0)                                                                                \
    X(emerald500, 0xFF10B981)                                                                                \
    X(emerald800, 0xFF065F46)                                                                                \
    X(emerald700, 0xFF047857)                                                                                \
    X(amber50, 0xFFFFFBEB)                                                                                   \
    X(amber100, 0xFFFEF3C7)                                                                                  \
    X(amber200, 0xFFFDE68A)                                                                                  \
    X(amber300, 0xFFFCD34D)                                                                                  \
    X(amber500, 0xFFF59E0B)                                                                                  \
    X(amber600, 0xFFD97706)                                                                                  \
    X(amber700, 0xFFB45309)                                                                                  \
    X(amber800, 0xFF92400E)                                                                                  \
    X(orange100, 0xFFFFEDD5)                                                                                 \
    X(orange300, 0xFFFDBA74)                                                                                 \
    X(orange700, 0xFFC2410C)                                                                                 \
    X(orange800, 0xFF9A3412)                                                                                 \
    X(red50, 0xFFFEF2F2)                                                                                     \
    X(red100, 0xFFFEE2E2)                                                                                    \
    X(red200, 0xFFFECACA)                                                                                    \
    X(red300, 0xFFFCA5A5)                                                                                    \
    X(red400, 0xFFF87171)                                                                                    \
    X(red500, 0xFFEF4444)                                                                                    \
    X(red600, 0xFFDC2626)                                                                                    \
    X(red700, 0xFFB91C1C)                                                                                    \
    X(red800, 0xFF991B1B)                                                                                    \
    X(cyan500, 0xFF06B6D4)                                                                                   \
    X(violet500, 0xFF8B5CF6)                                                                                 \
    X(violet100, 0xFFEDE9FE)                                                                                 \
    X(violet200, 0xFFDDD6FE)                                                                                 \
    X(violet700, 0xFF6D28D9)                                                                                 \
    X(purple50, 0xFFFAF5FF)                                                                                  \
    X(purple100, 0xFFF3E8FF)                                                                                 \
    X(purple700, 0xFF7E22CE)                                                                                 \
    X(indigoTint, 0x2E6366F1)                                                                                \
    X(whiteHover, 0x14FFFFFF)                                                                                \
    X(indigo600Half, 0x804F46E5)                                                                             \
    X(white11, 0x1CFFFFFF)                                                                                   \
    X(white12, 0x1EFFFFFF)                                                                                   \
    X(white16, 0x28FFFFFF)                                                                                   \
    X(amber500Tint, 0x1AF59E0B)                                                                              \
    X(blue600Shade, 0x462563EB)                                                                              \
    X(indigo600Shade, 0x664F46E5)                                                                            \
    X(slate900Shade, 0x3C0F172A)                                                                             \
    X(slate900Scrim, 0x6E0F172A)

// The theme's roles, each a palette token.
#define SCHOOL_COLOR_ROLES(X)                                                                                \
    X(primary, indigo600)         /* brand, primary buttons, focus, selection */                             \
    X(primaryHalf, indigo600Half) /* outlines of outlined primary buttons */                                 \
    X(secondary, slate900)        /* near-black slate */                                                     \
    X(surface, white)             /* cards, fields, the app bar */                                           \
    X(error, red500)              /* error borders, failure notices */                                       \
    X(background, slate50)        /* behind every page */                                                    \
    X(text, slate800)             /* titles and body text */                                                 \
    X(textSecondary, slate500)    /* captions, small text */                                                 \
    X(hint, slate400)             /* hints in empty fields */                                                \
    X(line, slate200)             /* outlines and dividers */                                                \
    X(success, green600)                                                                                     \
    X(danger, red600)                                                                                        \
    X(blue, blue600)                                                                                         \
    X(sidebar, slate900) /* the navigation panel */                                                          \
    X(sidebarFooter, slate950)                                                                               \
    X(sidebarEdge, whiteHover)      /* the line under the sidebar's brand */                                 \
    X(sidebarGuide, white11)        /* the guide line of an open sidebar group */                            \
    X(sidebarRule, white12)         /* the rule in the sidebar's brand text */                               \
    X(sidebarScrollHandle, white16) /* the sidebar menu's scroll handle */                                   \
    X(warningTint, amber500Tint)    /* behind a warning pill */                                              \
    X(logoShadow, blue600Shade)     /* under the login screen's logo */                                      \
    X(buttonShadow, indigo600Shade) /* under a page header's main button */                                  \
    X(dialogShadow, slate900Shade)  /* around a dialog */                                                    \
    X(scrim, slate900Scrim)         /* over the window behind a dialog or an open drawer */                  \
    X(chartGrid, slate200)          /* a chart's grid lines */                                               \
    X(chartLabel, slate400)         /* a chart's axis labels */                                              \
    X(scrollHandle, slate300)       /* a scroll bar's handle */                                              \
    X(scrollHandleHover, slate400)  /* the handle under the pointer */                                       \
    X(scrollHandleDrag, slate500)   /* the handle while it is dragged */

namespace AppColors {
#define SCHOOL_DEFINE_COLOR(name, value) inline constexpr QRgb name = value;
SCHOOL_COLOR_PALETTE(SCHOOL_DEFINE_COLOR)
SCHOOL_COLOR_ROLES(SCHOOL_DEFINE_COLOR)
#undef SCHOOL_DEFINE_COLOR
} // namespace AppColors

// Named text styles: size in logical pixels at a text scale of 1, weight, letter spacing and colour.
enum class TextStyle {
    titleLarge,      // 20 bold: dialog and card titles
    titleMedium,     // 16 semi-bold
    bodyMedium,      // 14: body text
    bodySmall,       // 12, secondary text colour
    pageTitle,       // 22 extra-bold, spacing -0.5: a page header's title
    pageTitleNarrow, // 20 extra-bold, spacing -0.4: the same in a narrow window
    pageSubtitle,    // 13, secondary text colour
    sectionTitle,    // 15 bold: a card's or table's title
    label,           // 13 medium
    caption,         // 11 semi-bold, secondary text colour
    footnote,        // 12, secondary text colour: table footers
    badge,           // 10 bold
};

struct TextStyleSpec {
    double pixelSize;
    int weight;
    double letterSpacing;
    QRgb color;
};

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

    // Loads the bundled fonts and installs the theme on the application. Every widget follows the
    // new text scale at once: a font set on a widget keeps its size at scale 1 and is re-scaled,
    // and widgets that size their own text hear of it (QEvent::ApplicationFontChange).
    // `widthScale` is the part of the scale that follows the window width alone (the text scale
    // without the user's font scale); 0 takes the text scale.
    static void apply(QApplication& app, double textScale = 1.0, double widthScale = 0);

    // Registers the bundled "Outfit" faces once; true when they are available.
    static bool loadFonts();

    // "Outfit" when loaded, else the system's sans-serif family.
    static QString fontFamily();

    // The factor applied to all text sizes by the last apply().
    static double textScale();
    // A size in logical pixels at the current text scale, at least one.
    static int scaledPx(double size);
    // The window width's part of it: the size of the controls that change the font scale, which
    // stay put under the pointer while the scale changes.
    static double widthScale();
    static QFont controlFont(double pixelSize, int weight = QFont::Normal);

    // A font of the theme's family at a logical pixel size (scaled by textScale()) and weight.
    static QFont font(double pixelSize, int weight = QFont::Normal);
    // A named text style: its font at the current text scale, its colour, and what it is made of.
    static QFont font(TextStyle style);
    static QColor color(TextStyle style);
    static TextStyleSpec spec(TextStyle style);

    // A colour token by name ("slate500", "primary"); an invalid colour for an unknown name.
    static QColor token(const QString& name);
    // A style sheet with each "@token" replaced by the token's colour ("#RRGGBB", or rgba() when
    // the token is see-through). An unknown name stays as it is.
    static QString css(const QString& styleSheet);
    // A colour as style sheets write it.
    static QString cssColor(QRgb color);
    // The CSS of a printable HTML page holding a table (body, table, header, ".n" number cells and
    // a "total" row), in the theme's colours.
    static QString printPageCss();

    // A tooltip that shows `text` exactly as it is: never read as rich text, line breaks kept.
    static QString plainToolTip(const QString& text);
};
