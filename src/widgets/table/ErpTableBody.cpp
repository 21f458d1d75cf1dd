/*
 * Draws a table in two side-by-side panes, scrolling content and pinned action columns, and turns
 * mouse and keyboard input into onActivate calls with a row, a model column and an item index.
 * setColumns measures the columns, relayout settles scroll bars and pane geometry, and
 * _placeContent spreads the content columns over the remaining width; painting and hit testing
 * then read the resulting slots. The panes share the body's vertical offset, hover row, current
 * row and focused button. Cells are fetched from the model when needed and laid out alike for
 * painting and for hits, which keeps clicks in step with the picture.
 */
#include "widgets/table/ErpTableBody.h"

#include "core/utils/DisplayText.h"
#include "theme/AppTheme.h"
#include "widgets/table/ErpTableAccessible.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

constexpr QRgb headerBg = AppColors::background;
constexpr QRgb pinnedHeaderBg = AppColors::slate100;
constexpr QRgb oddRowBg = AppColors::nearWhite;
constexpr QRgb rowLine = AppColors::slate100;

} // namespace

QFont ErpTableBody::headingFont() {
    QFont f = AppTheme::font(11, QFont::Bold);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
    return f;
}

// ---- ErpTablePane ----

ErpTablePane::ErpTablePane(ErpTableBody* body, bool pinned)
    : QWidget(body)
    , _body(body)
    , _pinned(pinned) {
    setObjectName(pinned ? QStringLiteral("pinnedPane") : QStringLiteral("contentPane"));
    // Hover needs move events while no button is held, which Qt sends only with tracking on.
    setMouseTracking(true);
    // Qt no longer clears the background, so paintEvent has to fill the whole dirty area itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// Slot positions are in unscrolled content coordinates. The width may exceed the pane's own, and
// relayout takes the horizontal bar's range from the difference.
void ErpTablePane::setSlots(std::vector<Slot> slots, double contentWidth) {
    _slots = std::move(slots);
    _contentWidth = contentWidth;
    update();
}

double ErpTablePane::_xOffset() const {
    return _pinned ? 0.0 : static_cast<double>(_body->horizontalBar()->value());
}

int ErpTablePane::rowAt(double y) const {
    if (y < ErpTableBody::headerHeight) {
        return -1;
    }
    // Undoes the vertical scroll before dividing: with an offset of two row heights, the first
    // pixel under the headings belongs to row 2. Space below the last row gives -1.
    const double offset = y - ErpTableBody::headerHeight + _body->verticalOffset();
    const int row = static_cast<int>(std::floor(offset / ErpTableBody::rowHeight));
    return (row >= 0 && row < _body->model()->rowCount()) ? row : -1;
}

int ErpTablePane::slotAt(double x) const {
    const double cx = x + _xOffset();
    for (size_t i = 0; i < _slots.size(); ++i) {
        // The left edge belongs to the slot and the right edge does not, so touching slots never
        // both match. The gaps and margins between slots give -1.
        if (cx >= _slots[i].x && cx < _slots[i].x + _slots[i].width) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// The reverse of rowAt and slotAt: it adds the heading height and takes off both scroll offsets.
// All three must use the same offsets, or clicks would land on a different cell from the one
// drawn.
QRectF ErpTablePane::_cellBox(int row, const Slot& slot) const {
    const double y = ErpTableBody::headerHeight + row * static_cast<double>(ErpTableBody::rowHeight) -
                     _body->verticalOffset();
    return {slot.x - _xOffset(), y, slot.width, static_cast<double>(ErpTableBody::rowHeight)};
}

QRect ErpTablePane::cellRect(int row, int column) const {
    for (const Slot& slot : _slots) {
        if (slot.column == column) {
            return _cellBox(row, slot).toAlignedRect();
        }
    }
    return {};
}

// Tells what lies under a point. An item of 0 or more is an index into the layout's items, -2
// means the cell as a whole can be pressed, and -1 means there is nothing to press. The two out
// parameters are filled only when both are given and a cell was hit; the layout points into the
// cell, so the caller must keep that cell alive as long as it uses the layout.
ErpTablePane::Hit ErpTablePane::_hitAt(const QPointF& pos, CellPainter::Layout* layoutOut,
                                       AppTableCell* cellOut) const {
    Hit hit;
    const int row = rowAt(pos.y());
    const int slot = slotAt(pos.x());
    if (row < 0 || slot < 0) {
        return hit;
    }
    const Slot& s = _slots[static_cast<size_t>(slot)];
    hit.row = row;
    hit.column = s.column;
    AppTableCell cell = _body->model()->cell(row, s.column);
    const auto& column = _body->model()->columns()[static_cast<size_t>(s.column)];
    CellPainter::Layout layout =
        CellPainter::layout(cell, _cellBox(row, s), cell.alignmentOr(column.alignment), _body->iconPx());
    hit.item = CellPainter::hitTest(layout, pos);
    // An item under the pointer wins over the cell around it, so a button inside a pressable cell
    // still reports itself.
    if (hit.item < 0 && (cell.onPressed || !cell.id.isEmpty())) {
        hit.item = -2;
    }
    if (layoutOut && cellOut) {
        *cellOut = std::move(cell);
        // The layout points into the cell's items; rebuild it on the moved copy.
        *layoutOut = CellPainter::layout(*cellOut, _cellBox(row, s), cellOut->alignmentOr(column.alignment),
                                         _body->iconPx());
    }
    return hit;
}

void ErpTablePane::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    const QRect clip = event->rect();
    const double w = width();
    const double xOff = _xOffset();
    const auto* model = _body->model();
    const auto& columns = model->columns();
    p.fillRect(clip, Qt::white);

    // Rows.
    const int rows = model->rowCount();
    const int vOff = _body->verticalOffset();
    // Rows start below the headings, so a dirty area that begins inside them counts from their
    // lower edge. This also keeps the division from working on a negative distance.
    const int top = std::max(clip.top(), ErpTableBody::headerHeight);
    const int first = std::max(0, (top - ErpTableBody::headerHeight + vOff) / ErpTableBody::rowHeight);
    const int last =
        std::min(rows - 1, (clip.bottom() - ErpTableBody::headerHeight + vOff) / ErpTableBody::rowHeight);
    p.save();
    // A partly scrolled row reaches up behind the headings; the clip keeps it from being drawn
    // there.
    p.setClipRect(QRect(0, ErpTableBody::headerHeight, width(), height() - ErpTableBody::headerHeight));
    for (int r = first; r <= last; ++r) {
        const double y = ErpTableBody::headerHeight + r * static_cast<double>(ErpTableBody::rowHeight) - vOff;
        const QRectF rowRect(0, y, w, ErpTableBody::rowHeight);
        const bool hovered = r == _body->hoverRow();
        // A colour from the model replaces both the stripes and the hover tint. The model is told
        // about the hover, so it can answer with a different shade.
        if (const QColor own = model->rowColor(r, hovered); own.isValid()) {
            p.fillRect(rowRect, own);
        } else {
            p.fillRect(rowRect, (r % 2 == 0) ? QColor(Qt::white) : QColor(oddRowBg));
            if (hovered) {
                QColor tint(AppColors::slate100);
                tint.setAlphaF(0.5);
                p.fillRect(rowRect, tint);
            }
        }
        p.fillRect(QRectF(0, y + ErpTableBody::rowHeight - 1, w, 1), QColor(rowLine));
        if (r == _body->currentRow() && _body->hasFocus()) {
            QColor tint(AppColors::primary);
            tint.setAlphaF(0.06);
            p.fillRect(rowRect, tint);
            // The marker bar belongs at the table's left edge, so the pinned pane leaves it out;
            // the tint runs through both panes.
            if (!_pinned)
                p.fillRect(QRectF(0, y, 3, ErpTableBody::rowHeight), QColor(AppColors::primary));
        }
        for (const Slot& slot : _slots) {
            const QRectF box(slot.x - xOff, y, slot.width, ErpTableBody::rowHeight);
            // Skipped before the model is asked, so a narrow repaint does not build and lay out
            // cells that would not show.
            if (box.right() < clip.left() || box.left() > clip.right()) {
                continue;
            }
            const AppTableCell cell = model->cell(r, slot.column);
            const auto& column = columns[static_cast<size_t>(slot.column)];
            const CellPainter::Layout layout =
                CellPainter::layout(cell, box, cell.alignmentOr(column.alignment), _body->iconPx());
            p.save();
            // Intersected with the row clip, so long content spills neither into the next column
            // nor over the headings.
            p.setClipRect(box.intersected(QRectF(0, ErpTableBody::headerHeight, w, height())),
                          Qt::IntersectClip);
            // Both row and column must match: the item index alone would light up the same button
            // in other cells.
            const bool hoverHere = _hover.row == r && _hover.column == slot.column;
            const bool pressHere = _pressed.row == r && _pressed.column == slot.column;
            CellPainter::paint(p, layout, hoverHere ? _hover.item : -1, pressHere ? _pressed.item : -1,
                               _body->iconPx());
            // The button that has the keyboard gets a ring.
            if (r == _body->currentRow() && _body->hasFocus() && _body->focusedButton() >= 0) {
                const auto buttons = _body->buttons(r);
                const auto& focused = buttons[static_cast<size_t>(_body->focusedButton())];
                // The button's item number counts the leading items and then those of the lines,
                // and is used here as an index into the layout's items. The two orders must stay
                // the same, or the ring would go round a different item. The size test covers a
                // layout that placed fewer items.
                if (focused.column == slot.column &&
                    static_cast<size_t>(focused.item) < layout.items.size()) {
                    p.setPen(QPen(QColor(AppColors::primary), 2));
                    p.setBrush(Qt::NoBrush);
                    p.drawRoundedRect(
                        layout.items[static_cast<size_t>(focused.item)].rect.adjusted(-3, -3, 3, 3), 6, 6);
                }
            }
            p.restore();
        }
    }
    p.restore();

    // Column headings.
    if (clip.top() < ErpTableBody::headerHeight) {
        const QRectF head(0, 0, w, ErpTableBody::headerHeight);
        p.fillRect(head, QColor(_pinned ? pinnedHeaderBg : headerBg));
        p.fillRect(QRectF(0, ErpTableBody::headerHeight - 1, w, 1), QColor(AppColors::line));
        p.setFont(ErpTableBody::headingFont());
        p.setPen(QColor(AppColors::textSecondary));
        for (const Slot& slot : _slots) {
            const QRectF box(slot.x - xOff, 0, slot.width, ErpTableBody::headerHeight);
            const auto& column = columns[static_cast<size_t>(slot.column)];
            const QString label = column.label.toUpper();
            p.setPen(column.headingColor.isValid() ? column.headingColor : QColor(AppColors::textSecondary));
            // A heading too long for its column takes a second line.
            bool cut = false;
            // The font is set on the painter beforehand because the line break is measured with
            // it, and the label is already in capitals, which are wider.
            const QString shown = CellPainter::inTwoLines(QFontMetricsF(p.font()), label, slot.width, &cut);
            p.drawText(box, (column.alignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter, shown);
        }
    }

    // Separation between the scrolling content and the pinned area.
    if (_pinned) {
        p.fillRect(QRectF(0, 0, 1.5, height()), QColor(AppColors::line));
    } else if (_body->pinnedPane()->isVisible()) {
        QLinearGradient shade(w - 8, 0, w, 0);
        // The ink colour, from clear to a faint shade at the pinned area's edge.
        QColor ink = QColor::fromRgb(AppColors::slate900);
        ink.setAlpha(0);
        shade.setColorAt(0, ink);
        ink.setAlpha(14);
        shade.setColorAt(1, ink);
        p.fillRect(QRectF(w - 8, 0, 8, height()), shade);
    }
}

void ErpTablePane::mouseMoveEvent(QMouseEvent* event) {
    const Hit hit = _hitAt(event->position());
    // The hover row is kept in the body so that both panes light up the whole row; the exact cell
    // and item concern this pane alone.
    _body->setHoverRow(hit.row);
    if (!(hit == _hover)) {
        _hover = hit;
        update();
    }
    setCursor(hit.item != -1 ? Qt::PointingHandCursor : Qt::ArrowCursor);
    QWidget::mouseMoveEvent(event);
}

void ErpTablePane::mousePressEvent(QMouseEvent* event) {
    if (const int row = rowAt(event->position().y()); row >= 0) {
        _body->setFocus(Qt::MouseFocusReason);
        // Any mouse button moves the current row. It is done without revealing the row, so the
        // table does not scroll away under the pointer between press and release.
        _body->setCurrentRow(row, false);
    }
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // Only remembered here; the action waits for the release, so the user can still move away to
    // cancel.
    _pressed = _hitAt(event->position());
    update();
    event->accept();
}

void ErpTablePane::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    const Hit pressed = _pressed;
    // Cleared before the callback runs, so whatever it does, the pane no longer holds a pressed
    // state.
    _pressed = {};
    update();
    const Hit hit = _hitAt(event->position());
    // Press and release must hit the same thing. A cell pressed as a whole passes -2 on to
    // onActivate, while -1 on both sides does nothing.
    if (hit == pressed && hit.item != -1 && _body->onActivate) {
        _body->onActivate(hit.row, hit.column, hit.item);
    }
    event->accept();
}

void ErpTablePane::leaveEvent(QEvent* event) {
    _hover = {};
    _body->setHoverRow(-1);
    update();
    QWidget::leaveEvent(event);
}

void ErpTablePane::wheelEvent(QWheelEvent* event) {
    QPoint delta = event->angleDelta();
    // With Shift held, an ordinary wheel scrolls sideways: its vertical turn replaces the
    // horizontal one and nothing is left for the rows.
    if (event->modifiers() & Qt::ShiftModifier) {
        delta = QPoint(delta.y(), 0);
    }
    bool used = false;
    if (delta.x() != 0) {
        // Turning the wheel forward gives a positive delta and must lower the bar's value, hence
        // the sign. A delta of 120 moves the bar by 60.
        _body->scrollHorizontally(-delta.x() / 2);
        used = true;
    }
    if (delta.y() != 0) {
        // The call stands before the "or" so that it runs even when the sideways part was already
        // used.
        used = _body->scrollVertically(-delta.y() / 2) || used;
    }
    // At the top or bottom end nothing moves, and the ignored event goes on to the parent, so a
    // surrounding scroll area can take over.
    event->setAccepted(used);
}

bool ErpTablePane::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        // The layout will point into this cell, so both live here until the tip has been chosen.
        CellPainter::Layout layout;
        AppTableCell cell;
        const Hit hit = _hitAt(help->pos(), &layout, &cell);
        QString tip;
        if (hit.row >= 0) {
            const int item = CellPainter::hitTest(layout, help->pos());
            if (item >= 0) {
                tip = layout.items[static_cast<size_t>(item)].item->tooltip;
            }
            // The tip is looked for from the inside out: the item hit, then any item whose
            // rectangle holds the pointer, then the cell. An item without a tooltip offers its
            // full text if it was cut.
            if (tip.isEmpty()) {
                for (const auto& placed : layout.items) {
                    if (placed.rect.contains(help->pos())) {
                        tip = placed.item->tooltip;
                        if (tip.isEmpty() && placed.elided) {
                            tip = placed.item->text;
                        }
                        break;
                    }
                }
            }
            if (tip.isEmpty()) {
                tip = cell.tooltip;
            }
        }
        if (tip.isEmpty()) {
            QToolTip::hideText();
            // Hides a tip left from another cell and lets the parent widget offer one of its own.
            event->ignore();
        } else {
            QToolTip::showText(help->globalPos(), AppTheme::plainToolTip(DisplayText::tip(tip)), this);
        }
        return true;
    }
    return QWidget::event(event);
}

// ---- ErpTableBody ----

ErpTableBody::ErpTableBody(ErpTableModel* model, QWidget* parent)
    : QWidget(parent)
    , _model(model) {
    setObjectName(QStringLiteral("tableBody"));
    setFocusPolicy(Qt::StrongFocus);
    // A local static is initialised once in the process, so further tables do not install the
    // factory again.
    static const bool accessibleInstalled = [] {
        QAccessible::installFactory(&ErpTableAccessible::factory);
        return true;
    }();
    Q_UNUSED(accessibleInstalled);
    _content = new ErpTablePane(this, false);
    _pinned = new ErpTablePane(this, true);
    _hbar = new QScrollBar(Qt::Horizontal, this);
    _hbar->setObjectName(QStringLiteral("tableHorizontalBar"));
    _vbar = new QScrollBar(Qt::Vertical, this);
    _vbar->setObjectName(QStringLiteral("tableVerticalBar"));
    _vbar->hide();
    // Hidden explicitly, because relayout asks isVisibleTo, which is true for a child that has
    // merely not been shown yet. Otherwise room would be counted for an empty pinned area.
    _pinned->hide();
    // Sideways scrolling leaves the pinned pane as it is, so only the content is repainted; the
    // vertical bar moves both.
    connect(_hbar, &QScrollBar::valueChanged, _content, qOverload<>(&QWidget::update));
    connect(_vbar, &QScrollBar::valueChanged, this, [this] {
        _content->update();
        _pinned->update();
    });
    // A reset can change the number of rows, and with it the height and the bars, so it needs a
    // new layout. Changed data needs only a repaint.
    const auto reset = [this] {
        relayout();
        _content->update();
        _pinned->update();
    };
    connect(_model, &QAbstractItemModel::modelReset, this, reset);
    connect(_model, &QAbstractItemModel::dataChanged, this, [this] {
        _content->update();
        _pinned->update();
    });
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

namespace {

bool isNarrowTable(double tableWidth) {
    // The limit itself counts as wide: 649 is narrow, 650 is not.
    return tableWidth < 650;
}

} // namespace

namespace {

// Margins at both ends of the content columns and the gap after each: as laid out at ease, and
// the least they are narrowed to when space is short.
double contentMargin(bool narrow) {
    return narrow ? 12.0 : 16.0;
}
double contentGap(bool narrow) {
    return narrow ? 14.0 : 20.0;
}
double leastMargin(bool narrow) {
    return narrow ? 10.0 : 12.0;
}
double leastGap(bool narrow) {
    return narrow ? 10.0 : 12.0;
}

// An action column's width: as it asks, or what its buttons were measured to need.
double actionWidth(const AppTableColumn& column) {
    return std::max(column.width, column.fitted);
}

} // namespace

// The width at which all columns are at ease. Three columns of 100 in a wide table give 300 + 2 *
// 16 + 3 * 20 = 392, with a gap after the last column too. The indices must be valid, as they are
// not checked here.
double ErpTableBody::contentEstimateFor(const std::vector<AppTableColumn>& columns,
                                        const std::vector<int>& content, double tableWidth) {
    const bool narrow = isNarrowTable(tableWidth);
    double sum = 0;
    for (const int c : content)
        sum += columns[static_cast<size_t>(c)].shownWidth();
    return sum + 2 * contentMargin(narrow) + static_cast<double>(content.size()) * contentGap(narrow);
}

// The width at which the texts still fit, with gaps and margins at their least. If the three
// columns need 80 each, this is 240 + 2 * 12 + 3 * 12 = 300.
double ErpTableBody::contentFitFor(const std::vector<AppTableColumn>& columns,
                                   const std::vector<int>& content, double tableWidth) {
    const bool narrow = isNarrowTable(tableWidth);
    double sum = 0;
    for (const int c : content)
        sum += columns[static_cast<size_t>(c)].fitWidth();
    return sum + 2 * leastMargin(narrow) + static_cast<double>(content.size()) * leastGap(narrow);
}

// The narrowest the content may get before it has to scroll. With a least width of 50 for each of
// the three columns it is 150 + 24 + 36 = 210.
double ErpTableBody::contentLeastFor(const std::vector<AppTableColumn>& columns,
                                     const std::vector<int>& content, double tableWidth) {
    const bool narrow = isNarrowTable(tableWidth);
    double sum = 0;
    for (const int c : content)
        sum += columns[static_cast<size_t>(c)].leastWidth();
    return sum + 2 * leastMargin(narrow) + static_cast<double>(content.size()) * leastGap(narrow);
}

// Here the padding lies around and between the columns: two of 40 in a wide table need 80 + 2 * 12
// + 12 = 116. It must agree with the positions setColumns gives the slots, which for this case
// start at 12 and 64.
double ErpTableBody::pinnedWidthFor(const std::vector<AppTableColumn>& columns,
                                    const std::vector<int>& actions, double tableWidth) {
    if (actions.empty())
        return 0;
    const double pm = isNarrowTable(tableWidth) ? 8 : 12;
    double sum = 0;
    for (const int c : actions)
        sum += actionWidth(columns[static_cast<size_t>(c)]);
    return sum + 2 * pm + static_cast<double>(actions.size() - 1) * pm;
}

void ErpTableBody::setColumns(const std::vector<int>& content, const std::vector<int>& actions,
                              double tableWidth) {
    _narrow = isNarrowTable(tableWidth);
    const auto& columns = _model->columns();
    _contentColumns = content;
    // The three widths are kept because relayout runs again on each resize, without the column
    // choice being passed in anew.
    _estimate = contentEstimateFor(columns, content, tableWidth);
    _fit = contentFitFor(columns, content, tableWidth);
    _least = contentLeastFor(columns, content, tableWidth);

    const double pm = _narrow ? 8 : 12;
    std::vector<ErpTablePane::Slot> pinnedSlots;
    double px = pm;
    for (const int c : actions) {
        // Action columns hold icon buttons, sized by the window rather than the text.
        const double w = actionWidth(columns[static_cast<size_t>(c)]);
        pinnedSlots.push_back({c, px, w});
        px += w + pm;
    }
    _pinnedWidth = pinnedWidthFor(columns, actions, tableWidth);
    _pinned->setSlots(std::move(pinnedSlots), _pinnedWidth);
    // Visibility is settled before relayout, which reserves width for the pinned pane only if it
    // is not hidden.
    _pinned->setVisible(!actions.empty());
    // With no columns at all the content pane stays, so that the body still has something to draw
    // the empty table.
    _content->setVisible(!content.empty() || actions.empty());
    relayout();
    updateGeometry();
}

void ErpTableBody::_placeContent(double room) {
    // Short of the width the columns ask for, every column, gap and margin first gives up the same
    // share of what it can spare above the width its texts need (the gaps and margins down to
    // their least); shorter still, every column the same share of what is left above its least. Room beyond
    // what they ask for widens every column by the same share of its width, so that no text is cut while the
    // width goes unused.
    const auto& columns = _model->columns();
    // Never below the least width: if the room is smaller, the content stays wider than its pane
    // and relayout gives it a scroll bar. The inner minimum covers columns whose least width is
    // above what they ask for.
    const double used = std::max(room, std::min(_least, _estimate));
    // The fit is forced between the two other widths, so that the stages follow one another;
    // std::clamp also requires its lower bound not to exceed the upper.
    const double fit = std::clamp(_fit, std::min(_least, _estimate), _estimate);
    const auto shareOf = [](double from, double to, double at) {
        // Gives 0 when the two widths practically coincide, which avoids dividing by almost
        // nothing.
        return from - to > 0.5 ? std::clamp((from - at) / (from - to), 0.0, 1.0) : 0.0;
    };
    // First stage: from what the columns ask for to what their texts need.
    const double first = used >= fit ? shareOf(_estimate, fit, used) : 1.0;
    // Second stage: from what the texts need to the least widths.
    const double second = used >= fit ? 0.0 : shareOf(fit, _least, used);
    double asked = 0;
    for (const int c : _contentColumns)
        if (c >= 0 && static_cast<size_t>(c) < columns.size())
            asked += columns[static_cast<size_t>(c)].shownWidth();
    // In the same example a room of 452 leaves 60 over for columns asking for 300 in total, so
    // each grows by 0.2 of its width, from 100 to 120. Margins and gaps do not grow.
    const double grow = used > _estimate && asked > 0.5 ? (used - _estimate) / asked : 0.0;
    const auto between = [first, second](double at, double needs, double least) {
        const double needed = at - first * (at - needs);
        return needed - second * (needed - least);
    };
    // The least value serves as the needed one as well, so margins and gaps are used up in the
    // first stage and the second narrows only the columns.
    const double margin = between(contentMargin(_narrow), leastMargin(_narrow), leastMargin(_narrow));
    const double gap = between(contentGap(_narrow), leastGap(_narrow), leastGap(_narrow));
    std::vector<ErpTablePane::Slot> slots;
    slots.reserve(_contentColumns.size());
    double x = margin;
    for (const int c : _contentColumns) {
        if (c < 0 || static_cast<size_t>(c) >= columns.size())
            continue; // new columns, not arranged yet
        const AppTableColumn& column = columns[static_cast<size_t>(c)];
        const double w =
            between(column.shownWidth(), column.fitWidth(), column.leastWidth()) + grow * column.shownWidth();
        slots.push_back({c, x, w});
        x += w + gap;
    }
    _content->setSlots(std::move(slots), used);
}

void ErpTableBody::setFillHeight(bool fill) {
    _fill = fill;
    setSizePolicy(QSizePolicy::Expanding, fill ? QSizePolicy::Expanding : QSizePolicy::Fixed);
    // relayout either fixes the height to the rows or lifts that limit again, so it has to run
    // after the mode has changed.
    relayout();
    updateGeometry();
}

void ErpTableBody::_repaintPanes() {
    _content->update();
    _pinned->update();
}

void ErpTableBody::setCurrentRow(int row, bool reveal) {
    const int rows = _model->rowCount();
    // Out-of-range rows are clamped, so the key handlers can add or subtract without checks; an
    // empty table gives -1.
    row = rows == 0 ? -1 : std::clamp(row, 0, rows - 1);
    if (row != _currentRow)
        _focusedButton = -1;
    _currentRow = row;
    if (row >= 0 && reveal)
        _ensureRowVisible(row);
    _repaintPanes();
}

// Lists the row's interactive items in Tab order, content pane first. Each is numbered by its
// place among all items of its cell, not just the interactive ones: after one plain leading item,
// two buttons in the first line get 1 and 2. onActivate and the layout's items use the same
// numbering.
std::vector<ErpTableBody::Button> ErpTableBody::buttons(int row) const {
    std::vector<Button> out;
    if (row < 0 || row >= _model->rowCount())
        return out;
    for (const ErpTablePane* pane : {_content, _pinned}) {
        for (const ErpTablePane::Slot& slot : pane->slots()) {
            const AppTableCell cell = _model->cell(row, slot.column);
            int n = 0;
            const auto add = [&](const AppCellItem& item) {
                if (item.isInteractive())
                    out.push_back({slot.column, n});
                ++n;
            };
            for (const auto& lead : cell.leading)
                add(lead);
            for (const auto& line : cell.lines)
                for (const auto& item : line)
                    add(item);
        }
    }
    return out;
}

void ErpTableBody::_ensureRowVisible(int row) {
    const int top = row * rowHeight;
    if (_fill && _vbar->isVisible()) {
        // Scrolls just far enough: a row above the view is put at its top, a row below at its
        // bottom. With room for 10 rows and the bar at 0, row 12 moves the bar to 13 - 10 = 3 row
        // heights.
        const int view = std::max(0, _content->height() - headerHeight);
        if (top < _vbar->value())
            _vbar->setValue(top);
        else if (top + rowHeight > _vbar->value() + view)
            _vbar->setValue(top + rowHeight - view);
        return;
    }
    // The whole table is shown: let a surrounding scroll area bring the row into view.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        auto* scroll = qobject_cast<QScrollArea*>(w);
        if (!scroll || !scroll->widget())
            continue;
        const QPoint at = _content->mapTo(scroll->widget(), QPoint(0, headerHeight + top));
        // Aims at the middle of the row with a margin of a full row height, so the whole row and a
        // little of its surroundings come into view. The nearest scroll area is enough, and the
        // search ends there.
        scroll->ensureVisible(at.x(), at.y() + rowHeight / 2, 0, rowHeight);
        break;
    }
}

void ErpTableBody::keyPressEvent(QKeyEvent* event) {
    const int rows = _model->rowCount();
    if (rows == 0) {
        QWidget::keyPressEvent(event);
        return;
    }
    // At least one row, so the page keys still move in a very low table.
    const int page = std::max(1, (height() - headerHeight) / rowHeight);
    const int current = _currentRow < 0 ? 0 : _currentRow;
    switch (event->key()) {
    case Qt::Key_Down:
        // With no current row yet, Down goes to the first row instead of skipping it.
        setCurrentRow(_currentRow < 0 ? 0 : current + 1);
        return;
    case Qt::Key_Up:
        setCurrentRow(current - 1);
        return;
    case Qt::Key_PageDown:
        setCurrentRow(current + page);
        return;
    case Qt::Key_PageUp:
        setCurrentRow(current - page);
        return;
    case Qt::Key_Home:
        setCurrentRow(0);
        return;
    case Qt::Key_End:
        setCurrentRow(rows - 1);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space: {
        // The focused button comes first. Without one, Enter falls back to the row's first button
        // and then to its first pressable cell, while Space does nothing here and goes to the base
        // class.
        if (_currentRow < 0 || !onActivate)
            break;
        const auto list = buttons(_currentRow);
        if (_focusedButton >= 0 && static_cast<size_t>(_focusedButton) < list.size()) {
            onActivate(_currentRow, list[static_cast<size_t>(_focusedButton)].column,
                       list[static_cast<size_t>(_focusedButton)].item);
            return;
        }
        if (event->key() == Qt::Key_Space)
            break;
        if (!list.empty()) {
            onActivate(_currentRow, list.front().column, list.front().item);
            return;
        }
        // A row without buttons: the press of its first pressable cell.
        for (const ErpTablePane* pane : {_content, _pinned})
            for (const ErpTablePane::Slot& slot : pane->slots()) {
                const AppTableCell cell = _model->cell(_currentRow, slot.column);
                if (cell.onPressed || !cell.id.isEmpty()) {
                    onActivate(_currentRow, slot.column, -2);
                    return;
                }
            }
        break;
    }
    // Looks for a button whose id is "delete" and activates it just as a click would, so the key
    // does nothing for rows that offer none.
    case Qt::Key_Delete: {
        if (_currentRow < 0 || !onActivate)
            break;
        for (const Button& b : buttons(_currentRow)) {
            const AppTableCell cell = _model->cell(_currentRow, b.column);
            // Counts the items in the same order as buttons() does, which turns the button's
            // number back into the item itself.
            int n = 0;
            const AppCellItem* found = nullptr;
            for (const auto& lead : cell.leading)
                if (n++ == b.item)
                    found = &lead;
            for (const auto& line : cell.lines)
                for (const auto& item : line)
                    if (n++ == b.item)
                        found = &item;
            if (found && found->id == QLatin1String("delete")) {
                onActivate(_currentRow, b.column, b.item);
                return;
            }
        }
        break;
    }
    default:
        break;
    }
    QWidget::keyPressEvent(event);
}

void ErpTableBody::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    if (_currentRow < 0 && _model->rowCount() > 0)
        _currentRow = 0;
    // Rows may have gone while the focus was elsewhere; in an emptied table this gives -1.
    if (_currentRow >= _model->rowCount())
        _currentRow = _model->rowCount() - 1;
    // Coming back with Shift+Tab starts at the row's last button, or at the row itself if it has
    // none. Tab starts at the row, and other ways of getting the focus keep the button.
    if (event->reason() == Qt::BacktabFocusReason && _currentRow >= 0)
        _focusedButton = static_cast<int>(buttons(_currentRow).size()) - 1;
    else if (event->reason() == Qt::TabFocusReason)
        _focusedButton = -1;
    _repaintPanes();
}

void ErpTableBody::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    _repaintPanes();
}

// Tab walks through the current row's buttons before it leaves the table, with -1 standing for the
// row itself. With two buttons it goes -1, 0, 1 and then out; Shift+Tab goes 1, 0, -1 and then
// out.
bool ErpTableBody::focusNextPrevChild(bool next) {
    if (hasFocus() && _currentRow >= 0) {
        const int count = static_cast<int>(buttons(_currentRow).size());
        const int step = _focusedButton + (next ? 1 : -1);
        if (step >= -1 && step < count && !(step == -1 && next)) {
            _focusedButton = step;
            _repaintPanes();
            return true;
        }
        _focusedButton = -1;
    }
    return QWidget::focusNextPrevChild(next);
}

int ErpTableBody::verticalOffset() const {
    // Without fill the table stands at full height and an outer area does the scrolling, so its
    // own offset stays 0.
    return _fill ? _vbar->value() : 0;
}

void ErpTableBody::setHoverRow(int row) {
    if (row == _hoverRow) {
        return;
    }
    _hoverRow = row;
    _content->update();
    _pinned->update();
}

QSize ErpTableBody::sizeHint() const {
    const int rows = _model->rowCount();
    // The same test as in relayout, against the width it last found, so the hint has room for the
    // horizontal bar whenever that is shown.
    const int hbarH = _least > _available + 0.5 ? _hbar->sizeHint().height() : 0;
    const int shown = _fill ? std::min(rows, 8) : rows;
    // Added up in 64 bits and then capped, as a very long table could exceed the largest height a
    // widget may have.
    const qint64 h = headerHeight + static_cast<qint64>(shown) * rowHeight + hbarH;
    return {static_cast<int>(_estimate + _pinnedWidth),
            static_cast<int>(std::min<qint64>(h, QWIDGETSIZE_MAX))};
}

QSize ErpTableBody::minimumSizeHint() const {
    // A filling table scrolls its own rows and may shrink to two of them; otherwise the full
    // height is the minimum, as rows cut off could not be reached.
    if (_fill) {
        return {0, headerHeight + 2 * rowHeight};
    }
    return {0, sizeHint().height()};
}

void ErpTableBody::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    relayout();
}

void ErpTableBody::relayout() {
    const int W = width();
    int H = height();
    const int rowsHeight = _model->rowCount() * rowHeight;
    const int pinnedW = _pinned->isVisibleTo(this) ? static_cast<int>(std::ceil(_pinnedWidth)) : 0;
    const int hbarExtent = _hbar->sizeHint().height();
    const int vbarExtent = _vbar->sizeHint().width();

    // Decide the bars: the vertical one depends on the height left by the horizontal one.
    bool needV = false;
    bool needH = false;
    // The vertical bar takes width, which can make the horizontal one necessary. With 400
    // available, a least width of 395 and a bar 15 wide, the first pass finds no horizontal bar,
    // the second sees 385 and adds it. Two passes are enough, since a bar found necessary in the
    // first stays so in the second.
    for (int pass = 0; pass < 2; ++pass) {
        const double avail = W - pinnedW - (needV ? vbarExtent : 0);
        needH = _least > avail + 0.5;
        const int viewportH = H - headerHeight - (needH ? hbarExtent : 0);
        needV = _fill && rowsHeight > viewportH;
    }
    _available = std::max(0.0, static_cast<double>(W - pinnedW - (needV ? vbarExtent : 0)));
    const int hbarH = needH ? hbarExtent : 0;
    if (!_fill) {
        // Lay out at the natural height now: a resize asked for inside a resize is not always
        // delivered, and the panes must never stand out of the body meanwhile.
        H = headerHeight + rowsHeight + hbarH;
        // Set only when it differs, because fixing the height can resize the body and bring
        // control back here.
        if (minimumHeight() != H || maximumHeight() != H) {
            setFixedHeight(H);
        }
    } else if (maximumHeight() != QWIDGETSIZE_MAX) {
        setMinimumHeight(0);
        setMaximumHeight(QWIDGETSIZE_MAX);
    }
    const int availW = static_cast<int>(_available);
    const int paneH = std::max(0, H - hbarH);
    // Comes before the bar ranges, since the horizontal one is taken from the content width
    // computed here.
    _placeContent(_available);

    _content->setGeometry(0, 0, availW, paneH);
    _pinned->setGeometry(availW, 0, pinnedW, paneH);
    _hbar->setVisible(needH);
    _hbar->setGeometry(0, H - hbarH, availW, hbarH);
    // What does not fit is the scroll distance: content 210 wide in 150 gives a range of 60.
    // Rounding up keeps the last fraction of a pixel reachable.
    _hbar->setRange(0, needH ? static_cast<int>(std::ceil(_content->contentWidth() - _available)) : 0);
    _hbar->setPageStep(std::max(1, availW));
    _hbar->setSingleStep(24);
    _vbar->setVisible(needV);
    _vbar->setGeometry(W - vbarExtent, headerHeight, vbarExtent, std::max(0, paneH - headerHeight));
    const int viewportH = std::max(0, paneH - headerHeight);
    // The largest value puts the last row at the bottom edge: 20 rows with room for 8 can scroll
    // by 12 row heights.
    _vbar->setRange(0, needV ? rowsHeight - viewportH : 0);
    _vbar->setPageStep(std::max(1, viewportH));
    _vbar->setSingleStep(rowHeight / 2);
}

void ErpTableBody::scrollHorizontally(int delta) {
    _hbar->setValue(_hbar->value() + delta);
}

bool ErpTableBody::scrollVertically(int delta) {
    if (!_fill || !_vbar->isVisible()) {
        return false;
    }
    const int before = _vbar->value();
    _vbar->setValue(before + delta);
    // The bar clamps the value, so comparing before and after tells whether anything moved; the
    // wheel handler depends on this to pass the event on at the ends.
    return _vbar->value() != before;
}
