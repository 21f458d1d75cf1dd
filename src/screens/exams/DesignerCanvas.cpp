/*
 * Lays out and draws a marksheet, with one set of drawing code for measuring, screen, paper and
 * the search for cut texts. blocks() walks the block ids of a group and returns the height used;
 * with a null painter it only measures. DesignerCanvas::paint measures both groups first, then
 * hangs the upper one from the top margin and stands the lower one on the bottom margin. refresh()
 * asks the source for a frame to update the size hint, and paintEvent asks again when it draws.
 */
#include "screens/exams/DesignerCanvas.h"

#include "theme/AppIcons.h"
#include "theme/AppTheme.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>

namespace {

// Sizes are pixels, not points, so text keeps its proportion to the boxes whatever the resolution
// of the device; the painter's scale enlarges both together.
QFont canvasFont(double px, int weight = QFont::Normal) {
    QFont font(AppTheme::fontFamily());
    font.setPixelSize(qRound(px));
    font.setWeight(static_cast<QFont::Weight>(weight));
    return font;
}

// Where cutTexts() collects the texts a painting had to cut.
QStringList* cutRecorder = nullptr;

// One line of text: a text too wide for `rect` is drawn smaller (down to 70 % of its size) before
// it is cut with an ellipsis.
void line(QPainter* p, const QRectF& rect, const QString& text, const QFont& font, const QColor& color,
          Qt::Alignment align = Qt::AlignCenter) {
    // Callers advance by fixed line heights, so measuring needs nothing from here.
    if (!p)
        return;
    QFont fitted = font;
    // A 16 pixel font may shrink to 11 and an 8 pixel font to 6, one pixel at a time until the
    // text fits.
    const int smallest = std::max(5, qRound(font.pixelSize() * 0.7));
    while (QFontMetricsF(fitted).horizontalAdvance(text) > rect.width() && fitted.pixelSize() > smallest)
        fitted.setPixelSize(fitted.pixelSize() - 1);
    const QString shown = QFontMetricsF(fitted).elidedText(text, Qt::ElideRight, rect.width());
    // elidedText returns the text unchanged when it fits, so a difference means it was cut. The
    // full text is recorded, not the shortened one.
    if (shown != text && cutRecorder)
        cutRecorder->append(text);
    p->setFont(fitted);
    p->setPen(color);
    p->drawText(rect, static_cast<int>(align | Qt::TextSingleLine), shown);
}

// Draws wrapped text and returns its height, which depends on the width of the area; the height of
// the area is ignored. Nothing is shrunk or cut here, so nothing goes to cutRecorder. The 10000
// only gives the measurement room to grow downwards.
double wrapped(QPainter* p, const QRectF& area, const QString& text, const QFont& font, const QColor& color,
               Qt::Alignment align = Qt::AlignLeft) {
    const QRectF bounds = QFontMetricsF(font).boundingRect(QRectF(0, 0, area.width(), 10000),
                                                           static_cast<int>(align | Qt::TextWordWrap), text);
    if (p) {
        p->setFont(font);
        p->setPen(color);
        p->drawText(QRectF(area.left(), area.top(), area.width(), bounds.height()),
                    static_cast<int>(align | Qt::TextWordWrap), text);
    }
    return bounds.height();
}

// The blocks of one group from `top`; answers the height they take.
double blocks(QPainter* p, const MarksheetCanvas& c, const QStringList& group, double left, double top,
              double width, const QColor& primary) {
    const QColor dark(AppColors::slate800);
    const QColor grey(AppColors::slate500);
    double y = top;
    const auto shown = [&c](const QString& id) {
        return std::find(c.blocks.cbegin(), c.blocks.cend(), id) != c.blocks.cend();
    };
    // The group fixes the order on the sheet and c.blocks only decides what is present, so
    // reordering or repeating ids there changes nothing.
    for (const QString& id : group) {
        if (!shown(id))
            continue;
        if (id == QLatin1String("header")) {
            double textLeft = left;
            double textWidth = width;
            // Only the presence of a logo counts here: a circle 50 across and a gap of 8 move the
            // text 58 to the right.
            if (!c.logo.isEmpty()) {
                if (p) {
                    p->setPen(QColor(AppColors::slate300));
                    p->setBrush(QColor(AppColors::slate100));
                    p->drawEllipse(QRectF(left, y, 50, 50));
                }
                textLeft += 58;
                textWidth -= 58;
            }
            line(p, QRectF(textLeft, y, textWidth, 22), c.schoolName, canvasFont(16, QFont::Black), primary);
            line(p, QRectF(textLeft, y + 22, textWidth, 16), c.schoolLine, canvasFont(10), grey);
            double h = 40;
            if (!c.headerNote.isEmpty())
                h += wrapped(p, QRectF(textLeft, y + 40, textWidth, 0), c.headerNote, canvasFont(9),
                             QColor(AppColors::slate400), Qt::AlignHCenter);
            // The two fixed lines take 40 and the note adds its wrapped height. A note 20 high
            // gives 60, plus 12 of space below; with a logo the block cannot be lower than the
            // circle.
            y += std::max(h, c.logo.isEmpty() ? 0.0 : 50.0) + 12;
        } else if (id == QLatin1String("title")) {
            if (p) {
                QColor fill = primary;
                fill.setAlphaF(0.08);
                QColor edge = primary;
                edge.setAlphaF(0.2);
                p->setPen(edge);
                p->setBrush(fill);
                p->drawRoundedRect(QRectF(left, y, width, 44), 4, 4);
            }
            line(p, QRectF(left, y + 4, width, 20), c.title, canvasFont(13, QFont::Black), primary);
            line(p, QRectF(left, y + 24, width, 16), c.session, canvasFont(10), grey);
            y += 44 + 12;
        } else if (id == QLatin1String("student_info")) {
            const double rows = static_cast<double>(std::max(c.infoLeft.size(), c.infoRight.size()));
            // The longer list sets the height: three rows give 3 * 18 + 16 = 70. A photo raises
            // that to 71, which is its 55 with 8 above and below.
            const double h = std::max(rows * 18 + 16, c.photo ? 71.0 : 0.0);
            if (p) {
                p->setPen(QColor(AppColors::slate200));
                p->setBrush(QColor(AppColors::slate50));
                p->drawRoundedRect(QRectF(left, y, width, h), 4, 4);
            }
            const double photoW = c.photo ? 53 : 0;
            // At a width of 500 with a photo, each column gets (500 - 53 - 16) / 2 = 215.5, of
            // which the label takes 85 and the value 130.5.
            const double colW = (width - photoW - 16) / 2;
            const auto pairs = [&](const std::vector<std::pair<QString, QString>>& list, double x) {
                double rowY = y + 8;
                for (const auto& [label, value] : list) {
                    line(p, QRectF(x, rowY, 85, 18), label, canvasFont(9), grey,
                         Qt::AlignLeft | Qt::AlignVCenter);
                    line(p, QRectF(x + 85, rowY, colW - 85, 18), value, canvasFont(10, QFont::DemiBold), dark,
                         Qt::AlignLeft | Qt::AlignVCenter);
                    rowY += 18;
                }
            };
            pairs(c.infoLeft, left + 8);
            pairs(c.infoRight, left + 8 + colW);
            if (c.photo && p) {
                const QRectF box(left + width - 53, y + 8, 45, 55);
                p->fillRect(box, QColor(AppColors::slate200));
                AppIcons::paint(*p, box, QStringLiteral("person"), QColor(AppColors::slate400), 28);
            }
            y += h + 12;
        } else if (id == QLatin1String("marks_table")) {
            // Weights are relative, so the columns always fill the width. Code, Subject Name, Max
            // Marks, Marks Obtained and Grade add up to 7.7; at a width of 770 the subject gets
            // 300 and the grade 100. The headings are matched by their exact text, here and for
            // the styling below, so a renamed heading gets weight 1.0 and plain cells.
            std::vector<double> weights;
            for (const QString& column : c.columns)
                weights.push_back(column == QLatin1String("Code")             ? 1.2
                                  : column == QLatin1String("Subject Name")   ? 3.0
                                  : column == QLatin1String("Max Marks")      ? 1.2
                                  : column == QLatin1String("Marks Obtained") ? 1.3
                                                                              : 1.0);
            double total = 0;
            for (double w : weights)
                total += w;
            const double rowH = 22;
            if (p) {
                QColor fill = primary;
                fill.setAlphaF(0.1);
                p->fillRect(QRectF(left, y, width, rowH), fill);
            }
            const auto drawRow = [&](const std::vector<QString>& cells, double rowY, bool header) {
                double x = left;
                // Both limits matter: a short row leaves its last columns blank, and cells beyond
                // the last column are dropped instead of reading past the weights.
                for (size_t i = 0; i < cells.size() && i < weights.size(); ++i) {
                    const double w = width * weights[i] / total;
                    const bool subject = c.columns[i] == QLatin1String("Subject Name");
                    const bool bold = header || subject || c.columns[i] == QLatin1String("Marks Obtained");
                    const bool grade = !header && c.columns[i] == QLatin1String("Grade");
                    line(p, QRectF(x + 3, rowY, w - 6, rowH), cells[i],
                         canvasFont(header ? 9 : 10, bold ? QFont::Bold : QFont::Normal),
                         grade    ? QColor(AppColors::green700)
                         : header ? primary
                                  : dark,
                         subject ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
                    x += w;
                }
            };
            drawRow(c.columns, y, true);
            double rowY = y + rowH;
            for (const auto& row : c.rows) {
                drawRow(row, rowY, false);
                if (p) {
                    p->setPen(QColor(AppColors::slate200));
                    // The line runs along the top of the row, so the first one separates the
                    // header; the frame drawn afterwards closes the last row.
                    p->drawLine(QPointF(left, rowY), QPointF(left + width, rowY));
                }
                rowY += rowH;
            }
            if (p) {
                p->setPen(QColor(AppColors::slate200));
                p->setBrush(Qt::NoBrush);
                p->drawRect(QRectF(left, y, width, rowY - y));
            }
            y = rowY + 12;
        } else if (id == QLatin1String("summary")) {
            const double gap = 8;
            const double n = static_cast<double>(c.cards.size());
            // Gaps lie only between cards: four cards in a width of 500 are (500 - 24) / 4 = 119
            // wide.
            const double cardW = (width - gap * (n - 1)) / n;
            const QColor values[] = {QColor(AppColors::slate800), primary, QColor(AppColors::green700),
                                     QColor(AppColors::amber700)};
            for (size_t i = 0; i < c.cards.size(); ++i) {
                const QRectF card(left + static_cast<double>(i) * (cardW + gap), y, cardW, 42);
                if (p) {
                    p->setPen(QColor(AppColors::slate200));
                    p->setBrush(QColor(AppColors::slate50));
                    p->drawRoundedRect(card, 4, 4);
                }
                line(p, QRectF(card.left(), card.top() + 4, cardW, 14), c.cards[i].first, canvasFont(8),
                     grey);
                // Colours go by position, and cards after the fourth keep the fourth colour.
                line(p, QRectF(card.left(), card.top() + 18, cardW, 20), c.cards[i].second,
                     canvasFont(13, QFont::Black), values[std::min<size_t>(i, 3)]);
            }
            y += 42 + 14;
        } else if (id == QLatin1String("signatures")) {
            const double slot = width / 3;
            // The captions must have at least three entries. In a width of 600 the first slot is
            // centred at 100, and its 85 wide line runs from 57.5 to 142.5.
            for (int i = 0; i < 3; ++i) {
                const double centre = left + slot * i + slot / 2;
                if (p) {
                    p->setPen(QColor(AppColors::slate400));
                    p->drawLine(QPointF(centre - 42.5, y + 20), QPointF(centre + 42.5, y + 20));
                }
                line(p, QRectF(centre - slot / 2, y + 22, slot, 16), c.captions[static_cast<size_t>(i)],
                     canvasFont(9, QFont::DemiBold), dark);
            }
            y += 38 + 10;
        } else if (id == QLatin1String("footer")) {
            if (p) {
                p->setPen(QColor(AppColors::slate200));
                p->drawLine(QPointF(left, y), QPointF(left + width, y));
            }
            // The badge reserves 96 on the right, so the footer text wraps before reaching it.
            // This changes the text height, so it must apply when measuring too.
            const double badge = c.qr ? 96 : 0;
            const double h = wrapped(p, QRectF(left, y + 6, width - badge, 0), c.footer, canvasFont(8), grey);
            if (c.qr) {
                line(p, QRectF(left + width - badge + 6, y + 6, badge - 6, 16), QStringLiteral("VERIFIED QR"),
                     canvasFont(8, QFont::Bold), QColor(AppColors::green700),
                     Qt::AlignRight | Qt::AlignVCenter);
            }
            // At least 16, so that the badge line fits beside a short or empty footer.
            y += std::max(h, 16.0) + 6;
        }
    }
    return y - top;
}

const QStringList upperGroup{QStringLiteral("header"), QStringLiteral("title"),
                             QStringLiteral("student_info"), QStringLiteral("marks_table"),
                             QStringLiteral("summary")};
const QStringList lowerGroup{QStringLiteral("signatures"), QStringLiteral("footer")};

} // namespace

// The source is called during construction, through refresh(), so it must be callable and its data
// ready by then.
DesignerCanvas::DesignerCanvas(std::function<Frame()> source, QWidget* parent)
    : QWidget(parent)
    , _source(std::move(source)) {
    setObjectName(QStringLiteral("designerCanvas"));
    refresh();
}

double DesignerCanvas::paint(QPainter* p, const MarksheetCanvas& c, bool guides) {
    const QColor primary(c.primary ? QRgb(*c.primary) : AppColors::indigo600);
    // Keeps a usable positive width for the blocks even when the margins take up the whole sheet.
    const double contentW = std::max(40.0, c.width - c.marginLeft - c.marginRight);
    // Measured at the origin, since block heights depend on the width and the content but not on
    // the position.
    const double upperH = blocks(nullptr, c, upperGroup, 0, 0, contentW, primary);
    const double lowerH = blocks(nullptr, c, lowerGroup, 0, 0, contentW, primary);
    // With margins of 40, groups of 500 and 90 need 670. A minimum of 800 leaves 130 free between
    // the groups; taller content makes the sheet grow instead.
    const double height = std::max(c.minHeight, c.marginTop + upperH + lowerH + c.marginBottom);
    if (!p)
        return height;
    const QRectF sheet(0, 0, c.width, height);
    p->setPen(Qt::NoPen);
    p->setBrush(QColor(AppColors::white));
    p->drawRoundedRect(sheet, 4, 4);
    if (!c.watermark.isEmpty()) {
        p->save();
        p->translate(sheet.center());
        // Half a radian, about 28.6 degrees; the minus sign makes the text rise to the right.
        p->rotate(-0.5 * 180.0 / 3.14159265358979);
        QFont font = canvasFont(48, QFont::Black);
        font.setLetterSpacing(QFont::AbsoluteSpacing, 4);
        QColor ink(AppColors::black);
        ink.setAlphaF(0.04);
        p->setFont(font);
        p->setPen(ink);
        // The rectangle is centred on the origin, which now lies at the middle of the sheet. Drawn
        // before the blocks, the watermark stays beneath them.
        p->drawText(QRectF(-c.width, -40, 2 * c.width, 80), Qt::AlignCenter, c.watermark);
        p->restore();
    }
    if (guides) {
        QColor guide(AppColors::blue600);
        guide.setAlphaF(0.3);
        p->setPen(QPen(guide, 1));
        p->setBrush(Qt::NoBrush);
        p->drawRect(QRectF(c.marginLeft, c.marginTop, c.width - c.marginLeft - c.marginRight,
                           height - c.marginTop - c.marginBottom));
    }
    blocks(p, c, upperGroup, c.marginLeft, c.marginTop, contentW, primary);
    // Starting its own height above the bottom margin makes the group end exactly on it.
    blocks(p, c, lowerGroup, c.marginLeft, height - c.marginBottom - lowerH, contentW, primary);
    return height;
}

// Paints for real into an image that is then thrown away, because line() records nothing without a
// painter. The image is at least 1 by 1, since a painter cannot start on an empty one.
QStringList DesignerCanvas::cutTexts(const MarksheetCanvas& canvas) {
    QImage image(qMax(1, qCeil(canvas.width)), qMax(1, qCeil(paint(nullptr, canvas, false))),
                 QImage::Format_ARGB32_Premultiplied);
    QStringList cut;
    // The recorder is shared by everything in this file, so two of these calls must not overlap.
    cutRecorder = &cut;
    {
        QPainter painter(&image);
        paint(&painter, canvas, false);
    }
    // Cleared before returning, or later paintings would append to a list that no longer exists.
    cutRecorder = nullptr;
    return cut;
}

void DesignerCanvas::print(QPagedPaintDevice& device, const MarksheetCanvas& canvas) {
    QPainter painter(&device);
    painter.setRenderHint(QPainter::Antialiasing);
    const double height = paint(nullptr, canvas, false);
    // The smaller ratio fits the whole sheet on one page. A 600 by 800 canvas on a 4800 by 5600
    // device gets min(8, 7) = 7, so it is 4200 wide and starts 300 from the left, at the top of
    // the page.
    const double scale = std::min(device.width() / canvas.width, device.height() / height);
    painter.translate((device.width() - canvas.width * scale) / 2, 0);
    painter.scale(scale, scale);
    paint(&painter, canvas, false);
}

// Must be called after the source's data changes. The size is in canvas units, without the zoom,
// and the parent layout is told only when it differs; the repaint is always requested, since
// content can change at the same size.
void DesignerCanvas::refresh() {
    const Frame frame = _source();
    const QSize size(qCeil(frame.canvas.width), qCeil(paint(nullptr, frame.canvas, false)));
    if (size != _size) {
        _size = size;
        updateGeometry();
    }
    update();
}

QSize DesignerCanvas::sizeHint() const {
    return _size;
}

void DesignerCanvas::paintEvent(QPaintEvent*) {
    const Frame frame = _source();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The transforms apply to the canvas in reverse order: its middle moves to zero, is scaled,
    // then moves to the middle of the widget. A 600 wide canvas at zoom 0.5 in an 800 wide widget
    // covers 250 to 550, with its top edge staying at zero.
    painter.translate(width() / 2.0, 0);
    painter.scale(frame.zoom, frame.zoom);
    painter.translate(-frame.canvas.width / 2, 0);
    paint(&painter, frame.canvas, frame.guides);
}
