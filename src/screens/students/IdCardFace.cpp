/*
 * Draws the two sides of a student identity card on a canvas of fixed size, which paint scales to
 * any target rectangle. The widget's paintEvent and callers with a painter of their own go through
 * the same static paint, so screen and paper show the same card. paint sets up the scale and the
 * rounded clip, gets the texts from StudentIdCard and passes them to paintFront or paintBack,
 * which place them by canvas coordinates. The helpers before them fit single texts into their
 * rectangles. Drawing order matters, since later shapes cover earlier ones.
 */
#include "screens/students/IdCardFace.h"

#include "core/students/StudentIdCard.h"
#include "print/DocumentPrinter.h"
#include "theme/AppIcons.h"
#include "theme/AppTheme.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

// A canvas font: its size in canvas units, whatever the window's text scale, so that a printed card
// keeps its proportions.
QFont face(double px, int weight = QFont::Normal) {
    QFont font(AppTheme::fontFamily());
    font.setStyleHint(QFont::SansSerif);
    // Pixel sizes are whole numbers, so 7.5 becomes 8 and 12.5 becomes 13, unless smallestPixels
    // is larger. A size in pixels does not depend on the device's resolution, so text scales with
    // the shapes around it.
    font.setPixelSize(qRound(qMax(px, IdCardFace::smallestPixels)));
    font.setWeight(static_cast<QFont::Weight>(weight));
    return DocumentPrinter::withoutLigatures(font);
}

// Text on one line, made smaller (down to the card's smallest size) and then narrower (down to
// half its width) until it fits the rectangle's width; cut with an ellipsis only past that.
void line(QPainter& p, const QRectF& rect, const QString& text, const QFont& font, const QColor& color,
          Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter) {
    // Works on a copy, so the caller's font keeps its size for the next text.
    QFont fitted = font;
    while (fitted.pixelSize() > IdCardFace::smallestPixels &&
           QFontMetricsF(fitted).horizontalAdvance(text) > rect.width())
        fitted.setPixelSize(fitted.pixelSize() - 1);
    const double advance = QFontMetricsF(fitted).horizontalAdvance(text);
    // An advance of 200 in a width of 150 gives a stretch of 75. An advance of 400 would give 37,
    // is held at 50, and the ellipsis below then cuts what still does not fit.
    if (advance > rect.width())
        fitted.setStretch(std::max(50, static_cast<int>(100 * rect.width() / advance)));
    p.setFont(fitted);
    p.setPen(color);
    // Measured anew because the size or stretch may have changed since the last metrics were made.
    const QString shown = QFontMetricsF(fitted).elidedText(text, Qt::ElideRight, rect.width());
    p.drawText(rect, static_cast<int>(align), shown);
}

// A small label in the top 11 units and its value in the 15 below, 26 in all. Only the rectangle's
// left, top and width are read, so callers have to leave that height free.
void infoItem(QPainter& p, const QRectF& rect, const QString& label, const QString& value) {
    line(p, QRectF(rect.left(), rect.top(), rect.width(), 11), label, face(7.5, QFont::DemiBold),
         QColor(AppColors::slate500));
    line(p, QRectF(rect.left(), rect.top() + 11, rect.width(), 15), value, face(10.5, QFont::Bold),
         QColor(AppColors::slate900));
}

// The colours run between the rectangle's own corners, so the gradient must be filled into the
// same rectangle it was made for.
QLinearGradient indigoBand(const QRectF& rect) {
    QLinearGradient gradient(rect.topLeft(), rect.topRight());
    gradient.setColorAt(0, QColor(AppColors::indigo800));
    gradient.setColorAt(1, QColor(AppColors::primary));
    return gradient;
}

// Declared ahead because IdCardFace::paint calls them before their definitions; the unnamed
// namespace further down is the same one, reopened.
void paintFront(QPainter& p, const StudentIdCard::Front& f);
void paintBack(QPainter& p, const StudentIdCard::Back& b);

} // namespace

// Takes the records by value and moves them into members, so the widget does not depend on the
// caller's objects. The size policy makes layouts ask heightForWidth, which keeps the card's
// proportions at any width.
IdCardFace::IdCardFace(Side side, Json student, Json school, QDateTime now, QWidget* parent)
    : QWidget(parent)
    , _side(side)
    , _student(std::move(student))
    , _school(std::move(school))
    , _now(std::move(now)) {
    setObjectName(side == Side::Front ? QStringLiteral("idCardFront") : QStringLiteral("idCardBack"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setMinimumWidth(240);
}

int IdCardFace::heightForWidth(int width) const {
    // Adding 0.5 before the cast rounds to the nearest pixel instead of always down.
    return static_cast<int>(width * canvasHeight / canvasWidth + 0.5);
}

QSize IdCardFace::sizeHint() const {
    return {static_cast<int>(canvasWidth), static_cast<int>(canvasHeight)};
}

void IdCardFace::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    paint(painter, QRectF(0, 0, width(), height()), _side, _student, _school, _now);
}

void IdCardFace::paint(QPainter& painter, const QRectF& target, Side side, const Json& student,
                       const Json& school, const QDateTime& now) {
    // Everything set on the painter from here on, the scale and the clip included, is undone by
    // the restore at the end, so a caller can paint many cards with one painter.
    painter.save();
    painter.translate(target.topLeft());
    // The two directions are scaled separately, so a target with other proportions than the canvas
    // would stretch the card.
    painter.scale(target.width() / canvasWidth, target.height() / canvasHeight);
    QPainterPath outline;
    outline.addRoundedRect(QRectF(0.5, 0.5, canvasWidth - 1, canvasHeight - 1), 10, 10);
    // Bands and footers are filled as plain rectangles; this clip gives them the card's round
    // corners.
    painter.setClipPath(outline);
    painter.fillPath(outline, QColor(AppColors::white));
    if (side == Side::Front)
        paintFront(painter, StudentIdCard::front(student, school, now));
    else
        paintBack(painter, StudentIdCard::back(school));
    // The border is drawn last and without the clip, which would cut off the outer half of its
    // stroke. The outline lies 0.5 inside the canvas, so a stroke 1 wide just reaches the canvas
    // edge.
    painter.setClipping(false);
    painter.setPen(QPen(QColor(AppColors::slate300), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(outline);
    painter.restore();
}

namespace {

// Short names for the free functions below, which are not members of the class.
constexpr double canvasWidth = IdCardFace::canvasWidth;
constexpr double canvasHeight = IdCardFace::canvasHeight;

void paintFront(QPainter& p, const StudentIdCard::Front& f) {
    const QColor white(AppColors::white);
    // Header band.
    const QRectF band(0, 0, canvasWidth, 46);
    p.fillRect(band, indigoBand(band));
    const QRectF tile(10, 8, 30, 30);
    p.setPen(Qt::NoPen);
    p.setBrush(white);
    p.drawRoundedRect(tile, 6, 6);
    line(p, tile, f.tileLetter, face(15, QFont::Black), QColor(AppColors::primary), Qt::AlignCenter);
    line(p, QRectF(48, 7, canvasWidth - 58, 18), f.headerName, face(12.5, QFont::Black), white,
         Qt::AlignCenter);
    line(p, QRectF(48, 25, canvasWidth - 58, 13), f.headerSubline, face(8, QFont::DemiBold),
         QColor(AppColors::indigo100), Qt::AlignCenter);

    // Watermark.
    p.save();
    // Moves the origin to the watermark's centre, so that the turn of 0.4 radians, about 23
    // degrees to the left, goes round that point. The save and restore around this block keep the
    // turn and the faint opacity from the rest of the card.
    p.translate(canvasWidth / 2, 110);
    p.rotate(-0.4 * 180.0 / 3.14159265358979);
    p.setOpacity(0.05);
    // Drawn as outlines, not as text: its letters stay out of what a reader copies or searches.
    const QFont mark = face(44, QFont::Black);
    // The outline's position is its baseline, so half the advance is taken off to centre it
    // across, and the baseline lies (ascent - descent) / 2 below the centre. With an ascent of 40
    // and a descent of 10 it is at 15, and the text reaches from -25 to 25.
    const QFontMetricsF markMetrics(mark);
    const QString watermark = markMetrics.elidedText(f.watermark, Qt::ElideRight, 340);
    QPainterPath outline;
    outline.addText(-markMetrics.horizontalAdvance(watermark) / 2,
                    (markMetrics.ascent() - markMetrics.descent()) / 2, mark, watermark);
    p.fillPath(outline, QColor(AppColors::primary));
    p.restore();

    // Photo box with the initials and the tag.
    const QRectF photo(12, 56, 66, 74);
    p.setPen(QPen(QColor(AppColors::primary), 1.5));
    p.setBrush(QColor(AppColors::indigo50));
    p.drawRoundedRect(photo, 8, 8);
    line(p, photo, f.initials, face(24, QFont::Black), QColor(AppColors::primary), Qt::AlignCenter);
    const QRectF tag(14, 134, 62, 15);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(AppColors::primary));
    p.drawRoundedRect(tag, 4, 4);
    line(p, tag, QStringLiteral("STUDENT"), face(8, QFont::Bold), white, Qt::AlignCenter);

    // Details.
    const double x = 90;
    // Leaves 12 free at the right. Paired items each take w / 2 - 4, which puts 8 between them,
    // and the rows follow every 28 units, 26 for the item and 2 of space.
    const double w = canvasWidth - x - 12;
    line(p, QRectF(x, 52, w, 20), f.name, face(14, QFont::Bold), QColor(AppColors::slate900));
    infoItem(p, QRectF(x, 74, w / 2 - 4, 26), QStringLiteral("FATHER'S NAME"), f.fatherName);
    infoItem(p, QRectF(x + w / 2 + 4, 74, w / 2 - 4, 26), QStringLiteral("ROLL NO"), f.rollNumber);
    infoItem(p, QRectF(x, 102, w, 26), QStringLiteral("CLASS & SEC"), f.classSection);
    infoItem(p, QRectF(x, 130, w / 2 - 4, 26), QStringLiteral("BLOOD GROUP"), f.bloodGroup);
    infoItem(p, QRectF(x + w / 2 + 4, 130, w / 2 - 4, 26), QStringLiteral("MOBILE"), f.mobile);

    // Footer.
    const QRectF footer(0, canvasHeight - 52, canvasWidth, 52);
    p.fillRect(footer, QColor(AppColors::slate50));
    p.setPen(QPen(QColor(AppColors::slate200), 1));
    p.drawLine(footer.topLeft(), footer.topRight());
    QFont mono = face(10, QFont::Bold);
    mono.setFamily(QStringLiteral("monospace"));
    // Passing the current strategy keeps it, as setStyleHint would otherwise reset it to its
    // default.
    mono.setStyleHint(QFont::Monospace, mono.styleStrategy());
    line(p, QRectF(12, footer.top() + 8, 200, 16), f.admissionLine, mono, QColor(AppColors::slate800));
    line(p, QRectF(12, footer.top() + 26, 200, 16), f.validity.text(), face(9, QFont::Bold),
         f.validity.expired ? QColor(AppColors::red600) : QColor(AppColors::green700));
    p.setPen(QPen(QColor(AppColors::slate500), 1));
    // The rule and the caption below it share the centre canvasWidth - 58, so they have to be
    // moved together.
    p.drawLine(QPointF(canvasWidth - 102, footer.top() + 26), QPointF(canvasWidth - 14, footer.top() + 26));
    line(p, QRectF(canvasWidth - 110, footer.top() + 28, 104, 14), QStringLiteral("PRINCIPAL"),
         face(8, QFont::Bold), QColor(AppColors::slate600), Qt::AlignCenter);
}

void paintBack(QPainter& p, const StudentIdCard::Back& b) {
    const QColor white(AppColors::white);
    const QRectF strip(0, 0, canvasWidth, 6);
    p.fillRect(strip, indigoBand(strip));

    const double left = 14;
    // The text column ends at canvasWidth - 96, which leaves 10 before the square at the right.
    const double textWidth = canvasWidth - 110;
    line(p, QRectF(left, 12, textWidth, 18), b.headerName, face(12, QFont::Black),
         QColor(AppColors::primary));
    p.setPen(QPen(QColor(AppColors::indigo200), 1));
    p.drawLine(QPointF(left, 33), QPointF(left + textWidth, 33));
    line(p, QRectF(left, 37, textWidth, 13), QStringLiteral("INSTRUCTIONS"), face(8.5, QFont::Black),
         QColor(AppColors::slate700));
    double y = 52;
    const QFont small = face(7.5);
    p.setFont(small);
    for (const QString& text : StudentIdCard::instructions()) {
        const QRectF bullet(left, y, 8, 12);
        line(p, bullet, QStringLiteral("•"), face(8, QFont::Bold), QColor(AppColors::primary));
        // Drawing the bullet through line changed the painter's font and pen, so both are set
        // again for each instruction.
        p.setFont(small);
        p.setPen(QColor(AppColors::slate600));
        const QRectF area(left + 9, y, textWidth - 9, 40);
        QRectF used;
        p.drawText(area, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text, &used);
        // used is the rectangle the wrapped text really took, so each instruction starts 2 below
        // the last one whatever its number of lines: a text 18 high moves y by 20.
        y += used.height() + 2;
    }

    const QRectF qr(canvasWidth - 86, 18, 70, 70);
    p.setPen(QPen(QColor(AppColors::slate300), 1));
    p.setBrush(white);
    p.drawRoundedRect(qr, 6, 6);
    AppIcons::paint(p, qr.adjusted(4, 4, -4, -4), QStringLiteral("qr_code_2"), QColor(AppColors::slate900),
                    58);
    p.setFont(face(8, QFont::DemiBold));
    p.setPen(QColor(AppColors::slate600));
    p.drawText(QRectF(qr.left() - 6, qr.bottom() + 3, qr.width() + 12, 26), Qt::AlignHCenter | Qt::AlignTop,
               QStringLiteral("Scan to\nverify"));

    const QRectF footer(0, canvasHeight - 46, canvasWidth, 46);
    p.fillRect(footer, indigoBand(footer));
    // Shared by the contact calls below: each draws at lineY and then moves it by 16. Without a
    // phone number the website takes the first line, and with neither the left side stays empty.
    double lineY = footer.top() + 7;
    // A contact line after its mark, drawn from the icon font (the text fonts lack these marks).
    const auto contact = [&](const QString& icon, const QString& text) {
        AppIcons::paint(p, QRectF(12, lineY, 14, 14), icon, white, 11);
        line(p, QRectF(29, lineY, 133, 14), text, face(8.5, QFont::DemiBold), white);
        lineY += 16;
    };
    if (!b.phone.isEmpty())
        contact(QStringLiteral("phone"), b.phone);
    if (!b.website.isEmpty())
        contact(QStringLiteral("language"), b.website);
    // The address starts at 170, past the contact texts that end at 162. It is drawn directly, not
    // through line, so that line breaks in the block are kept.
    p.setFont(face(8));
    p.setPen(QColor(AppColors::indigo100));
    p.drawText(QRectF(170, footer.top() + 4, canvasWidth - 182, footer.height() - 8),
               Qt::AlignRight | Qt::AlignVCenter, b.addressBlock);
}

} // namespace
