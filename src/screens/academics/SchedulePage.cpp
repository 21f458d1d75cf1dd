/*
 * Shows a school's schedule as a timetable or a list, under figures, class pills and filters, and
 * opens the dialogs that change it. The controls write their choice into the screen's state and
 * call reload, which reads the store's lists and that state, refills the controls and picks the
 * matching entries. Few entries are made ready on the spot by _makeShown, many on a worker, and
 * both paths end in _show. What is shown is a list handle plus positions in that list, so the two
 * are replaced together. The body may be built after the constructor returns, and reload does
 * nothing before then.
 */
#include "screens/academics/SchedulePage.h"

#include "core/academics/AcademicsScreenState.h"
#include "core/academics/ScheduleFields.h"
#include "core/academics/TimetableLayout.h"
#include "providers/SchoolDataProvider.h"
#include "providers/school_data/AcademicsStore.h"
#include "providers/school_data/StaffStore.h"
#include "screens/academics/AcademicsCsvExportDialog.h"
#include "screens/academics/AcademicsCsvImportDialog.h"
#include "screens/academics/AcademicsScreen.h"
#include "screens/academics/SchedulePeriodDialog.h"
#include "screens/academics/TimetableGrid.h"
#include "screens/academics/WeeklyRoutineDialog.h"
#include "theme/AppIcons.h"
#include "theme/AppTheme.h"
#include "widgets/dialogs/DeleteConfirmation.h"
#include "widgets/forms/ChoicePill.h"
#include "widgets/forms/ChoiceRow.h"
#include "widgets/forms/JsonComboBox.h"
#include "widgets/page/AppPageHeader.h"
#include "widgets/page/KpiCard.h"
#include "widgets/page/PageParts.h"
#include "widgets/page/StatusPill.h"
#include "widgets/shell/AppToast.h"
#include "widgets/table/AppErpTable.h"

#include <QBoxLayout>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>

#include <algorithm>
#include <memory>
#include <utility>

namespace {

// Compared with the width of the whole window, while kWideFilters is compared with the filter
// bar's own width: equal numbers, but different measures.
constexpr int kWideKpis = 768;
constexpr int kWideFilters = 768;

// Adding the control to the layout makes the host its parent, so hiding or moving the host takes
// the caption and the control along.
QWidget* labelled(const QString& text, QWidget* control, QWidget* parent) {
    auto* host = new QWidget(parent);
    auto* v = new QVBoxLayout(host);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(4);
    v->addWidget(PageParts::plainLabel(text, 12, QFont::DemiBold, QStringLiteral("slate700")));
    v->addWidget(control);
    return host;
}

// An empty string stands for "no day chosen" where a plain QString is wanted.
QString windowDay(const std::optional<QString>& day) {
    return day.value_or(QString());
}

// Whether two handles hold the same living value (compared by owner, so that a value gone and
// another made at its address differ).
template <typename T> bool sameScheduleValue(const std::weak_ptr<T>& a, const std::weak_ptr<T>& b) {
    // Neither owner ordered before the other means one shared owner, so testing one side for
    // expiry covers both. Two empty handles count as different, which makes callers redo their
    // work rather than skip it when there is no value yet.
    return !a.owner_before(b) && !b.owner_before(a) && !a.expired();
}

} // namespace

// The header's actions are wired at once, but the body may come later, so methods that touch body
// widgets have to cope with a page that has none yet.
SchedulePage::SchedulePage(AcademicsScreen& screen)
    : ModulePage(
          screen, QStringLiteral("schedules"), QStringLiteral("Class Schedule & Timetable"),
          QStringLiteral("Organize weekly classroom routines, manage period time slots, assign teachers "
                         "and rooms, and export or import schedules."),
          12)
    , _keys(&ScheduleEntries::keyOf, PreparedPolicy::swapWhenReady)
    , _choices([](const std::vector<JsonPtr>& lists) { return ScheduleChoices(lists[0], lists[1]); })
    , _names([](const std::vector<JsonPtr>& lists) {
        // The positions follow the order of the _names.update call in reload: classes, sections,
        // subjects, staff. Change both together; the same holds for the two lists of _choices.
        return RecordNames::indexed(lists[0], lists[1], lists[2], lists[3]);
    }) {
    // What was made on a worker is shown at once, or when the page is shown next.
    const auto ready = [this] { reloadWhenShown(); };
    _keys.setOnReady(ready);
    _keys.releaseWhileHidden(this);
    _choices.setOnReady(ready);
    _names.setOnReady(ready);
    AppPageHeader* head = header();
    head->setOnExport([this] { exportCsv(); });
    head->setOnImport([this] { importCsv(); });
    auto* print = new QPushButton(QStringLiteral("Print Routine"));
    print->setObjectName(QStringLiteral("schedulePrintRoutine"));
    print->setIcon(AppIcons::icon(QStringLiteral("print"), QColor(AppColors::primary)));
    print->setCursor(Qt::PointingHandCursor);
    connect(print, &QPushButton::clicked, this, [this] { printRoutine(); });
    head->setExtraActions({print});
    head->setOnAction([this] { showAddDialog(); }, QStringLiteral("Add Schedule"), QStringLiteral("add"));
    // A whole school's body (figures, filters, timetable, list) is built after the page's first
    // frame, and filled a frame later.
    const JsonPtr entries = store().academics().schedules();
    // A missing list counts as small, so its body is built here and now. reload fills it later.
    if (!entries || entries->size() < kPreparedOffThreadFrom) {
        _buildBody();
        return;
    }
    PageParts::afterNextFrame(this, [this] {
        _buildBody();
        // A setFillHeight call made before the body existed could only store its flag; it is
        // applied here, now that the grid and table exist.
        setFillHeight(_fill);
        PageParts::afterNextFrame(this, [this] { reload(); });
    });
}

// Takes a copy of the filter state, so that one reload, including a part of it finished later by a
// worker, works from one set of choices.
ScheduleTabState SchedulePage::_tabState() const {
    const AcademicsScreenState& s = state();
    ScheduleTabState t;
    t.search = s.scheduleSearch;
    t.view = s.scheduleView;
    t.classId = s.scheduleClassId;
    t.sectionId = s.scheduleSectionId;
    t.day = windowDay(s.scheduleDay);
    return t;
}

// Makes the widgets and wires their signals, but leaves figures, pills, class and section choices
// and entries to reload. Widgets are added to the layout in the order they stand from top to
// bottom.
void SchedulePage::_buildBody() {
    // Built top-down: the body is in the page before it is filled.
    auto* body = new QWidget();
    body->setObjectName(QStringLiteral("scheduleBody"));
    setBody(body);
    // A set _bodyLayout is the mark by which reload, setFillHeight and resizeEvent know that there
    // is a body to work on.
    _bodyLayout = new QVBoxLayout(body);
    _bodyLayout->setContentsMargins(0, 0, 0, 0);
    _bodyLayout->setSpacing(12);

    _kpiHost = new QWidget(body);
    _kpiHost->setObjectName(QStringLiteral("scheduleKpis"));
    _kpiGrid = new QGridLayout(_kpiHost);
    _kpiGrid->setContentsMargins(0, 0, 0, 0);
    _kpiGrid->setSpacing(12);
    _bodyLayout->addWidget(_kpiHost);

    _pillBar = new QFrame(body);
    _pillBar->setObjectName(QStringLiteral("scheduleClassPills"));
    _pillBar->setStyleSheet(
        AppTheme::css(QStringLiteral("QFrame#scheduleClassPills { background: @white; border: 1px solid "
                                     "@slate200; border-radius: 12px; }")));
    auto* pillRow = new QHBoxLayout(_pillBar);
    pillRow->setContentsMargins(12, 6, 12, 6);
    pillRow->setSpacing(8);
    auto* bolt = new QLabel(_pillBar);
    bolt->setFont(AppIcons::font(18));
    bolt->setText(AppIcons::glyph(QStringLiteral("bolt")));
    bolt->setStyleSheet(AppTheme::css(QStringLiteral("color: @amber500; border: none;")));
    pillRow->addWidget(bolt);
    QLabel* quick = PageParts::plainLabel(QStringLiteral("Quick Class:"), 12, QFont::DemiBold,
                                          QStringLiteral("slate700"));
    quick->setStyleSheet(AppTheme::css(QStringLiteral("color: @slate700; border: none;")));
    pillRow->addWidget(quick);
    _pillScroll = new QScrollArea(_pillBar);
    _pillScroll->setFrameShape(QFrame::NoFrame);
    _pillScroll->setWidgetResizable(true);
    _pillScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _pillScroll->setStyleSheet(
        AppTheme::css(QStringLiteral("QScrollArea { background: transparent; border: none; }")));
    // One style for every pill, set on their row. The chosen pill's label is semi-bold: keep room
    // for it in either state.
    const auto makePill = [this](int index, const QString& label, const Json&) {
        auto* pill = new QPushButton(label);
        pill->setObjectName(QStringLiteral("scheduleClassPill_%1").arg(index));
        pill->setCursor(Qt::PointingHandCursor);
        QFont chosen = _pillRow->font();
        chosen.setWeight(QFont::DemiBold);
        // The semi-bold text width plus 12 px padding on both sides, 2 px for the two borders and
        // 8 px to spare: a label 60 px wide gets at least 94 px. Keep this in step with the
        // padding and border in the row's style.
        pill->setMinimumWidth(QFontMetrics(chosen).horizontalAdvance(label) + 2 * 12 + 2 + 8);
        return pill;
    };
    _pillRow = new ChoiceRow(QStringLiteral("scheduleClassPillRow"), QStringLiteral("scheduleQuickClass"),
                             ChoiceRow::Flow::line, makePill);
    _pillRow->setStyleSheet(AppTheme::css(QStringLiteral(
        "QPushButton { border: 1px solid @slate200; border-radius: 14px; padding: 4px 12px; color: "
        "@slate600; "
        "background: @white; } QPushButton:checked { background: @indigo600; color: @white; "
        "border-color: @indigo600; font-weight: 600; }")));
    // A null id is no class, so it leaves the stored choice as it is.
    connect(_pillRow, &ChoiceRow::chosen, this, [this](const Json& id) {
        if (!id.is_null())
            _chooseClass(id);
    });
    _pillScroll->setWidget(_pillRow);
    pillRow->addWidget(_pillScroll, 1);
    _pillBar->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    _bodyLayout->addWidget(_pillBar);

    _filterBar = new QWidget(body);
    _filterBar->setObjectName(QStringLiteral("scheduleFilterBar"));
    _filterLayout = new QBoxLayout(QBoxLayout::LeftToRight, _filterBar);
    _filterLayout->setContentsMargins(0, 0, 0, 0);
    _filterLayout->setSpacing(12);
    _classFilter = new JsonComboBox(_filterBar);
    _classFilter->setObjectName(QStringLiteral("scheduleFilterClass"));
    _sectionFilter = new JsonComboBox(_filterBar);
    _sectionFilter->setObjectName(QStringLiteral("scheduleFilterSection"));
    _dayFilter = new JsonComboBox(_filterBar);
    _dayFilter->setObjectName(QStringLiteral("scheduleFilterDay"));
    // The null value is what the day handler below turns into "no day", and index 0 is where
    // _fillFilters puts the box when no day is set.
    _dayFilter->addEntry(QStringLiteral("All Days"), Json());
    for (const QString& day : ScheduleFields::weekDays())
        _dayFilter->addEntry(day, Json(toStd(day)));
    _filterLayout->addWidget(labelled(QStringLiteral("Select Class:"), _classFilter, _filterBar), 1);
    _filterLayout->addWidget(labelled(QStringLiteral("Section Filter:"), _sectionFilter, _filterBar), 1);
    _filterLayout->addWidget(labelled(QStringLiteral("Day Filter:"), _dayFilter, _filterBar), 1);
    auto* toggle = new QWidget(_filterBar);
    auto* toggleRow = new QHBoxLayout(toggle);
    toggleRow->setContentsMargins(0, 0, 0, 0);
    toggleRow->setSpacing(4);
    _timetableToggle = new QPushButton(QStringLiteral("Timetable"), toggle);
    _timetableToggle->setObjectName(QStringLiteral("scheduleViewTimetable"));
    _listToggle = new QPushButton(QStringLiteral("List View"), toggle);
    _listToggle->setObjectName(QStringLiteral("scheduleViewList"));
    for (const auto& segment : {std::pair(_timetableToggle, QStringLiteral("grid_view")),
                                std::pair(_listToggle, QStringLiteral("view_list"))}) {
        QPushButton* b = segment.first;
        b->setCheckable(true);
        b->setCursor(Qt::PointingHandCursor);
        b->setStyleSheet(PageParts::segmentCss({.outlined = true}));
        // White icon on the chosen segment, grey on the other.
        const auto paintIcon = [b, icon = segment.second](bool chosen) {
            b->setIcon(
                AppIcons::icon(icon, chosen ? QColor(AppColors::surface) : QColor(AppColors::textSecondary)));
        };
        // toggled fires only when the state changes, so the icon of a segment that starts unchosen
        // has to be painted once by hand.
        paintIcon(false);
        connect(b, &QPushButton::toggled, b, paintIcon);
        // The chosen segment is bold: room for that text, padding, icon and borders, so that
        // neither segment cuts its label when it is the chosen one.
        QFont chosen = b->font();
        chosen.setWeight(QFont::Bold);
        // Bold text width, plus the icon, plus 40 px for padding, gap and borders: with 70 px of
        // text and a 16 px icon the least width is 126 px.
        b->setMinimumWidth(QFontMetrics(chosen).horizontalAdvance(b->text()) + b->iconSize().width() + 28 +
                           12);
        toggleRow->addWidget(b);
    }
    _filterLayout->addWidget(toggle, 0, Qt::AlignBottom);
    _bodyLayout->addWidget(_filterBar);

    // The "No Classes Found" entry carries a null value, so picking it changes nothing.
    connect(_classFilter, &QComboBox::activated, this, [this](int index) {
        const Json id = _classFilter->valueAt(index);
        if (!id.is_null())
            _chooseClass(id);
    });
    // Here null is a real choice: it is the value of "All Sections" and is stored as it stands.
    connect(_sectionFilter, &QComboBox::activated, this, [this](int index) {
        state().scheduleSectionId = _sectionFilter->valueAt(index);
        reload();
    });
    connect(_dayFilter, &QComboBox::activated, this, [this](int index) {
        const Json day = _dayFilter->valueAt(index);
        // The "All Days" entry has a null value, not a string, and so clears the filter; a weekday
        // such as "Monday" is stored as text.
        state().scheduleDay =
            day.is_string() ? std::optional<QString>(toQString(day.get<std::string>())) : std::nullopt;
        reload();
    });
    connect(_timetableToggle, &QPushButton::clicked, this, [this] { _setView(QStringLiteral("timetable")); });
    connect(_listToggle, &QPushButton::clicked, this, [this] { _setView(QStringLiteral("list")); });

    // The grid reports what was clicked through these callbacks, and the page does the work with
    // the same editEntry, deleteEntry and showAddDialog that its other controls use.
    TimetableGrid::Actions actions;
    actions.edit = [this](const Json& entry) { editEntry(entry); };
    actions.remove = [this](const Json& entry) {
        // The label is made at the time of the click, from the names then in use.
        deleteEntry(entry, TimetableLayout::cardDeleteLabel(entry, _shownNames()));
    };
    // Adding from a timetable slot starts the dialog with that slot's day, period name and times
    // instead of the tab's bare defaults.
    actions.add = [this](const QString& day, const TimetablePeriodRow& row) {
        SchedulePeriodDialogOptions options;
        options.initialDay = day;
        options.initialPeriod = row.periodName;
        options.initialStartTime = row.startTime;
        options.initialEndTime = row.endTime;
        showAddDialog(options);
    };
    _grid = new TimetableGrid(std::move(actions), body);
    _bodyLayout->addWidget(_grid, 1);
    _buildTable(body);
    _bodyLayout->addWidget(_table, 1);
    // Takes what a view of natural height leaves (a narrow window does not fill the tab), so the
    // cards and bars above keep their own heights.
    _bodyLayout->addStretch(0);
}

// The cells that need names ask _shownNames() when they are made rather than keeping a copy, so
// the columns can be set up once, before the names have been read.
void SchedulePage::_buildTable(QWidget* parent) {
    using E = ScheduleEntries;
    std::vector<AppTableColumn> columns;
    columns.push_back(
        AppTableColumn(QStringLiteral("Class & Section"), 170)
            .withCell([this](const Json& r, const AppTableRowInfo&) {
                return AppTableCell::row(
                    {AppCellItem::label(E::listClassName(r, _shownNames())).bold(),
                     AppCellItem::pill(E::listSectionName(r, _shownNames()), QColor(AppColors::slate100),
                                       QColor(AppColors::slate500), 6)
                         .withSize(11)});
            }));
    columns.back().kept();
    columns.push_back(
        AppTableColumn(QStringLiteral("Day"), 110).withCell([](const Json& r, const AppTableRowInfo&) {
            return AppTableCell(
                AppCellItem::pill(E::listDay(r), QColor(AppColors::indigo50), QColor(AppColors::primary))
                    .withSize(11));
        }));
    columns.back().kept();
    columns.push_back(AppTableColumn(QStringLiteral("Period"), 110).withText([](const Json& r) {
        return E::listPeriod(r);
    }));
    columns.back().kept();
    columns.push_back(
        AppTableColumn(QStringLiteral("Subject"), 170)
            .withCell([this](const Json& r, const AppTableRowInfo&) {
                // Without a code the cell has one line, rather than a second line with an empty
                // "Code: ".
                const QString code = E::listSubjectCode(r);
                if (code.isEmpty())
                    return AppTableCell(AppCellItem::label(E::listSubject(r, _shownNames())).semiBold());
                return AppTableCell::twoLine(AppCellItem::label(E::listSubject(r, _shownNames())).semiBold(),
                                             AppCellItem::label(QStringLiteral("Code: ") + code)
                                                 .withSize(11)
                                                 .withColor(QColor(AppColors::textSecondary)));
            }));
    columns.push_back(
        AppTableColumn(QStringLiteral("Teacher In Charge"), 160).withText([this](const Json& r) {
            return E::listTeacher(r, _shownNames());
        }));
    columns.push_back(AppTableColumn(QStringLiteral("Room No"), 110).withText([](const Json& r) {
        return E::listRoom(r);
    }));
    columns.push_back(
        AppTableColumn(QStringLiteral("Time Range"), 160).withCell([](const Json& r, const AppTableRowInfo&) {
            return AppTableCell::row(
                {AppCellItem::glyph(QStringLiteral("schedule"), QColor(AppColors::textSecondary), 14),
                 AppCellItem::label(ScheduleFields::timeRange(r))});
        }));
    columns.push_back(
        AppTableColumn(QStringLiteral("Status"), 100).withCell([](const Json& r, const AppTableRowInfo&) {
            if (ScheduleFields::isActive(r))
                return AppTableCell(AppCellItem::badge(QStringLiteral("Active"), Tone::Green));
            AppCellItem inactive = StatusPill::cell(QStringLiteral("Inactive"), Tone::Grey);
            inactive.uppercase = true;
            inactive.fontSize = 11;
            inactive.weight = 600;
            return AppTableCell(inactive);
        }));
    columns.push_back(AppTableColumn(QStringLiteral("Actions"), 110)
                          .action()
                          .withCell([this](const Json& r, const AppTableRowInfo&) {
                              // The record is captured by value: r is a reference passed for this
                              // call, while the buttons may be pressed long after it.
                              return AppTableCell::actions(
                                  {AppCellItem::edit([this, r] { editEntry(r); }),
                                   AppCellItem::remove(
                                       [this, r] { deleteEntry(r, E::listDeleteLabel(r, _shownNames())); })});
                          }));
    _table = new AppErpTable(QStringLiteral("Class Schedules List"), std::move(columns), parent);
    _table->setObjectName(QStringLiteral("schedulesTable"));
    _table->setEmptyText(QStringLiteral("No records found"));
    _table->setSearchHint(QStringLiteral("Search schedule or day..."));
    _table->setOnSearch([this](const QString& text) {
        // Text equal to the stored search ends here, so the text that _show copies from the state
        // into the box does not start another reload.
        if (state().scheduleSearch == text)
            return;
        state().scheduleSearch = text;
        reload();
    });
}

// Decides whether a reload can be skipped. The lists are compared by handle, not by content, so a
// store list replaced by a new one counts as changed even if its entries are equal. The day is
// compared twice because the tab holds an unset day as an empty string, which alone could not tell
// it from a set but empty one.
bool SchedulePage::Inputs::operator==(const Inputs& other) const {
    return sameScheduleValue(entries, other.entries) && sameScheduleValue(choices, other.choices) &&
           sameScheduleValue(names, other.names) && tab.search == other.tab.search &&
           tab.view == other.tab.view && tab.classId == other.tab.classId &&
           tab.sectionId == other.tab.sectionId && tab.day == other.tab.day && day == other.day;
}

// Copies the entries in the order shown. Before the first _show there are no positions, so
// _shownFrom is not touched while it may still be null.
std::vector<Json> SchedulePage::shownEntries() const {
    std::vector<Json> entries;
    entries.reserve(_shown.size());
    for (const int position : _shown)
        entries.push_back((*_shownFrom)[std::size_t(position)]);
    return entries;
}

// Brings the page in line with the store and the filter state. It is cheap to call again: with the
// same lists and the same choices it stops before touching a widget. Otherwise it refills the
// controls at once, and the entries follow either in this call or when the worker is done.
void SchedulePage::reload() {
    if (!_bodyLayout)
        return; // filled once its body is built
    AcademicsStore& academics = store().academics();
    const JsonPtr classes = academics.classes();
    const JsonPtr sections = academics.sections();
    // The three prepared values are told of the current lists before they are read below. With
    // large lists they may still be working, and then their ready callback asks for a further
    // reload.
    _keys.prepare(academics.schedules());
    _choices.update({classes, sections});
    _names.update({classes, sections, academics.subjects(), store().staff().staff()});
    const ScheduleTabState tab = _tabState();
    const std::shared_ptr<const ScheduleChoices>& choices = _choices.value();
    // Built from what is prepared now, not from the store's newest lists, so a value that becomes
    // ready later differs from this one and lets the next reload through.
    Inputs inputs{_keys.list(), choices, _names.value(), tab, state().scheduleDay};
    if (_reloadedFor == inputs)
        return;
    _reloadedFor = std::move(inputs);
    // A result still on its way belongs to the earlier choices. It is dropped before anything new
    // is shown, or it could later overwrite the newer entries.
    _unwatchShown();

    const Json selectedClassId = choices->selectedClassId(tab.classId);
    const std::vector<const Json*> classSections = choices->classSections(selectedClassId);
    // An empty array stands in for a missing list, so the code further on can use the handle
    // without testing it.
    JsonPtr from = _keys.list() ? _keys.list() : std::make_shared<const Json>(Json::array());
    // Until a whole school's classes are first read no class can be chosen: nothing is shown rather
    // than every class's entries for a moment.
    const bool classesComing = _choices.isPreparing() && !_choices.hasValue();
    // Positions rather than copies of the entries: they are indexes into the list held by from,
    // and mean nothing with another list.
    std::vector<int> positions =
        classesComing
            ? std::vector<int>()
            : ScheduleEntries::shown(_keys.values(), ScheduleEntries::filterOf(tab, selectedClassId));
    // The class and section are copied, not pointed to, because the worker may still need them
    // after this call has returned.
    std::optional<Json> selectedClass;
    if (const Json* c = choices->findClass(selectedClassId))
        selectedClass = *c;
    std::optional<Json> selectedSection;
    if (const Json* c = ScheduleEntries::findSection(classSections, tab.sectionId))
        selectedSection = *c;

    _rebuildPills(choices, selectedClassId);
    _fillFilters(choices, selectedClassId, classSections);

    const bool timetable = tab.view == QLatin1String("timetable");
    _timetableToggle->setChecked(timetable);
    _listToggle->setChecked(!timetable);
    // The number that counts is that of the entries left by the filters, so a large school's
    // single class may well be shown without a worker.
    if (positions.size() < kPreparedOffThreadFrom) {
        _show(_makeShown(std::move(from), std::move(positions), selectedClass, selectedSection, timetable,
                         tab.day, _shownNames()),
              tab);
        return;
    }
    // Many entries: their figures and cards are made on a worker, then shown in one step. The cards
    // stand from the first reload on.
    if (_kpiCards.isEmpty()) {
        // Figures for no entries hold the place until the worker is done. On later reloads the
        // cards exist already and keep their last figures in the meantime.
        _kpis = ScheduleEntries::kpis({}, selectedClass ? &*selectedClass : nullptr,
                                      selectedSection ? &*selectedSection : nullptr);
        _setKpis();
    }
    // The watcher is a child of the page, so it goes when the page goes, and its finished handler
    // cannot run on a deleted page.
    _showing = new QFutureWatcher<std::shared_ptr<Shown>>(this);
    auto* watcher = _showing;
    // Connected before setFuture, so that even a future that is already finished is reported.
    connect(watcher, &QFutureWatcher<std::shared_ptr<Shown>>::finished, this, [this, watcher, tab] {
        // Only the newest watcher may show its result; one replaced by a later reload is ignored.
        if (watcher != _showing)
            return;
        std::shared_ptr<Shown> made = watcher->result();
        _unwatchShown();
        _show(std::move(*made), tab);
    });
    // The worker gets its own handles and copies and does not capture the page, so a reload in the
    // meantime cannot change what it reads. The lambda is mutable because it moves its captured
    // list handle and positions into _makeShown.
    watcher->setFuture(
        runPrepared([from = std::move(from), positions = std::move(positions), selectedClass, selectedSection,
                     timetable, day = tab.day, names = _names.value()]() mutable {
            return std::make_shared<Shown>(_makeShown(std::move(from), std::move(positions), selectedClass,
                                                      selectedSection, timetable, day, *names));
        }));
}

// Lets go of a pending result. The work itself is not stopped; its outcome just has no receiver
// any more.
void SchedulePage::_unwatchShown() {
    if (!_showing)
        return;
    disconnect(_showing, nullptr, this, nullptr);
    // deleteLater and not delete, since this is also called from within the watcher's own finished
    // signal.
    _showing->deleteLater();
    _showing = nullptr;
}

// Makes everything _show needs without touching a widget or a member, which is what allows it to
// run on a worker as well as in reload. Each position must be a valid index into from.
SchedulePage::Shown SchedulePage::_makeShown(JsonPtr from, std::vector<int> positions,
                                             const std::optional<Json>& selectedClass,
                                             const std::optional<Json>& selectedSection, bool timetable,
                                             const QString& day, const RecordNames& names) {
    Shown shown;
    std::vector<const Json*> pointers;
    pointers.reserve(positions.size());
    // The pointers lead into the list, which from keeps alive. Moving the handle into the result
    // further down does not move the list itself.
    for (const int position : positions)
        pointers.push_back(&(*from)[std::size_t(position)]);
    shown.kpis = ScheduleEntries::kpis(pointers, selectedClass ? &*selectedClass : nullptr,
                                       selectedSection ? &*selectedSection : nullptr);
    // The cards are made for the timetable view alone. Whether this field is set is also how _show
    // learns which of the two views to bring up.
    if (timetable)
        shown.timetable = TimetableGrid::content(from, positions, day, names);
    shown.from = std::move(from);
    shown.positions = std::move(positions);
    return shown;
}

// The last step of both paths, run with the widgets. The tab passed in is the one the entries were
// picked by.
void SchedulePage::_show(Shown shown, const ScheduleTabState& tab) {
    // The list and its positions change together, since shownEntries and the table use one to
    // index the other.
    _shownFrom = std::move(shown.from);
    _shown = std::move(shown.positions);
    _kpis = std::move(shown.kpis);
    _setKpis();
    const bool timetable = shown.timetable.has_value();
    _grid->setVisible(timetable);
    _table->setVisible(!timetable);
    if (timetable) {
        _grid->setNames(_shownNames());
        _grid->setContent(std::move(*shown.timetable));
    } else {
        _table->setRows(_shownFrom, _shown);
        _table->setCountLabel(QString::number(_shown.size()) + QStringLiteral(" Total"));
        // Written only when it differs: setting the text of a line edit moves its cursor to the
        // end, which would disturb someone typing.
        if (_table->searchBox() && _table->searchBox()->text() != tab.search)
            _table->searchBox()->setText(tab.search);
    }
    // New figures and captions can change the least width of the cards, so the choice between one
    // row and two is made again here and not just on a resize.
    _applyWidthRules();
}

// The order of these pairs must match the order of the add calls below, because later reloads set
// the figures by index: routine, periods, faculty, rooms.
void SchedulePage::_setKpis() {
    const std::vector<std::pair<QString, QString>> values{{_kpis.routineValue, _kpis.routineCaption},
                                                          {_kpis.periodsValue, _kpis.periodsCaption},
                                                          {_kpis.facultyValue, _kpis.facultyCaption},
                                                          {_kpis.roomsValue, _kpis.roomsCaption}};
    // The cards are made once; a reload sets their figures.
    if (_kpiCards.size() == qsizetype(values.size())) {
        for (qsizetype i = 0; i < _kpiCards.size(); ++i)
            if (auto* card = qobject_cast<KpiCard*>(_kpiCards.at(i).data()))
                card->setValue(values[std::size_t(i)].first, values[std::size_t(i)].second);
        return;
    }
    const auto add = [this](QRgb background, QRgb color, const char* icon, const QString& captionText,
                            const char* label, const QString& value, const char* name) {
        auto* card = new KpiCard(QString::fromLatin1(icon), QColor(background), QColor(color),
                                 QString::fromLatin1(label), _kpiHost);
        card->setValue(value, captionText);
        card->setObjectName(QString::fromLatin1(name));
        _kpiCards.push_back(card);
    };
    add(AppColors::indigo50, AppColors::primary, "class", _kpis.routineCaption, "Active Routine",
        _kpis.routineValue, "scheduleKpiRoutine");
    add(AppColors::sky100, AppColors::sky600, "view_week", _kpis.periodsCaption, "Weekly Periods",
        _kpis.periodsValue, "scheduleKpiPeriods");
    add(AppColors::amber100, AppColors::amber600, "groups", _kpis.facultyCaption, "Faculty Assigned",
        _kpis.facultyValue, "scheduleKpiFaculty");
    add(AppColors::green100, AppColors::success, "meeting_room", _kpis.roomsCaption, "Classrooms / Labs",
        _kpis.roomsValue, "scheduleKpiRooms");
    _placeKpis();
}

// Puts the cards into the grid for the current _kpiOneRow. In two rows card 2 goes to row 1,
// column 0 and card 3 to row 1, column 1; in one row the index is the column.
void SchedulePage::_placeKpis() {
    for (int i = 0; i < _kpiCards.size(); ++i) {
        QWidget* card = _kpiCards.at(i);
        if (!card)
            continue;
        // Taken out of its old cell first, so that the grid does not hold the same card twice.
        _kpiGrid->removeWidget(card);
        if (_kpiOneRow)
            _kpiGrid->addWidget(card, 0, i);
        else
            _kpiGrid->addWidget(card, i / 2, i % 2);
        card->show();
    }
}

void SchedulePage::_rebuildPills(const std::shared_ptr<const ScheduleChoices>& choices,
                                 const Json& selectedClassId) {
    // The pills are remade only when the classes or sections were prepared anew. Choosing another
    // class goes straight to select, which spares a large school the cost of remaking its row.
    if (!sameScheduleValue(_pillsFrom, std::weak_ptr(choices))) {
        _pillsFrom = choices;
        _pillRow->setRecords(choices->classes(), &ScheduleEntries::classLabel);
        // The 8 px leave some room around the pills: a row that asks for 30 px gets a 38 px scroll
        // area.
        _pillScroll->setFixedHeight(_pillRow->sizeHint().height() + 8);
        _pillBar->setVisible(_pillRow->count() > 0);
    }
    _pillRow->select(selectedClassId);
}

void SchedulePage::_fillFilters(const std::shared_ptr<const ScheduleChoices>& choices,
                                const Json& selectedClassId, const std::vector<const Json*>& sections) {
    {
        // The boxes are filled from the state here, so their signals are held back; a change made
        // by the page must not pass for a choice made by the user. The blocker ends with its
        // braces.
        QSignalBlocker block(_classFilter);
        if (!sameScheduleValue(_classFilterFrom, std::weak_ptr(choices))) {
            _classFilterFrom = choices;
            // The store's list shared, each label made when shown.
            _classFilter->setRecords(choices->classes(), &ScheduleEntries::classLabel, {});
        }
        // An empty list gets one entry with a null value, which the class handler ignores. If
        // there are classes but the selected one is not among them, the box shows no choice
        // instead of a wrong one.
        if (_classFilter->count() == 0)
            _classFilter->addEntry(QStringLiteral("No Classes Found"), Json());
        else if (!_classFilter->selectValue(selectedClassId))
            _classFilter->setCurrentIndex(-1);
    }
    {
        QSignalBlocker block(_sectionFilter);
        // Labels and ids are parallel, with "All Sections" and its null id in front, so the
        // section at position 0 becomes entry 1.
        QStringList labels{QStringLiteral("All Sections")};
        std::vector<Json> ids{Json()};
        labels.reserve(qsizetype(sections.size()) + 1);
        ids.reserve(sections.size() + 1);
        for (const Json* section : sections) {
            labels << ScheduleEntries::sectionLabel(*section, QStringLiteral("Section"));
            ids.push_back(ScheduleFields::idOf(*section));
        }
        // Refilled on each pass, unlike the classes, because the sections depend on the class
        // selected.
        _sectionFilter->clearEntries();
        _sectionFilter->addEntries(labels, std::move(ids));
        // A stored section that this class does not have leaves the box blank. The state is not
        // reset here, so the box does not claim "All Sections" while a section id is still set.
        const Json& chosen = state().scheduleSectionId;
        if (chosen.is_null())
            _sectionFilter->setCurrentIndex(0);
        else if (!_sectionFilter->selectValue(chosen))
            _sectionFilter->setCurrentIndex(-1);
    }
    {
        QSignalBlocker block(_dayFilter);
        const auto& day = state().scheduleDay;
        // With no day set the test stops before the optional is read and the box goes to "All
        // Days" at index 0. A day that is not in the list gives -1, a blank box.
        if (!day || !_dayFilter->selectValue(Json(toStd(*day))))
            _dayFilter->setCurrentIndex(day ? -1 : 0);
    }
}

// Shared by the pills and the class filter. The section is cleared because it was picked among the
// sections of the former class and could leave the new one with no entries.
void SchedulePage::_chooseClass(const Json& id) {
    state().scheduleClassId = id;
    state().scheduleSectionId = Json();
    reload();
}

void SchedulePage::_setView(const QString& view) {
    state().scheduleView = view;
    reload();
}

void SchedulePage::setFillHeight(bool fill) {
    // Stored before the test, so a call that comes too early for the body is made good by the
    // constructor's later step.
    _fill = fill;
    if (!_bodyLayout)
        return;
    _grid->setFillHeight(fill);
    _table->setFillHeight(fill);
    // Whichever view is visible takes the spare height when filling. With a factor of 0 both keep
    // to their natural height and the stretch at the end takes the rest.
    _bodyLayout->setStretchFactor(_grid, fill ? 1 : 0);
    _bodyLayout->setStretchFactor(_table, fill ? 1 : 0);
}

void SchedulePage::_applyWidthRules() {
    // One row on a wide window where the cards fit side by side: squeezed to their least width
    // they stand in two rows.
    int rowNeeds = _kpiGrid->spacing() * std::max(0, int(_kpiCards.size()) - 1);
    for (const auto& card : _kpiCards)
        if (card)
            rowNeeds += card->minimumSizeHint().width();
    const bool kpiOneRow = window()->width() >= kWideKpis && _kpiHost->width() > rowNeeds;
    // The cards are placed again only when the answer changes, which keeps the many events of a
    // window being dragged cheap.
    if (kpiOneRow != _kpiOneRow) {
        _kpiOneRow = kpiOneRow;
        _placeKpis();
    }
    // Falls back to the page's width while the bar has none of its own.
    const int barWidth = _filterBar->width() > 0 ? _filterBar->width() : width();
    const bool filterOneRow = barWidth >= kWideFilters;
    if (filterOneRow != _filterOneRow) {
        _filterOneRow = filterOneRow;
        _filterLayout->setDirection(filterOneRow ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    }
}

// The page can be resized before its body exists, and the width rules read body widgets.
void SchedulePage::resizeEvent(QResizeEvent* event) {
    ModulePage::resizeEvent(event);
    if (_bodyLayout)
        _applyWidthRules();
}

// The tab's class, section and day go along separately from the options, so the dialog receives
// both what is filtered now and what the caller asked for. Editing comes through here too, with
// editItem set.
void SchedulePage::showAddDialog(SchedulePeriodDialogOptions options) {
    SchedulePeriodDialog::TabChoice tab;
    tab.classId = state().scheduleClassId;
    tab.sectionId = state().scheduleSectionId;
    tab.day = windowDay(state().scheduleDay);
    SchedulePeriodDialog::show(this, store(), tab, std::move(options));
}

void SchedulePage::editEntry(const Json& entry) {
    // The record comes from a card or row drawn earlier and may have left the list since, for
    // instance through an import. Then a message is shown instead of a form for an entry that is
    // gone.
    if (!ScheduleEntries::positionOf(*store().academics().schedules(), entry)) {
        AppToast::show(this, QString::fromUtf8(SchedulePeriodDialogValues::missingEntryText),
                       AppToast::Kind::Error);
        return;
    }
    SchedulePeriodDialogOptions options;
    options.editItem = entry;
    showAddDialog(std::move(options));
}

void SchedulePage::deleteEntry(const Json& entry, const QString& label) {
    if (!ScheduleEntries::positionOf(*store().academics().schedules(), entry)) {
        AppToast::show(this, QString::fromUtf8(SchedulePeriodDialogValues::missingEntryText),
                       AppToast::Kind::Error);
        return;
    }
    // The operations hold the store and not the page, as they are called later, while the
    // confirmation is dealt with. ops.list fetches the list afresh on each call, because a
    // position found in an older list may point to another entry by then.
    SchoolDataProvider* data = &store();
    RecordOps ops;
    ops.list = [data] { return data->academics().schedules(); };
    ops.remove = [data](int position) { return data->academics().deleteSchedule(position); };
    DeleteConfirmation::askForRecord(&screen(), ops, entry, label);
}

// Gets the store but none of the page's filters or its shown entries.
void SchedulePage::exportCsv() {
    AcademicsCsvExportDialog::exportSchedules(this, store());
}

void SchedulePage::importCsv() {
    AcademicsCsvImportDialog::show(this, store(), AcademicsCsvImportDialog::Kind::Schedules);
}

// Passes the class and section as stored in the state, not the class that reload settled on, so
// the id may be null here although the page shows a class. Day and search are not passed on.
void SchedulePage::printRoutine() {
    WeeklyRoutineDialog::show(this, store(), state().scheduleClassId, state().scheduleSectionId);
}
