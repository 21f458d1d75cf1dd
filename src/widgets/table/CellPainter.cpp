/*
 * Measures the items of a table cell, gives each a rectangle, and then draws or hit-tests them
 * from those rectangles. layout() places the leading items first, then tries a lone text on two
 * lines, then the wrapped flow, and otherwise places the cell line by line. The resulting list is
 * the shared state: hitTest() returns a position in it and paint() takes such positions for the
 * hovered and pressed items. Placed items point into the cell, so the cell must outlive its Layout
 * unchanged. The paddings counted in naturalSize() are repeated in paint(), and the two must
 * change together.
 */
#include "widgets/table/CellPainter.h"

#include "core/utils/DisplayText.h"

#include "theme/AppIcons.h"
#include "theme/AppTheme.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace CellPainter {

namespace {

using Kind = AppCellItem::Kind;

// A cell font and the widths of the texts measured in it: a table measures its first rows' texts
// and lays out every cell it paints, mostly the same few texts of a column again and again.
struct FontEntry {
    QFont font;
    QFontMetricsF metrics;
    // Mutable because callers hold the entry by const reference, while measuring a new text still
    // adds to it.
    mutable QHash<QString, double> widths;

    double width(const QString& text) const {
        constexpr qsizetype kKeptWidths = 8192;
        if (const auto it = widths.constFind(text); it != widths.constEnd())
            return *it;
        // The whole store is dropped when full, which bounds its memory without tracking which
        // texts are still in use.
        if (widths.size() >= kKeptWidths)
            widths.clear();
        const double width = metrics.horizontalAdvance(text);
        widths.insert(text, width);
        return width;
    }
};

// Everything that changes the resulting font must be in the key. The text scale is there so that a
// change of scale leads to a new entry, not to a font and widths kept from the old one.
struct FontKey {
    double size;
    int weight;
    bool mono;
    double spacing;
    double scale;
    bool operator==(const FontKey&) const = default;
};

size_t qHash(const FontKey& key, size_t seed = 0) {
    return qHashMulti(seed, key.size, key.weight, key.mono, key.spacing, key.scale);
}

// Entries are allocated one by one and never removed, so a returned reference stays valid when the
// hash grows. The cache has no lock, so use it from one thread.
const FontEntry& fontEntry(double size, int weight, bool mono, double spacing) {
    static QHash<FontKey, FontEntry*> cache;
    const FontKey key{size, weight, mono, spacing, AppTheme::textScale()};
    auto it = cache.constFind(key);
    if (it != cache.constEnd()) {
        return **it;
    }
    QFont f = AppTheme::font(size, weight);
    if (mono) {
        f.setFamily(QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
        f.setStyleHint(QFont::TypeWriter);
    }
    if (spacing != 0) {
        f.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
    }
    auto* entry = new FontEntry{f, QFontMetricsF(f), {}};
    cache.insert(key, entry);
    return *entry;
}

const FontEntry& entryFor(const AppCellItem& item) {
    return fontEntry(item.fontSize, item.weight, item.mono, item.letterSpacing);
}

// One line of at most DisplayText::cellChars characters (far more than a cell shows, so that a huge
// value costs no more than a long one to measure and elide).
QString shownText(const AppCellItem& item) {
    qsizetype cut = qMin(item.text.size(), DisplayText::cellChars);
    // When the cut falls between the two halves of a surrogate pair, it moves one back, so that no
    // half character is left at the end.
    if (cut > 0 && cut < item.text.size() && item.text.at(cut - 1).isHighSurrogate())
        --cut;
    const QString text = DisplayText::oneLine(cut < item.text.size() ? item.text.left(cut) : item.text);
    return item.uppercase ? text.toUpper() : text;
}

// Natural size of an item; texts may later be cut.
QSizeF naturalSize(const AppCellItem& item, double iconPx) {
    const FontEntry& fe = entryFor(item);
    const double textW = fe.width(shownText(item));
    const double textH = fe.metrics.height();
    switch (item.kind) {
    case Kind::Text:
        // Rounded up to whole pixels, so that a text never gets less room than it measures.
        return {std::ceil(textW), textH};
    case Kind::Pill:
        // 8 pixels stand at each side, and an icon as high as the text adds 2 more before it. With
        // a text 30 wide and 14 high the pill is 30 + 16 + 16 = 62 by 20, and paint() gets the 14
        // back as the height less 6.
        return {std::ceil(textW) + 16 + (item.icon.isEmpty() ? 0 : textH + 2), textH + 6};
    case Kind::IconButton:
        return {iconPx + 12, iconPx + 12};
    case Kind::Button: {
        // The icon takes 14 pixels, and 6 more only when a text follows it; the 20 below are 10 at
        // each side. A text 41 wide with an icon gives 81, and paint() draws that text from 30 to
        // 71.
        const double icon = item.icon.isEmpty() ? 0 : (item.text.isEmpty() ? 14 : 14 + 6);
        return {std::ceil(textW) + icon + 20, 28};
    }
    case Kind::Chip:
        return {std::ceil(textW) + 24, textH + 8};
    case Kind::CheckBox:
        return {18, 18};
    case Kind::Avatar:
        return {32, 32};
    case Kind::Icon:
        return {item.fontSize, item.fontSize};
    case Kind::Bar:
        // The one kind whose size comes wholly from the item; placeLine() may still narrow it.
        return item.size;
    }
    return {0, 0};
}

// Only texts give way when a line is too wide; the other kinds keep their widths, apart from bars,
// which are capped at the box. In a box of 200 with a gap of 8, a button of 60 and texts of 100
// and 80 leave a budget of 200 - 60 - 16 = 124: the first text keeps its 100 and the second is cut
// to 24.
void placeLine(const std::vector<AppCellItem>& line, double gap, const QRectF& box, double y, double lineH,
               Qt::Alignment align, double iconPx, Layout& out) {
    std::vector<QSizeF> sizes;
    sizes.reserve(line.size());
    double fixed = 0;
    double texts = 0;
    for (const auto& item : line) {
        sizes.push_back(naturalSize(item, iconPx));
        if (item.kind == Kind::Bar) // a bar narrows to its cell
            sizes.back().setWidth(std::min(sizes.back().width(), box.width()));
        (item.kind == Kind::Text ? texts : fixed) += sizes.back().width();
    }
    // An empty line is handled apart because size() - 1 is unsigned and would wrap around.
    const double gaps = line.empty() ? 0 : gap * static_cast<double>(line.size() - 1);
    // Never below zero: when the fixed items alone overfill the box, the texts shrink to nothing
    // and the line runs past the box.
    double textBudget = std::max(0.0, box.width() - fixed - gaps);
    std::vector<bool> cut(line.size(), false);
    if (texts > textBudget) {
        // The budget is spent from left to right, so earlier texts keep their width and the later
        // ones take the loss.
        for (size_t i = 0; i < line.size(); ++i) {
            if (line[i].kind != Kind::Text) {
                continue;
            }
            const double w = std::min(sizes[i].width(), textBudget);
            cut[i] = w < sizes[i].width();
            sizes[i].setWidth(w);
            textBudget -= w;
        }
    }
    double total = gaps;
    for (const auto& s : sizes) {
        total += s.width();
    }
    double x = box.left();
    if (align & Qt::AlignHCenter) {
        x = box.left() + (box.width() - total) / 2;
    } else if (align & Qt::AlignRight) {
        x = box.right() - total;
    }
    for (size_t i = 0; i < line.size(); ++i) {
        const QSizeF s = sizes[i];
        Placed p;
        // Borrowed from the cell's own vector, so adding or removing items there invalidates the
        // layout.
        p.item = &line[i];
        p.rect = QRectF(x, y + (lineH - s.height()) / 2, s.width(), s.height());
        p.shown = shownText(line[i]);
        if (cut[i]) {
            p.shown = entryFor(line[i]).metrics.elidedText(p.shown, Qt::ElideRight, s.width());
            p.elided = true;
        }
        out.items.push_back(std::move(p));
        x += s.width() + gap;
    }
}

// The one line of a wrapping cell flowed onto the lines `box` holds, each aligned by `align`, the
// block centred vertically; what finds no room is counted in a "+N" item after the last one placed.
void placeWrapped(const AppTableCell& cell, const QRectF& box, Qt::Alignment align, double iconPx,
                  Layout& out) {
    const std::vector<AppCellItem>& items = cell.lines.front();
    if (items.empty())
        return;
    const double spacing = 2;
    std::vector<QSizeF> sizes;
    sizes.reserve(items.size());
    double lineH = 0;
    for (const auto& item : items) {
        sizes.push_back(naturalSize(item, iconPx));
        lineH = std::max(lineH, sizes.back().height());
    }
    // n lines need n * lineH + (n - 1) * spacing, hence the spacing added to both sides of the
    // division. A box 50 high with lines of 20 gives 52 / 22, so 2 lines. One line is kept even
    // when the box is too low for it.
    const auto held =
        static_cast<std::size_t>(std::max(1.0, std::floor((box.height() + spacing) / (lineH + spacing))));
    // Greedy lines: an item goes on the line while it fits (a line holds one item at least).
    std::vector<std::vector<std::size_t>> lines;
    double x = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const double w = sizes[i].width();
        if (lines.empty() || (x + cell.gap + w > box.width() && !lines.back().empty())) {
            lines.emplace_back();
            // Starting one gap below zero cancels the gap added with the first item. With a gap of
            // 6 and widths 40 and 50 in a box of 90, x becomes 40, and 40 + 6 + 50 = 96 sends the
            // second item to a new line.
            x = -cell.gap;
        }
        lines.back().push_back(i);
        x += cell.gap + w;
    }
    std::size_t left = 0;
    QSizeF moreSize;
    AppCellItem more;
    if (lines.size() > held) {
        // Counts the items on the lines that do not fit; the loop below may add some from the last
        // line kept.
        for (std::size_t l = held; l < lines.size(); ++l)
            left += lines[l].size();
        lines.resize(held);
        std::vector<std::size_t>& last = lines.back();
        const auto widthOf = [&](const std::vector<std::size_t>& line) {
            double w = line.empty() ? 0 : cell.gap * static_cast<double>(line.size() - 1);
            for (const std::size_t i : line)
                w += sizes[i].width();
            return w;
        };
        // A copy of the first item, so that the "+N" has the look of its neighbours. The action,
        // id and checked state are cleared because it stands for none of them.
        more = items.front();
        more.onPressed = {};
        more.id.clear();
        more.checked = false;
        // Items leave the end of the last line until the "+N" fits behind the rest. It is measured
        // anew each round because a higher count can be wider, as from "+9" to "+10". An emptied
        // line ends the loop even if the "+N" is wider than the box.
        for (;;) {
            more.text = QStringLiteral("+") + QString::number(left);
            moreSize = naturalSize(more, iconPx);
            if (last.empty() || widthOf(last) + cell.gap + moreSize.width() <= box.width())
                break;
            last.pop_back();
            ++left;
        }
        QStringList names;
        // Items are dropped only from the end, so the hidden ones are exactly the last `left` of
        // the list.
        for (std::size_t i = items.size() - left; i < items.size(); ++i)
            names << shownText(items[i]);
        more.tooltip = names.join(QStringLiteral(", "));
        // Held by the layout because no cell owns this item. The placed entry points at the shared
        // object, which stays where it is when the Layout is copied or moved.
        out.more = std::make_shared<const AppCellItem>(more);
    }
    const double total =
        static_cast<double>(lines.size()) * lineH + spacing * static_cast<double>(lines.size() - 1);
    double y = box.top() + (box.height() - total) / 2;
    for (std::size_t l = 0; l < lines.size(); ++l) {
        const bool withMore = out.more && l + 1 == lines.size();
        // The width is summed per line, since each line is aligned on its own; the last one
        // includes the "+N" and the gap before it.
        double width = lines[l].empty() ? 0 : cell.gap * static_cast<double>(lines[l].size() - 1);
        for (const std::size_t i : lines[l])
            width += sizes[i].width();
        if (withMore)
            width += (lines[l].empty() ? 0 : cell.gap) + moreSize.width();
        double at = box.left();
        if (align & Qt::AlignHCenter)
            at = box.left() + (box.width() - width) / 2;
        else if (align & Qt::AlignRight)
            at = box.right() - width;
        for (const std::size_t i : lines[l]) {
            const QSizeF size = sizes[i];
            out.items.push_back({&items[i],
                                 QRectF(at, y + (lineH - size.height()) / 2, size.width(), size.height()),
                                 shownText(items[i]), false});
            at += size.width() + cell.gap;
        }
        if (withMore)
            out.items.push_back(
                {out.more.get(),
                 QRectF(at, y + (lineH - moreSize.height()) / 2, moreSize.width(), moreSize.height()),
                 more.text, false});
        y += lineH + spacing;
    }
}

// Multiplies the alpha the colour already has, so a half transparent colour dimmed by 0.5 ends at
// 0.25.
QColor withAlpha(QColor c, double a) {
    c.setAlphaF(c.alphaF() * a);
    return c;
}

void drawText(QPainter& p, const Placed& placed, const QRectF& r, Qt::Alignment align, const QColor& color) {
    p.setFont(entryFor(*placed.item).font);
    p.setPen(color);
    // The single line flag would make Qt draw a line break as a space, so it is left out for the
    // texts that inTwoLines() has broken.
    const int oneLine = placed.shown.contains(u'\n') ? 0 : int(Qt::TextSingleLine);
    p.drawText(r, int(align) | oneLine, placed.shown);
}

// A cell of one text alone that does not fit its width takes two lines when the row has the
// height for them; false leaves it to be cut on one line.
bool placeLoneText(const AppTableCell& cell, const QRectF& box, Qt::Alignment align, Layout& out) {
    if (cell.lines.size() != 1 || cell.lines.front().size() != 1 ||
        cell.lines.front().front().kind != Kind::Text)
        return false;
    const AppCellItem& item = cell.lines.front().front();
    const FontEntry& fe = entryFor(item);
    const QString text = shownText(item);
    // Two lines need 2 * lineH + 2 within the box height less 6: with lines of 17 the box must be
    // at least 42 high.
    const double lineH = fe.metrics.height();
    // Whole pixels, as the text's width is counted when it stands on one line (see inTwoLines).
    if (std::ceil(fe.width(text)) <= box.width() || 2 * lineH + 2 > box.height() - 6)
        return false;
    bool cut = false;
    const QString shown = inTwoLines(fe.metrics, text, box.width(), &cut);
    // No break was found, so nothing is placed here and placeLine() cuts the text on its one line.
    if (!shown.contains(u'\n'))
        return false;
    // The rectangle is as wide as the wider line. Rounding up can pass the box, as 100.2 becomes
    // 101 in a box of 100.5, so the width is capped afterwards.
    double width = 0;
    for (const QString& line : shown.split(u'\n'))
        width = std::max(width, std::ceil(fe.metrics.horizontalAdvance(line)));
    width = std::min(width, box.width());
    // The alignment moves the block as a whole; paint() draws both lines from its left edge.
    double x = box.left();
    if (align & Qt::AlignHCenter)
        x = box.left() + (box.width() - width) / 2;
    else if (align & Qt::AlignRight)
        x = box.right() - width;
    const double height = 2 * lineH;
    out.items.push_back({&item, QRectF(x, box.center().y() - height / 2, width, height), shown, cut});
    return true;
}

} // namespace

// The same cached font the item is measured and painted with, returned as a copy.
QFont itemFont(const AppCellItem& item) {
    return entryFor(item).font;
}

double neededWidth(const AppTableCell& cell, double iconPx) {
    double leading = 0;
    // The 10 is the space layout() leaves after each leading item.
    for (const auto& item : cell.leading)
        leading += naturalSize(item, iconPx).width() + 10;
    if (cell.lines.size() == 1 && cell.lines.front().size() == 1 &&
        cell.lines.front().front().kind == Kind::Text) {
        // A lone text takes two lines: the narrowest break between words.
        const AppCellItem& item = cell.lines.front().front();
        const FontEntry& fe = entryFor(item);
        const QString text = shownText(item);
        // Starts from the whole text on one line and tries a break at each space, where the wider
        // part counts. If "Net" is 20, "total amount" 75, "Net total" 50 and "amount" 42, the
        // breaks need 75 and 50, so 50 is kept.
        double best = fe.width(text);
        for (qsizetype space = text.indexOf(u' '); space > 0; space = text.indexOf(u' ', space + 1))
            best = std::min(best, std::max(fe.width(text.left(space)), fe.width(text.mid(space + 1))));
        return leading + std::ceil(best) + 1;
    }
    double widest = 0;
    // A wrapping cell can put each item on a line of its own, so the widest one sets the least
    // width.
    if (cell.wrap && cell.lines.size() == 1) {
        for (const auto& item : cell.lines.front())
            widest = std::max(widest, naturalSize(item, iconPx).width());
        return leading + std::ceil(widest) + 1;
    }
    for (const auto& line : cell.lines) {
        double width = line.empty() ? 0 : cell.gap * static_cast<double>(line.size() - 1);
        for (const auto& item : line)
            width += naturalSize(item, iconPx).width();
        widest = std::max(widest, width);
    }
    return leading + std::ceil(widest) + 1;
}

double firmWidth(const AppTableCell& cell, double iconPx) {
    const auto shortens = [](const AppCellItem& item) { return item.kind == Kind::Text && item.mayShorten; };
    // With no text to shorten the answer is that of neededWidth(), and the copy of the cell is
    // spared.
    if (std::none_of(cell.lines.begin(), cell.lines.end(),
                     [&](const auto& line) { return std::any_of(line.begin(), line.end(), shortens); }))
        return neededWidth(cell, iconPx);
    // The lines stay (emptied or not): the others are laid out as they are with the texts in.
    AppTableCell firm = cell;
    for (auto& line : firm.lines)
        std::erase_if(line, shortens);
    return neededWidth(firm, iconPx);
}

// `cut` is written on every path and must not be null.
QString inTwoLines(const QFontMetricsF& metrics, const QString& text, double width, bool* cut) {
    *cut = false;
    // Whole pixels, as a text on one line of a cell is counted.
    if (std::ceil(metrics.horizontalAdvance(text)) <= width)
        return text;
    qsizetype at = -1;
    // A longer beginning is not expected to be narrower, so the search stops at the first one too
    // wide. If "Order" is 35 wide and "Order number" 85, a width of 60 breaks "Order number
    // missing" after "Order" and elides "number missing" to 60.
    for (qsizetype space = text.indexOf(u' '); space > 0; space = text.indexOf(u' ', space + 1)) {
        if (metrics.horizontalAdvance(text.left(space)) > width)
            break;
        at = space;
    }
    // Either there is no space to break at or the first word alone is too wide.
    if (at < 0) {
        *cut = true;
        return metrics.elidedText(text, Qt::ElideRight, width);
    }
    // Further spaces at the break are dropped, so the second line does not start with them. The
    // comparison below uses the trimmed rest, so dropping them does not count as a cut.
    const QString rest = text.mid(at + 1).trimmed();
    const QString second = metrics.elidedText(rest, Qt::ElideRight, width);
    *cut = second != rest;
    return text.left(at) + u'\n' + second;
}

Layout layout(const AppTableCell& cell, const QRectF& box, Qt::Alignment align, double iconPx) {
    Layout out;
    size_t count = 0;
    for (const auto& line : cell.lines) {
        count += line.size();
    }
    // The order of the list is part of the result: leading items, then the lines from top to
    // bottom, then a "+N". Positions from hitTest() hold only for a layout with the same order.
    out.items.reserve(count + cell.leading.size());
    QRectF linesBox = box;
    if (!cell.leading.empty()) {
        double x = box.left();
        for (const auto& item : cell.leading) {
            const QSizeF s = naturalSize(item, iconPx);
            out.items.push_back({&item, QRectF(x, box.center().y() - s.height() / 2, s.width(), s.height()),
                                 shownText(item), false});
            x += s.width() + 10;
        }
        // The lines share what is left after the leading items, which are never cut themselves.
        linesBox.setLeft(x);
    }
    // When this returns false it has added nothing to the layout, so the ways below can still
    // place the text.
    if (placeLoneText(cell, linesBox, align, out))
        return out;
    if (cell.wrap && cell.lines.size() == 1) {
        placeWrapped(cell, linesBox, align, iconPx, out);
        return out;
    }
    std::vector<double> heights;
    // Each line is as high as its tallest item. An empty line has no height but still takes its
    // spacing.
    heights.reserve(cell.lines.size());
    double total = 0;
    for (const auto& line : cell.lines) {
        double h = 0;
        for (const auto& item : line) {
            h = std::max(h, naturalSize(item, iconPx).height());
        }
        heights.push_back(h);
        total += h;
    }
    const double spacing = 2;
    total += cell.lines.empty() ? 0 : spacing * static_cast<double>(cell.lines.size() - 1);
    // Centres the block of lines: in a box 60 high, lines of 18 and 14 make 34 with the spacing,
    // so the first starts 13 below the top.
    double y = box.top() + (box.height() - total) / 2;
    for (size_t i = 0; i < cell.lines.size(); ++i) {
        placeLine(cell.lines[i], cell.gap, linesBox, y, heights[i], align, iconPx, out);
        y += heights[i] + spacing;
    }
    return out;
}

int hitTest(const Layout& layout, const QPointF& pos) {
    for (size_t i = 0; i < layout.items.size(); ++i) {
        const Placed& p = layout.items[i];
        // Each item reacts 2 pixels beyond its edges. Where two such areas overlap, the item
        // earlier in the list wins.
        if (p.item->isInteractive() && p.rect.adjusted(-2, -2, 2, 2).contains(pos)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void paint(QPainter& p, const Layout& layout, int hovered, int pressed, double iconPx) {
    p.setRenderHint(QPainter::Antialiasing);
    for (size_t i = 0; i < layout.items.size(); ++i) {
        const Placed& placed = layout.items[i];
        const AppCellItem& item = *placed.item;
        const QRectF r = placed.rect;
        const bool isHovered = static_cast<int>(i) == hovered;
        const bool isPressed = static_cast<int>(i) == pressed;
        const double dim = item.enabled ? 1.0 : 0.5;
        const QColor base = item.color.isValid() ? item.color : QColor(AppColors::text);
        // A negative radius asks for fully rounded ends, which is half the height.
        const double radius = item.radius < 0 ? r.height() / 2 : item.radius;
        switch (item.kind) {
        case Kind::Text:
            drawText(p, placed, r, Qt::AlignLeft | Qt::AlignVCenter, withAlpha(base, dim));
            break;
        case Kind::Pill: {
            p.setPen(item.border.isValid() ? QPen(item.border, 1) : Qt::NoPen);
            p.setBrush(item.background);
            // A pen of one pixel is centred on the outline, so the half pixel inset keeps the
            // border inside the rectangle and its edges sharp.
            p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
            QRectF textRect = r;
            if (!item.icon.isEmpty()) {
                const double s = r.height() - 6;
                AppIcons::paint(p, QRectF(r.left() + 8, r.top() + 3, s, s), item.icon, base, s);
                textRect.setLeft(r.left() + 8 + s + 2);
                textRect.setRight(r.right() - 8);
                drawText(p, placed, textRect, Qt::AlignLeft | Qt::AlignVCenter, base);
            } else {
                drawText(p, placed, textRect, Qt::AlignCenter, base);
            }
            break;
        }
        case Kind::IconButton:
            p.setPen(Qt::NoPen);
            p.setBrush(withAlpha(base, isPressed ? 0.22 : (isHovered ? 0.16 : 0.10)));
            p.drawRoundedRect(r, radius, radius);
            AppIcons::paint(p, r, item.icon, withAlpha(base, dim), iconPx);
            break;
        case Kind::Button: {
            QColor fg = base;
            if (item.buttonStyle == AppCellItem::ButtonStyle::Filled) {
                p.setPen(Qt::NoPen);
                // A filled button darkens or lightens only by its alpha when pressed, and hovering
                // leaves it as it is.
                p.setBrush(withAlpha(base, dim * (isPressed ? 0.85 : 1.0)));
                fg = Qt::white;
            } else if (item.buttonStyle == AppCellItem::ButtonStyle::Tinted) {
                p.setPen(Qt::NoPen);
                p.setBrush(withAlpha(base, isPressed ? 0.22 : (isHovered ? 0.18 : 0.12)));
            } else {
                p.setPen(QPen(withAlpha(base, 0.5 * dim), 1));
                p.setBrush(isHovered || isPressed ? withAlpha(base, isPressed ? 0.12 : 0.06)
                                                  : QColor(Qt::white));
            }
            p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
            // Applied after the style has chosen the colour, so the white text of a filled button
            // fades too when it is disabled.
            fg = withAlpha(fg, dim);
            double x = r.left() + 10;
            if (!item.icon.isEmpty()) {
                AppIcons::paint(p, QRectF(x, r.center().y() - 7, 14, 14), item.icon, fg, 14);
                // The same 14 for the icon and 6 for the gap that naturalSize() counts.
                x += item.text.isEmpty() ? 14 : 20;
            }
            if (!item.text.isEmpty()) {
                drawText(p, placed, QRectF(x, r.top(), r.right() - 10 - x, r.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, fg);
            }
            break;
        }
        case Kind::Chip:
            if (item.checked) {
                p.setPen(QPen(base, 1));
                p.setBrush(base);
            } else {
                p.setPen(QPen(withAlpha(base, 0.3), 1));
                p.setBrush(withAlpha(base, isHovered ? 0.16 : 0.10));
            }
            p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
            drawText(p, placed, r, Qt::AlignCenter, withAlpha(item.checked ? QColor(Qt::white) : base, dim));
            break;
        case Kind::CheckBox: {
            const QColor accent = withAlpha(base, item.enabled ? 1.0 : 0.6);
            if (item.checked) {
                p.setPen(Qt::NoPen);
                p.setBrush(accent);
                p.drawRoundedRect(r, 4, 4);
                // In a box of 18 at the origin the tick runs from (4.5, 9) down to (7.5, 13) and
                // up to (14, 5).
                QPainterPath tick;
                tick.moveTo(r.left() + 4.5, r.center().y());
                tick.lineTo(r.left() + 7.5, r.bottom() - 5);
                tick.lineTo(r.right() - 4, r.top() + 5);
                p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
                p.setBrush(Qt::NoBrush);
                p.drawPath(tick);
            } else {
                p.setPen(QPen(withAlpha(QColor(isHovered ? AppColors::primary : AppColors::slate300),
                                        item.enabled ? 1.0 : 0.6),
                              1.5));
                p.setBrush(Qt::white);
                // Inset by half of the 1.5 pen, so that the border stays inside the rectangle.
                p.drawRoundedRect(r.adjusted(0.75, 0.75, -0.75, -0.75), 4, 4);
            }
            break;
        }
        case Kind::Avatar:
            p.setPen(Qt::NoPen);
            // Without a background of its own the circle takes a faint tint of the text colour.
            p.setBrush(item.background.isValid() ? item.background : withAlpha(base, 0.12));
            p.drawEllipse(r);
            drawText(p, placed, r, Qt::AlignCenter, base);
            break;
        case Kind::Icon:
            AppIcons::paint(p, r, item.icon, base, item.fontSize);
            break;
        case Kind::Bar: {
            const double ends = r.height() / 2;
            p.setPen(Qt::NoPen);
            p.setBrush(item.background);
            p.drawRoundedRect(r, ends, ends);
            const double filled = r.width() * std::clamp(item.fraction, 0.0, 1.0);
            if (filled > 0) {
                p.setBrush(base);
                // The filled part is at least as long as the bar is high, so that its round ends
                // keep their shape: at 0.02 a bar of 100 by 6 shows 6, not 2. A fraction of zero
                // draws no filled part.
                p.drawRoundedRect(QRectF(r.left(), r.top(), std::max(filled, r.height()), r.height()), ends,
                                  ends);
            }
            break;
        }
        }
    }
}

} // namespace CellPainter
