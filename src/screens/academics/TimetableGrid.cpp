/*
 * Puts the timetable sheet in a scroll area and decides from the room at hand whether it is drawn
 * compact and how tall it is. New entries are turned into day columns and period rows and go
 * through setContent; a resize or a change of fill mode repeats only the width and height steps.
 * The compact choice depends on the number of days, so the days are stored before the width is
 * judged, and the height comes last.
 */
#include "screens/academics/TimetableGrid.h"

#include "theme/AppTheme.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <memory>
#include <utility>

TimetableGrid::TimetableGrid(Actions actions, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("timetableGrid"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _scroll = new QScrollArea(this);
    _scroll->setObjectName(QStringLiteral("timetableScroll"));
    _scroll->setWidgetResizable(true);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setStyleSheet(
        AppTheme::css(QStringLiteral("QScrollArea { background: @white; border: 1px solid @slate200; "
                                     "border-radius: 12px; }")));
    _table = new TimetableSheet(std::move(actions));
    _scroll->setWidget(_table);
    layout->addWidget(_scroll);
    setEntries(std::make_shared<const Json>(Json::array()), {}, {});
}

void TimetableGrid::setEntries(JsonPtr list, std::vector<int> shown, const QString& dayFilter) {
    setContent(content(std::move(list), std::move(shown), dayFilter, _names));
}

TimetableSheet::Content TimetableGrid::content(JsonPtr list, std::vector<int> shown, const QString& dayFilter,
                                               const RecordNames& names) {
    std::vector<const Json*> pointers;
    pointers.reserve(shown.size());
    // Each position is used as an index into `list` without a check, so it must be in range. The
    // pointers refer to elements of `list`, and both layout calls finish with them before it is
    // moved on.
    for (const int position : shown)
        pointers.push_back(&(*list)[std::size_t(position)]);
    QStringList days = TimetableLayout::dayColumns(pointers, dayFilter);
    std::vector<TimetablePeriodRow> rows = TimetableLayout::periodRows(pointers);
    return TimetableSheet::content(std::move(list), std::move(shown), std::move(days), std::move(rows),
                                   names);
}

void TimetableGrid::setContent(TimetableSheet::Content content) {
    _days = content.days;
    _rows = content.rows;
    _takeWidth();
    _table->setContent(std::move(content), _compact);
    _updateHeight();
}

// Returns true only when the compact flag flips, so callers can skip needless work. Without a
// usable width, the old flag stays.
bool TimetableGrid::_takeWidth() {
    const int width = _availableWidth();
    if (width <= 0)
        return false;
    const bool compact = TimetableLayout::isCompact(width, int(_days.size()));
    if (compact == _compact)
        return false;
    _compact = compact;
    return true;
}

int TimetableGrid::_availableWidth() const {
    const int frame = 2 * _scroll->frameWidth();
    // In fill mode the bar's width is set aside even while it is hidden; otherwise its appearance
    // could itself flip the compact choice.
    const int bar = _fill ? _scroll->verticalScrollBar()->sizeHint().width() : 0;
    return _scroll->width() - frame - bar;
}

void TimetableGrid::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (_takeWidth()) {
        _table->setCompact(_compact);
        _updateHeight();
    }
}

void TimetableGrid::setFillHeight(bool fill) {
    if (_fill == fill)
        return;
    _fill = fill;
    if (_takeWidth())
        _table->setCompact(_compact);
    _updateHeight();
}

void TimetableGrid::_updateHeight() {
    if (_fill) {
        _scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        // Undoes setFixedHeight from the natural mode, which pins both the minimum and the
        // maximum.
        _scroll->setMinimumHeight(0);
        _scroll->setMaximumHeight(QWIDGETSIZE_MAX);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
        return;
    }
    // Natural height: the whole table, with room for the horizontal scroll bar.
    _scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const int height = _table->sizeHint().height() + _scroll->horizontalScrollBar()->sizeHint().height() + 4;
    _scroll->setFixedHeight(height);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}
