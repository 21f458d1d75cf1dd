#pragma once

#include "core/academics/ScheduleEntries.h"
#include "core/academics/SchedulePeriodDialogValues.h"
#include "core/json/Json.h"
#include "core/utils/PreparedList.h"
#include "core/utils/PreparedValue.h"
#include "screens/academics/TimetableSheet.h"
#include "widgets/frame/ModulePage.h"

#include <QFutureWatcher>
#include <QList>
#include <QPointer>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

class AcademicsScreen;
class AppErpTable;
class ChoiceRow;
class JsonComboBox;
class QBoxLayout;
class QGridLayout;
class QHBoxLayout;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class TimetableGrid;

// The "Class Schedule" page of the academics screen: KPI cards, the quick-class pills, the class,
// section and day filters with the view toggle, and the weekly timetable grid or the list view of
// the shown entries. Its header carries Export, Import, "Print Routine" and "Add Schedule". The
// choices live in the screen's state, so they survive moves between the academics pages.
class SchedulePage final : public ModulePage<AcademicsScreen> {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SchedulePage)
public:
    explicit SchedulePage(AcademicsScreen& screen);

    void reload() override;
    void setFillHeight(bool fill) override;

    // Header actions.
    void showAddDialog(SchedulePeriodDialogOptions options = {});
    void exportCsv();
    void importCsv();
    void printRoutine();

    // Row and card actions; an entry that is no longer in the store's list is refused with a message.
    void editEntry(const Json& entry);
    void deleteEntry(const Json& entry, const QString& label);

    // What the page shows now (for tests).
    std::vector<Json> shownEntries() const;
    const ScheduleKpis& kpis() const { return _kpis; }
    TimetableGrid* grid() const { return _grid; }
    AppErpTable* table() const { return _table; }
    bool isKpiOneRow() const { return _kpiOneRow; }
    bool isFilterOneRow() const { return _filterOneRow; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void _buildBody();
    void _buildTable(QWidget* parent);
    // What a reload shows over the shown entries: the KPI figures and, in the timetable view, the
    // timetable's content. Made on a worker for a whole school's entries.
    struct Shown {
        JsonPtr from;
        std::vector<int> positions;
        ScheduleKpis kpis;
        std::optional<TimetableSheet::Content> timetable;
    };
    static Shown _makeShown(JsonPtr from, std::vector<int> positions,
                            const std::optional<Json>& selectedClass,
                            const std::optional<Json>& selectedSection, bool timetable, const QString& day,
                            const RecordNames& names);
    void _show(Shown shown, const ScheduleTabState& tab);
    void _unwatchShown();
    void _setKpis();
    void _placeKpis();
    void _rebuildPills(const std::shared_ptr<const ScheduleChoices>& choices, const Json& selectedClassId);
    void _fillFilters(const std::shared_ptr<const ScheduleChoices>& choices, const Json& selectedClassId,
                      const std::vector<const Json*>& sections);
    void _applyWidthRules();
    void _chooseClass(const Json& id);
    void _setView(const QString& view);
    ScheduleTabState _tabState() const;

    // What the last reload showed: a reload over the same lists and choices changes nothing.
    struct Inputs {
        std::weak_ptr<const Json> entries;
        std::weak_ptr<const ScheduleChoices> choices;
        std::weak_ptr<const RecordNames> names;
        ScheduleTabState tab;
        std::optional<QString> day;
        bool operator==(const Inputs& other) const;
    };
    std::optional<Inputs> _reloadedFor;

    // The filter's keys of the schedules, the class and section choices and the names by id: a whole
    // school's are made on workers, and the page shows what it showed before until they are made.
    PreparedList<ScheduleEntryKey> _keys;
    PreparedValue<ScheduleChoices> _choices;
    PreparedValue<RecordNames> _names;
    const RecordNames& _shownNames() const { return *_names.value(); }

    // The shown entries being made on a worker; the page shows the ones before until then.
    QFutureWatcher<std::shared_ptr<Shown>>* _showing = nullptr;
    // The shown entries: positions in the list they are of.
    JsonPtr _shownFrom;
    std::vector<int> _shown;
    ScheduleKpis _kpis;
    QWidget* _kpiHost = nullptr;
    QGridLayout* _kpiGrid = nullptr;
    QList<QPointer<QWidget>> _kpiCards;
    QWidget* _pillBar = nullptr;
    QScrollArea* _pillScroll = nullptr;
    // The quick class choice, made from `_pillsFrom`; the same choices again only move the mark.
    ChoiceRow* _pillRow = nullptr;
    std::weak_ptr<const ScheduleChoices> _pillsFrom;
    std::weak_ptr<const ScheduleChoices> _classFilterFrom; // the choices the class filter holds
    QWidget* _filterBar = nullptr;
    QBoxLayout* _filterLayout = nullptr;
    JsonComboBox* _classFilter = nullptr;
    JsonComboBox* _sectionFilter = nullptr;
    JsonComboBox* _dayFilter = nullptr;
    QPushButton* _timetableToggle = nullptr;
    QPushButton* _listToggle = nullptr;
    QVBoxLayout* _bodyLayout = nullptr;
    TimetableGrid* _grid = nullptr;
    AppErpTable* _table = nullptr;
    bool _fill = false;
    bool _kpiOneRow = true;
    bool _filterOneRow = true;
};
