/*
 * Shows the school's leave applications with filters for staff, status, month, year and free text,
 * and lets the user inspect, approve, reject, submit or export them. The filter values live in the
 * screen state: the widgets write there and call reload(), which copies the state back into the
 * widgets and refills the table. Two sets of values are prepared per list, the first days alone
 * and the full filter values, and _showRows() uses the cheaper one whenever it is enough. Changes
 * go to the store asynchronously and are reported when it answers.
 */
#include "screens/staff/StaffLeavesPage.h"

#include "core/json/Record.h"
#include "core/json/RecordFields.h"
#include "core/result/OutcomeText.h"
#include "core/staff/StaffLeaves.h"
#include "core/staff/StaffRecord.h"
#include "core/storage/CacheKeys.h"
#include "core/utils/AppDateUtils.h"
#include "core/utils/Clock.h"
#include "providers/SchoolDataProvider.h"
#include "providers/school_data/StaffStore.h"
#include "screens/staff/StaffScreen.h"
#include "services/SyncService.h"
#include "theme/AppIcons.h"
#include "theme/AppTheme.h"
#include "widgets/dialogs/AppModalDialog.h"
#include "widgets/forms/FormField.h"
#include "widgets/forms/FormParts.h"
#include "widgets/forms/JsonComboBox.h"
#include "widgets/forms/RecordFormDialog.h"
#include "widgets/forms/TypedDateField.h"
#include "widgets/page/AppPageHeader.h"
#include "widgets/page/DetailParts.h"
#include "widgets/page/FilterCard.h"
#include "widgets/page/PageParts.h"
#include "widgets/page/StatusPill.h"
#include "widgets/page/WidthSwitch.h"
#include "widgets/shell/AppToast.h"
#include "widgets/shell/OutcomeToast.h"
#include "widgets/table/AppErpTable.h"

#include <QApplication>
#include <QClipboard>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

using RecordFields::fieldText;

namespace {

QString shownDate(const Json& value) {
    return AppDateUtils::formatDate(value, QStringLiteral("—"));
}

// Serves both the filter's drop-down and the application form. An element that is no object is
// labelled with its own text instead of being dropped.
QString staffLabel(const Json& r) {
    if (!r.is_object())
        return Record::textOf(r, QString());
    return fieldText(r, {"name", "first_name"}, QStringLiteral("Staff"));
}

// The comparison is exact, so the caller has to pass the capitalised form; "approved" would turn
// red. Every status other than the two named here is red, not just a rejection.
AppCellItem statusPill(const QString& status) {
    const Tone tone = status == QLatin1String("Approved")  ? Tone::Green
                      : status == QLatin1String("Pending") ? Tone::Amber
                                                           : Tone::Red;
    return StatusPill::cell(status, tone, 6);
}

} // namespace

// The ready handlers set first use widgets that are made further down. This works because
// preparation starts in reload(), and the constructor does not call it.
StaffLeavesPage::StaffLeavesPage(StaffScreen& screen)
    : StaffPage(screen, QStringLiteral("leaves"))
    , _staffChoices([](const std::vector<JsonPtr>& lists) {
        // The only list is the staff list that reload() passes to update().
        return JsonComboBox::indexRecords(lists.front(), {.nonObjects = false, .withoutId = true});
    })
    , _prepared(&StaffLeaves::prepare)
    , _days(
          [](const Json& leave) {
              // An element that is no object still gets a Day, with its record flag unset. Leaving
              // it out would shift all later entries, and index i would no longer be position i of
              // the list.
              return leave.is_object() ? Day{true, StaffLeaves::firstDay(leave)} : Day{};
          },
          PreparedPolicy::swapWhenReady) {
    // The entries come first and the selection second: a chosen staff member can be selected again
    // only once its entry is in the drop-down.
    _staffChoices.setOnReady([this] {
        _fillStaff();
        _showFilters();
    });
    // A whole school's first days are made after the page is shown; the rows follow them.
    _days.setOnReady([this] {
        // With a staff, status or text filter the rows come from _prepared, so finished first days
        // would change nothing on the screen.
        if (_byDay())
            _showRows();
    });
    // Built top-down: the body is in the page before it is filled.
    auto* body = new QWidget();
    setBody(body);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    auto* card = new FilterCard(QStringLiteral("leaveFilterCard"), 720, body);
    column->addWidget(card);
    _staff = new JsonComboBox();
    _staff->setObjectName(QStringLiteral("leaveStaffFilter"));
    // A school's whole staff: sized without measuring every name, each entry one line.
    _staff->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    _staff->setMinimumContentsLength(12);
    // The drop-down's view need not be a QListView; the cast gives null for another kind and the
    // setting is skipped.
    if (auto* list = qobject_cast<QListView*>(_staff->view()))
        list->setUniformItemSizes(true);
    _status = new JsonComboBox();
    _status->setObjectName(QStringLiteral("leaveStatusFilter"));
    // A null value marks the entry that filters nothing, here and for the months; the handlers
    // below turn it into an empty optional.
    _status->addEntry(QStringLiteral("All Status"), Json());
    for (const char* s : {"Pending", "Approved", "Rejected"})
        _status->addEntry(QString::fromLatin1(s), Json(s));
    _month = new JsonComboBox();
    _month->setObjectName(QStringLiteral("leaveMonthFilter"));
    _month->addEntry(QStringLiteral("All Months"), Json());
    // Months count from 1, as in QDate, and are stored as integers, which is what the month
    // handler tests for. The names are English whatever the system language is.
    for (int m = 1; m <= 12; ++m)
        _month->addEntry(QLocale(QLocale::English).monthName(m), Json(m));
    _year = FormParts::lineEdit(QStringLiteral("leaveYearFilter"), state().leaveYear);
    card->addField(_staff, QStringLiteral("Staff Member"), 3);
    card->addField(_status, QStringLiteral("Status"));
    card->addField(_month, QStringLiteral("Month"));
    card->addField(_year, QStringLiteral("Year"));
    card->setButtons(
        {}, {QStringLiteral("leaveFilterClear"), QStringLiteral("Clear"), QStringLiteral("clear"), {}});
    QPushButton* clear = card->resetButton();

    // activated is sent for a user's choice only. _showFilters() can therefore select entries from
    // code without starting another reload().
    connect(_staff, &JsonComboBox::activated, this, [this] {
        const Json v = _staff->currentValue();
        // The id is kept as text, whatever type the list holds it in; "All Staff" has a null value
        // and clears the filter.
        state().leaveStaffFilter = v.is_null() ? std::nullopt : std::optional<QString>(Record::id(v));
        reload();
    });
    connect(_status, &JsonComboBox::activated, this, [this] {
        const Json v = _status->currentValue();
        state().leaveStatusFilter =
            v.is_string() ? std::optional<QString>(toQString(v.get<std::string>())) : std::nullopt;
        reload();
    });
    connect(_month, &JsonComboBox::activated, this, [this] {
        const Json v = _month->currentValue();
        state().leaveMonthFilter = v.is_number_integer() ? std::optional<int>(v.get<int>()) : std::nullopt;
        reload();
    });
    // textEdited, unlike textChanged, stays silent when setText() is called, so writing the year
    // back in _showFilters() does not come round to this handler.
    connect(_year, &QLineEdit::textEdited, this, [this](const QString& text) {
        state().leaveYear = text;
        reload();
    });
    // Clearing returns the year to the current one and not to empty, so the list goes back to this
    // year's leaves. Only the state is changed here; reload() brings the filter widgets into line.
    connect(clear, &QPushButton::clicked, this, [this] {
        state().leaveStaffFilter.reset();
        state().leaveStatusFilter.reset();
        state().leaveMonthFilter.reset();
        state().leaveYear = QString::number(Clock::today().year());
        state().leaveSearchQuery.clear();
        reload();
    });

    std::vector<AppTableColumn> columns;
    columns.push_back(
        AppTableColumn(QStringLiteral("#"), 50).withCell([](const Json&, const AppTableRowInfo& at) {
            // Rows count from zero, so the first one shows 1.
            return AppTableCell(QString::number(at.row + 1));
        }));
    // The staff list is fetched each time a cell's text is made, so a name follows the store's
    // present list and not the one from when the table was built.
    columns.push_back(AppTableColumn(QStringLiteral("Staff Name"), 170).withText([this](const Json& r) {
        return StaffLeaves::staffName(r, *store().staff().staff());
    }));
    columns.push_back(
        AppTableColumn(QStringLiteral("Leave Type"), 190).withCell([](const Json& r, const AppTableRowInfo&) {
            std::vector<AppCellItem> items{AppCellItem::label(StaffLeaves::typeName(r))};
            const QString paid = StaffLeaves::paidText(r);
            // An empty text means the record does not say whether the leave is paid, and the cell
            // then shows the type without a pill.
            if (!paid.isEmpty())
                items.push_back(
                    StatusPill::cell(paid, paid == QLatin1String("Paid") ? Tone::Green : Tone::Amber, 6)
                        .withSize(11));
            return AppTableCell::row(std::move(items));
        }));
    columns.push_back(AppTableColumn(QStringLiteral("From"), 110).withText([](const Json& r) {
        return shownDate(StaffLeaves::fromDate(r));
    }));
    columns.push_back(AppTableColumn(QStringLiteral("To"), 110).withText([](const Json& r) {
        return shownDate(StaffLeaves::toDate(r));
    }));
    columns.push_back(AppTableColumn(QStringLiteral("Days"), 75).withText([](const Json& r) {
        return StaffLeaves::daysText(r);
    }));
    columns.push_back(AppTableColumn(QStringLiteral("Applied On"), 110).withText([](const Json& r) {
        return shownDate(StaffLeaves::appliedOn(r));
    }));
    columns.push_back(
        AppTableColumn(QStringLiteral("Status"), 110).withCell([](const Json& r, const AppTableRowInfo&) {
            return AppTableCell(statusPill(StaffLeaves::shownStatus(r)));
        }));
    columns.push_back(AppTableColumn(QStringLiteral("Actions"), 100)
                          .action()
                          .withCell([this](const Json& r, const AppTableRowInfo&) {
                              // The button is pressed long after this call has ended, so the
                              // handler takes a copy with it and not the reference.
                              const Json record = r;
                              return AppTableCell::actions({AppCellItem::button(
                                  QStringLiteral("View"), QStringLiteral("visibility"),
                                  QColor(AppColors::primary), AppCellItem::ButtonStyle::Outlined,
                                  [this, record] { showDetails(record); }, QStringLiteral("view"))});
                          }));
    _table = new AppErpTable(QStringLiteral("Applications"), keepEveryColumn(std::move(columns)), body);
    _table->setObjectName(QStringLiteral("leaveTable"));
    _table->setSearchHint(QStringLiteral("Search by staff name, leave type, reason..."));
    _table->bindSearch(&state().leaveSearchQuery, [this] { reload(); });
    column->addWidget(_table, 1);

    header()->setOnExport([this] { exportLeaves(this, store()); });
    header()->setOnAction([this] { showApply(); }, QStringLiteral("New Application"), QStringLiteral("add"));
}

void StaffLeavesPage::setFillHeight(bool fill) {
    _table->setFillHeight(fill);
}

// Replaces the entries but does not restore the choice; both callers run _showFilters() afterwards
// for that.
void StaffLeavesPage::_fillStaff() {
    // The store's list is shared: a label is made when its entry is shown.
    _staff->setRecords(
        _staffChoices.value(), [](const Json& r) { return staffLabel(r); }, QStringLiteral("All Staff"));
}

// The state is the authority and the widgets follow it, which also covers changes made while other
// values were shown, such as by the Clear button.
void StaffLeavesPage::_showFilters() {
    const StaffScreenState& s = state();
    // Ids are compared as text, so an id the list holds as a number is found too.
    _staff->selectValue(s.leaveStaffFilter ? Json(toStd(*s.leaveStaffFilter)) : Json());
    _status->selectValue(s.leaveStatusFilter ? Json(toStd(*s.leaveStatusFilter)) : Json());
    _month->selectValue(s.leaveMonthFilter ? Json(*s.leaveMonthFilter) : Json());
    // This runs on each keystroke in the year field, through textEdited and reload(). Setting an
    // equal text again would send the cursor to the end while the user is editing in the middle.
    if (_year->text() != s.leaveYear)
        _year->setText(s.leaveYear);
}

// Runs after each filter change as well as for new data. The order is drop-down, selection, then
// rows, and two early returns put the rows off: one while the cache file is being read, one until
// the page has had its first frame.
void StaffLeavesPage::reload() {
    // A whole school's staff drop-down is indexed off the UI thread; until then it shows what it
    // showed, at first "All Staff" alone.
    if (_staffChoices.update({store().staff().staff()}) || _staff->count() == 0)
        _fillStaff();
    _showFilters();
    // Right after start-up the applications may still be read from the cache file: they are waited
    // for, never decoded here; the table shows what it showed until then.
    if (_awaitingLeaves || !SyncService::cachedReadyOrLater(CacheKeys::staffLeaves, this, [this] {
            // The flag has to fall before the reload, which would otherwise take the waiting
            // branch again and never get to the applications.
            _awaitingLeaves = false;
            reloadWhenShown();
        })) {
        // While this is set, the condition above stops before cachedReadyOrLater(), so further
        // filter changes during the wait do not register more callbacks.
        _awaitingLeaves = true;
        // The rows already known are still filtered anew, so the filters respond while the file is
        // being read.
        _showRows();
        return;
    }
    // What the filters read is made off the UI thread (over the preparation threads for a whole
    // school): the first days, which the default filter (the year) reads, are shown when made; the
    // rest is waited for by the other filters.
    const JsonPtr leaves = store().staff().staffLeaves();
    // More applications than a window shows follow the page's first frame.
    if (fillAfterFirstFrame(leaves ? leaves->size() : 0, _table, rowsAfterFrameFrom))
        return;
    // Both are prepared from the same pointer, so a position means the same leave in either once
    // both are done. Handing them different lists would make the rows jump when a filter switches
    // between them.
    _days.prepare(leaves);
    _prepared.prepare(leaves);
    _showRows();
}

// True when month and year are the only filters that can be active, as these need nothing but the
// first day. Year 2024 with May qualifies; adding a status or a search text does not.
bool StaffLeavesPage::_byDay() const {
    const StaffLeaves::Filter filter = StaffLeaves::filterOf(state());
    return !filter.staffId && !filter.status && filter.query.isEmpty();
}

// Turns the current filters into a list of positions, from one of the two prepared sets. Exactly
// one of the pointers `prepared` and `days` is set, and the loop chooses its test by that.
void StaffLeavesPage::_showRows() {
    const StaffLeaves::Filter filter = StaffLeaves::filterOf(state());
    const bool byDay = _byDay();
    // values() of the full set is called only when a filter needs it, because that call may have
    // to wait until the set is made.
    const std::vector<StaffLeaves::Prepared>* prepared = byDay ? nullptr : &_prepared.values();
    const std::vector<Day>* days = byDay ? &_days.values() : nullptr;
    const std::size_t size = byDay ? days->size() : prepared->size();
    std::vector<int> rows;
    rows.reserve(size);
    // For leaves of 2023, 2024, a non-object and 2024 again, the year 2024 alone gives positions
    // {1, 3}. The record flag is tested before the day, so an element that is no leave is not
    // judged by an empty day.
    for (std::size_t i = 0; i < size; ++i)
        if (prepared ? StaffLeaves::passes((*prepared)[i], filter)
                     : (*days)[i].record && StaffLeaves::passesDay((*days)[i].day, filter))
            rows.push_back(static_cast<int>(i));
    // The rows are positions in the list their values were made from.
    const JsonPtr& list = byDay ? _days.list() : _prepared.list();
    // Before the first preparation there is no list yet, and the table gets an empty one in its
    // place.
    _table->showFiltered(list ? list : emptyJsonList(), std::move(rows), QStringLiteral(" records"));
}

namespace {

// The kit's line of a details dialog.
constexpr auto detailLine = &DetailParts::detailRow;

} // namespace

// Builds the lines first, then shows the dialog, and connects the two decision buttons last, since
// their handlers have to close a dialog that does not exist earlier.
AppModalDialog* StaffLeavesPage::showDetails(const Json& leave) {
    auto* content = new QWidget();
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    const Json& staff = Record::value(leave, "staff");
    const QString paid = StaffLeaves::paidText(leave);
    const Json& days = Record::value(leave, {"number_of_days", "days"});
    const QString status = StaffLeaves::shownStatus(leave);
    layout->addWidget(detailLine(QStringLiteral("person"), QStringLiteral("Staff Member"),
                                 StaffLeaves::staffName(leave, *store().staff().staff()),
                                 QStringLiteral("leaveStaff")));
    layout->addWidget(detailLine(QStringLiteral("badge"), QStringLiteral("Employee ID"),
                                 fieldText(staff, {"employee_id"}, QStringLiteral("—")),
                                 QStringLiteral("leaveCode")));
    layout->addWidget(detailLine(QStringLiteral("apartment"), QStringLiteral("Department"),
                                 fieldText(staff, {"department"}, QStringLiteral("—")),
                                 QStringLiteral("leaveDept")));
    layout->addWidget(
        detailLine(QStringLiteral("category"), QStringLiteral("Leave Type"),
                   StaffLeaves::typeName(leave, false) +
                       (paid.isEmpty() ? QString() : QStringLiteral(" (") + paid + QLatin1Char(')')),
                   QStringLiteral("leaveType")));
    layout->addWidget(detailLine(QStringLiteral("event"), QStringLiteral("From Date"),
                                 shownDate(StaffLeaves::fromDate(leave)), QStringLiteral("leaveFrom")));
    layout->addWidget(detailLine(QStringLiteral("event"), QStringLiteral("To Date"),
                                 shownDate(StaffLeaves::toDate(leave)), QStringLiteral("leaveTo")));
    layout->addWidget(detailLine(QStringLiteral("timelapse"), QStringLiteral("Number of Days"),
                                 (days.is_null() ? QStringLiteral("1.0") : Record::textOf(days, QString())) +
                                     QStringLiteral(" day(s)"),
                                 QStringLiteral("leaveDays")));
    layout->addWidget(detailLine(QStringLiteral("notes"), QStringLiteral("Reason"),
                                 fieldText(leave, {"reason"}, QStringLiteral("—")),
                                 QStringLiteral("leaveReason")));
    layout->addWidget(detailLine(QStringLiteral("schedule"), QStringLiteral("Applied On"),
                                 shownDate(StaffLeaves::appliedOn(leave)), QStringLiteral("leaveApplied")));
    layout->addWidget(
        detailLine(QStringLiteral("flag"), QStringLiteral("Status"), status, QStringLiteral("leaveStatus")));
    // Both stay null unless the leave is pending, and both are set together, so testing `approve`
    // alone further down covers `reject` too.
    QPushButton* approve = nullptr;
    QPushButton* reject = nullptr;
    // A leave that has been decided offers no buttons, so this dialog cannot decide it a second
    // time.
    if (status == QLatin1String("Pending")) {
        auto* buttons = new QHBoxLayout();
        buttons->addStretch(1);
        // The empty last argument leaves the button without a handler for now; it is connected
        // once the dialog is there.
        approve = PageParts::button(QStringLiteral("leaveApprove"), QStringLiteral("Approve Application"),
                                    QStringLiteral("check_circle"), PageParts::ButtonLook::OutlinedGreen, {});
        reject = PageParts::button(QStringLiteral("leaveReject"), QStringLiteral("Reject Application"),
                                   QStringLiteral("cancel"), PageParts::ButtonLook::OutlinedRed, {});
        buttons->addWidget(approve);
        buttons->addWidget(reject);
        layout->addLayout(buttons);
    }
    AppModalDialogOptions o;
    o.context = this;
    o.title = QStringLiteral("Leave Application Details");
    o.subtitle = QStringLiteral("Review application submitted by ") +
                 StaffLeaves::staffName(leave, *store().staff().staff());
    o.icon = QStringLiteral("event_note");
    o.content = content;
    o.confirmText = QStringLiteral("Close");
    o.onConfirm = [](AppModalDialog& d) { d.closeWith(); };
    o.name = QStringLiteral("leaveDetails");
    AppModalDialog* dialog = AppModalDialog::show(o);
    // The handlers live on the page's side of the connection, so they hold the dialog through a
    // guarded pointer, which turns null if the dialog is destroyed.
    QPointer<AppModalDialog> shown(dialog);
    if (approve) {
        // The leave is copied, because the parameter is a reference that need not last until the
        // click.
        connect(approve, &QPushButton::clicked, this, [this, shown, leave] {
            if (shown)
                shown->closeWith();
            // The dialog is closed before the store is asked, so the outcome appears as a toast on
            // the page and not in the dialog.
            _decide(leave, QStringLiteral("Approved"));
        });
        connect(reject, &QPushButton::clicked, this, [this, shown, leave] {
            if (shown)
                shown->closeWith();
            _decide(leave, QStringLiteral("Rejected"));
        });
    }
    return dialog;
}

// Sends one decision to the store. The leave is handed over as a record with a function for the
// current list, so the position for approveRejectLeave() does not come from the table, whose rows
// may be out of date by then.
void StaffLeavesPage::_decide(const Json& leave, const QString& status) {
    SchoolDataProvider* s = &store();
    // The answer may arrive after the page is gone; the guarded pointer lets the handler notice
    // and leave without showing anything.
    QPointer<StaffLeavesPage> self(this);
    const auto op = RecordOps::onRecord(
        [s] { return s->staff().staffLeaves(); }, leave,
        [s, status](int position) { return s->staff().approveRejectLeave(position, status); });
    QCoro::connect(op(), this, [self, status](const StoreResult& result) {
        if (!self)
            return;
        // A stored rejection is shown with the Error kind although the update succeeded. A result
        // that is not done takes its kind from the result itself, whichever decision was asked
        // for.
        const bool approved = status == QLatin1String("Approved");
        AppToast::show(
            self,
            OutcomeText::of(result, {approved ? QStringLiteral("Leave application approved successfully!")
                                              : QStringLiteral("Leave application rejected."),
                                     {},
                                     QStringLiteral("Failed to update leave application.")}),
            !result.isDone() ? OutcomeToast::kindOf(result)
            : approved       ? AppToast::Kind::Success
                             : AppToast::Kind::Error);
    });
}

// Opens the application form. The first function given to the dialog checks the fields and the
// second builds the request from them; both reach the widgets through the shared Fields.
AppModalDialog* StaffLeavesPage::showApply() {
    struct Fields {
        QWidget* content = nullptr;
        QLabel* error = nullptr;
        JsonComboBox* staff = nullptr;
        FormField* staffBox = nullptr;
        JsonComboBox* type = nullptr;
        QLineEdit* from = nullptr;
        QLineEdit* to = nullptr;
        FormField* fromBox = nullptr;
        FormField* toBox = nullptr;
        QLineEdit* reason = nullptr;
        FormField* reasonBox = nullptr;
    };
    // The fields are shared because both functions run after this method has returned. It holds
    // plain pointers and owns none of the widgets, so it is of use only while the form exists.
    auto f = std::make_shared<Fields>();
    QVBoxLayout* layout = FormParts::formColumn(&f->content);
    const JsonPtr staff = store().staff().staff();
    // Without staff the field is left out and f->staff stays null. The check then skips it and the
    // request carries a null staff value, so later code must test the pointer before using it.
    if (!staff->empty()) {
        f->staff = new JsonComboBox();
        f->staff->setObjectName(QStringLiteral("leaveStaffField"));
        for (const Json& r : *staff) {
            QString label = staffLabel(r);
            const QString role = StaffRecord::designation(r, QString());
            if (r.is_object() && !role.isEmpty())
                label += QStringLiteral(" (") + role + QLatin1Char(')');
            // An element that is no object can be seen in the list but has a null value, which the
            // check below treats as nothing chosen.
            f->staff->addEntry(label, r.is_object() ? RecordFields::idOrNull(r) : Json());
        }
        f->staffBox = new FormField(QStringLiteral("Staff Member *"), f->staff);
        layout->addWidget(f->staffBox);
    }
    f->type = new JsonComboBox();
    f->type->setObjectName(QStringLiteral("leaveTypeField"));
    // The first text is shown and the second is sent: choosing "Sick / Medical Leave" submits
    // "Sick Leave".
    const std::vector<std::pair<QString, QString>> types{
        {"Casual Leave", "Casual Leave"},
        {"Sick / Medical Leave", "Sick Leave"},
        {"Earned Leave", "Earned Leave"},
        {"Maternity / Paternity Leave", "Maternity/Paternity"},
        {"Emergency Leave", "Emergency Leave"}};
    for (const auto& [label, value] : types)
        f->type->addEntry(label, Json(toStd(value)));
    layout->addWidget(new FormField(QStringLiteral("Leave Type *"), f->type));
    // Both dates start at today, so an untouched form asks for a single day.
    const QString today = AppDateUtils::formatYmd(Clock::today());
    auto* from = new TypedDateField(QStringLiteral("leaveFromField"), today, QStringLiteral("leaveFromPick"));
    // Typing is switched off for both dates, which leaves the button beside the field as the way
    // to change them.
    from->setReadOnly(true);
    auto* to = new TypedDateField(QStringLiteral("leaveToField"), today, QStringLiteral("leaveToPick"));
    to->setReadOnly(true);
    f->from = from;
    f->to = to;
    f->fromBox = new FormField(QStringLiteral("From Date *"), from, {}, from->pickButton());
    f->toBox = new FormField(QStringLiteral("To Date *"), to, {}, to->pickButton());
    layout->addWidget(FormParts::responsiveFields(this, {f->fromBox, f->toBox}));
    f->reason = FormParts::lineEdit(QStringLiteral("leaveReasonField"), QString(),
                                    QStringLiteral("Provide details regarding absence"));
    f->reasonBox = new FormField(QStringLiteral("Reason for Leave *"), f->reason);
    layout->addWidget(f->reasonBox);
    f->error = FormParts::formErrorLabel(f->content);
    layout->addWidget(f->error);

    SchoolDataProvider* s = &store();
    return RecordFormDialog::open(
        this,
        {QStringLiteral("applyLeave"), QStringLiteral("Apply Leave Request"),
         QStringLiteral("Submit faculty leave application for administration review"),
         QStringLiteral("beach_access"), QStringLiteral("Submit Leave Application")},
        f->content, f->error,
        [f] {
            // All fields are checked even after one has failed, so that the user sees every
            // message at once.
            bool ok = true;
            if (f->staff) {
                const bool chosen = !f->staff->currentValue().is_null();
                f->staffBox->setError(chosen ? QString() : QStringLiteral("Please select staff member"));
                ok = chosen;
            }
            const bool hasFrom =
                FormParts::checkRequired(f->fromBox, f->from, QStringLiteral("Start date is required"));
            const bool hasTo =
                FormParts::checkRequired(f->toBox, f->to, QStringLiteral("End date is required"));
            const ValueReader::RangeProblems dates =
                StaffLeaves::dateProblems(f->from->text(), f->to->text());
            // The range message is set only on a field that is filled in. Setting it always would
            // replace "Start date is required" with an empty text whenever the range itself has no
            // complaint.
            if (hasFrom)
                f->fromBox->setError(dates.start);
            if (hasTo)
                f->toBox->setError(dates.end);
            ok = hasFrom && hasTo && dates.ok() && ok;
            // The call stands to the left of `ok` on purpose of evaluation: the other way round,
            // an earlier failure would cut it short and the missing reason would go unmarked.
            ok =
                FormParts::checkRequired(f->reasonBox, f->reason, QStringLiteral("Reason is required")) && ok;
            return ok;
        },
        [f, s]() -> RecordFormDialog::Action {
            // The request is put together here, once, and then copied into the action, so what is
            // sent does not change with later edits in the form.
            const Json payload =
                StaffLeaves::applicationBody(f->type->currentValue(), f->from->text(), f->to->text(),
                                             f->reason->text(), f->staff ? f->staff->currentValue() : Json());
            return RecordFormDialog::storeAction(
                [s, payload] { return s->staff().applyStaffLeave(payload); },
                QStringLiteral("Leave application submitted successfully for administration review!"),
                QStringLiteral("Failed to submit leave application."));
        });
}

// Exports the store's whole list; the page's filters and search play no part.
void StaffLeavesPage::exportLeaves(QWidget* context, SchoolDataProvider& store) {
    // Holding the pointer makes the text and the count below describe the same list, even if the
    // store moves on to a new one. It is dereferenced directly, so the store has to supply a list.
    const JsonPtr leaves = store.staff().staffLeaves();
    QApplication::clipboard()->setText(StaffLeaves::exportCsv(*leaves));
    AppToast::show(context, QStringLiteral("Staff Leaves CSV (") + QString::number(leaves->size()) +
                                QStringLiteral(" records) copied to clipboard!"));
}
