/*
 * Builds the cells that a table paints and works out how wide a column may be. The item and cell
 * builders fill in the fields for one look, and their modifiers answer changed copies, while the
 * column setters change the column itself and return it for chaining. cellFor turns a record into
 * a cell, through the column's cell function or else from the record's own element or member. The
 * width functions combine the widths asked for with the measured ones, so that the least width
 * never exceeds the fit width, nor the fit width the shown width.
 */
#include "widgets/table/AppTableColumn.h"

#include "core/utils/DisplayText.h"
#include "theme/AppTheme.h"
#include "widgets/page/AppBadge.h"
#include "widgets/page/StatusPill.h"
#include "widgets/table/AppTableActionBtn.h"

#include <algorithm>
#include <cmath>

// ---- AppCellItem ----

AppCellItem AppCellItem::label(const QString& text) {
    AppCellItem it;
    it.kind = Kind::Text;
    // Plain labels go through cellText here; pills, buttons and chips keep their text exactly as
    // given.
    it.text = DisplayText::cellText(text);
    return it;
}

AppCellItem AppCellItem::badge(const QString& text, std::optional<Tone> tone) {
    // value_or evaluates its argument first, so toneFor runs even when a tone is given, and its
    // answer is then ignored.
    const Tone shown = tone.value_or(AppBadge::toneFor(text));
    AppCellItem it = pill(text, StatusPill::background(shown), StatusPill::foreground(shown));
    // Only a flag is set: the text keeps its own case, and plainText() applies the upper case when
    // it reads the item.
    it.uppercase = true;
    it.fontSize = 10;
    it.weight = 700;
    it.letterSpacing = 0.4;
    // The border is the foreground colour at a fifth of its opacity, so it follows the tone
    // without a colour of its own.
    QColor border = it.color;
    border.setAlphaF(0.2);
    it.border = border;
    return it;
}

AppCellItem AppCellItem::pill(const QString& text, const QColor& background, const QColor& foreground,
                              double radius) {
    AppCellItem it;
    it.kind = Kind::Pill;
    it.text = text;
    it.background = background;
    it.color = foreground;
    it.fontSize = 11;
    it.weight = 600;
    it.radius = radius;
    return it;
}

// With neither a callback nor an id the item is not interactive; the presets below pass an id, so
// they count as interactive even without a callback.
AppCellItem AppCellItem::iconButton(const QString& icon, const QString& tooltip, const QColor& color,
                                    std::function<void()> onPressed, const QString& id) {
    AppCellItem it;
    it.kind = Kind::IconButton;
    it.icon = icon;
    it.tooltip = tooltip;
    it.color = color;
    it.onPressed = std::move(onPressed);
    it.id = id;
    it.radius = 6;
    return it;
}

AppCellItem AppCellItem::view(const QString& tooltip, std::function<void()> onPressed) {
    return iconButton(QStringLiteral("visibility"), tooltip, QColor(AppTableActionBtn::viewColor),
                      std::move(onPressed), QStringLiteral("view"));
}

AppCellItem AppCellItem::edit(std::function<void()> onPressed, const QString& tooltip) {
    return iconButton(QStringLiteral("edit"), tooltip, QColor(AppTableActionBtn::editColor),
                      std::move(onPressed), QStringLiteral("edit"));
}

AppCellItem AppCellItem::remove(std::function<void()> onPressed, const QString& tooltip) {
    return iconButton(QStringLiteral("delete"), tooltip, QColor(AppTableActionBtn::deleteColor),
                      std::move(onPressed), QStringLiteral("delete"));
}

AppCellItem AppCellItem::button(const QString& text, const QString& icon, const QColor& color,
                                ButtonStyle style, std::function<void()> onPressed, const QString& id) {
    AppCellItem it;
    it.kind = Kind::Button;
    it.text = text;
    it.icon = icon;
    it.color = color;
    it.buttonStyle = style;
    it.onPressed = std::move(onPressed);
    it.id = id;
    it.fontSize = 12;
    it.weight = 600;
    it.radius = 6;
    return it;
}

AppCellItem AppCellItem::chip(const QString& text, const QColor& color, bool selected,
                              std::function<void()> onPressed, const QString& id) {
    AppCellItem it;
    it.kind = Kind::Chip;
    it.text = text;
    it.color = color;
    it.checked = selected;
    it.onPressed = std::move(onPressed);
    it.id = id;
    it.fontSize = 12;
    it.weight = 700;
    it.radius = 6;
    return it;
}

AppCellItem AppCellItem::checkBox(bool checked, std::function<void()> onPressed, const QString& id) {
    AppCellItem it;
    it.kind = Kind::CheckBox;
    // The state is a snapshot taken when the cell is built; running onPressed does not change it
    // here, so the owner has to supply the new state with the next cell.
    it.checked = checked;
    it.onPressed = std::move(onPressed);
    it.id = id;
    it.color = QColor(AppColors::primary);
    return it;
}

AppCellItem AppCellItem::avatar(const QString& letter, const QColor& color) {
    AppCellItem it;
    it.kind = Kind::Avatar;
    it.text = letter;
    it.color = color;
    QColor bg = color;
    // The disc behind the letter is the letter's own colour at 12 percent opacity.
    bg.setAlphaF(0.12);
    it.background = bg;
    it.fontSize = 13;
    it.weight = 700;
    return it;
}

AppCellItem AppCellItem::glyph(const QString& icon, const QColor& color, double size) {
    AppCellItem it;
    it.kind = Kind::Icon;
    it.icon = icon;
    it.color = color;
    // An icon keeps its size in fontSize, so withSize() resizes it too.
    it.fontSize = size;
    return it;
}

AppCellItem AppCellItem::bar(double fraction, const QColor& fill, const QColor& track, double width,
                             double height) {
    AppCellItem it;
    it.kind = Kind::Bar;
    // A share such as 1.3 becomes 1. The finite test comes first because clamping NaN would give
    // NaN back; NaN and both infinities become an empty bar.
    it.fraction = std::isfinite(fraction) ? std::clamp(fraction, 0.0, 1.0) : 0.0;
    it.color = fill;
    it.background = track;
    it.size = QSizeF(width, height);
    return it;
}

AppCellItem AppCellItem::withWeight(int w) const {
    AppCellItem it = *this;
    it.weight = w;
    return it;
}

AppCellItem AppCellItem::withColor(const QColor& c) const {
    AppCellItem it = *this;
    it.color = c;
    return it;
}

AppCellItem AppCellItem::withSize(double px) const {
    AppCellItem it = *this;
    it.fontSize = px;
    return it;
}

AppCellItem AppCellItem::monospace() const {
    AppCellItem it = *this;
    it.mono = true;
    return it;
}

AppCellItem AppCellItem::withId(const QString& actionId) const {
    AppCellItem it = *this;
    it.id = actionId;
    return it;
}

AppCellItem AppCellItem::withTooltip(const QString& tip) const {
    AppCellItem it = *this;
    it.tooltip = tip;
    return it;
}

AppCellItem AppCellItem::withAction(std::function<void()> onPressed) const {
    AppCellItem it = *this;
    it.onPressed = std::move(onPressed);
    return it;
}

// The callback and the id stay in the copy; isInteractive() answers false because of the cleared
// flag.
AppCellItem AppCellItem::disabled() const {
    AppCellItem it = *this;
    it.enabled = false;
    return it;
}

AppCellItem AppCellItem::shortening() const {
    AppCellItem it = *this;
    it.mayShorten = true;
    return it;
}

// ---- AppTableCell ----

AppTableCell::AppTableCell(const QString& text) {
    // The inner braces make a line holding one item; even the simplest cell has this
    // lines-of-items shape.
    lines.push_back({AppCellItem::label(text)});
}

AppTableCell::AppTableCell(const char* text)
    : AppTableCell(QString::fromUtf8(text)) {}

AppTableCell::AppTableCell(AppCellItem item) {
    lines.push_back({std::move(item)});
}

AppTableCell AppTableCell::text(const QString& text) {
    return AppTableCell(text);
}

AppTableCell AppTableCell::twoLine(const QString& primary, const QString& secondary) {
    // The weight of 600 and the smaller, greyer second line apply to this text form only; the
    // overload for items takes their looks as they come.
    return twoLine(AppCellItem::label(primary).semiBold(),
                   AppCellItem::label(secondary).withSize(11.5).withColor(QColor(AppColors::textSecondary)));
}

AppTableCell AppTableCell::twoLine(AppCellItem primary, AppCellItem secondary) {
    AppTableCell c;
    c.lines.push_back({std::move(primary)});
    c.lines.push_back({std::move(secondary)});
    return c;
}

AppTableCell AppTableCell::row(std::vector<AppCellItem> items, double gap) {
    AppTableCell c;
    c.lines.push_back(std::move(items));
    c.gap = gap;
    return c;
}

AppTableCell AppTableCell::wrapping(std::vector<AppCellItem> items, double gap) {
    // Builds on row() because wrapping works on a single line of items; the flag alone tells the
    // two cells apart.
    AppTableCell c = row(std::move(items), gap);
    c.wrap = true;
    return c;
}

AppTableCell AppTableCell::badge(const QString& text, std::optional<Tone> tone) {
    return AppTableCell(AppCellItem::badge(text, tone));
}

AppTableCell AppTableCell::actions(std::vector<AppCellItem> buttons, double gap) {
    return row(std::move(buttons), gap);
}

AppTableCell AppTableCell::withLeading(AppCellItem item) const {
    AppTableCell c = *this;
    // Appended, so repeated calls place the leading items in call order.
    c.leading.push_back(std::move(item));
    return c;
}

AppTableCell AppTableCell::withAction(const QString& actionId, std::function<void()> onPressed) const {
    AppTableCell c = *this;
    c.id = actionId;
    c.onPressed = std::move(onPressed);
    return c;
}

AppTableCell AppTableCell::aligned(Qt::Alignment a) const {
    AppTableCell c = *this;
    // A bare horizontal flag such as AlignRight gets vertical centring added, the same rule as
    // AppTableColumn::align(), so both kinds of alignment can stand in for each other.
    if (!(a & Qt::AlignVertical_Mask))
        a |= Qt::AlignVCenter;
    c.alignment = a;
    return c;
}

// Walks the lines only, so leading items are left out. A badge "paid" followed by an icon button
// with the tooltip "Edit Record" reads "PAID Edit Record".
QString AppTableCell::plainText() const {
    QStringList parts;
    for (const auto& line : lines) {
        for (const auto& item : line) {
            // An icon button has no text of its own, so its tooltip speaks for it. Empty texts are
            // skipped to avoid doubled spaces, and an avatar's letter is skipped too.
            const QString t = item.kind == AppCellItem::Kind::IconButton ? item.tooltip : item.text;
            if (!t.isEmpty() && item.kind != AppCellItem::Kind::Avatar) {
                parts << (item.uppercase ? t.toUpper() : t);
            }
        }
    }
    return parts.join(QLatin1Char(' '));
}

// ---- AppTableColumn ----

AppTableColumn::AppTableColumn(const QString& label, double width)
    : label(label)
    , width(width) {}

AppTableColumn& AppTableColumn::withHeadingColor(const QColor& color) {
    headingColor = color;
    return *this;
}

AppTableColumn& AppTableColumn::narrowestAt(double px) {
    minWidth = px;
    return *this;
}

// With a width of 120, a measured 150 and a text scale of 1.2, a kept column shows at 180 and any
// other at 144, provided fitted is no larger.
double AppTableColumn::shownWidth() const {
    return std::max({width, fitted, keep ? measured : 0.0}) * AppTheme::textScale();
}

double AppTableColumn::leastWidth() const {
    // A minWidth above width is cut back to width, so the least width cannot pass the width asked
    // for.
    const double least = minWidth > 0 ? std::min(minWidth, width) : width * 0.75;
    // With width 120, no minWidth, fitted 40 and scale 1, this is 90. A measured 70 then lowers
    // the result to 70, while a measured 110 leaves it at 90.
    const double floor = std::max(least, fitted) * AppTheme::textScale();
    // A column whose texts and heading were measured narrower narrows that far.
    return measured > 0 ? std::min(floor, fitWidth()) : floor;
}

double AppTableColumn::fitWidth() const {
    // Zero means not measured yet. This repeats the floor of leastWidth(), and the two must stay
    // equal: then an unmeasured column has the same fit and least width.
    if (measured <= 0) // not measured: as narrow as it may go
        return std::max(minWidth > 0 ? std::min(minWidth, width) : width * 0.75, fitted) *
               AppTheme::textScale();
    // The measured need is capped by the shown width first, and fitted is applied last so that it
    // wins over a smaller measured value. With width 120, fitted 40 and scale 1, a measured 70
    // gives 70 and a measured 20 gives 40.
    return std::max(fitted * AppTheme::textScale(), std::min(shownWidth(), measured * AppTheme::textScale()));
}

AppTableColumn& AppTableColumn::withKey(const QString& k) {
    key = k;
    return *this;
}

AppTableColumn& AppTableColumn::align(Qt::Alignment a) {
    alignment = a;
    if (!(alignment & Qt::AlignVertical_Mask)) {
        alignment |= Qt::AlignVCenter;
    }
    return *this;
}

AppTableColumn& AppTableColumn::narrowHidden(bool on) {
    hideOnNarrow = on;
    return *this;
}

AppTableColumn& AppTableColumn::mediumHidden(bool on) {
    hideOnMedium = on;
    return *this;
}

AppTableColumn& AppTableColumn::action(bool on) {
    isAction = on;
    return *this;
}

AppTableColumn& AppTableColumn::kept(bool on) {
    keep = on;
    return *this;
}

// Works on its own copy of the list; a caller who passes an lvalue must use the returned list to
// see the change.
std::vector<AppTableColumn> keepEveryColumn(std::vector<AppTableColumn> columns) {
    for (AppTableColumn& column : columns)
        column.keep = true;
    return columns;
}

AppTableColumn& AppTableColumn::withCell(CellFn fn) {
    cell = std::move(fn);
    return *this;
}

AppTableColumn& AppTableColumn::withText(std::function<QString(const Json& record)> fn) {
    // Fills the same member as withCell(), so whichever is called last decides, and either one
    // makes the key unused.
    cell = [fn = std::move(fn)](const Json& record, const AppTableRowInfo&) {
        return AppTableCell(fn(record));
    };
    return *this;
}

// The sources are tried in a fixed order: the cell function, then an array element by position,
// then an object member by key. A record that is neither an array nor an object shows "-".
AppTableCell AppTableColumn::cellFor(const Json& record, const AppTableRowInfo& at, int columnIndex) const {
    if (cell) {
        return cell(record, at);
    }
    static const QString missing = QStringLiteral("-");
    if (record.is_array()) {
        // A negative position or one past the end of a short record falls through to "-". An
        // element that is present but null passes this test and gives an empty text instead.
        if (columnIndex >= 0 && static_cast<size_t>(columnIndex) < record.size()) {
            return AppTableCell(jsonCellText(record[static_cast<size_t>(columnIndex)]));
        }
        return AppTableCell(missing);
    }
    if (record.is_object() && !key.isEmpty()) {
        const auto it = record.find(key.toStdString());
        // Unlike an array element, a member that is null counts as missing and shows "-".
        if (it != record.end() && !it->is_null()) {
            return AppTableCell(jsonCellText(*it));
        }
    }
    return AppTableCell(missing);
}

QString jsonCellText(const Json& value) {
    if (value.is_string()) {
        // Strings are read directly because dump() would put them in quotes and escape characters
        // inside them.
        return DisplayText::cellText(value.get_ref<const std::string&>());
    }
    // Must come before dump(), which would write the word null into the cell.
    if (value.is_null()) {
        return {};
    }
    // Numbers and booleans arrive here, as do nested arrays and objects, which show as their JSON
    // text.
    return DisplayText::cellText(value.dump());
}
