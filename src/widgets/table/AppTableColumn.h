#pragma once

#include "core/json/Json.h"
#include "core/utils/Tone.h"
#include "theme/AppTheme.h"

#include <QColor>
#include <QSizeF>
#include <QString>
#include <QStringBuilder>

#include <functional>
#include <optional>
#include <vector>

// One element of a table cell, painted by the table (no widget per cell).
struct AppCellItem {
    enum class Kind { Text, Pill, IconButton, Button, Chip, CheckBox, Avatar, Icon, Bar };
    enum class ButtonStyle { Outlined, Filled, Tinted };

    Kind kind = Kind::Text;
    QString text;
    QString icon;      // Material icon name
    QColor color;      // text / icon colour; invalid means the default
    QColor background; // pills, buttons, chips, avatars
    QColor border;     // invalid means none
    double fontSize = 13;
    int weight = 400;
    bool mono = false;
    bool uppercase = false;
    double letterSpacing = 0;
    double radius = -1; // -1: fully rounded
    ButtonStyle buttonStyle = ButtonStyle::Outlined;
    bool checked = false; // check boxes; selected chips
    bool enabled = true;
    // A free text (a book's title) that a kept column may cut short, its whole text in its
    // tooltip, when the table is short of room; the column's other texts are never cut.
    bool mayShorten = false;
    QString id;          // action id reported by AppErpTable::actionTriggered
    QString tooltip;     // shown when the pointer rests on the item
    double fraction = 0; // bars: the filled share, 0 to 1
    QSizeF size;         // bars: the bar's width and height
    std::function<void()> onPressed;

    bool isInteractive() const { return enabled && (onPressed || !id.isEmpty()); }

    // Builders.
    static AppCellItem label(const QString& text);
    static AppCellItem badge(const QString& text, std::optional<Tone> tone = std::nullopt);
    static AppCellItem pill(const QString& text, const QColor& background, const QColor& foreground,
                            double radius = -1);
    static AppCellItem iconButton(const QString& icon, const QString& tooltip, const QColor& color,
                                  std::function<void()> onPressed = {}, const QString& id = {});
    // The presets of AppTableActionBtn; each carries its id ("view", "edit", "delete").
    static AppCellItem view(const QString& tooltip, std::function<void()> onPressed = {});
    static AppCellItem edit(std::function<void()> onPressed = {},
                            const QString& tooltip = QStringLiteral("Edit Record"));
    static AppCellItem remove(std::function<void()> onPressed = {},
                              const QString& tooltip = QStringLiteral("Delete Record"));
    static AppCellItem button(const QString& text, const QString& icon, const QColor& color,
                              ButtonStyle style, std::function<void()> onPressed = {},
                              const QString& id = {});
    static AppCellItem chip(const QString& text, const QColor& color, bool selected,
                            std::function<void()> onPressed = {}, const QString& id = {});
    static AppCellItem checkBox(bool checked, std::function<void()> onPressed = {}, const QString& id = {});
    static AppCellItem avatar(const QString& letter, const QColor& color = QColor(AppColors::primary));
    static AppCellItem glyph(const QString& icon, const QColor& color = QColor(AppColors::textSecondary),
                             double size = 16);
    // A bar `width` x `height` filled from the left to `fraction` (held between 0 and 1) in `fill`,
    // the rest in `track`; fully rounded ends.
    static AppCellItem bar(double fraction, const QColor& fill, const QColor& track, double width,
                           double height = 5);

    // Modifiers (answer a changed copy).
    AppCellItem bold() const { return withWeight(700); }
    AppCellItem semiBold() const { return withWeight(600); }
    AppCellItem withWeight(int w) const;
    AppCellItem withColor(const QColor& c) const;
    AppCellItem withSize(double px) const;
    AppCellItem monospace() const;
    AppCellItem withId(const QString& actionId) const;
    AppCellItem withTooltip(const QString& tip) const;
    AppCellItem withAction(std::function<void()> onPressed) const;
    AppCellItem disabled() const;
    // See mayShorten.
    AppCellItem shortening() const;
};

// A table cell: one or more lines stacked and centred vertically, each a row of items.
struct AppTableCell {
    std::vector<std::vector<AppCellItem>> lines;
    double gap = 6; // between items of a line
    // A press anywhere on the cell outside an interactive item.
    QString id;
    std::function<void()> onPressed;
    QString tooltip;
    // Where the cell's items stand, instead of the column's alignment.
    std::optional<Qt::Alignment> alignment;
    // The one line of items flows onto further lines as the column's width asks (see wrapping()).
    bool wrap = false;

    AppTableCell() = default;
    AppTableCell(const QString& text); // NOLINT: plain text converts implicitly
    AppTableCell(const char* text);    // NOLINT
    AppTableCell(AppCellItem item);    // NOLINT
    template <typename A, typename B>
    AppTableCell(const QStringBuilder<A, B>& text) // NOLINT
        : AppTableCell(QString(text)) {}

    static AppTableCell text(const QString& text);
    static AppTableCell twoLine(const QString& primary, const QString& secondary);
    static AppTableCell twoLine(AppCellItem primary, AppCellItem secondary);
    static AppTableCell row(std::vector<AppCellItem> items, double gap = 6);
    // Items (chips) that wrap onto as many lines as the row holds; those that still find no room
    // are counted in a last "+N" item in the look of the first, whose tooltip names them.
    static AppTableCell wrapping(std::vector<AppCellItem> items, double gap = 4);
    static AppTableCell badge(const QString& text, std::optional<Tone> tone = std::nullopt);
    static AppTableCell actions(std::vector<AppCellItem> buttons, double gap = 4);
    // A leading item (avatar, icon) before the cell's lines.
    AppTableCell withLeading(AppCellItem leading) const;
    AppTableCell withAction(const QString& actionId, std::function<void()> onPressed = {}) const;
    AppTableCell aligned(Qt::Alignment a) const;
    // The cell's alignment, else `columnAlignment`.
    Qt::Alignment alignmentOr(Qt::Alignment columnAlignment) const {
        return alignment.value_or(columnAlignment);
    }

    // The cell's texts joined by spaces (accessibility, copying, tooltips of cut text).
    QString plainText() const;

    // Set when the cell has a leading item shown before its lines.
    std::vector<AppCellItem> leading;
};

// Where a row sits: its position among the shown rows and in the list it came from.
struct AppTableRowInfo {
    int row = 0;
    int sourceRow = 0;
};

// One column of AppErpTable. Columns read cells from the row's record by a cell function; without
// one, an object record shows its member "key" and an array record its element at the column's
// position ("-" when missing).
struct AppTableColumn {
    using CellFn = std::function<AppTableCell(const Json& record, const AppTableRowInfo& at)>;

    QString label;
    double width = 120; // at a text scale of 1; the table widens a content column with the text
    // The least width the table narrows the column to when space is short (at a text scale of 1);
    // 0: three quarters of `width`.
    double minWidth = 0;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    bool hideOnNarrow = false;
    bool hideOnMedium = false;
    bool isAction = false;
    // Tells which row this is (a name, a number, an amount, a date): never dropped to make room;
    // when the kept columns do not fit, the table scrolls sideways instead.
    bool keep = false;
    // What the column's first rows need whole (at a text scale of 1), measured by the table on the
    // rows it shows first: the column narrows no further. For a kept column, its texts (but those
    // that may be shortened) and heading; for an action column, what its buttons need in pixels
    // as shown; for another column, its heading and its cells without text (pills, badges,
    // buttons, which are never cut).
    double fitted = 0;
    // What the texts of the first rows and the heading need (at a text scale of 1), measured by the
    // table like `fitted`: the width fitWidth() narrows the column to before any text is cut. A
    // kept column asks for it (shownWidth()).
    double measured = 0;
    QString key;
    CellFn cell;
    QColor headingColor; // the heading's text; invalid means the default

    AppTableColumn() = default;
    AppTableColumn(const QString& label, double width);

    // Fluent setters.
    AppTableColumn& withKey(const QString& k);
    AppTableColumn& align(Qt::Alignment a);
    AppTableColumn& narrowHidden(bool on = true);
    AppTableColumn& mediumHidden(bool on = true);
    AppTableColumn& action(bool on = true);
    AppTableColumn& kept(bool on = true);
    AppTableColumn& withCell(CellFn fn);
    AppTableColumn& withText(std::function<QString(const Json& record)> fn);
    AppTableColumn& withHeadingColor(const QColor& color);
    AppTableColumn& narrowestAt(double px);

    // The widths as shown at the current text scale: as asked (a kept column its whole texts), and
    // the least the column narrows to (3/4 of `width` or `minWidth`, never below `fitted`, or what
    // its measured texts and heading need when that is less).
    double shownWidth() const;
    double leastWidth() const;
    // The width at which the measured texts and heading are whole: no wider than shownWidth(),
    // never below `fitted`; the least width when nothing was measured.
    double fitWidth() const;

    // The cell of a record in this column at a column position.
    AppTableCell cellFor(const Json& record, const AppTableRowInfo& at, int columnIndex) const;
};

// Marks every column kept: a table that hides no column at any width scrolls sideways instead.
std::vector<AppTableColumn> keepEveryColumn(std::vector<AppTableColumn> columns);

// The plain text of a record value as a cell holds it (at most DisplayText::cellText of it): strings
// as they are, numbers and booleans as JSON writes them, null or missing as an empty text.
QString jsonCellText(const Json& value);
