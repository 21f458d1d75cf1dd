/*
 * Shows one class, section and day as a register in which attendance is marked and saved. A
 * changed selection goes through fetch() or refetch() to _start() and _load(), which puts the
 * answer into _register and ends in reload(); reload() fills the filter, drops students who have
 * left and calls _showBody() to bring the widgets in line. _fetch decides whether a load may start
 * and whether its answer is still wanted, by a key made of group and date. Table rows carry just
 * an index into _register, so _shownRevision records which state of the roster they were made for.
 * The table and footer are built late, and _table stays null until then.
 */
#include "widgets/attendance/DailyRegisterPanel.h"

#include "core/attendance/AttendanceFields.h"
#include "core/attendance/AttendanceStatus.h"
#include "core/json/Record.h"
#include "core/result/OutcomeText.h"
#include "core/storage/LocalIds.h"
#include "core/utils/Clock.h"
#include "core/utils/PreparedList.h"
#include "providers/SchoolDataProvider.h"
#include "providers/school_data/StudentsStore.h"
#include "theme/AppIcons.h"
#include "theme/AppTheme.h"
#include "widgets/attendance/AttendanceFilterCard.h"
#include "widgets/attendance/AttendanceParts.h"
#include "widgets/forms/DateField.h"
#include "widgets/page/PageParts.h"
#include "widgets/page/StatusPill.h"
#include "widgets/page/WidthSwitch.h"
#include "widgets/shell/AppToast.h"
#include "widgets/shell/OutcomeToast.h"
#include "widgets/table/AppErpTable.h"
#include "widgets/table/FlowLayout.h"
#include "widgets/table/RecordCells.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <QCoroFuture>

#include <memory>
#include <utility>

namespace {

namespace Parts = AttendanceParts;
using Status = AttendanceStatus;

// The position of "Remarks" among the columns that _buildRegister() adds, counted from 0: number,
// roll, details, status, remarks. A column put in before it means changing this, or the editor
// opens in the wrong cell.
constexpr int kRemarksColumn = 4;

// Each status's count chip; its colours are the status's tone: the strong colour and border on
// white, or the pill's colours and border when the chips are filled.
struct StatusLook {
    // A reference and not a copy, so the string it names must live as long as the static list in
    // looks().
    const QString& status;
    const char* chipKey;
    const char* chipLabel;
};

// The order here is a contract: _buildRegister() gives the status at position i the chip at i + 1,
// and _showCounts() lists its numbers in the same order. Absent is at 1, so its number goes into
// chip 2.
const std::array<StatusLook, 4>& looks() {
    static const std::array<StatusLook, 4> list{{
        {Status::present, "present", "Present:"},
        {Status::absent, "absent", "Absent:"},
        {Status::late, "late", "Late:"},
        {Status::halfDay, "half_day", "Half-Day:"},
    }};
    return list;
}

QString chipCss(const QColor& text, const QColor& background, const QColor& border) {
    return QStringLiteral("QLabel { color: %1; background: %2; border: 1px solid %3; "
                          "border-radius: 14px; padding: 4px 12px; }")
        .arg(AppTheme::cssColor(text.rgba()), AppTheme::cssColor(background.rgba()),
             AppTheme::cssColor(border.rgba()));
}

QString chipCss(Tone tone, bool filled) {
    return filled
               ? chipCss(StatusPill::foreground(tone), StatusPill::background(tone), StatusPill::border(tone))
               : chipCss(StatusPill::color(tone), QColor(AppColors::white), StatusPill::border(tone));
}

// Whether the register of `view` is read on a preparation thread: a long roster, or one made
// from a whole school's cached students.
bool dayReadsLong(const AttendanceRegister::Policy& policy, const Json& view, const JsonPtr& students) {
    // The roster is looked for where the policy puts it: inside "data" if that is to be unwrapped
    // and is an object, otherwise at the top of the view.
    const Json& data = Record::value(view, "data");
    const Json& day = policy.unwrapData && data.is_object() ? data : view;
    const Json& roster = Record::value(day, "students");
    if (roster.is_array() && roster.size() >= Parts::kReadOffThreadFrom)
        return true;
    // Without students in the day itself, the register may be made from the cached list of the
    // school. The length of that whole list counts then, even for a small class, because all of it
    // has to be searched.
    return policy.rosterFromStudents && (!roster.is_array() || roster.empty()) && students &&
           students->is_array() && students->size() >= Parts::kReadOffThreadFrom;
}

} // namespace

// The options are made once and shared by reference. What is not set here keeps the default of the
// struct, and the busy flag makes _showBody() disable the fetch button during a load.
const DailyRegisterPanel::Options& DailyRegisterPanel::Options::attendanceScreen() {
    static const Options options = [] {
        Options o;
        o.prefix = QStringLiteral("attendanceDaily");
        o.fetchButtonBusy = true;
        return o;
    }();
    return options;
}

// Here the panel chooses for itself: it picks a first class and section and loads when shown. A
// change of group empties the register before the new load, and chips and rows take the colours of
// their status.
const DailyRegisterPanel::Options& DailyRegisterPanel::Options::studentsTab() {
    static const Options options = [] {
        Options o;
        o.prefix = QStringLiteral("studentsDaily");
        o.listsFromView = true;
        o.namesFallBack = true;
        o.clearOnGroupChange = true;
        o.selectsItself = true;
        o.savingText = true;
        o.tinted = true;
        o.fieldStretch = 3;
        o.buttonStretch = 2;
        return o;
    }();
    return options;
}

DailyRegisterPanel::DailyRegisterPanel(SchoolDataProvider& store, const AttendanceRegister::Policy& policy,
                                       const Options& options, QWidget* parent)
    : QWidget(parent)
    , _store(store)
    , _options(options)
    , _register(policy)
    , _date(Clock::today()) {
    setObjectName(options.prefix);
    // The filter has to exist before the panel is stacked and before _showBody() reads its
    // selection. It takes its first date from _date, which is already today's by now.
    _buildFilter();
    // The register (summary, table, footer) is hidden until a day is loaded: it is built into its
    // box after the panel's first frame, or when a day is shown before.
    _registerBox = new QWidget(this);
    _registerBox->hide();
    _bodyLayout = Parts::stackPanel(this, _filter, _registerBox);
    // The owner reloads the panel once it has chosen what it shows: the drop-downs are filled then.
    _showBody();
    PageParts::afterNextFrame(this, [this] {
        // _table stands for the whole register. If _showBody() had to build it earlier, this does
        // nothing, so that a second set of widgets is not put into the same box.
        if (!_table) {
            _buildRegister();
            _showBody();
        }
    });
}

DailyRegisterPanel::~DailyRegisterPanel() = default;

void DailyRegisterPanel::_buildFilter() {
    const QString& p = _options.prefix;
    // Built in the panel, so that its widgets are styled once.
    _filter =
        new AttendanceFilterCard(_store,
                                 {p, QStringLiteral("Select Class, Section & Date"), _options.fieldStretch,
                                  _options.namesFallBack, _options.listsFromView},
                                 this);
    connect(_filter, &AttendanceFilterCard::groupChosen, this, &DailyRegisterPanel::_groupChosen);
    _dateButton = Parts::filterDate(p + QStringLiteral("Date"), _date, _register.policy().pickerDaysAhead,
                                    _register.policy().fieldDateFormat);
    connect(_dateButton, &DateField::picked, this, [this](QDate day) {
        setDate(day);
        fetch();
    });
    _filter->addControl(PageParts::labelled(QStringLiteral("Date "), _dateButton, true),
                        _options.fieldStretch);
    // The button asks the server, whatever the store keeps of the day.
    _filter->setButtons({p + QStringLiteral("Fetch"), QStringLiteral("Fetch Students"),
                         QStringLiteral("search"),
                         [this] {
                             // refetch() gives up without a class and does not pick one, as
                             // fetch() would, so the button makes the choice first.
                             if (_options.selectsItself)
                                 _filter->selectFirst(_register.view());
                             refetch();
                         }},
                        {}, _options.buttonStretch);
    _fetchButton = _filter->searchButton();
}

// Builds the summary, table and footer once, with their changing texts left blank. _showCounts(),
// _showRows() and _showSaveState() fill them, so a call to one of these must follow.
void DailyRegisterPanel::_buildRegister() {
    const QString& p = _options.prefix;
    auto* box = new QVBoxLayout(_registerBox);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(16);

    QFrame* summary = PageParts::whiteCard(p + QStringLiteral("Summary"));
    auto* flow = new FlowLayout(summary, 10, 10);
    flow->setContentsMargins(16, 12, 16, 12);
    _badge = PageParts::plainLabel(QString(), 13, QFont::Bold, QStringLiteral("green700"));
    _badge->setObjectName(p + QStringLiteral("Badge"));
    flow->addWidget(_badge);
    _dateLabel = PageParts::plainLabel(QString(), 13, QFont::Bold, QStringLiteral("slate800"));
    flow->addWidget(_dateLabel);
    // Chip 0 holds the total; chips 1 to 4 follow the order of looks().
    _chips[0] = new QLabel();
    _chips[0]->setObjectName(p + QStringLiteral("Chip_total"));
    const bool tinted = _options.tinted;
    _chips[0]->setStyleSheet(
        tinted
            ? chipCss(QColor(AppColors::slate900), QColor(AppColors::slate100), QColor(AppColors::slate300))
            : chipCss(QColor(AppColors::slate600), QColor(AppColors::white), QColor(AppColors::slate300)));
    for (std::size_t i = 0; i < looks().size(); ++i) {
        const StatusLook& look = looks()[i];
        _chips[i + 1] = new QLabel();
        _chips[i + 1]->setObjectName(p + QStringLiteral("Chip_") + QLatin1String(look.chipKey));
        _chips[i + 1]->setStyleSheet(chipCss(Status::tone(look.status), tinted));
    }
    for (QLabel* chip : _chips) {
        chip->setTextFormat(Qt::PlainText);
        chip->setFont(AppTheme::font(13, QFont::DemiBold));
        flow->addWidget(chip);
    }
    box->addWidget(summary);

    // A table row is just {"i": n}, with n an index into _register. Cells read the student, status
    // and remark through it when they are drawn, so a changed mark needs a refresh and no new
    // rows. Once the roster changes, the indexes are stale and _showRows() has to make them again.
    const auto index = [](const Json& record) { return record.value("i", 0); };
    std::vector<AppTableColumn> columns;
    columns.push_back(
        AppTableColumn(QStringLiteral("#"), 40).withCell([](const Json&, const AppTableRowInfo& at) {
            // Numbers the rows as shown, not as stored: a search that leaves one student numbers
            // that student 1.
            return AppTableCell(QString::number(at.row + 1));
        }));
    columns.push_back(AppTableColumn(QStringLiteral("Roll No"), 90)
                          .withCell([this, index](const Json& r, const AppTableRowInfo&) {
                              return AppTableCell(AppCellItem::pill(_register.row(index(r)).roll,
                                                                    QColor(AppColors::slate100),
                                                                    QColor(AppColors::slate700), 6)
                                                      .monospace());
                          }));
    columns.back().kept();
    columns.push_back(AppTableColumn(QStringLiteral("Student Details"), 220)
                          .withCell([this, index](const Json& r, const AppTableRowInfo&) {
                              const AttendanceRegister::Row& row = _register.row(index(r));
                              return RecordCells::titleWithNote(row.name,
                                                                QStringLiteral("Adm No: ") + row.admission,
                                                                QColor(AppColors::slate500));
                          }));
    columns.back().kept();
    columns.push_back(AppTableColumn(QStringLiteral("Attendance Status"), 250)
                          .align(Qt::AlignCenter)
                          .withCell([this, index](const Json& r, const AppTableRowInfo&) {
                              // The index and the status are copied into the click handler, which
                              // runs long after this cell was described.
                              const int i = index(r);
                              const QString current = _register.status(i);
                              std::vector<AppCellItem> pills;
                              for (const StatusLook& look : looks()) {
                                  const QString status = look.status;
                                  pills.push_back(AppCellItem::chip(
                                                      Status::pillLabel(status),
                                                      StatusPill::color(Status::tone(status)),
                                                      Status::selects(current, status),
                                                      [this, i, status] {
                                                          // The register is changed first, because the counts,
                                                          // the save note and the redrawn pills are all worked
                                                          // out from it.
                                                          _register.setStatus(i, status);
                                                          _showCounts();
                                                          _showSaveState();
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
                              // A student without an id gets no way to enter a remark;
                              // _showSaveState() counts the same rows for its note on those left
                              // out.
                              if (_register.row(i).hasId) {
                                  // Two positions are needed: the table's row to open the editor
                                  // and the register's index to store the text. With the first
                                  // three students hidden by a search, the fourth is at row 0 but
                                  // has index 3.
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
    _table->bindSearch(&_search, [this] { _showRows(); });
    if (_options.tinted)
        _table->setRowColors([this, index](const Json& r, const AppTableRowInfo&, bool hovered) {
            // The hover colour takes precedence over the status, so the row under the pointer
            // stands out whatever its mark.
            if (hovered)
                return QColor(AppColors::slate100);
            const Tone tone = Status::tone(_register.status(index(r)));
            QColor tint = tone == Tone::Neutral ? QColor(AppColors::white) : StatusPill::tint(tone);
            // Half strength over the white row.
            tint.setAlphaF(0.5);
            return tint;
        });

    auto* actions = new QWidget();
    auto* actionRow = new QHBoxLayout(actions);
    actionRow->setContentsMargins(0, 0, 0, 0);
    actionRow->setSpacing(8);
    QPushButton* allPresent =
        PageParts::button(p + QStringLiteral("AllPresent"), QStringLiteral("All Present"),
                          QStringLiteral("done_all"), PageParts::ButtonLook::OutlinedGreen, {});
    connect(allPresent, &QPushButton::clicked, this, [this] { _markAll(Status::present); });
    QPushButton* allAbsent =
        PageParts::button(p + QStringLiteral("AllAbsent"), QStringLiteral("All Absent"),
                          QStringLiteral("close"), PageParts::ButtonLook::OutlinedRed, {});
    connect(allAbsent, &QPushButton::clicked, this, [this] { _markAll(Status::absent); });
    actionRow->addWidget(allPresent);
    actionRow->addWidget(allAbsent);
    _table->setHeaderTrailing(actions);
    box->addWidget(_table);

    QFrame* footer = PageParts::whiteCard(p + QStringLiteral("Footer"));
    auto* footerRow = new QBoxLayout(QBoxLayout::LeftToRight, footer);
    footerRow->setContentsMargins(16, 12, 16, 12);
    footerRow->setSpacing(12);
    auto* notes = new QVBoxLayout();
    notes->setSpacing(4);
    QLabel* note = PageParts::plainLabel(
        QStringLiteral("Please review summary counts above before clicking Save Attendance."), 12,
        QFont::Normal, QStringLiteral("slate500"));
    note->setWordWrap(true);
    notes->addWidget(note);
    _saveNote = PageParts::plainLabel(QString(), 12, QFont::DemiBold, QStringLiteral("amber700"));
    _saveNote->setObjectName(p + QStringLiteral("SaveNote"));
    _saveNote->setWordWrap(true);
    notes->addWidget(_saveNote);
    footerRow->addLayout(notes, 1);
    _saveButton = PageParts::button(p + QStringLiteral("Save"), QStringLiteral("Save Attendance"),
                                    QStringLiteral("upload"), PageParts::ButtonLook::Filled, {});
    connect(_saveButton, &QPushButton::clicked, this, [this] { QCoro::connect(_save(), this, [] {}); });
    footerRow->addWidget(_saveButton);
    new WidthSwitch(footer, footerRow, 620);
    box->addWidget(footer);
}

// Runs at every showing, not just the first. It is needed because reload() starts no load while
// the panel is hidden, and the tests in reload() keep a register that is already loaded from being
// fetched again.
void DailyRegisterPanel::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A register that loads by itself does so when it is first shown.
    if (_options.selectsItself)
        reload();
}

// Sets the filter and redraws. A load follows at once only in a panel that selects for itself and
// is visible; otherwise the caller has to fetch.
void DailyRegisterPanel::selectDefault(const Json& classId, const Json& sectionId) {
    _filter->selectDefault(classId, sectionId);
    reload();
}

// The reference comes from the filter, whose value changes with the user's next pick. Code that
// waits for the store and needs the old value must copy it first, as _start() does by passing it
// on by value.
const Json& DailyRegisterPanel::classId() const {
    return _filter->classId();
}

const Json& DailyRegisterPanel::sectionId() const {
    return _filter->sectionId();
}

// Changes the date and its button without loading anything; the date picker's handler calls
// fetch() afterwards.
void DailyRegisterPanel::setDate(const QDate& date) {
    _date = date;
    _dateButton->setDate(_date);
}

// Names a selection for _fetch, for example the filter's key followed by "|2026-01-05". _save()
// compares the same key to find out whether the user is still on the day that was sent.
QString DailyRegisterPanel::_selectionKey() const {
    return _filter->key() + u'|' + _date.toString(Qt::ISODate);
}

Json DailyRegisterPanel::_requestId(const Json& id) const {
    if (!_register.policy().wholeNumberGroupIds)
        return id;
    // A group made here keeps its local id: its day lists its own students, never the school's.
    const Json whole = AttendanceRegister::wholeNumberId(id);
    // An id with a whole number is sent as that number, a local id stays as it is, and anything
    // else, including no id at all, goes out as null.
    return whole.is_null() && LocalIds::isLocalId(id) ? id : whole;
}

// Loads the selection if _fetch grants the request. A refusal needs nothing more here: when a
// running load ends, _load() starts the next one if finish() asks for it. The body is drawn last,
// so that it shows the loading state of a load just begun.
void DailyRegisterPanel::fetch() {
    if (_options.selectsItself)
        _filter->selectFirst(_register.view());
    if (_filter->classId().is_null()) {
        _showBody();
        return;
    }
    if (_fetch.request(_selectionKey()))
        _start();
    _showBody();
}

// Loads the selection again past what the store holds. Without a class it returns before setting
// _forceNext, so no force is left over for some later load.
void DailyRegisterPanel::refetch() {
    if (_filter->classId().is_null())
        return;
    _forceNext = true;
    // A load running now may answer what the store held: the forced one follows it.
    if (!_fetch.isRunning() && _fetch.request(_selectionKey()))
        _start();
    _showBody();
}

void DailyRegisterPanel::_start() {
    // The asked-for force is used up by this load, also where every load is forced.
    const bool asked = std::exchange(_forceNext, false);
    const bool force = _register.policy().forceRefresh || asked;
    // Key, ids and date are handed over as values, so this load keeps asking for the day it was
    // started for even if the user moves on during the wait.
    QCoro::connect(_load(_selectionKey(), _filter->classId(), _filter->sectionId(),
                         _date.toString(QStringLiteral("yyyy-MM-dd")), force),
                   this, [] {});
}

// Fetches a day, reads it into the register if it is still wanted, and starts the load that should
// follow. The selection may change at either wait: key names what was asked for, while _filter
// gives what is chosen now. The panel itself may also be gone, so self is tested after each wait
// before any member is touched.
QCoro::Task<void> DailyRegisterPanel::_load(QString key, Json classId, Json sectionId, QString date,
                                            bool force) {
    QPointer<DailyRegisterPanel> self(this);
    // A refused day still answers the cached (or offline) view, which the register shows.
    const JsonPtr view = (co_await _store.students().fetchStudentAttendance(_requestId(classId), date,
                                                                            _requestId(sectionId), force))
                             .view;
    if (!self)
        co_return;
    // A long day is read into a register of its own on a preparation thread, for the class and
    // section chosen now; the register shown takes it if they are still chosen when it is read.
    std::shared_ptr<AttendanceRegister> read;
    // This is the filter's key without the date, because the prepared register depends on class
    // and section; whether the day is still wanted is judged through finish() with the full key.
    const QString readFor = _filter->key();
    if (const JsonPtr students = _store.students().students();
        view && dayReadsLong(_register.policy(), *view, students)) {
        // The ids are copied on this thread while the capture list is evaluated, so the worker
        // never reads the filter. Holding view and students as shared pointers keeps both alive
        // until the worker is done, even if the store replaces them.
        QFuture<std::shared_ptr<AttendanceRegister>> reading =
            runPrepared([policy = &_register.policy(), view, classId = _filter->classId(),
                         sectionId = _filter->sectionId(), students] {
                auto made = std::make_shared<AttendanceRegister>(*policy);
                made->load(view, classId, sectionId, students);
                return made;
            });
        read = co_await reading;
        if (!self)
            co_return;
    }
    // Called after the worker's read as well, so the answer is judged by what is wanted at the end
    // of both waits. It is also told whether there was a view at all.
    const SelectionFetch::End end = _fetch.finish(key, static_cast<bool>(view));
    if (end.apply) {
        // If the class or section changed while the worker was reading, its register was made for
        // the wrong group. The answer is then read again on this thread, for the group chosen now.
        if (read && _filter->key() == readFor) {
            // The register let go is freed off this thread; the rows are shown again.
            auto old = std::make_shared<AttendanceRegister>(std::move(_register));
            _register = std::move(*read);
            // The last share is moved into the task, so that releasing a long roster does not hold
            // up this thread. The same is done below with what is left in read.
            startPrepared([last = std::move(old)]() mutable { last.reset(); });
            // The new register brings its own revision number, which could happen to equal the old
            // one. If both stood at 1, _showBody() would take the old rows for current ones; -1
            // forces new rows, and _rosterSeen does the same for the check on departed students.
            _shownRevision = -1;
            _rosterSeen = -1;
        } else {
            _register.load(view, _filter->classId(), _filter->sectionId(), _store.students().students());
        }
        if (view && _register.policy().takeSelectionFromView) {
            // The filter moves to the class and section named by the answer, which changes the
            // selection key. _fetch is told the new key, so it does not go on holding the one the
            // load began with.
            _filter->takeSelection(*_register.view());
            _fetch.choose(_selectionKey());
        }
        Q_EMIT dayChanged();
    }
    if (read)
        startPrepared([last = std::move(read)]() mutable { last.reset(); });
    // A follow-up starts for one of two reasons: finish() asks for it, or refetch() was called
    // during this load and left _forceNext set. In the second case the key may be unchanged, so it
    // has to be requested once more.
    if (end.next || (_forceNext && !_fetch.isRunning() && _fetch.request(_selectionKey())))
        _start();
    reload();
}

void DailyRegisterPanel::_groupChosen() {
    // Loading a null view empties the register, so the former class's students are not on show, or
    // open to marking, while the new class is being fetched.
    if (_options.clearOnGroupChange)
        _register.load(nullptr, _filter->classId(), _filter->sectionId());
    fetch();
    reload();
}

// Brings the whole panel in line with the store and the filter. It may run at any time, and it is
// also the last step of each load whose panel still exists.
void DailyRegisterPanel::reload() {
    if (_options.selectsItself) {
        _filter->selectFirst(_register.view());
        // request() stands last because it claims the load: if an earlier test fails, it must not
        // be reached. A load that ended without a view comes back here with hasView() still false,
        // so mayAutoLoad() is asked before another is started without the user.
        if (_filter->bothChosen() && !_register.hasView() && !_fetch.isRunning() &&
            _fetch.mayAutoLoad(_selectionKey()) && isVisible() && _fetch.request(_selectionKey()))
            _start();
    }
    _filter->fill(_register.view());
    // This may put new students into the register from the cached list, so it comes before the
    // departed are dropped and before anything is drawn.
    _register.refreshFallback(_filter->classId(), _filter->sectionId(), _store.students().students());
    _dropDeparted();
    _showBody();
}

// Removes students who have left the chosen class and section. The work is skipped while neither
// the store's departures nor the register's roster has changed since the last call, which makes it
// cheap to call from each reload and save.
void DailyRegisterPanel::_dropDeparted() {
    const StudentsStore& students = _store.students();
    if (students.departuresRevision() == _departuresSeen && _register.revision() == _rosterSeen)
        return;
    const Json& classId = _filter->classId();
    const Json& sectionId = _filter->sectionId();
    _register.dropStudents(
        [&](const Json& studentId) { return students.hasLeft(studentId, classId, sectionId); });
    _departuresSeen = students.departuresRevision();
    // Read after the drop, because removing students may itself change the revision. The number
    // from before would make the next call repeat the whole check.
    _rosterSeen = _register.revision();
}

// Works out from the register, the filter and _fetch what the panel should show, and changes just
// what differs from last time. It can be called after any change, and it builds the register when
// that state comes before the delayed building has run.
void DailyRegisterPanel::_showBody() {
    const bool loading = _fetch.isRunning();
    if (_options.fetchButtonBusy)
        _fetchButton->setEnabled(!loading);
    const AttendanceRegister::BodyState state = _register.bodyState(loading, _filter->bothChosen());
    if (state == AttendanceRegister::BodyState::Register && !_table)
        _buildRegister();
    // The reason is compared along with the state, because it is the text of the "Empty" card:
    // going from one empty class to another may keep the state and still need other words.
    const QString reason = AttendanceRegister::notOnServerText(_filter->classId(), _filter->sectionId());
    if (state != _shownState || reason != _shownReason) {
        _shownReason = reason;
        _showState(state);
    }
    // Until the register is built there are no rows, chips or save button to update.
    if (!_table)
        return;
    // The rows are set again only when the register made them again; a hidden table keeps no row
    // of a roster let go.
    if (state == AttendanceRegister::BodyState::Register) {
        if (_register.revision() != _shownRevision)
            _showRows();
        _showCounts();
    } else if (_register.revision() != _shownRevision && _table->rowCount() > 0) {
        // An open editor belongs to a row that is about to vanish, so it is closed first.
        // _shownRevision stays as it was, so the rows are made again when the register is next
        // shown.
        _table->closeCellEditor();
        _table->setRows(std::vector<Json>());
    }
    _showSaveState();
}

// Replaces the card that stands in for the register. In the Register state no card is made, and
// the box with the table is shown in its place.
void DailyRegisterPanel::_showState(AttendanceRegister::BodyState state) {
    _shownState = state;
    const QString name = _options.prefix + QStringLiteral("State");
    QFrame* card = nullptr;
    switch (state) {
    case AttendanceRegister::BodyState::Loading:
        card = Parts::stateCard(name, QString(), QString(), _register.policy().loadingText, true);
        break;
    case AttendanceRegister::BodyState::Ready:
        card = Parts::stateCard(
            name, QStringLiteral("event_available"), QStringLiteral("Ready to Take Attendance"),
            QStringLiteral("Select Class, Section, and Date from the filter above and click Fetch Students."),
            false);
        break;
    case AttendanceRegister::BodyState::Empty:
        // The reason found by _showBody() takes the place of the general text when there is one.
        card =
            Parts::stateCard(name, QStringLiteral("groups"), QStringLiteral("No Active Students Found"),
                             !_shownReason.isEmpty()
                                 ? _shownReason
                                 : QStringLiteral("No active student enrollments were found for the chosen "
                                                  "class and section in the current session."),
                             false);
        break;
    case AttendanceRegister::BodyState::Register:
        break;
    }
    Parts::swapStateCard(_stateCard, _bodyLayout, card);
    _registerBox->setVisible(state == AttendanceRegister::BodyState::Register);
}

void DailyRegisterPanel::_showRows() {
    // Noted before the rows are made, so that _showBody() leaves them alone until the register
    // changes again.
    _shownRevision = _register.revision();
    std::vector<Json> rows;
    const std::vector<int> shown = _register.shown(_search);
    rows.reserve(shown.size());
    for (int i : shown)
        rows.push_back(Json{{"i", i}});
    // The editor was opened at a row number, and after a new search that number may belong to
    // another student.
    _table->closeCellEditor();
    _table->setRows(std::move(rows));
    // The label counts the whole register, not the rows found: a search that leaves 3 of 40
    // students still reads "40 Students".
    _table->setCountLabel(QString::number(_register.size()) + QStringLiteral(" Students"));
}

void DailyRegisterPanel::_showCounts() {
    const AttendanceRegister::Counts counts = _register.counts();
    _chips[0]->setText(QStringLiteral("Total: ") + QString::number(counts.total));
    // Listed in the order of looks(), since label and number are joined by position.
    const std::array<int, 4> values{counts.present, counts.absent, counts.late, counts.halfDay};
    for (std::size_t i = 0; i < values.size(); ++i)
        _chips[i + 1]->setText(QLatin1String(looks()[i].chipLabel) + u' ' + QString::number(values[i]));
    // A day built offline with some marks saved here is recorded only in part.
    const bool partly = _register.partlyMarked();
    // Partly recorded outranks recorded. When the register reports both, the badge reads "Partly
    // Recorded" in amber; green is kept for a day that is recorded in full.
    const bool marked = _register.alreadyMarked() && !partly;
    AppIcons::setIconText(_badge, marked ? QStringLiteral("check") : QStringLiteral("info"),
                          marked   ? QStringLiteral("Attendance Recorded (Editing)")
                          : partly ? QStringLiteral("Partly Recorded")
                                   : QStringLiteral("Not Yet Saved"));
    _badge->setStyleSheet(
        QStringLiteral("color: %1; background: transparent;")
            .arg(AppTheme::cssColor(StatusPill::foreground(marked ? Tone::Green : Tone::Amber).rgba())));
    _dateLabel->setText(QStringLiteral("Date: ") + _date.toString(_register.policy().summaryDateFormat));
}

// Sets the note and the save button from what the register says about saving. It uses the footer's
// widgets, so it may be called just after _buildRegister() has run; _showBody() returns early for
// that reason.
void DailyRegisterPanel::_showSaveState() {
    const QString blocker = _register.saveBlocker(_filter->classId(), _filter->sectionId());
    int withoutId = 0;
    for (int i = 0; i < _register.size(); ++i)
        if (!_register.row(i).hasId)
            ++withoutId;
    // What prevents saving comes first. The note about students without an id appears when saving
    // is possible, as they are merely left out of it.
    QString note = blocker;
    if (note.isEmpty())
        note = AttendanceRegister::leftOutNote(withoutId);
    _saveNote->setText(note);
    _saveNote->setVisible(!note.isEmpty());
    // A save in progress disables the button in both kinds of panel; the option changes its text
    // and nothing else.
    _saveButton->setEnabled(!_saving && blocker.isEmpty());
    _saveButton->setToolTip(blocker);
    _saveButton->setText(_saving && _options.savingText ? QStringLiteral("Saving...")
                                                        : QStringLiteral("Save Attendance"));
}

void DailyRegisterPanel::_markAll(const QString& status) {
    // The search text goes along with the status, as it does to shown() in _showRows(), so the
    // register knows which search is in force.
    _register.markAll(status, _search);
    _showCounts();
    _showSaveState();
    _table->refresh();
    if (_register.policy().markAllNotice)
        AppToast::show(this, AttendanceRegister::markAllText(status), AppToast::Kind::Info, 1500);
}

void DailyRegisterPanel::_editRemark(int row, int index) {
    // The policy's trimSearch also governs remarks: with it "  late bus " is stored as "late bus",
    // without it the spaces stay. The flag is copied, and the text is stored by register index and
    // not by table row.
    const bool trim = _register.policy().trimSearch;
    _table->editCell(row, kRemarksColumn, _register.remark(index), QStringLiteral("Optional note"),
                     [this, index, trim](const QString& text) {
                         _register.setRemark(index, trim ? text.trimmed() : text);
                     });
}

// Sends the marks of the day shown and then settles what the panel may claim about it. The
// request, the date and the selection are recorded before the wait, since the user can go on
// marking or move to another day while the save is out.
QCoro::Task<void> DailyRegisterPanel::_save() {
    // Never a mark for a student who has left the class.
    _dropDeparted();
    // Dropping students may have changed the rows or left none to save, so the panel is redrawn
    // before the blocker is asked for.
    _showBody();
    const QString blocker = _register.saveBlocker(_filter->classId(), _filter->sectionId());
    if (!blocker.isEmpty()) {
        AppToast::show(this, blocker, AppToast::Kind::Info);
        co_return;
    }
    // One save at a time. The button is disabled as well, but the flag also covers a second call
    // that arrives by another way.
    if (_saving)
        co_return;
    QPointer<DailyRegisterPanel> self(this);
    _saving = true;
    _showSaveState();
    const QString date = _date.toString(QStringLiteral("yyyy-MM-dd"));
    // Another day may be chosen, or this one loaded again, while the save is out.
    const QString savedDay = _selectionKey();
    // With the key this tells three cases apart after the wait: the same roster is still shown,
    // the same day was loaded again, or another day was chosen.
    const int savedRevision = _register.revision();
    const AttendanceRegister::SaveRequest request =
        _register.saveRequest(_filter->classId(), _filter->sectionId(), date);
    StoreResult result;
    // Policies with whole-number ids send the complete body; the others send the marks, with the
    // ids as the filter holds them.
    if (_register.policy().wholeNumberGroupIds) {
        result = co_await _store.students().markStudentAttendance(request.body);
    } else {
        const Json marks = request.body.at("attendances");
        result = co_await _store.students().saveStudentAttendance(marks, _filter->classId(), date,
                                                                  _filter->sectionId());
    }
    if (!self)
        co_return;
    // Cleared before the outcome is looked at, so a failed save can be tried again.
    _saving = false;
    // ok() takes in more than isDone(): a result can be accepted without being finished, and it
    // then gets an informational toast in place of the success one.
    if (result.ok()) {
        QString text = OutcomeText::of(result, {_register.successText(request.marks, date)});
        if (const QString leftOut = AttendanceRegister::leftOutNote(request.leftOut); !leftOut.isEmpty())
            text += u' ' + leftOut;
        AppToast::show(this, text, result.isDone() ? AppToast::Kind::Success : AppToast::Kind::Info);
        if (_register.policy().reloadAfterSave) {
            // The loop through the store shows the day as it is held after the save, so the badge
            // needs no setting by hand.
            fetch();
        } else if (_selectionKey() == savedDay && _register.revision() == savedRevision) {
            // The marks on screen belong to the roster that was sent, so the badge can change
            // without a load. If the user went from 5 to 6 January in the meantime, the keys
            // differ and neither branch runs, which keeps the 6th from being called recorded.
            _register.setAlreadyMarked(true);
            _showCounts();
        } else if (_selectionKey() == savedDay) {
            // Loaded again while saving: the kept day holds the marks now.
            fetch();
        }
        Q_EMIT dayChanged();
    } else {
        OutcomeToast::show(this, result, {{}, {}, AttendanceRegister::failureText()});
    }
    // Reached after success and failure alike; it gives the button back its text and enables it
    // unless something blocks saving.
    _showSaveState();
}
