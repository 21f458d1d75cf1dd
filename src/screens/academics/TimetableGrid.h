#pragma once

#include "core/academics/TimetableLayout.h"
#include "core/json/Json.h"
#include "screens/academics/TimetableSheet.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <vector>

class QScrollArea;

// The weekly timetable of the class schedule page: one column per day, one row per period, each
// cell holding a card per matching entry (with edit and delete) or an "Add" tile, drawn by a
// TimetableSheet in a scroll area. It keeps no state of its own: the page hands it the shown
// entries on every reload.
class TimetableGrid final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TimetableGrid)
public:
    using Actions = TimetableSheet::Actions;

    explicit TimetableGrid(Actions actions, QWidget* parent = nullptr);

    // Shows the shown entries (`list`'s records at `shown`, in the store's order) under the day
    // filter; the list is shared, not copied.
    void setEntries(JsonPtr list, std::vector<int> shown, const QString& dayFilter);
    // The same, in two steps: the content is made from the lists alone (on a worker thread for a
    // whole school), then shown.
    static TimetableSheet::Content content(JsonPtr list, std::vector<int> shown, const QString& dayFilter,
                                           const RecordNames& names);
    void setContent(TimetableSheet::Content content);
    // Names of what the entries name by id; used by the next setEntries.
    void setNames(const RecordNames& names) { _names = names; }
    // Fills the given height and scrolls inside it; otherwise as high as its rows.
    void setFillHeight(bool fill);

    // True while the table has its narrow columns (the full ones do not fit its width).
    bool isCompact() const { return _compact; }
    const QStringList& days() const { return _days; }
    const std::vector<TimetablePeriodRow>& rows() const { return _rows; }
    TimetableSheet* table() const { return _table; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Takes the narrow or the full columns for the present width; true when that changed.
    bool _takeWidth();
    // The width the table gets, a vertical scroll bar left out.
    int _availableWidth() const;
    void _updateHeight();

    RecordNames _names;
    QStringList _days;
    std::vector<TimetablePeriodRow> _rows;
    QScrollArea* _scroll = nullptr;
    TimetableSheet* _table = nullptr;
    bool _fill = false;
    bool _compact = false;
};
