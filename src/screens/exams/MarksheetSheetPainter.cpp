/*
 * Lays out one mark sheet from top to bottom with a running `y`; the same walk measures and draws.
 * With a null painter the drawing is skipped but `y` still moves, so the answered height is the
 * one a drawing pass fills. The text helpers make text smaller before they let it wrap. On paper
 * each sheet is measured first and then painted whole once per page, shifted and clipped to that
 * page's slice. The screen view lays out at the natural width and scales the drawing down to its
 * own.
 */
#include "screens/exams/MarksheetSheetPainter.h"

#include "print/DocumentPrinter.h"
#include "theme/AppIcons.h"
#include "theme/AppTheme.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <array>

namespace {

// The margin on all four sides, in sheet units. At the natural width of 760 it leaves 760 - 44 =
// 716 for the content.
constexpr double pad = 22;

QFont sheetFont(double px, int weight = QFont::Normal, bool mono = false) {
    QFont font(mono ? QStringLiteral("monospace") : AppTheme::fontFamily());
    if (mono)
        font.setStyleHint(QFont::Monospace);
    // A pixel size counts in the painter's units, so text scales with the sheet. A point size
    // would follow each device's resolution, and heights measured without a painter would no
    // longer match the drawing.
    font.setPixelSize(qRound(px));
    font.setWeight(static_cast<QFont::Weight>(weight));
    return DocumentPrinter::withoutLigatures(font);
}

// `font` made smaller, down to the sheet's smallest size, until `value` fits `width` on one line.
QFont fitted(QFont font, const QString& value, double width) {
    // Takes off one pixel at a time, so a 12 pixel font is tried at 12 and 11 and settles at 10.
    // The smallest size is returned even when the text is still too wide, so callers measure again
    // to learn whether it fits.
    while (font.pixelSize() > MarksheetSheetPainter::smallestPixels &&
           QFontMetricsF(font).horizontalAdvance(value) > width)
        font.setPixelSize(font.pixelSize() - 1);
    return font;
}

// The height `value` takes in `width`: one line when it fits at some size down to the smallest,
// else wrapped at the smallest size.
double fittedHeight(const QFont& font, const QString& value, double width) {
    const QFont f = fitted(font, value, width);
    const QFontMetricsF metrics(f);
    // This is the same test that text() makes, so the height reserved here and the way the text is
    // drawn agree. Empty text has no width and takes one line.
    if (metrics.horizontalAdvance(value) <= width)
        return metrics.height();
    return DocumentPrinter::wrappedHeight(f, width, value);
}

// Text in a rectangle: on one line, made smaller down to the sheet's smallest size when it does
// not fit, and wrapped at that size when it still does not. Never cut.
void text(QPainter* p, const QRectF& rect, const QString& value, const QFont& font, const QColor& color,
          Qt::Alignment align = Qt::AlignCenter) {
    // On a measuring pass there is nothing to answer: the caller already chose the rectangle and
    // moves `y` by itself.
    if (!p)
        return;
    const QFont f = fitted(font, value, rect.width());
    p->setFont(f);
    p->setPen(color);
    if (QFontMetricsF(f).horizontalAdvance(value) <= rect.width())
        p->drawText(rect, static_cast<int>(align | Qt::TextSingleLine), value);
    else
        p->drawText(rect, value, DocumentPrinter::wrapping(align));
}

// Wrapped text from `top`; answers its height.
double wrapped(QPainter* p, double left, double top, double width, const QString& value, const QFont& font,
               const QColor& color, Qt::Alignment align = Qt::AlignLeft) {
    // The 10000 is only room to wrap in; the height used comes from the bounds. Unlike text(),
    // this keeps the font as given and never makes it smaller.
    const QRectF bounds = QFontMetricsF(font).boundingRect(QRectF(0, 0, width, 10000),
                                                           static_cast<int>(align | Qt::TextWordWrap), value);
    if (p) {
        p->setFont(font);
        p->setPen(color);
        p->drawText(QRectF(left, top, width, bounds.height()), static_cast<int>(align | Qt::TextWordWrap),
                    value);
    }
    return bounds.height();
}

// Widths of the nine columns, adding up to `tableWidth`. The zero at index 2 is the subject
// column, which gets what the other 571 leave, but at least 120; if the sum is then too wide, all
// columns shrink by one factor. A table of 716 gives it 145 and a factor of 1; a table of 600
// gives 120, a sum of 691 and a factor of about 0.87.
std::array<double, 9> columnWidths(double tableWidth) {
    std::array<double, 9> widths{36, 80, 0, 80, 80, 70, 70, 90, 65};
    double fixed = 0;
    for (double w : widths)
        fixed += w;
    const double subject = std::max(120.0, tableWidth - fixed);
    widths[2] = subject;
    const double scale = tableWidth / (fixed + subject);
    for (double& w : widths)
        w *= scale;
    return widths;
}

} // namespace

// A step that moves `y` or works out a size must run on both passes; only drawing may depend on
// `p`. Otherwise the measured height and the drawn sheet drift apart, and pages and widget heights
// go wrong with them.
double MarksheetSheetPainter::paint(QPainter* p, const MarksheetSheet::Sheet& sheet, double width) {
    const QColor primary(sheet.primary ? QRgb(*sheet.primary) : AppColors::blue900);
    const QColor dark(AppColors::slate800);
    const QColor grey(AppColors::slate500);
    const QColor grid(AppColors::slate300);
    const double inner = width - 2 * pad;
    double y = pad;

    // School header and title band.
    text(p, QRectF(pad, y, inner, 30), sheet.schoolName, sheetFont(22, QFont::Black), primary);
    y += 32;
    text(p, QRectF(pad, y, inner, 18), sheet.schoolLine, sheetFont(12), grey);
    y += 26;
    if (p)
        p->fillRect(QRectF(pad, y, inner, 32), primary);
    text(p, QRectF(pad + 8, y, inner - 16, 32), sheet.title, sheetFont(14, QFont::Bold),
         QColor(AppColors::white));
    y += 40;
    text(p, QRectF(pad, y, inner, 18), sheet.session, sheetFont(12, QFont::DemiBold), dark);
    y += 28;

    // Student particulars: two columns of pairs and the photo box.
    const double photoW = 82;
    const double photoH = 100;
    // At the natural width this is 716 - 82 - 32 = 602, so each of the two columns of pairs gets
    // 301.
    const double pairsW = inner - photoW - 32;
    const double colW = pairsW / 2;
    // Each line of pairs as tall as its taller value needs.
    std::array<double, 4> lineH{24, 24, 24, 24};
    for (int i = 0; i < static_cast<int>(sheet.pairs.size()) && i < 8; ++i) {
        const MarksheetSheet::Pair& pair = sheet.pairs[static_cast<size_t>(i)];
        // The two spaces are measured but not drawn; they make the gap between label and value.
        const double lw = QFontMetricsF(sheetFont(11)).horizontalAdvance(pair.label + QStringLiteral("  "));
        const double h = fittedHeight(sheetFont(12, pair.bold ? QFont::Bold : QFont::DemiBold, pair.mono),
                                      pair.value, colW - lw - 8);
        lineH[static_cast<size_t>(i % 4)] = std::max(lineH[static_cast<size_t>(i % 4)], h + 2);
    }
    // Running sums of the line heights. Four lines of 24 give 0, 24, 48, 72 and 96; the box then
    // stays at the photo's 116, because 96 + 16 is only 112.
    std::array<double, 5> lineTop{};
    for (size_t i = 0; i < 4; ++i)
        lineTop[i + 1] = lineTop[i] + lineH[i];
    const double boxH = std::max(photoH + 16, lineTop[4] + 16);
    if (p) {
        p->setPen(QColor(AppColors::slate200));
        p->setBrush(QColor(AppColors::slate50));
        p->drawRoundedRect(QRectF(pad, y, inner, boxH), 6, 6);
    }
    for (int i = 0; i < static_cast<int>(sheet.pairs.size()) && i < 8; ++i) {
        const MarksheetSheet::Pair& pair = sheet.pairs[static_cast<size_t>(i)];
        const double left = pad + 10 + (i / 4) * colW;
        const double top = y + 8 + lineTop[static_cast<size_t>(i % 4)];
        const double height = lineH[static_cast<size_t>(i % 4)] - 2;
        const QFont labelFont = sheetFont(11);
        const double labelW = QFontMetricsF(labelFont).horizontalAdvance(pair.label + QStringLiteral("  "));
        text(p, QRectF(left, top, labelW, height), pair.label, labelFont, grey,
             Qt::AlignLeft | Qt::AlignVCenter);
        // The font and the width must stay those of the measuring loop above, or a value could
        // wrap here into more lines than its height allows.
        text(p, QRectF(left + labelW, top, colW - labelW - 8, height), pair.value,
             sheetFont(12, pair.bold ? QFont::Bold : QFont::DemiBold, pair.mono), dark,
             Qt::AlignLeft | Qt::AlignVCenter);
    }
    const QRectF photo(pad + inner - photoW - 10, y + 8, photoW, photoH);
    if (p) {
        p->setPen(QColor(AppColors::slate300));
        p->setBrush(QColor(AppColors::white));
        p->drawRect(photo);
        AppIcons::paint(*p, QRectF(photo.left(), photo.top() + 18, photoW, 40), QStringLiteral("person"),
                        QColor(AppColors::slate400), 36);
    }
    text(p, QRectF(photo.left(), photo.bottom() - 30, photoW, 20), QStringLiteral("PHOTO"),
         sheetFont(10, QFont::Bold), QColor(AppColors::slate400));
    y += boxH + 14;

    // Marks table: each row as tall as its tallest cell needs.
    const auto widths = columnWidths(inner);
    // The 8 taken from the width is the margin of 4 on either side that the cells are drawn with;
    // the 8 added to the height is room above and below the text. A row is never lower than 26.
    const auto rowHeight = [&widths](const auto& cells, const auto& fontOf) {
        double h = 26;
        for (size_t c = 0; c < 9; ++c)
            h = std::max(h, fittedHeight(fontOf(c), cells[c], widths[c] - 8) + 8);
        return h;
    };
    const auto headingFont = [](size_t) { return sheetFont(11, QFont::Bold); };
    double x = pad;
    const double headH = rowHeight(MarksheetSheet::columnHeadings(), headingFont);
    if (p)
        p->fillRect(QRectF(pad, y, inner, headH), primary);
    for (int c = 0; c < 9; ++c) {
        const auto align = c == 2 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter;
        text(p, QRectF(x + 4, y, widths[static_cast<size_t>(c)] - 8, headH),
             MarksheetSheet::columnHeadings()[static_cast<size_t>(c)], headingFont(0),
             QColor(AppColors::white), align);
        x += widths[static_cast<size_t>(c)];
    }
    const double tableTop = y;
    y += headH;
    // Collects the heights at which rules are drawn: the bottom of the heading, then the bottom of
    // each row.
    std::vector<double> lines{y};
    for (const MarksheetSheet::Row& row : sheet.rows) {
        const auto cellFont = [&row](size_t c) {
            // Columns 3 to 7 are monospaced. Column 7 turns bold, and red when drawn, for an
            // absent row. Bold text can be wider, so measuring and drawing both take their fonts
            // from this one function.
            const bool numeric = c >= 3 && c <= 7;
            const bool abs = c == 7 && row.absent;
            return sheetFont(12, c == 2 || c == 8 || abs ? QFont::Bold : QFont::Normal, numeric);
        };
        const double rowH = rowHeight(row.cells, cellFont);
        x = pad;
        for (int c = 0; c < 9; ++c) {
            const bool abs = c == 7 && row.absent;
            const auto align = c == 2 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter;
            text(p, QRectF(x + 4, y, widths[static_cast<size_t>(c)] - 8, rowH),
                 row.cells[static_cast<size_t>(c)], cellFont(static_cast<size_t>(c)),
                 abs ? QColor(AppColors::red600) : dark, align);
            x += widths[static_cast<size_t>(c)];
        }
        y += rowH;
        lines.push_back(y);
    }
    // The grid comes after the cells because its height is known only now, and because the
    // heading's fill would otherwise cover its lines.
    if (p) {
        p->setPen(grid);
        p->setBrush(Qt::NoBrush);
        p->drawRect(QRectF(pad, tableTop, inner, y - tableTop));
        // Stops before the last entry, which is the table's bottom edge and already drawn by the
        // rectangle. Without rows the heading's bottom is that edge and no line is added.
        for (size_t i = 0; i + 1 < lines.size(); ++i)
            p->drawLine(QPointF(pad, lines[i]), QPointF(pad + inner, lines[i]));
        x = pad;
        // Eight lines part nine columns; the outer edges belong to the rectangle.
        for (int c = 0; c < 8; ++c) {
            x += widths[static_cast<size_t>(c)];
            p->drawLine(QPointF(x, tableTop), QPointF(x, y));
        }
    }
    y += 14;

    // Summary, remark and rank.
    if (sheet.hasResult) {
        // Four cards with three gaps of 10: (716 - 30) / 4 = 171.5 each at the natural width.
        // Without a result this whole block adds nothing to `y`, and the signatures move up.
        const double cardW = (inner - 3 * 10) / 4;
        const std::array<QColor, 4> colours{QColor(AppColors::slate900), QColor(AppColors::indigo600),
                                            QColor(AppColors::green700),
                                            QColor(sheet.passed ? AppColors::green700 : AppColors::red600)};
        for (int i = 0; i < 4; ++i) {
            const QRectF card(pad + i * (cardW + 10), y, cardW, 54);
            if (p) {
                p->setPen(QColor(AppColors::slate200));
                p->setBrush(QColor(AppColors::slate50));
                p->drawRoundedRect(card, 6, 6);
            }
            text(p, QRectF(card.left() + 6, card.top() + 6, card.width() - 12, 16),
                 MarksheetSheet::summaryLabels()[static_cast<size_t>(i)], sheetFont(10, QFont::DemiBold),
                 grey);
            text(p, QRectF(card.left() + 6, card.top() + 24, card.width() - 12, 24),
                 sheet.summary[static_cast<size_t>(i)], sheetFont(16, QFont::Black),
                 colours[static_cast<size_t>(i)]);
        }
        y += 64;
        const QFont bold = sheetFont(12, QFont::Bold);
        const QString caption = QStringLiteral("Teacher's Remark: ");
        const double captionW = QFontMetricsF(bold).horizontalAdvance(caption);
        text(p, QRectF(pad, y, captionW, 20), caption, bold, dark, Qt::AlignLeft | Qt::AlignVCenter);
        double remarkW = inner - captionW;
        if (!sheet.rank.isEmpty()) {
            const QFont rankFont = sheetFont(11, QFont::Bold);
            // The 20 leaves 10 at each end for the rounded corners. What the pill takes, and a gap
            // of 8, comes off the remark's width, so the remark wraps beside the pill and not
            // under it.
            const double rankW = QFontMetricsF(rankFont).horizontalAdvance(sheet.rank) + 20;
            const QRectF pill(pad + inner - rankW, y, rankW, 20);
            if (p) {
                p->setPen(QColor(AppColors::amber200));
                p->setBrush(QColor(AppColors::amber100));
                p->drawRoundedRect(pill, 10, 10);
            }
            text(p, pill, sheet.rank, rankFont, QColor(AppColors::amber700));
            remarkW -= rankW + 8;
        }
        // This height pushes the signatures down when the remark runs over several lines. A short
        // remark still takes 24, enough for the caption and the pill, which are 20 high.
        const double h = wrapped(p, pad + captionW, y + 2, remarkW, sheet.remark, sheetFont(12), dark);
        y += std::max(24.0, h + 6);
    }

    // Signatures.
    y += 36;
    // Three equal slots, each with a line of 110 centred in it. At the natural width a slot is
    // about 239 and the first centre lies at about 22 + 119 = 141.
    const double slot = inner / 3;
    for (int i = 0; i < 3; ++i) {
        const double centre = pad + slot * i + slot / 2;
        if (p) {
            p->setPen(QColor(AppColors::slate400));
            p->drawLine(QPointF(centre - 55, y), QPointF(centre + 55, y));
        }
        text(p, QRectF(centre - slot / 2, y + 4, slot, 18), sheet.captions[static_cast<size_t>(i)],
             sheetFont(11, QFont::DemiBold), dark);
    }
    y += 32;

    // Footer.
    if (p) {
        p->setPen(QColor(AppColors::slate200));
        p->drawLine(QPointF(pad, y), QPointF(pad + inner, y));
    }
    y += 8;
    // The verification text keeps its whole width at the right; the footer wraps in what is left,
    // with a gap of 12 between them.
    double footerW = inner;
    if (!sheet.verification.isEmpty()) {
        const QFont mono = sheetFont(10, QFont::Bold, true);
        const double vw = QFontMetricsF(mono).horizontalAdvance(sheet.verification) + 8;
        text(p, QRectF(pad + inner - vw, y, vw, 16), sheet.verification, mono, dark,
             Qt::AlignRight | Qt::AlignVCenter);
        footerW -= vw + 12;
    }
    // The call draws the footer as well as measuring it, so it must run even where only the height
    // seems to matter.
    y += std::max(16.0, wrapped(p, pad, y, footerW, sheet.footer, sheetFont(10), grey));
    y += pad;

    // The frame comes last because it needs the final `y`. It is inset by 1 since a pen 2 wide
    // straddles its line: an edge at 1 covers 0 to 2 and stays within the sheet.
    if (p) {
        p->setPen(QPen(primary, 2));
        p->setBrush(Qt::NoBrush);
        p->drawRect(QRectF(1, 1, width - 2, y - 2));
    }
    return y;
}

void MarksheetSheetPainter::print(QPagedPaintDevice& device,
                                  const std::vector<MarksheetSheet::Sheet>& sheets) {
    QPainter painter(&device);
    const QRectF page(0, 0, device.width(), device.height());
    // Laid out no wider than lets its smallest text print at the paper's smallest size; a sheet
    // taller than a page goes on over the next.
    const double pagePoints = page.width() * 72.0 / device.logicalDpiX();
    // A text of 10 units prints at 10 * pagePoints / width points, which sets the largest width
    // allowed. If the paper's limit were 8 points, a page 540 points wide would give 675 units. On
    // wider paper the natural width caps it and the text prints larger.
    const double width =
        std::min(naturalWidth, pagePoints * smallestPixels / DocumentPrinter::smallestPoints);
    const double scale = page.width() / width;
    // The page's height in sheet units, the unit in which the slices below are counted.
    const double pageHeight = page.height() / scale;
    bool first = true;
    for (const MarksheetSheet::Sheet& sheet : sheets) {
        // Measured at the width that is drawn, as another width would wrap differently and give
        // the wrong number of pages.
        const double height = paint(nullptr, sheet, width);
        // A sheet 1500 high on pages of 1075 has slices at 0 and 1075, so it takes two pages. One
        // exactly a page high takes one, with no blank page after it.
        for (double top = 0; top < height; top += pageHeight) {
            // Starting the painter has already opened the first page. The flag runs across all
            // sheets, so each later slice, of the same sheet or the next, gets a new page.
            if (!first)
                device.newPage();
            first = false;
            painter.save();
            painter.scale(scale, scale);
            // Comes after the scale so that `top` counts in sheet units; this slice then starts at
            // the top of the page. The clip is set after both and is in sheet units too.
            painter.translate(0, -top);
            painter.setClipRect(QRectF(0, top, width, pageHeight));
            paint(&painter, sheet, width);
            painter.restore();
        }
    }
}

MarksheetSheetView::MarksheetSheetView(MarksheetSheet::Sheet sheet, QWidget* parent)
    : QWidget(parent)
    , _sheet(std::move(sheet)) {
    setObjectName(QStringLiteral("marksheetSheet"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // The height follows from the width, so layouts have to ask heightForWidth() for it.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

// The sheet is measured at the natural width and the height scaled, so lines break in the same
// places at each width. A sheet 1000 high shown 380 wide has a scale of 0.5 and needs 500. Beyond
// 760 the height stops growing. Rounding up keeps the bottom edge of the frame inside the widget.
int MarksheetSheetView::heightForWidth(int width) const {
    const double shown = std::min<double>(width, MarksheetSheetPainter::naturalWidth);
    const double scale = shown / MarksheetSheetPainter::naturalWidth;
    return qCeil(MarksheetSheetPainter::paint(nullptr, _sheet, MarksheetSheetPainter::naturalWidth) * scale);
}

QSize MarksheetSheetView::sizeHint() const {
    const int width = static_cast<int>(MarksheetSheetPainter::naturalWidth);
    return {width, heightForWidth(width)};
}

// At 240 the scale is about 0.32: the sheet gets smaller but its layout does not change.
QSize MarksheetSheetView::minimumSizeHint() const {
    return {240, heightForWidth(240)};
}

void MarksheetSheetView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The same limit and scale as in heightForWidth(), so the drawing fills the height that the
    // layout gave.
    const double shown = std::min<double>(width(), MarksheetSheetPainter::naturalWidth);
    const double scale = shown / MarksheetSheetPainter::naturalWidth;
    painter.fillRect(rect(), QColor(AppColors::white));
    // Moved before scaling, so the offset is in widget pixels: a widget 1000 wide leaves 120 on
    // either side of the sheet.
    painter.translate((width() - shown) / 2, 0);
    painter.scale(scale, scale);
    MarksheetSheetPainter::paint(&painter, _sheet, MarksheetSheetPainter::naturalWidth);
}
