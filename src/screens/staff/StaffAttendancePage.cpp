/*
 * Builds the attendance register table and carries out its actions: marking one person, marking
 * everyone present, exporting the sheet and importing one. The chips are drawn from the staff list
 * and state().attendanceMarks, so whoever changes that map has to refresh the table afterwards. A
 * single chip changes only the map, while "Mark All Present" and the import also send records to
 * the staff store. Their answers arrive later, when the page may already be gone, so the callbacks
 * hold it through a QPointer and test it before touching marks or table.
 */
#include "screens/staff/StaffAttendancePage.h"

#include "core/json/RecordFields.h"
#include "core/result/OutcomeText.h"
#include "core/staff/StaffAttendanceCsv.h"
#include "core/staff/StaffRecord.h"
#include "core/utils/AppDateUtils.h"
#include "core/utils/Clock.h"
#include "providers/SchoolDataProvider.h"
#include "providers/school_data/StaffStore.h"
#include "screens/staff/StaffCsv.h"
#include "screens/staff/StaffScreen.h"
#include "theme/AppTheme.h"
#include "widgets/forms/CsvImportFlow.h"
#include "widgets/forms/DateField.h"
#include "widgets/forms/FormField.h"
#include "widgets/forms/FormParts.h"
#include "widgets/page/AppPageHeader.h"
#include "widgets/page/PageParts.h"
#include "widgets/shell/AppToast.h"
#include "widgets/shell/OutcomeToast.h"
#include "widgets/table/AppErpTable.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

using RecordFields::fieldText;

namespace {

// `code` is both the text on the chip and the mark that is stored, so it has to be one of the
// codes markOf() gives.
struct Chip {
    QString code;
    QRgb color;
};

// Only three marks have a chip. A person whose mark is "HD" or "OL" after an import shows no chip
// as selected, and clicking one replaces that mark.
const std::vector<Chip>& chips() {
    static const std::vector<Chip> all{{QStringLiteral("P"), AppColors::success},
                                       {QStringLiteral("L"), AppColors::amber600},
                                       {QStringLiteral("A"), AppColors::danger}};
    return all;
}

// Sends the read sheet; `marked` gets what was sent once the server took it.
QCoro::Task<ImportResult> sendAttendance(SchoolDataProvider* store, QString date, Json records, bool update,
                                         std::function<void(const Json& sent)> marked) {
    // Copied before `records` is moved into the request, since `marked` still needs the rows after
    // the answer.
    const Json sent = records;
    ImportResult result =
        co_await store->staff().importStaffAttendanceCounted(date, std::move(records), update);
    // The marks follow the answer rather than the request, so an import that did not go through
    // leaves the register as it was.
    if (result.result.isDone())
        marked(sent);
    co_return result;
}

} // namespace

StaffAttendancePage::StaffAttendancePage(StaffScreen& screen)
    : StaffPage(screen, QStringLiteral("attendance")) {
    std::vector<AppTableColumn> columns;
    columns.push_back(
        AppTableColumn(QStringLiteral("Emp ID"), 110).withCell([](const Json& r, const AppTableRowInfo&) {
            return AppTableCell(AppCellItem::label(StaffRecord::code(r))
                                    .bold()
                                    .withSize(12)
                                    .withColor(QColor(AppColors::textSecondary)));
        }));
    columns.push_back(AppTableColumn(QStringLiteral("Staff Member"), 240)
                          .withCell([](const Json& r, const AppTableRowInfo& at) {
                              // A record without a name is shown by its place in the list, counted
                              // from one: sourceRow 0 reads "Faculty Member 1".
                              return AppTableCell(
                                  AppCellItem::label(fieldText(r, {"name"},
                                                               QStringLiteral("Faculty Member ") +
                                                                   QString::number(at.sourceRow + 1)))
                                      .semiBold());
                          }));
    columns.back().kept();
    columns.push_back(AppTableColumn(QStringLiteral("Designation / Role"), 180).withText([](const Json& r) {
        return fieldText(r, {"role"}, QStringLiteral("Teacher"));
    }));
    columns.push_back(AppTableColumn(QStringLiteral("Attendance Marking"), 220)
                          .action()
                          .withCell([this](const Json& r, const AppTableRowInfo& at) {
                              // The key is built from sourceRow, the same position
                              // marksAfterImport() counts, so that a chip and an import reach the
                              // same entry for a record without an id.
                              const QString key = StaffAttendanceCsv::registerKey(r, at.sourceRow);
                              const QString mark =
                                  StaffAttendanceCsv::shownMark(r, at.sourceRow, state().attendanceMarks);
                              std::vector<AppCellItem> items;
                              // Each click handler holds its own copy of key and code, because it
                              // runs long after this cell function has returned. The chip whose
                              // code equals the current mark is drawn as selected.
                              for (const Chip& c : chips())
                                  items.push_back(AppCellItem::chip(
                                      c.code, QColor(c.color), mark == c.code,
                                      [this, key, code = c.code] { _mark(key, code); }, c.code));
                              return AppTableCell::row(std::move(items), 8);
                          }));
    _table = new AppErpTable(QStringLiteral("Staff Daily Attendance Register"), std::move(columns));
    _table->setObjectName(QStringLiteral("staffAttendanceTable"));
    _table->setSearchEnabled(false);

    auto* trailing = new QWidget();
    auto* row = new QHBoxLayout(trailing);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    QPushButton* import =
        PageParts::button(QStringLiteral("staffAttendanceImport"), QStringLiteral("Import CSV"),
                          QStringLiteral("upload"), PageParts::ButtonLook::Outlined, {});
    QPushButton* all =
        FormParts::compactPrimaryButton(QStringLiteral("staffMarkAllPresent"),
                                        QStringLiteral("Mark All Present"), QStringLiteral("fingerprint"));
    // The import opens from this button and from the page header, and both go through
    // showImport().
    connect(import, &QPushButton::clicked, this, [this] { showImport(); });
    connect(all, &QPushButton::clicked, this, [this] { markAllPresent(); });
    row->addWidget(import);
    row->addWidget(all);
    _table->setHeaderTrailing(trailing);
    setBody(_table);

    header()->setOnExport([this] { exportSheet(); });
    header()->setOnImport([this] { showImport(); });
}

void StaffAttendancePage::setFillHeight(bool fill) {
    _table->setFillHeight(fill);
}

void StaffAttendancePage::reload() {
    const JsonPtr list = store().staff().staff();
    _table->setRows(list);
    // A list that is not an array counts as 0 staff; size() of a JSON object would count its
    // members instead.
    _table->setCountLabel(QString::number(list->is_array() ? list->size() : 0) + QStringLiteral(" Faculty"));
}

// Changes the mark on screen only: nothing is sent to the server from here. The refresh makes the
// cell function read the map again.
void StaffAttendancePage::_mark(const QString& key, const QString& code) {
    state().attendanceMarks[key] = code;
    _table->refresh();
}

void StaffAttendancePage::markAllPresent() {
    const JsonPtr list = store().staff().staff();
    // Taken once and used for both the records and the request, so the two name the same day even
    // if midnight passes in between.
    const QString today = AppDateUtils::formatYmd(Clock::today());
    Json records = StaffAttendanceCsv::allPresent(*list, today);
    // Tested before any mark is changed, so an empty list leaves the register alone and sends
    // nothing.
    if (records.empty()) {
        AppToast::show(this, QStringLiteral("There are no staff records to mark."), AppToast::Kind::Error);
        return;
    }
    // Shown at once; a refusal puts the earlier marks back.
    const QMap<QString, QString> before = StaffAttendanceCsv::markAllPresent(*list, state().attendanceMarks);
    _table->refresh();
    // The day's attendance is recorded through the attendance import, so that the marks are kept.
    QPointer<StaffAttendancePage> self(this);
    // `before` is captured by value because the answer comes after this method has returned. Only
    // a refusal undoes the marks; with any other result they stay as shown.
    QCoro::connect(store().staff().importStaffAttendance(today, std::move(records), true), this,
                   [self, before](const StoreResult& result) {
                       if (!self)
                           return;
                       if (result.isRefused()) {
                           StaffAttendanceCsv::undoMarkAll(self->state().attendanceMarks, before);
                           self->_table->refresh();
                       }
                       OutcomeToast::show(self, result,
                                          {QStringLiteral("All staff marked present for today!"),
                                           {},
                                           QStringLiteral("Staff attendance import failed")});
                   });
}

// The sheet goes to the clipboard, not to a file, and carries today's date in each row.
void StaffAttendancePage::exportSheet() {
    const JsonPtr list = store().staff().staff();
    QApplication::clipboard()->setText(
        StaffAttendanceCsv::exportCsv(*list, AppDateUtils::formatYmd(Clock::today())));
    AppToast::show(this, QStringLiteral("Staff Attendance CSV (") + QString::number(list->size()) +
                             QStringLiteral(" staff) copied to clipboard!"));
}

AppModalDialog* StaffAttendancePage::showImport() {
    auto* date = new DateField(Clock::today());
    date->setObjectName(QStringLiteral("staffAttendanceDate"));
    date->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
    // The last selectable day is today, so attendance cannot be entered ahead through this field.
    date->setRange(QDate(2020, 1, 1), Clock::today());
    auto* dateBox = new FormField(QStringLiteral("Target / Fallback Date *"), date,
                                  QStringLiteral("Used if a row does not specify a date."));
    QPointer<DateField> chosen(date);
    QPointer<StaffAttendancePage> self(this);
    SchoolDataProvider* s = &store();
    // Reads the date field at each call, so a date changed after the text was pasted still counts.
    // Once the field is gone with its dialog, today stands in for it.
    const auto dateText = [chosen] {
        return AppDateUtils::formatYmd(chosen ? chosen->date() : Clock::today());
    };
    CsvImportFlow::Options o;
    o.dialog.context = this;
    o.dialog.title = QStringLiteral("Import Staff Attendance from CSV");
    o.dialog.confirmText = QStringLiteral("Import Attendance");
    o.dialog.templateHeading = QStringLiteral("Need a sample template?");
    o.dialog.templateText = QStringLiteral("Download our ready-to-use CSV template.");
    // `self` may be null by then; offerSample() accepts that and leaves out the toast.
    o.dialog.onSample = [self, dateText](QPlainTextEdit* area) {
        StaffCsv::offerSample(self, area, QStringLiteral("staff_attendance_sample.csv"),
                              StaffAttendanceCsv::sample(dateText()),
                              QStringLiteral("Sample Staff Attendance CSV"));
    };
    o.dialog.placeholder = QStringLiteral("Paste staff attendance CSV rows here...");
    o.dialog.fields = dateBox;
    o.dialog.updateText = QStringLiteral(
        "Update existing attendance if records already exist for the staff member on this date.");
    o.dialog.guideHeading = QStringLiteral("Supported CSV Columns Guide");
    o.dialog.guide = PageParts::wrappedLabel(
        QStringLiteral(
            "Staff Code (required, or Staff Name), Staff Name, Status (required: Present (P), Absent (A), "
            "Late (L), Half-Day (HD) or On Leave (OL)), Check In, Check Out, Date (YYYY-MM-DD; falls "
            "back to the date above), Remarks."),
        12, 400, QStringLiteral("textSecondary"), QStringLiteral("staffAttendanceGuide"));
    // Text whose rows were all left out still counts as having rows. A sheet with only unknown
    // statuses can then go on to have its problems reported, rather than being answered with the
    // `noRows` text.
    o.dialog.hasRows = [dateText](const QString& text) {
        const StaffAttendanceCsv::Plan plan = StaffAttendanceCsv::parse(text, dateText());
        return !plan.records.empty() || !plan.problems.isEmpty() || !plan.error.isEmpty();
    };
    o.steps.read = [dateText](const QString& text, bool update) {
        return StaffAttendanceCsv::rows(text, dateText(), update);
    };
    // Runs after the server has taken the import. The matching is done against the staff list as
    // it is at that moment, and the new marks are merged in: staff the sheet does not mention keep
    // the marks they had.
    const auto marked = [self, s](const Json& sent) {
        if (!self)
            return;
        const QMap<QString, QString> marks = StaffAttendanceCsv::marksAfterImport(sent, *s->staff().staff());
        for (auto it = marks.cbegin(); it != marks.cend(); ++it)
            self->state().attendanceMarks[it.key()] = it.value();
        self->table()->refresh();
    };
    // The date is asked for again when sending; it goes along with the request, beside the dates
    // the rows already carry.
    o.steps.send = ImportFlow::counted([s, dateText, marked](Json records, bool update) {
        return sendAttendance(s, dateText(), std::move(records), update, marked);
    });
    o.steps.words = {QStringLiteral("staff record"),
                     QStringLiteral("staff records"),
                     {},
                     QStringLiteral("Staff attendance import failed")};
    o.steps.done = [](int count) -> QString {
        return QStringLiteral("Successfully imported attendance for ") + QString::number(count) +
               QStringLiteral(" staff records!");
    };
    o.steps.noRows =
        QStringLiteral("Please select a valid CSV file with staff attendance records before importing.");
    return CsvImportFlow::show(std::move(o));
}
