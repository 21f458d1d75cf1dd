/*
 * Draws a weekly timetable as one widget: cards, "Add" tiles and buttons are painted shapes found
 * again by geometry, not child widgets. content() turns the entries into cards and cells of card
 * indices, setContent() installs the result, and _layOut() measures fonts, cards and rows before
 * _place() spreads them over the present size. Painting, hit testing and the public rect lookups
 * then read the same cached edges and heights, so these must match the installed content. A left
 * click runs an action only when press and release hit the same target.
 */
#include "screens/academics/TimetableSheet.h"

#include "core/academics/ScheduleFields.h"
#include "core/utils/DisplayText.h"
#include "core/utils/PreparedList.h"
#include "theme/AppIcons.h"
#include "theme/AppTheme.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <utility>

namespace {

// These measures are used both where _layOut() adds up heights and where the paint code steps down
// a card, so both sides stay in step when one is changed here.
constexpr int kLineSpacing = 3;
// The width of an edit or delete button; its height is kButtonHeight.
constexpr int kButtonSize = 24;
constexpr int kButtonHeight = 22;
constexpr int kButtonGap = 2;
constexpr int kAddHeight = 70;
constexpr int kIconSize = 12;

// fromRgba keeps the alpha part of the value, which the QColor(QRgb) constructor would drop.
QColor color(QRgb rgb) {
    return QColor::fromRgba(rgb);
}

// One line of text in `rect`, shortened with "…" to its width.
void drawLine(QPainter& painter, const QRect& rect, const QString& text, int flags) {
    // The width is measured with the painter's current font, so callers must set the font before
    // calling; otherwise the text is cut at the wrong place.
    const QString shown =
        painter.fontMetrics().elidedText(DisplayText::oneLine(text), Qt::ElideRight, rect.width());
    painter.drawText(rect, flags | Qt::TextSingleLine, shown);
}

} // namespace

// Mouse tracking delivers moves without a pressed button, which the hover highlight and tooltips
// need. The opaque attribute tells Qt not to clear the background, so paintEvent() has to fill the
// whole exposed area itself. The closing _layOut() gives the edge lists their first entries while
// there is still no content.
TimetableSheet::TimetableSheet(Actions actions, QWidget* parent)
    : QWidget(parent)
    , _actions(std::move(actions)) {
    setObjectName(QStringLiteral("timetableTable"));
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    _layOut();
}

// Works from its arguments alone and touches no widget, so it can run away from the GUI thread.
// Each position in `shown` must be a valid index into the list.
TimetableSheet::Content TimetableSheet::content(JsonPtr list, std::vector<int> shown, QStringList days,
                                                std::vector<TimetablePeriodRow> rows,
                                                const RecordNames& names) {
    Content c;
    c.list = std::move(list);
    c.entries = std::move(shown);
    c.days = std::move(days);
    c.rows = std::move(rows);
    // pointers[i] is the record of c.entries[i]. They point into the list that c.list holds, so
    // nothing is copied and they are used only within this call.
    std::vector<const Json*> pointers;
    pointers.reserve(c.entries.size());
    for (const int position : c.entries)
        pointers.push_back(&(*c.list)[std::size_t(position)]);
    c.dayCounts = TimetableLayout::dayCounts(pointers, c.days);

    // A card per entry and cell it falls in; the texts of an entry are made once.
    c.cells = TimetableLayout::cellEntries(pointers, c.days, c.rows);
    // cellEntries() fills the cells with indices into the entries; this loop rewrites them to
    // indices into c.cards, making a card when an entry is first met. With cells {2} and {0, 2},
    // entry 2 becomes card 0 and entry 0 becomes card 1, so the cells end as {0} and {1, 0}. An
    // entry that falls in no cell gets no card.
    std::vector<int> cardOfEntry(c.entries.size(), -1);
    for (std::vector<int>& cell : c.cells)
        for (int& slot : cell) {
            const int entry = slot;
            if (cardOfEntry[std::size_t(entry)] < 0) {
                const Json& e = *pointers[std::size_t(entry)];
                Card card;
                card.entryId = ScheduleFields::idText(ScheduleFields::idOf(e));
                card.subject = TimetableLayout::cardSubject(e, names);
                card.section = TimetableLayout::cardSection(e, names);
                // Taken before the label below fills the empty section, since afterwards the two
                // cases could no longer be told apart; painting picks the tag's colours by it.
                card.allSections = card.section.isEmpty();
                if (card.allSections)
                    card.section = QStringLiteral("All Sec");
                card.teacher = TimetableLayout::cardTeacher(e, names);
                card.room = TimetableLayout::cardRoom(e);
                card.time = ScheduleFields::timeRange(e);
                card.active = ScheduleFields::isActive(e);
                cardOfEntry[std::size_t(entry)] = int(c.cards.size());
                c.cards.push_back(std::move(card));
                // Grows together with c.cards, so cardEntry[card] leads from a card back to its
                // entry. In the example above it ends as {2, 0}.
                c.cardEntry.push_back(entry);
            }
            slot = cardOfEntry[std::size_t(entry)];
        }
    return c;
}

// Replaces everything shown. The hover and the pressed target are row, day and slot numbers of the
// old content, so they are dropped before the new content is laid out; kept, they could index
// cells that no longer exist.
void TimetableSheet::setContent(Content content, bool compact) {
    // The last holder of a big card list frees it on a worker.
    std::vector<Card> oldCards = std::exchange(_content, std::move(content)).cards;
    if (oldCards.size() >= kPreparedOffThreadFrom)
        startPrepared([old = std::move(oldCards)]() mutable { old.clear(); });
    _compact = compact;
    _hover = {};
    _pressed = {};
    setToolTip(QString());
    _layOut();
}

// The content stays the same, so the hover's row, day and slot remain valid and only the geometry
// is made anew.
void TimetableSheet::setCompact(bool compact) {
    if (compact == _compact)
        return;
    _compact = compact;
    _layOut();
}

// Measures everything that depends on fonts, content or the compact mode, then places it. The
// order matters: row heights need the card heights, and _place() needs both the row heights and
// the minimum size set just before it.
void TimetableSheet::_layOut() {
    // The fonts are filled in by position, so their order here must match that of the fields in
    // Fonts.
    _fonts = {AppTheme::font(12, QFont::Bold),
              AppTheme::font(13, QFont::Bold),
              AppTheme::font(10, QFont::DemiBold),
              AppTheme::font(13, QFont::Bold),
              AppTheme::font(12, QFont::Bold),
              AppTheme::font(9.5, QFont::DemiBold),
              AppTheme::font(11),
              AppTheme::font(13)};
    const Fonts& fonts = _fonts;
    const int pad = _pad();
    const int corner = 10 + QFontMetrics(fonts.corner).height() + 10;
    // The same steps as in _paintHeader(): 8 above, the day line, a gap of 4, the count pill (its
    // text plus 2) and 8 below. With text heights of 16 and 13 that gives 51.
    const int dayHeader =
        8 + QFontMetrics(fonts.day).height() + 4 + QFontMetrics(fonts.count).height() + 2 + 8;
    _headerHeight = std::max(corner, dayHeader);

    // A card's height follows from the lines it has; its texts are shortened, never wrapped.
    const int subject = QFontMetrics(fonts.subject).height();
    const int tag = QFontMetrics(fonts.tag).height() + 2;
    const int line = std::max(kIconSize, QFontMetrics(fonts.line).height());
    // The height of a card with no teacher and no room, which must equal what _paintCard() uses
    // up. Compact cards stack the subject and the tag, full ones set them side by side. With a
    // subject of 17, a tag of 14 and a line of 14, a full card takes 6+17+3+14+3+1+3+22+4 = 73 and
    // a compact one 86.
    const int fixed = (_compact ? 4 + subject + 2 + tag : 6 + std::max(subject, tag)) + kLineSpacing + line +
                      kLineSpacing + 1 + kLineSpacing + kButtonHeight + (_compact ? 3 : 4);
    std::vector<int>& heights = _cardHeights;
    heights.clear();
    heights.reserve(_content.cards.size());
    // The teacher and room lines are counted by the same isEmpty() tests that _paintCard() draws
    // them by; if the two differed, the buttons would overlap the text or float below it.
    for (const Card& card : _content.cards)
        heights.push_back(fixed + (card.teacher.isEmpty() ? 0 : kLineSpacing + line) +
                          (card.room.isEmpty() ? 0 : kLineSpacing + line));

    const int rowHead = 8 + QFontMetrics(fonts.period).height() + 4 +
                        std::max(kIconSize, QFontMetrics(fonts.line).height()) + 8;
    const int dayCount = int(_content.days.size());
    // One list of card tops per cell, in the row-by-row order of _content.cells. The tops are
    // measured from the top of the row, so they stay right when _place() moves the rows.
    _cardTops.assign(_content.cells.size(), {});
    _rowHeights.clear();
    int total = _headerHeight;
    for (int r = 0; r < int(_content.rows.size()); ++r) {
        int rowHeight = std::max(TimetableLayout::minimumCellHeight, rowHead);
        for (int d = 0; d < dayCount; ++d) {
            // Cells lie row after row: with 5 days, row 2 and day 3 is cell 13.
            const std::size_t at = std::size_t(r) * std::size_t(dayCount) + std::size_t(d);
            const std::vector<int>& cell = _content.cells[at];
            std::vector<int>& tops = _cardTops[at];
            tops.reserve(cell.size());
            // Each card is followed by a pad, so y ends as the full cell height. With a pad of 6
            // and cards of 73 and 107, the tops are 6 and 85 and the cell needs 198. The tops only
            // rise, which the binary searches in _hitAt() and _paintRow() rely on.
            int y = pad;
            for (int card : cell) {
                tops.push_back(y);
                y += heights[std::size_t(card)] + pad;
            }
            // An empty cell still needs room for its "Add" tile.
            const int content = cell.empty() ? pad + kAddHeight + pad : y;
            rowHeight = std::max(rowHeight, content);
        }
        _rowHeights.push_back(rowHeight);
        total += rowHeight;
    }
    // The extra pixel holds the bottom border of the last row, since _cellRect() includes the line
    // at the row's lower edge.
    setMinimumSize(_periodWidth() + _dayWidth() * dayCount, total + 1);
    updateGeometry();
    _place();
    update();
}

// Turns the measured sizes into edges for the present widget size. It measures no text and reads
// what _layOut() stored, so it is cheap enough for each resize.
void TimetableSheet::_place() {
    const int periodWidth = _periodWidth();
    const int dayWidth = _dayWidth();
    const int dayCount = int(_content.days.size());
    const int spare = std::max(0, width() - 1 - periodWidth - dayWidth * dayCount);
    // The edges end up as 0, the right end of the period column, then one per day. Column 0 is
    // therefore the period column and day d is column d + 1.
    _columnEdges.assign(1, 0);
    _columnEdges.push_back(periodWidth);
    // With 5 days and 23 spare pixels, four days get 4 more each and the last gets 4 + 3 = 7, so
    // no pixel is lost to the division.
    for (int d = 0; d < dayCount; ++d) {
        // The spare width goes to the days in equal parts, what is left over to the last.
        const int share =
            spare / std::max(1, dayCount) + (d == dayCount - 1 ? spare % std::max(1, dayCount) : 0);
        _columnEdges.push_back(_columnEdges.back() + dayWidth + share);
    }
    const int rowCount = int(_rowHeights.size());
    // Height beyond the minimum is shared among the rows in the same way. Cards keep their height
    // and stay at the top of the taller cell.
    const int spareHeight = std::max(0, height() - minimumHeight());
    // Holds one entry more than there are rows: the last is the bottom of the last row, so row r
    // always has its lower edge at r + 1.
    _rowTops.assign(1, _headerHeight);
    for (int r = 0; r < rowCount; ++r) {
        const int share = spareHeight / std::max(1, rowCount) +
                          (r == rowCount - 1 ? spareHeight % std::max(1, rowCount) : 0);
        _rowTops.push_back(_rowTops.back() + _rowHeights[std::size_t(r)] + share);
    }
}

QSize TimetableSheet::sizeHint() const {
    return minimumSize();
}

// Texts are shortened rather than wrapped, so a new width never changes a card's height and
// placing again is enough.
void TimetableSheet::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    _place();
}

// Fonts and the heights made from them are cached, so a font or style change has to measure
// everything again, not just repaint.
bool TimetableSheet::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::FontChange:
    case QEvent::ApplicationFontChange:
    case QEvent::StyleChange:
        _layOut();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

// Row and day must be in range, as nothing is checked here. The reference points into _content and
// ends with the next setContent().
const std::vector<int>& TimetableSheet::_cell(int row, int day) const {
    return _content.cells[std::size_t(row) * std::size_t(_content.days.size()) + std::size_t(day)];
}

// A QRect made from two points includes both, so a cell shares its bottom pixel line with the top
// of the row below, and the two borders fall on one line.
QRect TimetableSheet::_cellRect(int row, int day) const {
    return QRect(QPoint(_columnLeft(day + 1), _rowTops[std::size_t(row)]),
                 QPoint(_columnRight(day + 1), _rowTops[std::size_t(row) + 1]));
}

QRect TimetableSheet::_cardRect(int row, int day, int slot) const {
    const int pad = _pad();
    const QRect cell = _cellRect(row, day);
    const std::size_t at = std::size_t(row) * std::size_t(_content.days.size()) + std::size_t(day);
    const int card = _content.cells[at][std::size_t(slot)];
    return QRect(cell.left() + pad, cell.top() + _cardTops[at][std::size_t(slot)], cell.width() - 2 * pad,
                 _cardHeights[std::size_t(card)]);
}

QRect TimetableSheet::_addRect(int row, int day) const {
    const int pad = _pad();
    const QRect cell = _cellRect(row, day);
    return QRect(cell.left() + pad, cell.top() + pad, cell.width() - 2 * pad, kAddHeight);
}

// Places a button from the card's lower right corner, with delete outermost and edit to its left.
// QRect's right and bottom are inclusive, hence the + 1. On a full card with right 200 and bottom
// 100, delete covers x 171 to 194, edit 145 to 168, and both y 75 to 96.
QRect TimetableSheet::_buttonRect(const QRect& card, Button button) const {
    const int right = card.right() - (_compact ? 4 : 6);
    const int top = card.bottom() - (_compact ? 3 : 4) - kButtonHeight + 1;
    const int slot = button == Button::remove ? 0 : 1;
    return QRect(right - kButtonSize + 1 - slot * (kButtonSize + kButtonGap), top, kButtonSize,
                 kButtonHeight);
}

// Searches row by row and stops at the first match, so an entry shown in several cells is found in
// the earliest one. The out values are left untouched when it returns false.
bool TimetableSheet::_findCard(const QString& entryId, int& row, int& day, int& slot) const {
    const int dayCount = int(_content.days.size());
    for (int r = 0; r < int(_content.rows.size()); ++r)
        for (int d = 0; d < dayCount; ++d) {
            const std::vector<int>& cell = _cell(r, d);
            for (std::size_t s = 0; s < cell.size(); ++s)
                if (_content.cards[std::size_t(cell[s])].entryId == entryId) {
                    row = r;
                    day = d;
                    slot = int(s);
                    return true;
                }
        }
    return false;
}

// Null when no card has the id. The pointer is into _content.cards and must not be kept past the
// next setContent().
const TimetableSheet::Card* TimetableSheet::card(const QString& entryId) const {
    for (const Card& card : _content.cards)
        if (card.entryId == entryId)
            return &card;
    return nullptr;
}

// Gives an empty rect for an entry that has no card; for one in several cells, the button of the
// first.
QRect TimetableSheet::buttonRect(const QString& entryId, Button button) const {
    int row = 0;
    int day = 0;
    int slot = 0;
    if (!_findCard(entryId, row, day, slot))
        return {};
    return _buttonRect(_cardRect(row, day, slot), button);
}

// An empty rect means there is no tile: the day or row is unknown, or the cell already holds
// cards.
QRect TimetableSheet::addRect(const QString& day, int row) const {
    const int d = int(_content.days.indexOf(day));
    if (d < 0 || row < 0 || row >= int(_content.rows.size()) || !_cell(row, d).empty())
        return {};
    return _addRect(row, d);
}

QRect TimetableSheet::dayHeaderRect(const QString& day) const {
    const int d = int(_content.days.indexOf(day));
    if (d < 0)
        return {};
    return QRect(QPoint(_columnLeft(d + 1), 0), QPoint(_columnRight(d + 1), _headerHeight));
}

// Finds what lies under a point by binary search in the row, column and card edges, so the cost
// hardly grows with the number of cards. Points in the header, in the period column, past the last
// row or day, or in the gaps around cards give an empty Hit.
TimetableSheet::Hit TimetableSheet::_hitAt(const QPoint& point) const {
    Hit hit;
    if (point.y() < _headerHeight || _content.rows.empty())
        return hit;
    // upper_bound finds the first edge beyond the point, so one less is the band that holds it.
    // With row tops {51, 151, 251}, y = 151 gives row 1, while y = 260 gives row 2, which is past
    // the last row and rejected below.
    const auto rowAt = std::upper_bound(_rowTops.begin(), _rowTops.end(), point.y());
    const auto columnAt = std::upper_bound(_columnEdges.begin(), _columnEdges.end(), point.x());
    const int row = int(rowAt - _rowTops.begin()) - 1;
    const int column = int(columnAt - _columnEdges.begin()) - 1;
    if (row < 0 || row >= int(_content.rows.size()) || column < 1 || column > int(_content.days.size()))
        return hit;
    const int day = column - 1;
    const std::vector<int>& cell = _cell(row, day);
    if (cell.empty()) {
        if (_addRect(row, day).contains(point))
            hit = {row, day, -1, Part::add};
        return hit;
    }
    // The last card starting at or above the point is the only one that can hold it. A point above
    // the first card has none, and the contains() test then rules out the gap below a card and the
    // pads at its sides.
    const std::vector<int>& tops =
        _cardTops[std::size_t(row) * std::size_t(_content.days.size()) + std::size_t(day)];
    const int y = point.y() - _rowTops[std::size_t(row)];
    const auto slotAt = std::upper_bound(tops.begin(), tops.end(), y);
    if (slotAt == tops.begin())
        return hit;
    const int slot = int(slotAt - tops.begin()) - 1;
    const QRect card = _cardRect(row, day, slot);
    if (!card.contains(point))
        return hit;
    // The buttons lie inside the card, so the card is the answer unless one of them holds the
    // point.
    hit = {row, day, slot, Part::card};
    if (_buttonRect(card, Button::edit).contains(point))
        hit.part = Part::edit;
    else if (_buttonRect(card, Button::remove).contains(point))
        hit.part = Part::remove;
    return hit;
}

// For a button this is the whole card, which covers the button's highlight as well.
QRect TimetableSheet::_hitRect(const Hit& hit) const {
    if (hit.part == Part::add)
        return _addRect(hit.row, hit.day);
    if (hit.part != Part::none)
        return _cardRect(hit.row, hit.day, hit.slot);
    return {};
}

// Repaints only the areas the pointer left and entered. The early return matters because this runs
// on each mouse move, mostly with the same target.
void TimetableSheet::_setHover(const Hit& hit) {
    if (hit == _hover)
        return;
    update(_hitRect(_hover));
    _hover = hit;
    update(_hitRect(_hover));
    const bool clickable = hit.part == Part::edit || hit.part == Part::remove || hit.part == Part::add;
    setCursor(clickable ? Qt::PointingHandCursor : Qt::ArrowCursor);
    QString tip;
    if (hit.part == Part::edit)
        tip = QStringLiteral("Edit Record");
    else if (hit.part == Part::remove)
        tip = QStringLiteral("Delete Record");
    else if (hit.part == Part::card) {
        // The tooltip carries the full texts, since the card may show them shortened.
        const Card& card = _content.cards[std::size_t(_cell(hit.row, hit.day)[std::size_t(hit.slot)])];
        QStringList lines{card.subject + QStringLiteral(" (") + card.section + u')'};
        for (const QString& line : {card.teacher, card.room, card.time})
            if (!line.isEmpty())
                lines << line;
        tip = lines.join(u'\n');
    }
    setToolTip(tip);
}

void TimetableSheet::mouseMoveEvent(QMouseEvent* event) {
    _setHover(_hitAt(event->position().toPoint()));
    QWidget::mouseMoveEvent(event);
}

void TimetableSheet::leaveEvent(QEvent* event) {
    _setHover({});
    QWidget::leaveEvent(event);
}

// Only notes the target; the action waits for the release. Presses that hit no button or tile go
// to QWidget, which ignores them so that the parent can take them.
void TimetableSheet::mousePressEvent(QMouseEvent* event) {
    _pressed = event->button() == Qt::LeftButton ? _hitAt(event->position().toPoint()) : Hit();
    if (_pressed.part == Part::none || _pressed.part == Part::card)
        QWidget::mousePressEvent(event);
}

void TimetableSheet::mouseReleaseEvent(QMouseEvent* event) {
    // Copied and cleared first, so no way out of this function leaves an old target behind, and an
    // action that calls setContent() cannot disturb it.
    const Hit pressed = _pressed;
    _pressed = {};
    // Comparing the whole hit, not just its part, means that pressing delete on one card and
    // releasing on delete of another does nothing.
    if (event->button() != Qt::LeftButton || pressed.part == Part::none || pressed.part == Part::card ||
        _hitAt(event->position().toPoint()) != pressed) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    if (pressed.part == Part::add) {
        // Copies: the action may show other content here.
        const QString day = _content.days.at(pressed.day);
        const TimetablePeriodRow row = _content.rows[std::size_t(pressed.row)];
        if (_actions.add)
            _actions.add(day, row);
        return;
    }
    // Goes from cell to card to entry to list position. If the slot holds card 0, cardEntry[0] is
    // 2 and the entries are {4, 7, 9}, the action gets record 9 of the list.
    const int card = _cell(pressed.row, pressed.day)[std::size_t(pressed.slot)];
    // Copied like the day and row above, as the action may replace the content while it still uses
    // the record.
    const Json entry =
        (*_content.list)[std::size_t(_content.entries[std::size_t(_content.cardEntry[std::size_t(card)])])];
    const auto& action = pressed.part == Part::edit ? _actions.edit : _actions.remove;
    if (action)
        action(entry);
}

void TimetableSheet::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QRect exposed = event->rect();
    // Needed for every exposed pixel, because Qt does not clear the background of an opaque
    // widget.
    painter.fillRect(exposed, color(AppColors::white));
    if (exposed.top() < _headerHeight)
        _paintHeader(painter, exposed);
    // Only the rows in the exposed part.
    const auto first = std::upper_bound(_rowTops.begin(), _rowTops.end(), exposed.top());
    // Starts at the row that holds the top of the exposed part; when that lies in the header the
    // search gives -1, and max() turns it into row 0.
    for (int r = std::max(0, int(first - _rowTops.begin()) - 1);
         r < int(_content.rows.size()) && _rowTops[std::size_t(r)] <= exposed.bottom(); ++r)
        _paintRow(painter, r, exposed);
}

// Draws the corner and the day headers that touch the exposed part. The vertical steps must stay
// equal to those that _layOut() makes the header height from.
void TimetableSheet::_paintHeader(QPainter& painter, const QRect& exposed) const {
    const Fonts& fonts = _fonts;
    const int headerPad = _compact ? 4 : 10;
    const QColor line = color(AppColors::slate200);
    const auto headCell = [&](const QRect& rect) {
        painter.fillRect(rect, color(AppColors::slate50));
        painter.setPen(line);
        // drawRect's outline reaches one pixel beyond the rect's size, so the rect is made one
        // smaller to keep the line inside the cell.
        painter.drawRect(rect.adjusted(0, 0, -1, -1));
    };
    const QRect corner(QPoint(0, 0), QPoint(_columnRight(0), _headerHeight));
    if (corner.intersects(exposed)) {
        headCell(corner);
        painter.setFont(fonts.corner);
        painter.setPen(color(AppColors::slate600));
        drawLine(painter, corner.adjusted(headerPad + 2, 10, -(headerPad + 2), -10),
                 QStringLiteral("Period / Time"), Qt::AlignLeft | Qt::AlignVCenter);
    }
    const QFontMetrics dayMetrics(fonts.day);
    const QFontMetrics countMetrics(fonts.count);
    for (int d = 0; d < int(_content.days.size()); ++d) {
        const QRect rect = dayHeaderRect(_content.days.at(d));
        if (!rect.intersects(exposed))
            continue;
        headCell(rect);
        const QRect inner = rect.adjusted(headerPad, 8, -headerPad, -8);
        painter.setFont(fonts.day);
        painter.setPen(AppTheme::token(QStringLiteral("text")));
        drawLine(painter, QRect(inner.left(), inner.top(), inner.width(), dayMetrics.height()),
                 _content.days.at(d), Qt::AlignHCenter | Qt::AlignVCenter);
        const QString count =
            QString::number(_content.dayCounts[std::size_t(d)]) + QStringLiteral(" Periods");
        // The pill is 8 pixels wider than its text on each side but never wider than the column;
        // in a narrow column its text is shortened instead.
        const int pillWidth = std::min(inner.width(), countMetrics.horizontalAdvance(count) + 16);
        const QRect pill(inner.center().x() - pillWidth / 2, inner.top() + dayMetrics.height() + 4, pillWidth,
                         countMetrics.height() + 2);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(color(AppColors::indigo50));
        painter.drawRoundedRect(pill, 8, 8);
        // Smoothing is on for the pill's round corners only; the grid lines stay sharp without it.
        painter.setRenderHint(QPainter::Antialiasing, false);
        // Without this the pill's brush would stay set, and drawRect() in headCell would fill the
        // next header with it.
        painter.setBrush(Qt::NoBrush);
        painter.setFont(fonts.count);
        painter.setPen(color(AppColors::indigo600));
        drawLine(painter, pill.adjusted(4, 0, -4, 0), count, Qt::AlignCenter);
    }
}

// Draws the period cell and the day cells of one row, skipping what lies outside the exposed part.
// The period cell's steps (8, name, 4, time line, 8) are those of rowHead in _layOut().
void TimetableSheet::_paintRow(QPainter& painter, int row, const QRect& exposed) const {
    const Fonts& fonts = _fonts;
    const QColor line = color(AppColors::slate200);
    const TimetablePeriodRow& period = _content.rows[std::size_t(row)];
    const QRect head(QPoint(0, _rowTops[std::size_t(row)]),
                     QPoint(_columnRight(0), _rowTops[std::size_t(row) + 1]));
    if (head.intersects(exposed)) {
        painter.fillRect(head, color(AppColors::slate50));
        painter.setPen(line);
        painter.drawRect(head.adjusted(0, 0, -1, -1));
        const int headerPad = (_compact ? 4 : 10) + 2;
        const QRect inner = head.adjusted(headerPad, 8, -headerPad, -8);
        const int nameHeight = QFontMetrics(fonts.period).height();
        painter.setFont(fonts.period);
        painter.setPen(AppTheme::token(QStringLiteral("text")));
        drawLine(painter, QRect(inner.left(), inner.top(), inner.width(), nameHeight), period.periodName,
                 Qt::AlignLeft | Qt::AlignVCenter);
        const int lineHeight = std::max(kIconSize, QFontMetrics(fonts.line).height());
        const QRect time(inner.left(), inner.top() + nameHeight + 4, inner.width(), lineHeight);
        AppIcons::paint(painter, QRectF(time.left(), time.top(), kIconSize, lineHeight),
                        QStringLiteral("schedule"), color(AppColors::textSecondary), kIconSize);
        painter.setFont(fonts.line);
        painter.setPen(color(AppColors::slate600));
        drawLine(painter, time.adjusted(kIconSize + 4, 0, 0, 0), period.formatted,
                 Qt::AlignLeft | Qt::AlignVCenter);
    }
    for (int d = 0; d < int(_content.days.size()); ++d) {
        const QRect cell = _cellRect(row, d);
        if (!cell.intersects(exposed))
            continue;
        painter.setPen(line);
        painter.drawRect(cell.adjusted(0, 0, -1, -1));
        const std::vector<int>& cards = _cell(row, d);
        if (cards.empty()) {
            _paintAdd(painter, _addRect(row, d),
                      _hover.part == Part::add && _hover.row == row && _hover.day == d);
            continue;
        }
        // Only the cards in the exposed part.
        const std::vector<int>& tops =
            _cardTops[std::size_t(row) * std::size_t(_content.days.size()) + std::size_t(d)];
        // Card tops are measured from the cell's top, so the exposed top is brought to the same
        // origin before the search. The slot found may end above the exposed part, which costs one
        // extra card at most.
        const int from = exposed.top() - cell.top();
        auto it = std::upper_bound(tops.begin(), tops.end(), from);
        int slot = std::max(0, int(it - tops.begin()) - 1);
        for (; slot < int(cards.size()) && cell.top() + tops[std::size_t(slot)] <= exposed.bottom(); ++slot) {
            const QRect rect = _cardRect(row, d, slot);
            const bool hovered = _hover.row == row && _hover.day == d && _hover.slot == slot;
            _paintCard(painter, rect, _content.cards[std::size_t(cards[std::size_t(slot)])], hovered);
        }
    }
}

// Paints from the top down with y as the running position; each step has its counterpart in the
// height that _layOut() computes, so a line added here must be added there too. The outer save and
// restore keep pen, brush and smoothing from reaching the grid lines drawn next.
void TimetableSheet::_paintCard(QPainter& painter, const QRect& rect, const Card& card, bool hovered) const {
    const Fonts& fonts = _fonts;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor background = color(card.active ? AppColors::green50 : AppColors::slate50);
    const QColor border = color(card.active ? AppColors::green300 : AppColors::slate300);
    const QColor edge = color(card.active ? AppColors::green600 : AppColors::slate400);
    QPainterPath shape;
    // The half pixel puts the middle of the one-pixel outline on pixel centres, so it stays crisp
    // with smoothing on.
    shape.addRoundedRect(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    painter.fillPath(shape, background);
    painter.setPen(border);
    painter.drawPath(shape);
    // The coloured left edge, inside the rounded outline.
    painter.save();
    painter.setClipPath(shape);
    painter.fillRect(QRect(rect.left(), rect.top(), 4, rect.height()), edge);
    painter.restore();

    // The text starts after the 4-pixel edge strip. A full card with left 100 and right 249 has
    // its text from 112 to 243, a width of 132.
    const int left = rect.left() + 4 + (_compact ? 5 : 8);
    const int right = rect.right() - (_compact ? 4 : 6);
    const int width = right - left + 1;
    int y = rect.top() + (_compact ? 4 : 6);
    const QFontMetrics subjectMetrics(fonts.subject);
    const QFontMetrics tagMetrics(fonts.tag);
    const int tagHeight = tagMetrics.height() + 2;
    const QString tagText = DisplayText::oneLine(card.section);
    // The 12 is the 6-pixel inset on both sides of the tag's text below, so the text fits whole
    // unless the tag is capped at the card's width.
    const int tagWidth = std::min(width, tagMetrics.horizontalAdvance(tagText) + 12);
    QRect tag;
    painter.setFont(fonts.subject);
    painter.setPen(AppTheme::token(QStringLiteral("text")));
    if (_compact) {
        drawLine(painter, QRect(left, y, width, subjectMetrics.height()), card.subject,
                 Qt::AlignLeft | Qt::AlignVCenter);
        y += subjectMetrics.height() + 2;
        tag = QRect(left, y, tagWidth, tagHeight);
        y += tagHeight;
    } else {
        // The subject gets what the tag leaves, less a gap of 4: with a width of 132 and a tag of
        // 50 it has 78 pixels, and the tag ends at the right text edge.
        const int top = std::max(subjectMetrics.height(), tagHeight);
        drawLine(painter, QRect(left, y, width - tagWidth - 4, subjectMetrics.height()), card.subject,
                 Qt::AlignLeft | Qt::AlignVCenter);
        tag = QRect(right - tagWidth + 1, y, tagWidth, tagHeight);
        y += top;
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(color(card.allSections ? AppColors::slate100 : AppColors::sky100));
    painter.drawRoundedRect(tag, 6, 6);
    painter.setBrush(Qt::NoBrush);
    painter.setFont(fonts.tag);
    painter.setPen(color(card.allSections ? AppColors::slate500 : AppColors::sky700));
    drawLine(painter, tag.adjusted(6, 0, -6, 0), tagText, Qt::AlignCenter);

    const int lineHeight = std::max(kIconSize, QFontMetrics(fonts.line).height());
    // Moves y on by kLineSpacing and one line height, just what _layOut() counts for a line. It
    // captures y by reference, so the calls stack in the order they are made.
    const auto iconLine = [&](const QString& icon, const QString& text) {
        y += kLineSpacing;
        AppIcons::paint(painter, QRectF(left, y, kIconSize, lineHeight), icon,
                        color(AppColors::textSecondary), kIconSize);
        painter.setFont(fonts.line);
        painter.setPen(color(AppColors::slate600));
        drawLine(painter, QRect(left + kIconSize + 4, y, width - kIconSize - 4, lineHeight), text,
                 Qt::AlignLeft | Qt::AlignVCenter);
        y += lineHeight;
    };
    if (!card.teacher.isEmpty())
        iconLine(QStringLiteral("badge"), card.teacher);
    if (!card.room.isEmpty())
        iconLine(QStringLiteral("location_on"), card.room);
    // Drawn even when the time is empty, which is why _layOut() counts this line in the fixed part
    // of the height.
    iconLine(QStringLiteral("schedule"), card.time);
    y += kLineSpacing;
    painter.fillRect(QRect(rect.left() + 4 + (_compact ? 5 : 8), y, width, 1), color(AppColors::slate200));

    for (const Button button : {Button::edit, Button::remove}) {
        const QRect place = _buttonRect(rect, button);
        const Part part = button == Button::edit ? Part::edit : Part::remove;
        // _hover.part alone does not say which card is meant, so `hovered` is needed too;
        // otherwise the same button would light up on each card.
        if (hovered && _hover.part == part) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(color(AppColors::slate200));
            painter.drawRoundedRect(place, 4, 4);
            painter.setBrush(Qt::NoBrush);
        }
        AppIcons::paint(painter, QRectF(place),
                        button == Button::edit ? QStringLiteral("edit") : QStringLiteral("delete"),
                        color(button == Button::edit ? AppColors::primary : AppColors::danger), 15);
    }
    painter.restore();
}

// Centres icon and text as one group: with a text width of 24 the group is 16 + 4 + 24 = 44 wide
// and starts 22 left of the middle. Hovering changes the ink and the dashed outline, but not the
// size.
void TimetableSheet::_paintAdd(QPainter& painter, const QRect& rect, bool hovered) const {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor ink = color(hovered ? AppColors::indigo600 : AppColors::slate400);
    painter.setBrush(color(AppColors::slate50));
    QPen pen(hovered ? ink : color(AppColors::slate300));
    pen.setStyle(Qt::DashLine);
    painter.setPen(pen);
    painter.drawRoundedRect(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    const Fonts& fonts = _fonts;
    painter.setFont(fonts.add);
    const QFontMetrics metrics(fonts.add);
    const QString text = QStringLiteral("Add");
    const int iconSize = 16;
    const int total = iconSize + 4 + metrics.horizontalAdvance(text);
    const int x = rect.center().x() - total / 2;
    AppIcons::paint(painter, QRectF(x, rect.center().y() - iconSize / 2, iconSize, iconSize),
                    QStringLiteral("add"), ink, iconSize);
    painter.setPen(ink);
    painter.drawText(QRect(x + iconSize + 4, rect.top(), total, rect.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, text);
    painter.restore();
}
