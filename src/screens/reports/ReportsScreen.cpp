/*
 * Runs the reports module: it holds the filters and one result per report in _state, asks
 * ReportsStore for reports and filter choices, and falls back to the lists cached on this computer
 * when the server gives none. A request writes its outcome into _state and schedules a reload,
 * from which the pages draw themselves. Export and print work on the result already held and send
 * no request. The requests are coroutines that may outlive the screen, so after a wait they check
 * a QPointer before touching a member again.
 */
#include "screens/reports/ReportsScreen.h"

#include "core/json/Record.h"
#include "core/json/TreeRelease.h"
#include "core/reports/ReportFormat.h"
#include "core/utils/Clock.h"
#include "print/DocumentPrinter.h"
#include "providers/SchoolDataProvider.h"
#include "providers/school_data/AcademicsStore.h"
#include "providers/school_data/ReportsStore.h"
#include "screens/reports/FeeReportPage.h"
#include "screens/reports/ReportsHubPage.h"
#include "screens/reports/SalaryReportPage.h"
#include "screens/reports/StudentReportPage.h"
#include "theme/AppIcons.h"
#include "theme/AppTheme.h"
#include "widgets/dialogs/AppModalDialog.h"
#include "widgets/dialogs/TextPreviewDialog.h"
#include "widgets/forms/RecordFormDialog.h"
#include "widgets/page/PageParts.h"
#include "widgets/shell/PrintOutcome.h"

#include <QLabel>
#include <QPointer>
#include <QStringList>
#include <QVBoxLayout>

namespace {

// These keys serve as page names, as report types and as the check on both, so a new report must
// be added here as well as in setPages and membersOf.
const QStringList& knownTypes() {
    static const QStringList types{QStringLiteral("hub"), QStringLiteral("students"), QStringLiteral("fees"),
                                   QStringLiteral("salary")};
    return types;
}

// The members of one report type in a report view.
struct Members {
    const char* rows;
    const char* summary;
};

// Any type other than students and fees gets the salary names, so callers must pass a checked
// type.
Members membersOf(const QString& type) {
    if (type == QLatin1String("students"))
        return {"students", "summary"};
    if (type == QLatin1String("fees"))
        return {"collections", "summary"};
    return {"departments", "grand_total"};
}

// Whether the rows of a report are all records (a row of another kind makes the report unusable).
bool rowsAreRecords(const Json& rows) {
    // An empty list passes, so a report without rows still counts as usable; a single number or
    // string among the records rejects the whole report.
    for (const Json& row : rows)
        if (!row.is_object())
            return false;
    return true;
}

} // namespace

// An unknown initial subpage opens the hub. The two preparation members turn lists into choices by
// way of the static functions given here, and their ready callbacks bring the outcome to the
// pages.
ReportsScreen::ReportsScreen(const AppContext& context, QString initialSubpage, QWidget* parent)
    : PillModuleScreen(QStringLiteral("reports"), pillsOf(ScreenId::reports),
                       knownTypes().contains(initialSubpage) ? initialSubpage : QStringLiteral("hub"), parent)
    , _context(context)
    , _localMeta([](const std::vector<JsonPtr>& lists) { return ReportsStore::localMetaOf(lists); })
    , _choiceLists([](const std::vector<JsonPtr>& lists) { return ReportChoiceLists::of(lists); }) {
    setObjectName(QStringLiteral("ReportsScreen"));
    // The qualified call reads the checked subpage from the base class; the bare name would be the
    // raw constructor argument.
    _state.reportType = PillModuleScreen::initialSubpage();
    _localMeta.setOnReady([this] {
        // The server's choices may have arrived while the lists were being prepared; in that case
        // the local ones must not replace them.
        if (_metaFromLists)
            _setMeta(_localMeta.value());
        _showMetaLoading();
        scheduleReload();
    });
    _choiceLists.setOnReady([this] { scheduleReload(); });
    // Gives the pages the choices the store has now, before _fetchMeta has an answer.
    _setMeta(_context.data.reports().reportsMeta());
    // Export and print dereference rows and summary without a null check, so each result starts
    // with an empty array and an empty object.
    for (ReportsState::Result* r : {&_state.studentResult, &_state.feeResult, &_state.salaryResult}) {
        r->rows = std::make_shared<const Json>(Json::array());
        r->summary = std::make_shared<const Json>(Json::object());
    }
    setPages({{QStringLiteral("hub"), [this] { return new ReportsHubPage(*this); }},
              {QStringLiteral("students"), [this] { return new StudentReportPage(*this); }},
              {QStringLiteral("fees"), [this] { return new FeeReportPage(*this); }},
              {QStringLiteral("salary"), [this] { return new SalaryReportPage(*this); }}},
             QStringLiteral("Reports"));
    start();
    // The filter choices and the report of the page opened are asked for at once, side by side.
    QCoro::connect(_fetchMeta(), this, [] {});
    if (_state.reportType != QLatin1String("hub"))
        generate(_state.reportType);
}

ReportsScreen::~ReportsScreen() = default;

void ReportsScreen::setSubpage(const QString& subpage) {
    // Moving between the reports routes keeps the report shown, its filters and results.
    Q_UNUSED(subpage)
}

// A missing list falls back to an empty array, which lets callers dereference the result and loop
// over it directly.
JsonPtr ReportsScreen::metaList(const char* name) const {
    return Record::shared(_state.meta, name, Json::array());
}

// Returns null while the choices are being prepared, so callers must check; the ready callback
// schedules a reload once they can be read.
std::shared_ptr<const ReportChoiceLists> ReportsScreen::choiceLists() const {
    return _choiceLists.isPreparing() ? nullptr : _choiceLists.value();
}

void ReportsScreen::_setMeta(const JsonPtr& meta) {
    // The same pointer alone is not enough to stop here: on the first call both may be null, and
    // the choices still have to be prepared once.
    if (meta == _state.meta && _choiceLists.hasValue())
        return;
    // The choices let go may be a whole school's: they are freed off the UI thread.
    replaceTree(_state.meta, meta);
    // metaList reads _state.meta, so this must come after the replacement above. The lists go over
    // without names, so their order is part of the agreement with ReportChoiceLists::of.
    _choiceLists.update(
        {metaList("classes"), metaList("sections"), metaList("staffUsers"), metaList("allSubjects")});
}

// Derives the flag from the request and the local preparation, so it must be called after either
// changes. When the server gave nothing and the lists are still being read, it stays true although
// the request is over.
void ReportsScreen::_showMetaLoading() {
    _state.loadingMeta = _metaFetching || (_metaFromLists && _localMeta.isPreparing());
}

// Month 3 of 2024 gives "Salary Summary — Month 3 2024"; with no month chosen it is "Salary
// Summary 2024".
QString ReportsScreen::salaryTitle() const {
    QString title = QStringLiteral("Salary Summary ");
    if (_state.salary.month)
        title += QStringLiteral("— Month ") + QString::number(*_state.salary.month) + u' ';
    return title + QString::number(_state.salary.year);
}

void ReportsScreen::showHub() {
    // Only the current type changes: the results stay held, and a request under way still stores
    // its answer under its own type.
    _state.reportType = QStringLiteral("hub");
    showSubpage(QStringLiteral("hub"));
}

void ReportsScreen::generate(const QString& type) {
    // The hub is a known page but has no report to ask for, so it is turned away together with
    // unknown types.
    if (!knownTypes().contains(type) || type == QLatin1String("hub"))
        return;
    QCoro::connect(_generate(type), this, [] {});
}

QCoro::Task<void> ReportsScreen::_generate(QString type) {
    // Runs up to the request at once: the report's page shows its busy mark from the first frame.
    _state.reportType = type;
    // A count rather than a flag, because requests can overlap: with two running, the first to
    // finish leaves 1 and the busy mark stays.
    ++_state.generating;
    showSubpage(type);
    QPointer<ReportsScreen> self(this);
    ReportsStore& reports = _context.data.reports();
    // Copies, because the user can change the filters during the wait; the local build and its
    // notice must use the ones that were sent.
    const ReportsStore::StudentFilters students = _state.students;
    const ReportsStore::FeeFilters fees = _state.fees;
    ReportsState::Result result;
    // Described before the wait for the same reason: the printed heading then names the filters of
    // this request, not later ones.
    _describeFilters(type, result);
    StoreView answer;
    if (type == QLatin1String("students"))
        answer = co_await reports.studentReport(students);
    else if (type == QLatin1String("fees"))
        answer = co_await reports.feeReport(fees);
    else
        answer = co_await reports.salaryReport(_state.salary);
    if (!self)
        co_return; // the screen was closed meanwhile
    const Members names = membersOf(type);
    result.held = true;
    JsonPtr view = answer.view;
    bool usable =
        view && view->is_object() && rowsAreRecords(*Record::shared(view, names.rows, Json::array()));
    QString reason =
        answer.result.isRefused() ? answer.result.message : QStringLiteral("the answer held no report");
    // The reason is set inside a sentence with its own punctuation, so "Timed out." becomes
    // "(Timed out)." in the notice.
    while (reason.endsWith(u'.'))
        reason.chop(1);
    // A fee report read earlier does not hold the receipts taken or voided here since: built here.
    const bool staleForQueued =
        usable && answer.fromCache && type == QLatin1String("fees") && ReportsStore::feeChangesWaiting();
    // This sends a cached fee report down the same path as a failed one. An answer fresh from the
    // server is kept even when changes are waiting.
    if (staleForQueued)
        usable = false;
    // False only for a usable answer that came from the server now; a cached, locally built or
    // failed report sets it, and the printed heading carries it on.
    result.fromCache = answer.fromCache || !usable;
    // The report built from the cached lists, on a worker: a whole school's lists take long to walk.
    JsonPtr built;
    // Salary has no local build here, so an unusable salary answer goes straight to its notice
    // below.
    if (!usable && type != QLatin1String("salary")) {
        if (type == QLatin1String("students"))
            built = co_await reports.localStudentReportOffThread(students);
        else
            built = co_await reports.localFeeReportOffThread(fees);
        if (!self)
            co_return;
    }
    // A usable answer that is not from the cache matches neither branch, so its notice stays empty
    // and the page shows no banner.
    if (usable && answer.fromCache) {
        result.notice = QStringLiteral("The server could not give this report (") + reason +
                        QStringLiteral("). Showing the last report read for these filters.");
    } else if (!usable) {
        if (type == QLatin1String("salary")) {
            // Drops the unusable answer so that none of its figures can reach the rows or summary
            // stored below.
            view.reset();
            result.notice = QStringLiteral("The salary report could not be loaded: ") + reason +
                            QStringLiteral(". No salary figures are shown.");
        } else {
            view = std::move(built);
            // Names the chosen filters that the local build leaves out, so the reader knows the
            // list may be wider than asked for. With both fee filters set, the notice ends in
            // "Filters not applied: collected by, subjects."
            QStringList notApplied;
            if (type == QLatin1String("students")) {
                if (!students.subjectIds.isEmpty())
                    notApplied << QStringLiteral("subjects");
            } else {
                if (!fees.collectedBy.isEmpty())
                    notApplied << QStringLiteral("collected by");
                if (!fees.subjectIds.isEmpty())
                    notApplied << QStringLiteral("subjects");
            }
            result.notice = QStringLiteral("The server could not give this report (") + reason +
                            QStringLiteral("). It is built from the lists saved on this computer and may be "
                                           "out of date.");
            if (!notApplied.isEmpty())
                result.notice +=
                    QStringLiteral(" Filters not applied: ") + notApplied.join(QStringLiteral(", ")) + u'.';
        }
    }
    result.rows = Record::shared(view, names.rows, Json::array());
    result.summary = Record::shared(view, names.summary, Json::object());
    // Stored under the type asked for, not the current one, since the user may have moved to
    // another page meanwhile.
    _state.resultOf(type) = std::move(result);
    // Lowered before the reload, so that the page finds itself no longer busy and draws the new
    // result.
    _state.generating = qMax(0, _state.generating - 1);
    scheduleReload();
}

// Lists only the filters that are set, as label and value pairs in the order they are added, and
// writes the period for fees and salary. It reads _state, so it must run before the request's
// wait.
void ReportsScreen::_describeFilters(const QString& type, ReportsState::Result& result) const {
    // A chosen id named by the filter choices' list (the id itself when the list lacks it).
    const auto named = [this](const char* list, const QString& id, Record::Keys keys) {
        for (const Json& entry : *metaList(list))
            if (entry.is_object() && Record::idOf(entry) == id)
                return Record::text(entry, keys, id);
        return id;
    };
    const auto subjects = [this](const QList<qint64>& ids) {
        QStringList names;
        for (const qint64 id : ids) {
            // Each name starts as the id itself and is replaced on the first match. Ids 4 and 9,
            // where only 4 is listed as "Maths", give "Maths, 9".
            QString name = QString::number(id);
            for (const Json& entry : *metaList("allSubjects"))
                if (entry.is_object() && Record::idOf(entry) == name) {
                    name = Record::text(entry, {"subject_name", "name"}, name);
                    break;
                }
            names << name;
        }
        return names.join(QStringLiteral(", "));
    };
    auto& filters = result.filters;
    const QString dateForm = QStringLiteral("dd MMM yyyy");
    if (type == QLatin1String("students")) {
        const ReportsStore::StudentFilters& f = _state.students;
        if (!f.classId.isEmpty())
            filters.emplace_back(QStringLiteral("Class"),
                                 named("classes", f.classId, {"class_name", "name"}));
        if (!f.sectionId.isEmpty())
            filters.emplace_back(QStringLiteral("Section"),
                                 named("sections", f.sectionId, {"section_name", "name"}));
        if (!f.status.isEmpty())
            filters.emplace_back(QStringLiteral("Status"), f.status);
        if (!f.subjectIds.isEmpty())
            filters.emplace_back(QStringLiteral("Subjects"), subjects(f.subjectIds));
    } else if (type == QLatin1String("fees")) {
        const ReportsStore::FeeFilters& f = _state.fees;
        // Unlike the filters, the period is written for each fee report: 1 to 30 April 2024 reads
        // "01 Apr 2024 to 30 Apr 2024".
        result.period =
            f.startDate.toString(dateForm) + QStringLiteral(" to ") + f.endDate.toString(dateForm);
        if (!f.paymentMode.isEmpty())
            filters.emplace_back(QStringLiteral("Mode"), f.paymentMode);
        if (!f.classId.isEmpty())
            filters.emplace_back(QStringLiteral("Class"),
                                 named("classes", f.classId, {"class_name", "name"}));
        if (!f.status.isEmpty())
            filters.emplace_back(QStringLiteral("Status"), f.status);
        if (!f.collectedBy.isEmpty())
            filters.emplace_back(QStringLiteral("Collected by"),
                                 named("staffUsers", f.collectedBy, {"name"}));
        if (!f.subjectIds.isEmpty())
            filters.emplace_back(QStringLiteral("Subjects"), subjects(f.subjectIds));
    } else {
        const ReportsStore::SalaryFilters& f = _state.salary;
        // Day 1 only completes the date for formatting: month 3 of 2024 gives "March 2024", and no
        // month gives "The year 2024".
        result.period = f.month ? QDate(f.year, *f.month, 1).toString(QStringLiteral("MMMM yyyy"))
                                : QStringLiteral("The year ") + QString::number(f.year);
        if (!f.department.isEmpty())
            filters.emplace_back(QStringLiteral("Department"), f.department);
    }
}

QCoro::Task<void> ReportsScreen::_fetchMeta() {
    QPointer<ReportsScreen> self(this);
    // Set before the wait, so the pages can show that choices are on their way while the request
    // runs.
    _metaFetching = true;
    _showMetaLoading();
    const StoreView answer = co_await _context.data.reports().fetchReportsMeta();
    if (!self)
        co_return;
    _metaFetching = false;
    // The choices the server gave (or gave last); otherwise those of the cached lists, read on a
    // preparation thread for a whole school's lists (and not again for the same lists).
    _metaFromLists = !(answer.view && answer.view->is_object());
    if (!_metaFromLists) {
        _setMeta(answer.view);
    } else {
        _localMeta.update(_context.data.reports().localMetaLists());
        // When the value is ready at once it is taken here; otherwise the ready callback takes it
        // later.
        if (!_localMeta.isPreparing())
            _setMeta(_localMeta.value());
    }
    _showMetaLoading();
    scheduleReload();
}

QCoro::Task<void> ReportsScreen::fetch() {
    // The first frame's fetch: the constructor has asked already.
    if (!_shownOnce) {
        // Without this flag the first frame would repeat the requests the constructor has already
        // started.
        _shownOnce = true;
        co_return;
    }
    // The refresh button and F5: the hub asks for its choices again, a report for itself.
    if (_state.reportType == QLatin1String("hub"))
        co_await _fetchMeta();
    else
        co_await _generate(_state.reportType);
}

void ReportsScreen::exportCsv() {
    const QString type = _state.reportType;
    // Every row held, in the report's order; the page's search does not apply.
    const ReportFormat::Csv csv = type == QLatin1String("hub")
                                      ? ReportFormat::exportOf(type, Json())
                                      : ReportFormat::exportOf(type, *_state.resultOf(type).rows);
    const QString count = QString::number(csv.count);
    TextPreviewDialog::Options o;
    o.context = this;
    o.name = QStringLiteral("reportCsv");
    o.title = QStringLiteral("Export ") + csv.title + QStringLiteral(" to CSV");
    o.subtitle = count + QStringLiteral(" records successfully compiled and formatted.");
    o.notice = csv.title + QStringLiteral(" CSV generated & copied to clipboard (") + count +
               QStringLiteral(" entries)!");
    o.caption = QStringLiteral("CSV Content Preview:");
    o.text = csv.text;
    // Only the preview is cut, to 1500 characters; the full CSV stays in text.
    o.shown = csv.text.left(1500);
    // The notice set above already speaks of a copy made, so copying has to happen on opening and
    // not wait for the button, which serves to copy again.
    o.copyOnOpen = true;
    o.confirmText = QStringLiteral("Copy CSV Data");
    o.closeOnConfirm = false;
    o.copiedNotice = csv.title + QStringLiteral(" CSV copied to clipboard!");
    TextPreviewDialog::show(o);
}

void ReportsScreen::showPrintDialog() {
    // Type and title are fixed when the dialog opens and captured by value, so the dialog prints
    // the report it names even if the current type changes.
    const QString type = _state.reportType;
    const QString title = ReportFormat::fullTitle(type);
    auto* content = PageParts::card(QStringLiteral("reportsPrintPanel"), QStringLiteral("slate50"),
                                    QStringLiteral("slate200"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(8);
    auto* mark = new QLabel(AppIcons::glyph(QStringLiteral("print")));
    mark->setFont(AppIcons::font(48));
    mark->setStyleSheet(QStringLiteral("color: %1; background: transparent; border: none;")
                            .arg(QColor(AppColors::primary).name()));
    mark->setAlignment(Qt::AlignCenter);
    column->addWidget(mark);
    QLabel* ready = PageParts::wrappedLabel(QStringLiteral("Ready to print ") + title, 15, QFont::Bold,
                                            QStringLiteral("slate800"), QStringLiteral("reportsPrintReady"));
    ready->setAlignment(Qt::AlignCenter);
    column->addWidget(ready);
    QLabel* note = PageParts::wrappedLabel(
        QStringLiteral("Layout formatted with school letterhead, active academic session header, and totals "
                       "footer matching website print register format."),
        12.5, QFont::Normal, QStringLiteral("slate500"));
    note->setAlignment(Qt::AlignCenter);
    column->addWidget(note);

    // The page printed is the report as held when "Print Now" is pressed.
    QPointer<ReportsScreen> self(this);
    AppModalDialogOptions options;
    options.context = this;
    options.title = QStringLiteral("Print ") + title;
    options.subtitle = QStringLiteral("Official institutional layout preview prepared for printer.");
    options.icon = QStringLiteral("print");
    options.content = content;
    options.confirmText = QStringLiteral("Print Now");
    options.confirmIcon = QStringLiteral("print");
    options.cancelText = QStringLiteral("Cancel");
    options.onConfirm = [self, type, title](AppModalDialog& dialog) {
        // The dialog's callback can run after the screen is gone; it then does nothing.
        if (!self)
            return;
        const ReportsState::Result& result = self->_state.resultOf(type);
        const ReportFormat::PrintedTable printed =
            ReportFormat::printTable(type, *result.rows, *result.summary);
        DocumentPrinter::Register document;
        document.heading.school =
            self->_context.data.schoolName().value_or(QStringLiteral("School MorveskERP"));
        document.heading.title = title;
        document.heading.session = self->_context.data.academics().currentSessionName();
        // Period and filters come from the stored result and not from the filter fields, which may
        // have been changed since the report was made.
        document.heading.period = result.period;
        document.heading.filters = result.filters;
        document.heading.printedOn = Clock::now().toString(QStringLiteral("dd MMM yyyy, hh:mm AP"));
        // Counted from the printed rows, so the heading agrees with the table below it; an empty
        // report reads "0 records".
        document.heading.count = QString::number(printed.rows.size()) + QStringLiteral(" records");
        document.heading.fromCache = result.fromCache;
        document.table = {printed.columns, printed.rows, printed.whole, printed.right};
        document.footer = printed.totals;
        document.orientation =
            ReportFormat::printsLandscape(type) ? QPageLayout::Landscape : QPageLayout::Portrait;
        const DocumentPrinter::Sent sent = PrintOutcome::printRegister(&dialog, title, document);
        // A cancelled print keeps the dialog; printed or saved, it closes and the screen says where.
        if (sent.to == DocumentPrinter::Sent::To::nothing)
            return;
        dialog.closeWith();
        PrintOutcome::tell(self, title, sent);
    };
    options.name = QStringLiteral("reportsPrint");
    AppModalDialog::show(options);
}
