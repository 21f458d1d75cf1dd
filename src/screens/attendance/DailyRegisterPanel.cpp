/*
 * Shows one class section's attendance for one day and lets the user mark, annotate and save it.
 * The selection (_classId, _sectionId, _date) feeds fetch(), which asks _fetch whether a request
 * may start; _load() puts the answer into _register, and reload() and _showBody() redraw from
 * there. Table rows carry just an index into _register, so marks and remarks are written there and
 * the table is repainted. _save() builds its request from the same register. Options and the
 * register's policy adapt the panel to the place that hosts it.
 */
#include "screens/attendance/DailyRegisterPanel.h"

#include "core/attendance/AttendanceFields.h"
#include "core/attendance/AttendanceStatus.h"
#include "core/json/Record.h"
#include "providers/SchoolDataProvider.h"
#include "screens/attendance/AttendanceParts.h"
#include "theme/AppIcons.h"
#include "theme/AppTheme.h"
#include "widgets/AppErpTable.h"
#include "widgets/AppToast.h"
#include "widgets/JsonComboBox.h"
#include "widgets/table/FlowLayout.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

namespace Parts = AttendanceParts;
using Status = AttendanceStatus;

// Zero-based position of the Remarks column in the list built by _buildRegister. _editRemark opens
// its editor there, so a column inserted before Remarks has to raise this number.
constexpr int kRemarksColumn = 4;

// Ties a status to its pill in the table and to its summary chip. The colour is held in two forms:
// color is painted directly, while chipText and chipBorder are theme names that chipCss puts
// behind an @ sign.
struct StatusLook {
    // A reference, not a copy, so the string it is bound to has to live as long as the static list
    // in looks().
    const QString& status;
    QRgb color;
    const char* chipText;
    const char* chipBorder;
    // Ending of the chip's object name: "late" gives the panel's prefix followed by Chip_late.
    const char* chipKey;
    const char* chipLabel;
};

// The order here is the order of the pills in a table row and of the chips after the total.
// _showCounts pairs its numbers with this list by position, so late, at index 2, fills _chips[3];
// a change of order has to be made in both places.
const std::array<StatusLook, 4>& looks() {
    static const std::array<StatusLook, 4> list{{
        {Status::present, AppColors::green600, "green600", "green300", "present", "Present:"},
        {Status::absent, AppColors::red600, "red600", "red200", "absent", "Absent:"},
        {Status::late, AppColors::amber600, "amber600", "amber200", "late", "Late:"},
        {Status::halfDay, AppColors::slate500, "slate500", "slate300", "half_day", "Half-Day:"},
    }};
    return list;
}

// The colour names go in first and AppTheme::css works on the result: green600 and green300 become
// @green600 and @green300 in the text, ready for css() to replace.
QString chipCss(const char* text, const char* border) {
    return AppTheme::css(QStringLiteral("QLabel { color: @%1; background: @white; border: 1px solid @%2; "
                                        "border-radius: 14px; padding: 4px 12px; }")
                             .arg(QLatin1String(text), QLatin1String(border)));
}

} // namespace

// Built once on first use and then shared, so the reference stays valid for the rest of the run.
// fetchButtonBusy makes _showBody disable the Fetch button during a load.
const DailyRegisterPanel::Options& DailyRegisterPanel::Options::attendanceScreen() {
    static const Options options = [] {
        Options o;
        o.prefix = QStringLiteral("attendanceDaily");
        o.fetchButtonBusy = true;
        return o;
    }();
    return options;
}

// Here the panel works without a guiding host: selectsItself lets it pick a class and section and
// load them, listsFromView lets reload() prefer the lists inside the loaded view, and
// clearOnGroupChange empties the register as soon as another group is chosen. namesFallBack widens
// the name lookup in reload(), and savingText changes the Save caption while a save runs.
const DailyRegisterPanel::Options& DailyRegisterPanel::Options::studentsTab() {
    static const Options options = [] {
        Options o;
        o.prefix = QStringLiteral("studentsDaily");
        o.listsFromView = true;
        o.namesFallBack = true;
        o.clearOnGroupChange = true;
        o.selectsItself = true;
        o.savingText = true;
        return o;
    }();
    return options;
}

// The filter and the register have to be built before reload() runs, because it fills their boxes,
// labels and table without testing for null. _date is set in the initialiser list since
// _buildFilter already prints it on the date button. Even a panel that selects itself starts no
// load from here, as it is not visible yet.
DailyRegisterPanel::DailyRegisterPanel(SchoolDataProvider& store, const AttendanceRegister::Policy& policy,
                                       const Options& options, QWidget* parent)
    : QWidget(parent)
    , _store(store)
    , _options(options)
    , _register(policy)
    , _date(QDate::currentDate()) {
    setObjectName(options.prefix);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    _buildFilter(column);
    // A layout of its own for the state card, so that the card keeps its place between filter and
    // register each time _showBody replaces it.
    _bodyLayout = new QVBoxLayout();
    _bodyLayout->setContentsMargins(0, 0, 0, 0);
    column->addLayout(_bodyLayout);
    _buildRegister(column);
    column->addStretch(1);
    reload();
}

DailyRegisterPanel::~DailyRegisterPanel() = default;

void DailyRegisterPanel::_buildFilter(QVBoxLayout* column) {
    const QString& p = _options.prefix;
    QFrame* card = Parts::card(p + QStringLiteral("Filter"));
    auto* inner = new QVBoxLayout(card);
    inner->setContentsMargins(16, 14, 16, 16);
    inner->setSpacing(12);
    inner->addWidget(
        Parts::cardTitle(QStringLiteral("filter_alt"), QStringLiteral("Select Class, Section & Date")));

    _classBox = new JsonComboBox();
    _classBox->setObjectName(p + QStringLiteral("Class"));
    // activated is sent for a user's pick and not when code changes the box, so reload() can
    // refill both boxes without setting off another fetch.
    connect(_classBox, &QComboBox::activated, this,
            [this](int index) { _chooseClass(_classBox->valueAt(index)); });
    _sectionBox = new JsonComboBox();
    _sectionBox->setObjectName(p + QStringLiteral("Section"));
    connect(_sectionBox, &QComboBox::activated, this,
            [this](int index) { _chooseSection(_sectionBox->valueAt(index)); });
    // The date is handed over as a callback, so the button can read the current _date instead of
    // the day the panel was built. A pick is stored before fetching, since fetch() builds its key
    // from _date.
    _dateButton = Parts::dateButton(
        p + QStringLiteral("Date"), [this] { return _date; }, _register.policy().pickerDaysAhead,
        [this](QDate day) {
            setDate(day);
            fetch();
        });
    _fetchButton = Parts::button(p + QStringLiteral("Fetch"), QStringLiteral("Fetch Students"),
                                 QStringLiteral("search"), Parts::Look::Filled);
    connect(_fetchButton, &QPushButton::clicked, this, &DailyRegisterPanel::fetch);

    auto* row = new QBoxLayout(QBoxLayout::LeftToRight);
    row->setSpacing(12);
    row->addWidget(Parts::labelled(QStringLiteral("Class "), true, _classBox), 1, Qt::AlignBottom);
    row->addWidget(Parts::labelled(QStringLiteral("Section "), true, _sectionBox), 1, Qt::AlignBottom);
    row->addWidget(Parts::labelled(QStringLiteral("Date "), true, _dateButton), 1, Qt::AlignBottom);
    row->addWidget(_fetchButton, 1, Qt::AlignBottom);
    inner->addLayout(row);
    Parts::switchAt(card, row, 750);
    Parts::showDate(_dateButton, _date, _register.policy().fieldDateFormat);
    column->addWidget(card);
}

// Builds the register's widgets once; later calls change texts, rows and visibility. The cell
// callbacks read _register when they run, so a new mark appears after a refresh of the table
// without new rows.
void DailyRegisterPanel::_buildRegister(QVBoxLayout* column) {
    const QString& p = _options.prefix;
    _registerBox = new QWidget();
    auto* box = new QVBoxLayout(_registerBox);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(16);

    QFrame* summary = Parts::card(p + QStringLiteral("Summary"));
    auto* flow = new FlowLayout(summary, 10, 10);
    flow->setContentsMargins(16, 12, 16, 12);
    _badge = Parts::label(QString(), 13, QFont::Bold, QStringLiteral("green700"));
    _badge->setObjectName(p + QStringLiteral("Badge"));
    flow->addWidget(_badge);
    _dateLabel = Parts::label(QString(), 13, QFont::Bold, QStringLiteral("slate800"));
    flow->addWidget(_dateLabel);
    // Chip 0 is the total and has no entry in looks(), which is why the loop below and _showCounts
    // write to i + 1.
    _chips[0] = new QLabel();
    _chips[0]->setObjectName(p + QStringLiteral("Chip_total"));
    _chips[0]->setStyleSheet(chipCss("slate600", "slate300"));
    for (std::size_t i = 0; i < looks().size(); ++i) {
        _chips[i + 1] = new QLabel();
        _chips[i + 1]->setObjectName(p + QStringLiteral("Chip_") + QLatin1String(looks()[i].chipKey));
        _chips[i + 1]->setStyleSheet(chipCss(looks()[i].chipText, looks()[i].chipBorder));
    }
    for (QLabel* chip : _chips) {
        chip->setTextFormat(Qt::PlainText);
        chip->setFont(AppTheme::font(13, QFont::DemiBold));
        flow->addWidget(chip);
    }
    box->addWidget(summary);

    // Gives the student's position in _register, which _showRows put into the record. It differs
    // from the row on screen once a search is active: if register rows 2 and 5 remain, index 5
    // sits on screen row 1.
    const auto index = [](const Json& record) { return record.value("i", 0); };
    std::vector<AppTableColumn> columns;
    columns.push_back(
        AppTableColumn(QStringLiteral("#"), 40).withCell([](const Json&, const AppTableRowInfo& at) {
            // Numbers what is on screen, so a filtered list still counts from 1; register row 5 in
            // second place is shown as 2.
            return AppTableCell(QString::number(at.row + 1));
        }));
    columns.push_back(AppTableColumn(QStringLiteral("Roll No"), 90)
                          .withCell([this, index](const Json& r, const AppTableRowInfo&) {
                              return AppTableCell(AppCellItem::pill(_register.row(index(r)).roll,
                                                                    QColor(AppColors::slate100),
                                                                    QColor(AppColors::slate700), 6)
                                                      .monospace());
                          }));
    columns.push_back(AppTableColumn(QStringLiteral("Student Details"), 220)
                          .withCell([this, index](const Json& r, const AppTableRowInfo&) {
                              const AttendanceRegister::Row& row = _register.row(index(r));
                              return AppTableCell::twoLine(
                                  AppCellItem::label(row.name).bold(),
                                  AppCellItem::label(QStringLiteral("Adm No: ") + row.admission)
                                      .withColor(QColor(AppColors::slate500))
                                      .withSize(12));
                          }));
    columns.push_back(AppTableColumn(QStringLiteral("Attendance Status"), 250)
                          .align(Qt::AlignCenter)
                          .withCell([this, index](const Json& r, const AppTableRowInfo&) {
                              const int i = index(r);
                              const QString current = _register.status(i);
                              std::vector<AppCellItem> pills;
                              for (const StatusLook& look : looks()) {
                                  // A copy for the click handler, which runs long after this loop
                                  // has ended.
                                  const QString status = look.status;
                                  pills.push_back(AppCellItem::chip(
                                                      Status::pillLabel(status), QColor(look.color),
                                                      Status::selects(current, status),
                                                      [this, i, status] {
                                                          // The register changes first, because the counts and
                                                          // the repainted pills are both read from it. The set
                                                          // of rows stays the same, so a refresh is enough and
                                                          // an open remark editor is not closed, as _showRows
                                                          // would do.
                                                          _register.setStatus(i, status);
                                                          _showCounts();
                                                          _table->refresh();
                                                      },
                                                      QStringLiteral("status_") + status)
                                                      .withTooltip(status));
                              }
                              return AppTableCell::row(std::move(pills), 4);
                          }));
    columns.push_back(AppTableColumn(QStringLiteral("Remarks"), 200)
                          .withCell([this, index](const Json& r, const AppTableRowInfo& at) {
                              const int i = index(r);
                              const QString remark = _register.remark(i);
                              AppTableCell cell =
                                  remark.isEmpty()
                                      ? AppTableCell(AppCellItem::label(QStringLiteral("Optional note"))
                                                         .withColor(QColor(AppColors::slate400)))
                                      : AppTableCell(remark);
                              // A row without an id offers no remark editing. _showSaveState
                              // counts the same rows for the note beside the Save button.
                              if (_register.row(i).hasId) {
                                  const int shownRow = at.row;
                                  cell = cell.withAction(QStringLiteral("remark"),
                                                         [this, shownRow, i] { _editRemark(shownRow, i); });
                              }
                              return cell;
                          }));
    _table = new AppErpTable(QStringLiteral("Students List"), std::move(columns));
    _table->setObjectName(p + QStringLiteral("Table"));
    _table->setSearchHint(QStringLiteral("Filter student / roll..."));
    _table->setEmptyText(QStringLiteral("No students match the search."));
    // The panel keeps the search text itself, because _showRows filters by it and _markAll passes
    // it on to the register.
    _table->bindSearch(&_search, [this] { _showRows(); });

    auto* actions = new QWidget();
    auto* actionRow = new QHBoxLayout(actions);
    actionRow->setContentsMargins(0, 0, 0, 0);
    actionRow->setSpacing(8);
    QPushButton* allPresent = Parts::button(p + QStringLiteral("AllPresent"), QStringLiteral("All Present"),
                                            QStringLiteral("done_all"), Parts::Look::OutlinedGreen);
    connect(allPresent, &QPushButton::clicked, this, [this] { _markAll(Status::present); });
    QPushButton* allAbsent = Parts::button(p + QStringLiteral("AllAbsent"), QStringLiteral("All Absent"),
                                           QStringLiteral("close"), Parts::Look::OutlinedRed);
    connect(allAbsent, &QPushButton::clicked, this, [this] { _markAll(Status::absent); });
    actionRow->addWidget(allPresent);
    actionRow->addWidget(allAbsent);
    _table->setHeaderTrailing(actions);
    box->addWidget(_table);

    QFrame* footer = Parts::card(p + QStringLiteral("Footer"));
    auto* footerRow = new QBoxLayout(QBoxLayout::LeftToRight, footer);
    footerRow->setContentsMargins(16, 12, 16, 12);
    footerRow->setSpacing(12);
    auto* notes = new QVBoxLayout();
    notes->setSpacing(4);
    QLabel* note =
        Parts::label(QStringLiteral("Please review summary counts above before clicking Save Attendance."),
                     12, QFont::Normal, QStringLiteral("slate500"));
    note->setWordWrap(true);
    notes->addWidget(note);
    // Filled by _showSaveState and hidden whenever there is nothing to say.
    _saveNote = Parts::label(QString(), 12, QFont::DemiBold, QStringLiteral("amber700"));
    _saveNote->setObjectName(p + QStringLiteral("SaveNote"));
    _saveNote->setWordWrap(true);
    notes->addWidget(_saveNote);
    footerRow->addLayout(notes, 1);
    _saveButton = Parts::button(p + QStringLiteral("Save"), QStringLiteral("Save Attendance"),
                                QStringLiteral("upload"), Parts::Look::Filled);
    // Binds the end of the coroutine to this panel. The callback is empty because _save() shows
    // its own result.
    connect(_saveButton, &QPushButton::clicked, this, [this] { QCoro::connect(_save(), this, [] {}); });
    footerRow->addWidget(_saveButton);
    Parts::switchAt(footer, footerRow, 620);
    box->addWidget(footer);

    column->addWidget(_registerBox);
}

// Fills in just what is still null, so a class or section the user has already picked survives
// defaults that arrive late. It does not call fetch(); the host has to do that, unless
// selectsItself lets reload() start the load.
void DailyRegisterPanel::selectDefault(const Json& classId, const Json& sectionId) {
    if (_classId.is_null())
        _classId = classId;
    if (_sectionId.is_null())
        _sectionId = sectionId;
    reload();
}

// Changes the day and the button's text and loads nothing. Callers follow up with fetch(), as the
// date picker does.
void DailyRegisterPanel::setDate(const QDate& date) {
    _date = date;
    Parts::showDate(_dateButton, _date, _register.policy().fieldDateFormat);
}

// The text that identifies a selection towards _fetch. The separator keeps ids from running
// together: class 1 with section 12 gives 1|12 and class 11 with section 2 gives 11|2, where plain
// joining would turn both into 112.
QString DailyRegisterPanel::_selectionKey() const {
    return Record::id(_classId) + u'|' + Record::id(_sectionId) + u'|' + _date.toString(Qt::ISODate);
}

// Applied to the ids that go out with the load request. _selectionKey and the combo boxes go on
// using the ids in the form in which they were chosen.
Json DailyRegisterPanel::_requestId(const Json& id) const {
    return _register.policy().wholeNumberGroupIds ? AttendanceRegister::wholeNumberId(id) : id;
}

// Picks the first class if none is chosen, then that class's first section if none is chosen.
// Classes in the loaded view come before those of the store, but a missing or empty list there is
// passed over. If the list in use is empty or its first entry is not an object, the class stays
// null and the section is left alone.
void DailyRegisterPanel::_selectItself() {
    const JsonPtr classes = _store.academics().classes();
    const JsonPtr sections = _store.academics().sections();
    if (_classId.is_null()) {
        const Json* list = classes.get();
        if (const JsonPtr& view = _register.view()) {
            const Json& own = AttendanceFields::member(*view, "classes");
            if (own.is_array() && !own.empty())
                list = &own;
        }
        if (list->is_array() && !list->empty() && list->front().is_object())
            _classId = AttendanceFields::member(list->front(), "id");
    }
    // Stands outside the class branch, so a class that was set earlier without a section gets one
    // too.
    if (!_classId.is_null() && _sectionId.is_null())
        _sectionId = Parts::firstSectionOf(*sections, _classId);
}

// Loads the current selection. Without a class nothing is requested and just the body is redrawn.
// Otherwise request() decides whether a load starts now, and _showBody runs in either case so that
// a running load becomes visible.
void DailyRegisterPanel::fetch() {
    if (_options.selectsItself)
        _selectItself();
    if (_classId.is_null()) {
        _showBody();
        return;
    }
    if (_fetch.request(_selectionKey()))
        _start();
    _showBody();
}

// Reads the selection at the moment of the call. A follow-up started by _load therefore asks for
// what is chosen by then, not for what was chosen when the earlier request went out.
void DailyRegisterPanel::_start() {
    QCoro::connect(_load(_selectionKey(), _classId, _sectionId, _date.toString(QStringLiteral("yyyy-MM-dd"))),
                   this, [] {});
}

// Takes its arguments by value because the coroutine goes on after its caller has returned;
// references could point to a selection that has changed or is gone. The key travels along so that
// finish() learns which selection this answer belongs to.
QCoro::Task<void> DailyRegisterPanel::_load(QString key, Json classId, Json sectionId, QString date) {
    // The panel can be deleted while the request is under way, so no member may be touched after
    // the wait until this pointer has been tested.
    QPointer<DailyRegisterPanel> self(this);
    const JsonPtr view = co_await _store.students().fetchStudentAttendance(
        _requestId(classId), date, _requestId(sectionId), _register.policy().forceRefresh);
    if (!self)
        co_return;
    const SelectionFetch::End end = _fetch.finish(key, static_cast<bool>(view));
    // finish() tells whether this answer is to be used and whether another load is due. When it is
    // to be used, a null view is passed on to the register as well.
    if (end.apply) {
        _register.load(view, _classId, _sectionId, _store.students().students());
        if (view && _register.policy().takeSelectionFromView) {
            const Json& shownView = *_register.view();
            const Json& viewClass = AttendanceFields::member(shownView, "selected_class_id");
            const Json& viewSection = AttendanceFields::member(shownView, "selected_section_id");
            if (!viewClass.is_null())
                _classId = viewClass;
            if (!viewSection.is_null())
                _sectionId = viewSection;
            // The view may have moved the selection: if class 3 was chosen and the view names
            // class 4, the key now starts with 4 instead of 3. _fetch has to be told, or it would
            // go on with a key that _selectionKey() no longer produces.
            _fetch.choose(_selectionKey());
        }
        Q_EMIT dayChanged();
    }
    if (end.next)
        _start();
    // Runs for unused answers too, and after a follow-up has been started, so that the body
    // reflects whether a load is still running.
    reload();
}

// The old section belongs to the previous class, so it is replaced before a key is built from it.
// Clearing comes before fetch(), whose _showBody would otherwise draw the previous group's
// students under the new selection. reload() has to follow because fetch() does not refill the
// section box.
void DailyRegisterPanel::_chooseClass(const Json& id) {
    _classId = id;
    _sectionId = Parts::firstSectionOf(*_store.academics().sections(), id);
    if (_options.clearOnGroupChange)
        _register.load(nullptr, _classId, _sectionId);
    fetch();
    reload();
}

// Keeps the order of _chooseClass: selection, optional clearing, fetch, redraw.
void DailyRegisterPanel::_chooseSection(const Json& id) {
    _sectionId = id;
    if (_options.clearOnGroupChange)
        _register.load(nullptr, _classId, _sectionId);
    fetch();
    reload();
}

void DailyRegisterPanel::reload() {
    const JsonPtr classes = _store.academics().classes();
    const JsonPtr sections = _store.academics().sections();
    const Json* classList = classes.get();
    // The store's sections have to be narrowed down to the chosen class, while a list found in the
    // view is taken as it is.
    Json sectionList;
    bool sectionsFromView = false;
    if (const JsonPtr& view = _register.view(); view && _options.listsFromView) {
        const Json& own = AttendanceFields::member(*view, "classes");
        // An empty array counts as a list here and replaces the store's classes, whereas
        // _selectItself passes over an empty one.
        if (own.is_array())
            classList = &own;
        const Json& ownSections = AttendanceFields::member(*view, "sections");
        if (ownSections.is_array()) {
            sectionList = ownSections;
            sectionsFromView = true;
        }
    }
    if (!sectionsFromView)
        sectionList = Parts::sectionsOf(*sections, _classId);

    if (_options.selectsItself) {
        _selectItself();
        const bool chosen = !_classId.is_null() && !_sectionId.is_null();
        // An automatic load needs a complete selection, no view, no load under way and a visible
        // panel, so a hidden one costs no request. _load ends in reload(), so mayAutoLoad() is
        // what stands between a load that brought no view and its immediate repetition.
        if (chosen && !_register.hasView() && !_fetch.isRunning() && _fetch.mayAutoLoad(_selectionKey()) &&
            isVisible()) {
            if (_fetch.request(_selectionKey()))
                _start();
        }
    }

    const QString classFallback = _options.namesFallBack ? QStringLiteral("Class ") : QString();
    const QString sectionFallback = _options.namesFallBack ? QStringLiteral("Section ") : QString();
    if (_options.namesFallBack) {
        Parts::fillGroups(_classBox, *classList, {"class_name", "name"}, classFallback, _classId,
                          QStringLiteral("Select Class"));
        Parts::fillGroups(_sectionBox, sectionList, {"section_name", "name"}, sectionFallback, _sectionId,
                          QStringLiteral("Select Section"));
    } else {
        Parts::fillGroups(_classBox, *classList, {"class_name"}, QString(), _classId,
                          QStringLiteral("Select Class"));
        Parts::fillGroups(_sectionBox, sectionList, {"section_name"}, QString(), _sectionId,
                          QStringLiteral("Select Section"));
    }
    // Done on each redraw, so that a student list that has changed in the store reaches the
    // register before _showBody reads it.
    _register.refreshFallback(_classId, _sectionId, _store.students().students());
    _showBody();
}

// Shows either a state card or the register, as bodyState() decides. The save state is refreshed
// in both cases, because its blocker depends on the selection as well.
void DailyRegisterPanel::_showBody() {
    const bool loading = _fetch.isRunning();
    if (_options.fetchButtonBusy)
        _fetchButton->setEnabled(!loading);
    const bool chosen = !_classId.is_null() && !_sectionId.is_null();
    const AttendanceRegister::BodyState state = _register.bodyState(loading, chosen);
    if (_stateCard) {
        // deleteLater() takes effect once control is back in the event loop, so the old card is
        // hidden right away to keep it from showing beside its successor.
        _stateCard->hide();
        _stateCard->deleteLater();
    }
    const QString name = _options.prefix + QStringLiteral("State");
    switch (state) {
    case AttendanceRegister::BodyState::Loading:
        _stateCard = Parts::stateCard(name, QString(), QString(), _register.policy().loadingText, true);
        break;
    case AttendanceRegister::BodyState::Ready:
        _stateCard = Parts::stateCard(
            name, QStringLiteral("event_available"), QStringLiteral("Ready to Take Attendance"),
            QStringLiteral("Select Class, Section, and Date from the filter above and click Fetch Students."),
            false);
        break;
    case AttendanceRegister::BodyState::Empty:
        _stateCard =
            Parts::stateCard(name, QStringLiteral("groups"), QStringLiteral("No Active Students Found"),
                             QStringLiteral("No active student enrollments were found for the chosen class "
                                            "and section in the current session."),
                             false);
        break;
    case AttendanceRegister::BodyState::Register:
        break;
    }
    if (_stateCard)
        _bodyLayout->addWidget(_stateCard);
    // The register box is hidden, not rebuilt, so the table and its search field survive a load.
    _registerBox->setVisible(state == AttendanceRegister::BodyState::Register);
    if (state == AttendanceRegister::BodyState::Register) {
        _showRows();
        _showCounts();
    }
    _showSaveState();
}

// Turns the search into register positions and gives the table records that hold nothing else, for
// example {"i": 5}. Names and marks are looked up in _register when a cell is built, so there is
// no second copy to keep in step.
void DailyRegisterPanel::_showRows() {
    std::vector<Json> rows;
    const std::vector<int> shown = _register.shown(_search);
    rows.reserve(shown.size());
    for (int i : shown)
        rows.push_back(Json{{"i", i}});
    // An open remark editor belongs to a screen row that may soon show another student, so it is
    // closed before the rows change.
    _table->closeCellEditor();
    _table->setRows(std::move(rows));
    // Counts the whole register, not the search result: with 2 of 30 rows shown it still reads 30
    // Students.
    _table->setCountLabel(QString::number(_register.size()) + QStringLiteral(" Students"));
}

void DailyRegisterPanel::_showCounts() {
    const AttendanceRegister::Counts counts = _register.counts();
    _chips[0]->setText(QStringLiteral("Total: ") + QString::number(counts.total));
    // Has to follow the order of looks(). With 30 students, of whom 26 are present, 2 absent, 1
    // late and 1 half-day, _chips[0] shows 30, _chips[1] shows 26 and _chips[4] shows 1.
    const std::array<int, 4> values{counts.present, counts.absent, counts.late, counts.halfDay};
    for (std::size_t i = 0; i < values.size(); ++i)
        _chips[i + 1]->setText(QLatin1String(looks()[i].chipLabel) + u' ' + QString::number(values[i]));
    const bool marked = _register.alreadyMarked();
    _badge->setText(marked ? QStringLiteral("✓ Attendance Recorded (Editing)")
                           : QStringLiteral("ⓘ Not Yet Saved"));
    _badge->setStyleSheet(AppTheme::css(marked
                                            ? QStringLiteral("color: @green700; background: transparent;")
                                            : QStringLiteral("color: @amber700; background: transparent;")));
    _dateLabel->setText(QStringLiteral("Date: ") + _date.toString(_register.policy().summaryDateFormat));
}

// A blocker takes precedence over the note about rows without an id, and that note does not
// disable the button. With no blocker and 2 such rows, the text comes from leftOutNote(2) and
// saving stays possible; a blocker or a running save turns the button off.
void DailyRegisterPanel::_showSaveState() {
    const QString blocker = _register.saveBlocker(_classId, _sectionId);
    int withoutId = 0;
    for (int i = 0; i < _register.size(); ++i)
        if (!_register.row(i).hasId)
            ++withoutId;
    QString note = blocker;
    if (note.isEmpty())
        note = AttendanceRegister::leftOutNote(withoutId);
    _saveNote->setText(note);
    _saveNote->setVisible(!note.isEmpty());
    _saveButton->setEnabled(!_saving && blocker.isEmpty());
    _saveButton->setToolTip(blocker);
    _saveButton->setText(_saving && _options.savingText ? QStringLiteral("Saving...")
                                                        : QStringLiteral("Save Attendance"));
}

void DailyRegisterPanel::_markAll(const QString& status) {
    _register.markAll(status, _search);
    _showCounts();
    _table->refresh();
    if (_register.policy().markAllNotice)
        AppToast::show(this, AttendanceRegister::markAllText(status), AppToast::Kind::Info, 1500);
}

// row places the editor in the table, index says whose remark is stored: register row 5 shown
// second is edited at screen row 1 and written with setRemark(5, ...). The policy's trimSearch
// also decides whether blanks around a remark are cut, and it is read when the editor opens.
void DailyRegisterPanel::_editRemark(int row, int index) {
    const bool trim = _register.policy().trimSearch;
    _table->editCell(row, kRemarksColumn, _register.remark(index), QStringLiteral("Optional note"),
                     [this, index, trim](const QString& text) {
                         _register.setRemark(index, trim ? text.trimmed() : text);
                     });
}

// Sends the register and reports the outcome in a toast. The blocker is asked for again, since the
// button reflects the state at the last _showSaveState().
QCoro::Task<void> DailyRegisterPanel::_save() {
    const QString blocker = _register.saveBlocker(_classId, _sectionId);
    if (!blocker.isEmpty()) {
        AppToast::show(this, blocker, AppToast::Kind::Info);
        co_return;
    }
    if (_saving)
        co_return;
    QPointer<DailyRegisterPanel> self(this);
    // Set before the wait, so that a second call during the request ends at the check above.
    _saving = true;
    _showSaveState();
    // Fixed before the wait, because the user may turn to another day meanwhile and the success
    // text has to name the day that was sent.
    const QString date = _date.toString(QStringLiteral("yyyy-MM-dd"));
    const AttendanceRegister::SaveRequest request = _register.saveRequest(_classId, _sectionId, date);
    StoreResult result;
    if (_register.policy().wholeNumberGroupIds) {
        result = co_await _store.students().markStudentAttendance(request.body);
    } else {
        // This call takes the marks alone, with class, date and section as separate arguments,
        // while the other branch sends the finished body. at() throws if the key is absent, so
        // saveRequest() has to supply it.
        const Json marks = request.body.at("attendances");
        result = co_await _store.students().saveStudentAttendance(marks, _classId, date, _sectionId);
    }
    if (!self)
        co_return;
    _saving = false;
    if (result.ok()) {
        QString text = _register.successText(request.marks, date);
        if (const QString leftOut = AttendanceRegister::leftOutNote(request.leftOut); !leftOut.isEmpty())
            text += u' ' + leftOut;
        AppToast::show(this, text, AppToast::Kind::Success);
        // Either the day is requested again through fetch(), or the loaded register is flagged as
        // marked and the badge redrawn without another request.
        if (_register.policy().reloadAfterSave) {
            fetch();
        } else {
            _register.setAlreadyMarked(true);
            _showCounts();
        }
        Q_EMIT dayChanged();
    } else {
        AppToast::show(this, result.message.isEmpty() ? AttendanceRegister::failureText() : result.message,
                       AppToast::Kind::Error);
    }
    // Last step after success and failure alike. _saving is false by now, so the button comes back
    // unless a blocker remains.
    _showSaveState();
}
