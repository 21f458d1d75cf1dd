/*
 * Carries out three actions for the attendance pages: reading a CSV sheet into the store, writing
 * a day's sheet to a file and printing the register. An import runs as steps of one flow:
 * readSheet() checks the selection and splits the text into a record per day, saveSheet() sends
 * those days one after another through saveDay(), and a failed import can reopen the dialog with
 * its text. The export form edits a shared ExportChoice, and confirming passes a copy to
 * runExport(), which fetches the day, names the file and writes it. printRegister() fixes the
 * heading when it is called but reads the rows when printing goes ahead. Work that waits on the
 * store holds its widget through a QPointer and tests it after the wait.
 */
#include "widgets/attendance/AttendanceSheetActions.h"

#include "core/attendance/AttendanceExport.h"
#include "core/attendance/AttendanceFields.h"
#include "core/attendance/AttendanceImport.h"
#include "core/json/Record.h"
#include "core/result/OutcomeText.h"
#include "core/utils/Clock.h"
#include "print/DocumentPrinter.h"
#include "providers/SchoolDataProvider.h"
#include "providers/school_data/AcademicsStore.h"
#include "providers/school_data/StudentsStore.h"
#include "theme/AppTheme.h"
#include "widgets/attendance/AttendanceParts.h"
#include "widgets/attendance/DailyRegisterPanel.h"
#include "widgets/attendance/ReportPanel.h"
#include "widgets/dialogs/AppModalDialog.h"
#include "widgets/forms/CsvImportFlow.h"
#include "widgets/forms/DateField.h"
#include "widgets/forms/JsonComboBox.h"
#include "widgets/page/PageParts.h"
#include "widgets/shell/AppToast.h"
#include "widgets/shell/PrintOutcome.h"

#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

#include <QCoroTask>

#include <functional>
#include <memory>

namespace AttendanceSheetActions {

namespace {

namespace Parts = AttendanceParts;

// Hands out a reference to one static string, so setSheetFolder() writes the very object that
// folderForSheets() reads. Being local to the function, it is created on first use and not at
// program start.
QString& sheetFolder() {
    static QString folder;
    return folder;
}

// A folder given through setSheetFolder() wins, then the platform's downloads folder. The home
// folder is the last resort, because Qt answers an empty string where it cannot determine a
// location, and an empty folder would make the file's path relative to the working directory.
QString folderForSheets() {
    if (!sheetFolder().isEmpty())
        return sheetFolder();
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    if (folder.isEmpty())
        folder = QDir::homePath();
    return folder;
}

// Dates go to the store, into the sheet and into file names in this form, whatever format the date
// fields show: 5 January 2026 is 2026-01-05 here even where the user sees 05/01/2026.
const QString kDateFormat = QStringLiteral("yyyy-MM-dd");

// The selection the export dialog works on, apart from the page's own.
struct ExportChoice {
    // Null is the value of the "All Classes" entry, and a null section that of "All Sections"; the
    // form's valueOf() and fill() both rely on this.
    Json classId;
    Json sectionId;
    QDate date;
};

// Gives an id the form that the register's policy asks for when a day is fetched. It is used while
// saving a sheet, after readSheet() has turned down groups for which wholeNumberId() gives null.
Json requestId(const DailyRegisterPanel* panel, const Json& id) {
    return panel->attendanceRegister().policy().wholeNumberGroupIds ? AttendanceRegister::wholeNumberId(id)
                                                                    : id;
}

// Sends one day's marks by one of two store calls. With whole-number ids everything travels in a
// single body; otherwise the ids go as they are, as separate arguments. The parameters are
// references and the coroutine may suspend, so the caller must keep its arguments alive until the
// task ends; saveSheet() does so by awaiting it at once with its own locals.
QCoro::Task<StoreResult> saveDay(SchoolDataProvider& store, bool wholeNumbers, const Json& classId,
                                 const Json& sectionId, const QString& date, const Json& marks) {
    if (wholeNumbers) {
        Json body = Json::object();
        body["class_id"] = AttendanceRegister::wholeNumberId(classId);
        body["section_id"] = AttendanceRegister::wholeNumberId(sectionId);
        body["date"] = toStd(date);
        body["attendances"] = marks;
        co_return co_await store.students().markStudentAttendance(std::move(body));
    }
    co_return co_await store.students().saveStudentAttendance(marks, classId, date, sectionId);
}

// The sheet's rows for the import flow: one record per day ({"date", "marks", "lines"}), after the
// checks of the page's choice of class and section and of its register.
ImportRows readSheet(const DailyRegisterPanel* panel, const QString& text, QDate fallbackDate) {
    ImportRows rows;
    const AttendanceRegister& reg = panel->attendanceRegister();
    const Json classId = panel->classId();
    const Json sectionId = panel->sectionId();
    const bool wholeNumbers = reg.policy().wholeNumberGroupIds;
    // The students come from the view that the register holds, so the sheet is matched against the
    // day last loaded. Without a view the roster is null and the last check below refuses the
    // import.
    const Json roster = reg.view() ? Record::value(*reg.view(), "students") : Json();
    // The checks go from the cause to its effect, and the first that fails gives the message: no
    // selection, then a group without a whole-number id where the policy needs one, then no
    // students loaded. A user who has chosen nothing is thus told to choose, not to fetch.
    if (Record::id(classId).isEmpty() || Record::id(sectionId).isEmpty())
        rows.error = QStringLiteral("Please select Class and Section before importing attendance.");
    else if (wholeNumbers && (AttendanceRegister::wholeNumberId(classId).is_null() ||
                              AttendanceRegister::wholeNumberId(sectionId).is_null()))
        rows.error = QStringLiteral(
            "The chosen class or section has no server id yet, so attendance cannot be imported.");
    else if (!roster.is_array() || roster.empty())
        rows.error =
            QStringLiteral("Fetch the students of the class and section before importing their attendance.");
    if (!rows.error.isEmpty())
        return rows;
    // The fallback date serves rows that name no date of their own. An invalid QDate turns into an
    // empty string here.
    AttendanceImport::Plan plan = AttendanceImport::read(text, roster, fallbackDate.toString(kDateFormat),
                                                         reg.policy().nullEmptyRemarks);
    // An error and left-out rows are passed on together with the days that were read, so the
    // caller must look at error before it relies on records.
    rows.error = std::move(plan.error);
    rows.skipped = std::move(plan.left);
    for (AttendanceImport::Day& day : plan.days) {
        rows.records.push_back(
            Json{{"date", toStd(day.date)}, {"marks", std::move(day.marks)}, {"lines", day.lines}});
        rows.lines.push_back(day.lines.empty() ? 0 : day.lines.front());
    }
    return rows;
}

// Saves the sheet day by day: the marks saved, queued (sent but not confirmed yet, apart), and the
// lines left out with why.
QCoro::Task<ImportOutcome::Tally> saveSheet(QPointer<DailyRegisterPanel> panel, SchoolDataProvider* store,
                                            ImportRows rows, bool updateExisting) {
    ImportOutcome::Tally tally;
    if (!panel)
        co_return tally;
    // The selection and the policy's flag are copied before the first wait. If they were read
    // again for each day, a class picked while the sheet is being saved would receive the
    // remaining days' marks.
    const Json classId = panel->classId();
    const Json sectionId = panel->sectionId();
    const bool wholeNumbers = panel->attendanceRegister().policy().wholeNumberGroupIds;
    for (const Json& day : rows.records) {
        const QString date = toQString(day.at("date").get<std::string>());
        const Json& dayMarks = day.at("marks");
        const Json& dayLines = day.at("lines");
        JsonPtr view;
        // Unless existing marks may be replaced, the day is fetched first to see which students
        // already have one. The last argument forces the load, so the comparison does not rest on
        // a day the store kept from earlier.
        if (!updateExisting) {
            view = (co_await store->students().fetchStudentAttendance(requestId(panel, classId), date,
                                                                      requestId(panel, sectionId), true))
                       .view;
            // The panel can be destroyed during any of the waits in this loop. The tally then ends
            // with the days counted so far, and nothing of the panel is touched.
            if (!panel)
                co_return tally;
        }
        Json marks = Json::array();
        std::vector<int> lines;
        for (std::size_t i = 0; i < dayMarks.size(); ++i) {
            // The line numbers may run out before the marks do; 0 then stands for a line that is
            // not known.
            const int line = i < dayLines.size() ? dayLines[i].get<int>() : 0;
            if (view && AttendanceImport::isSaved(dayMarks[i], *view)) {
                tally.left.push_back({line, QStringLiteral("attendance is already saved for that day")});
                continue;
            }
            marks.push_back(dayMarks[i]);
            lines.push_back(line);
        }
        // When all of the day's marks were saved before, there is nothing to send, and the loop
        // goes on to the next day without a request.
        if (marks.empty())
            continue;
        const StoreResult result = co_await saveDay(*store, wholeNumbers, classId, sectionId, date, marks);
        if (!panel)
            co_return tally;
        if (result.isDone()) {
            tally.imported += static_cast<int>(marks.size());
        } else if (result.isQueued()) {
            // Sent without an answer that settles it: the server may hold the day already.
            (result.unconfirmed ? tally.unconfirmed : tally.queued) += static_cast<int>(marks.size());
        } else {
            // A refused day does not stop the import. Its reason is repeated for each line that
            // was sent, so a refused day of three marks adds three entries to the tally, while the
            // days before it stay saved and those after it are still tried.
            const QString why = date + QStringLiteral(" not saved: ") + OutcomeText::of(result, {});
            for (const int line : lines)
                tally.left.push_back({line, why});
        }
    }
    // The panel may be showing one of the days just saved, so it is asked to load its own
    // selection again. This needs no further test, since the panel was checked after the last
    // wait.
    panel->fetch();
    co_return tally;
}

// Fetches the chosen day, turns it into CSV and writes it to a new file, telling the user how it
// went. The arguments are values, because the dialog and the function that started the coroutine
// are finished before the store answers; store itself must outlive the task.
QCoro::Task<void> runExport(QPointer<QWidget> context, SchoolDataProvider* store, bool wholeNumbers,
                            ExportChoice choice, QString done) {
    const QString date = choice.date.toString(kDateFormat);
    const auto id = [wholeNumbers](const Json& value) {
        return wholeNumbers ? AttendanceRegister::wholeNumberId(value) : value;
    };
    // The whole StoreView is kept, not just its view, because its message explains a day that
    // could not be loaded. The load is not forced, unlike the one in saveSheet(), which has to
    // know what is saved now.
    const StoreView fetched = co_await store->students().fetchStudentAttendance(id(choice.classId), date,
                                                                                id(choice.sectionId), false);
    if (!context)
        co_return;
    const JsonPtr& view = fetched.view;
    // The view decides, not the result: a day that comes with a view is exported even if the
    // result carries a message. Without a view no file is made.
    if (!view) {
        QString text = QStringLiteral("The day's students could not be loaded, so no sheet was written.");
        if (!fetched.result.message.isEmpty())
            text += u' ' + OutcomeText::sentence(fetched.result.message);
        AppToast::show(context, text, AppToast::Kind::Error);
        co_return;
    }
    const QString csv = AttendanceExport::sheetCsv(Record::value(*view, "students"), *view, date);
    // Gives groupName() the texts to use where the list offers no name. For a class with id 7 both
    // are "Class 7"; with no id, as for "All Classes", the first is empty and the second is just
    // the word.
    const auto nameOf = [](const Json& list, const Json& groupId, const char* key, const QString& word) {
        const QString idText = Record::id(groupId);
        return AttendanceExport::groupName(list, groupId, key, idText.isEmpty() ? QString() : word + idText,
                                           word + idText);
    };
    const QString fileName = AttendanceExport::sheetFileName(
        nameOf(*store->academics().classes(), choice.classId, "class_name", QStringLiteral("Class ")),
        nameOf(*store->academics().sections(), choice.sectionId, "section_name", QStringLiteral("Section ")),
        date);
    // The outcome carries the path whether or not the writing worked, so the message names the
    // place in both cases.
    const AttendanceExport::Written written =
        AttendanceExport::writeNewFile(folderForSheets(), fileName, csv.toUtf8());
    if (!written.ok) {
        AppToast::show(context,
                       QStringLiteral("The sheet could not be written to ") + written.path +
                           QStringLiteral(": ") + written.error,
                       AppToast::Kind::Error);
        co_return;
    }
    // Both kinds of toast mean that the file was written; the kind follows the page's id policy,
    // not a difference in the outcome.
    AppToast::show(context, done + u' ' + AttendanceExport::sheetSavedText(written.path),
                   wholeNumbers ? AppToast::Kind::Info : AppToast::Kind::Success);
}

// Builds the export dialog's fields over a choice that it shares with the caller. Each pick is
// written into the choice at once, so the confirm handler finds the final selection there without
// asking the widgets. The widget is returned without a parent for the caller to hand to the
// dialog, and store is captured by reference, so it must outlive the form.
QWidget* exportForm(SchoolDataProvider& store, const Texts& texts,
                    const std::shared_ptr<ExportChoice>& choice) {
    QWidget* content = nullptr;
    auto* column = new QVBoxLayout();
    content = new QWidget();
    content->setLayout(column);
    content->setObjectName(QStringLiteral("attendanceExportForm"));
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    if (texts.exportAllEntries) {
        QLabel* intro = PageParts::plainLabel(
            QStringLiteral(
                "Generate a pre-filled CSV sheet for offline attendance marking. If attendance has already "
                "been recorded for the selected date, current statuses will be exported."),
            13, QFont::Normal, QStringLiteral("slate600"));
        intro->setWordWrap(true);
        column->addWidget(intro);
    }
    auto* classBox = new JsonComboBox();
    classBox->setObjectName(QStringLiteral("exportClass"));
    auto* sectionBox = new JsonComboBox();
    sectionBox->setObjectName(QStringLiteral("exportSection"));
    const bool all = texts.exportAllEntries;
    // Refills both boxes from the choice. It runs once when the form opens and again after a class
    // is picked, since the section list depends on the class; the choice must be up to date before
    // the call.
    const auto fill = [&store, classBox, sectionBox, choice, all] {
        const JsonPtr classes = store.academics().classes();
        const JsonPtr sections = Parts::sectionsOf(store.academics().sections(), choice->classId);
        if (all) {
            Parts::fillGroups(classBox, *classes, {"class_name", "name"}, QString(), choice->classId,
                              QString());
            Parts::fillGroups(sectionBox, *sections, {"section_name", "name"}, QString(), choice->sectionId,
                              QString());
            // An entry that got no text from either name key would be a blank row, so it is given
            // the plain word.
            for (int i = 0; i < classBox->count(); ++i)
                if (classBox->itemText(i).isEmpty())
                    classBox->setItemText(i, QStringLiteral("Class"));
            for (int i = 0; i < sectionBox->count(); ++i)
                if (sectionBox->itemText(i).isEmpty())
                    sectionBox->setItemText(i, QStringLiteral("Section"));
            // Inserting an entry and setting the index both make a combo box report a changed
            // index. The signals are held back, as this is the form setting itself up and not a
            // pick.
            const QSignalBlocker a(classBox);
            const QSignalBlocker b(sectionBox);
            // The "All" entry goes in after the groups and moves them down by one, which valueOf()
            // undoes. A group already selected stays selected, because the combo box follows its
            // current entry when a row is inserted above it.
            classBox->insertItem(0, QStringLiteral("All Classes"));
            sectionBox->insertItem(0, QStringLiteral("All Sections"));
            if (choice->classId.is_null())
                classBox->setCurrentIndex(0);
            if (choice->sectionId.is_null())
                sectionBox->setCurrentIndex(0);
        } else {
            Parts::fillGroups(classBox, *classes, {"class_name"}, QString(), choice->classId,
                              QStringLiteral("All Classes"));
            Parts::fillGroups(sectionBox, *sections, {"section_name"}, QString(), choice->sectionId,
                              QStringLiteral("All Sections"));
        }
    };
    // The "All" entries carry no value: the entry's value is read by its text position.
    const auto valueOf = [all](JsonComboBox* box, int index) -> Json {
        // Where the "All" entry exists, index 0 gives null and index 3 gives the value at 2;
        // without it the index is used as it stands.
        if (all && index == 0)
            return Json();
        return box->valueAt(all ? index - 1 : index);
    };
    fill();
    const bool cleared = texts.exportSectionCleared;
    // activated is emitted for the user's pick and not when code sets the index, so the refill at
    // the end does not call this handler again. The class is stored first because firstSectionOf()
    // looks up its sections, and fill() comes last because it shows both values.
    QObject::connect(classBox, &QComboBox::activated, classBox,
                     [&store, classBox, choice, fill, cleared, valueOf](int index) {
                         choice->classId = valueOf(classBox, index);
                         choice->sectionId =
                             cleared ? Json()
                                     : Parts::firstSectionOf(store.academics().sections(), choice->classId);
                         fill();
                     });
    QObject::connect(sectionBox, &QComboBox::activated, sectionBox, [sectionBox, choice, valueOf](int index) {
        choice->sectionId = valueOf(sectionBox, index);
    });
    const QString format = texts.exportDateFormat;
    // The 0 stands where the daily panel passes its policy's pickerDaysAhead.
    DateField* dateButton = Parts::filterDate(QStringLiteral("exportDate"), choice->date, 0, format);
    QObject::connect(dateButton, &DateField::picked, dateButton, [choice](QDate day) { choice->date = day; });
    column->addWidget(PageParts::labelled(QStringLiteral("Class"), classBox, false));
    column->addWidget(PageParts::labelled(QStringLiteral("Section"), sectionBox, false));
    column->addWidget(PageParts::labelled(texts.exportDateLabel, dateButton, false));
    return content;
}

} // namespace

// The object is built on the first call and lives until the program ends, which importSheet()
// needs: it keeps a pointer to its Texts for reopening the dialog. With no date field here,
// undated rows take the panel's date, and a newly picked class in the export selects its first
// section.
const Texts& attendanceScreenTexts() {
    static const Texts texts = [] {
        Texts t;
        t.importTitle = QStringLiteral("Import Student Attendance CSV");
        t.importSubtitle =
            QStringLiteral("Upload a filled CSV file with attendance data for offline syncing.");
        t.importConfirm = QStringLiteral("Import & Process");
        t.importAreaLabel = QStringLiteral("CSV Data");
        t.importPlaceholder = QStringLiteral("Admission Number,Roll Number,Date,Status,Remarks...");
        t.exportTitle = QStringLiteral("Export Student Attendance CSV");
        t.exportSubtitle = QStringLiteral("Generate a pre-filled CSV sheet for offline attendance marking.");
        t.exportDateLabel = QStringLiteral("Date");
        t.exportDateFormat = QStringLiteral("yyyy-MM-dd");
        t.exportNamesClass = true;
        return t;
    }();
    return texts;
}

// Differs from the other set in behaviour as well as wording: the import has a date field of its
// own, the export offers the "All" entries and clears the section when the class changes, and
// printing first shows a summary. It has the same lifetime, for the same reason.
const Texts& studentsTabTexts() {
    static const Texts texts = [] {
        Texts t;
        t.importTitle = QStringLiteral("Import Student Attendance from CSV");
        t.importConfirm = QStringLiteral("Import Attendance");
        t.importAreaLabel = QStringLiteral("Paste CSV Data or Content *");
        t.importPlaceholder = QStringLiteral("Admission Number,Roll Number,Date,Status,Remarks...");
        t.importDateField = true;
        t.exportTitle = QStringLiteral("Export Student Attendance CSV");
        t.exportAllEntries = true;
        t.exportSectionCleared = true;
        t.exportDateLabel = QStringLiteral("Attendance Date *");
        t.exportDateFormat = QStringLiteral("dd/MM/yyyy");
        t.registerDialog = true;
        return t;
    }();
    return texts;
}

// An empty string brings back the default, since folderForSheets() takes an empty value as nothing
// set.
void setSheetFolder(const QString& folder) {
    sheetFolder() = folder;
}

AppModalDialog* importSheet(DailyRegisterPanel* panel, SchoolDataProvider& store, const Texts& texts,
                            const QString& text, QDate date) {
    CsvImportDialog::Options o;
    o.context = panel;
    o.title = texts.importTitle;
    o.subtitle = texts.importSubtitle;
    o.confirmText = texts.importConfirm; // the dialog shows its '&' as given
    o.templateHeading = QStringLiteral("Ensure columns \"Roll Number\" / \"Admission Number\" and \"Status\" "
                                       "(Present, Absent, Late, Half-Day) exist.");
    o.templateText = QStringLiteral("Choose a .csv file or paste its rows below.");
    // Rows without a date take the dialog's "Target / Fallback Date *" where it has one, else the
    // page's date; so does the sample.
    QPointer<DateField> dateField;
    if (texts.importDateField) {
        auto* fields = new QWidget();
        fields->setObjectName(QStringLiteral("attendanceImportDateBox"));
        auto* column = new QVBoxLayout(fields);
        column->setContentsMargins(0, 0, 0, 0);
        // A valid date arrives when a failed import is opened again, and it keeps the date the
        // user had chosen. A first opening passes none and starts from the panel's date.
        dateField = new DateField(date.isValid() ? date : panel->date());
        dateField->setObjectName(QStringLiteral("attendanceImportDate"));
        dateField->setRange(QDate(2020, 1, 1), Clock::today());
        dateField->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        column->addWidget(PageParts::labelled(QStringLiteral("Target / Fallback Date "), dateField, true));
        o.fields = fields;
    }
    QPointer<DailyRegisterPanel> sampleGuard(panel);
    // Called when the sample or the import is asked for, not while the dialog is built, so it
    // picks up a date changed in the meantime. It gives an invalid date once the widget it reads
    // from is gone.
    const auto fallbackDate = [sampleGuard, dateField, hasField = texts.importDateField] {
        if (hasField)
            return dateField ? dateField->date() : QDate();
        return sampleGuard ? sampleGuard->date() : QDate();
    };
    o.onSample = [fallbackDate](QPlainTextEdit* area) {
        const QDate date = fallbackDate();
        if (!date.isValid())
            return;
        area->setPlainText(AttendanceImport::sampleText(date.toString(kDateFormat)));
        AppToast::show(area, QStringLiteral("Sample CSV loaded into text box."), AppToast::Kind::Info);
    };
    o.areaLabel = texts.importAreaLabel;
    o.placeholder = texts.importPlaceholder;
    o.initialText = text; // a refused import's text, kept
    o.updateText =
        QStringLiteral("Update existing attendance if records already exist for the student on this date.");
    o.guideHeading = QStringLiteral("Supported CSV Columns:");
    QLabel* guide = PageParts::plainLabel(
        QStringLiteral("• Admission Number (Required*) - e.g. ADM-2026-001\n"
                       "• Roll Number (Optional) - e.g. 101\n"
                       "• Status (Required) - Present (P), Absent (A), Late (L), Half-Day (HD)\n"
                       "• Date (Optional) - Format YYYY-MM-DD\n"
                       "• Remarks (Optional) - Note or reason"),
        12, QFont::Normal, QStringLiteral("slate600"));
    guide->setWordWrap(true);
    o.guide = guide;
    QPointer<DailyRegisterPanel> guard(panel);
    SchoolDataProvider* data = &store;
    // The dialog stays open after this function returns, so texts has to be an object that lives
    // on, such as the two static ones above; a temporary Texts would leave this pointer dangling.
    const Texts* shownTexts = &texts;
    o.name = QStringLiteral("attendanceImport");
    CsvImportFlow::Options flow;
    // This copies the options as they are now, so a setting made on o after this line would not
    // reach the dialog.
    flow.dialog = o;
    // The fallback date of the confirmed import: its rows' and the dialog's again when given back.
    auto chosen = std::make_shared<QDate>();
    // The date is stored before the rows are read, so that an import that fails can be given back
    // with the same one. If the panel is gone, the rows come back empty.
    flow.steps.read = [guard, fallbackDate, chosen](const QString& text, bool) {
        *chosen = fallbackDate();
        return guard ? readSheet(guard, text, *chosen) : ImportRows();
    };
    flow.steps.send = [guard, data](ImportRows rows, bool updateExisting) {
        return saveSheet(guard, data, std::move(rows), updateExisting);
    };
    flow.steps.words = {QStringLiteral("attendance mark"),
                        QStringLiteral("attendance marks"),
                        {},
                        QStringLiteral("Attendance import failed")};
    flow.steps.done = [](int count) -> QString { return AttendanceImport::outcomeText(count, 0, 0); };
    flow.steps.noRows = QStringLiteral("Nothing was imported.");
    // Nothing saved: the user gets the text back to mend it.
    flow.giveBack = CsvImportFlow::GiveBack::Failed;
    // Opens a new dialog by calling this function again with the text and the date that the
    // confirmed import used. Without a date field that date has no effect, because the fallback is
    // then read from the panel.
    flow.reopen = [guard, data, shownTexts, chosen](const QString& text) {
        return guard ? importSheet(guard, *data, *shownTexts, text, *chosen) : nullptr;
    };
    return CsvImportFlow::show(std::move(flow));
}

void exportSheet(DailyRegisterPanel* panel, SchoolDataProvider& store, const Texts& texts) {
    // The choice starts from the page's selection but is a copy, so what is picked in the dialog
    // leaves the page as it was. The form and the confirm handler share it.
    auto choice =
        std::make_shared<ExportChoice>(ExportChoice{panel->classId(), panel->sectionId(), panel->date()});
    AppModalDialogOptions o;
    o.context = panel;
    o.title = texts.exportTitle;
    o.subtitle = texts.exportSubtitle;
    o.icon = QStringLiteral("download");
    o.content = exportForm(store, texts, choice);
    o.confirmText = QStringLiteral("Download CSV");
    o.confirmIcon = QStringLiteral("download");
    if (texts.exportAllEntries)
        o.confirmColor = QColor(AppColors::green600);
    o.maxWidth = 480;
    QPointer<DailyRegisterPanel> guard(panel);
    SchoolDataProvider* data = &store;
    const bool namesClass = texts.exportNamesClass;
    const bool wholeNumbers = panel->attendanceRegister().policy().wholeNumberGroupIds;
    o.onConfirm = [guard, data, choice, namesClass, wholeNumbers](AppModalDialog& dialog) {
        dialog.closeWith();
        if (!guard)
            return;
        const QString date = choice->date.toString(kDateFormat);
        QString done = QStringLiteral("Attendance CSV template downloaded for ");
        // With class id 12 the text reads "Attendance CSV template downloaded for Class #12 on
        // 2026-01-05."; without the class it goes from "for" straight to the date.
        if (namesClass)
            done += QStringLiteral("Class #") + Record::id(choice->classId) + QStringLiteral(" on ");
        done += date + u'.';
        // *choice is copied into the coroutine, which therefore does not depend on the closed
        // dialog. The callback is empty because runExport() reports its own outcome.
        QCoro::connect(runExport(guard.data(), data, wholeNumbers, *choice, done), guard.data(), [] {});
    };
    o.name = QStringLiteral("attendanceExport");
    AppModalDialog::show(std::move(o));
}

DocumentPrinter::Register registerDocument(const AttendanceSummary& summary, DocumentPrinter::Heading about) {
    DocumentPrinter::Register document;
    document.heading = std::move(about);
    // The count is taken from the summary that gives the rows, replacing whatever about held, so
    // heading and table agree.
    document.heading.count = QString::number(summary.totals().students) + QStringLiteral(" students");
    document.table.columns = AttendanceExport::registerColumns();
    document.table.rows = AttendanceExport::registerRows(summary);
    // Both lists hold column positions counted from 0 in registerColumns(), so adding or moving a
    // column there means changing them too. Column 2 is left out of whole, and columns 1 and 2 are
    // left out of right.
    document.table.whole = {0, 1, 3, 4, 5, 6, 7, 8};
    document.table.right = {0, 3, 4, 5, 6, 7, 8};
    document.footer = AttendanceExport::registerTotals(summary);
    document.orientation = QPageLayout::Landscape;
    return document;
}

void printRegister(ReportPanel* panel, SchoolDataProvider& store, const Texts& texts) {
    AttendanceExport::Heading heading;
    heading.className =
        AttendanceExport::groupName(*store.academics().classes(), panel->classId(), "class_name",
                                    QStringLiteral("Selected Class"), QStringLiteral("Class"));
    heading.sectionName =
        AttendanceExport::groupName(*store.academics().sections(), panel->sectionId(), "section_name",
                                    QStringLiteral("Selected Section"), QStringLiteral("Section"));
    heading.from = panel->shownFrom().toString(QStringLiteral("dd MMM yyyy"));
    heading.to = panel->shownTo().toString(QStringLiteral("dd MMM yyyy"));
    // Whose register it is and what it covers: the school, the session, the days, the class and
    // section; read now, printed as held when the user confirms.
    DocumentPrinter::Heading about;
    about.school = store.schoolName().value_or(QString());
    about.title = AttendanceExport::registerTitle();
    about.session = store.academics().currentSessionName();
    about.period = heading.from + QStringLiteral(" to ") + heading.to;
    about.filters = {{QStringLiteral("Class"), heading.className},
                     {QStringLiteral("Section"), heading.sectionName}};
    about.fromCache = !store.isOnline();
    QPointer<ReportPanel> guard(panel);
    // Both ways of printing end here: at once, or after the dialog's confirm. The heading is the
    // copy taken above, while the rows and totals are read from the panel when this runs.
    const auto write = [guard, about](const QString& done) {
        if (!guard)
            return;
        // Testing here, not before the dialog opens, covers both ways with one check.
        if (!guard->hasReport()) {
            AppToast::show(guard, QStringLiteral("Generate the register before printing it."),
                           AppToast::Kind::Info);
            return;
        }
        // A working copy is needed because the captured heading is constant inside the lambda. It
        // receives the time of printing, which can be well after the dialog was opened.
        DocumentPrinter::Heading now = about;
        now.printedOn = Clock::now().toString(QStringLiteral("dd MMM yyyy, hh:mm AP"));
        const DocumentPrinter::Register document = registerDocument(guard->summary(), std::move(now));
        const DocumentPrinter::Sent sent = PrintOutcome::printRegister(guard, about.title, document);
        PrintOutcome::tell(guard, about.title, sent, done);
    };
    if (!texts.registerDialog) {
        write(QStringLiteral("Print format ready. Generating attendance register PDF..."));
        return;
    }
    // A reference into the panel's own summary, used just while the labels are built. The confirm
    // handler does not capture it, since the panel may hold another report or be gone by then.
    const AttendanceSummary::Totals& totals = panel->summary().totals();
    auto* content = new QWidget();
    content->setObjectName(QStringLiteral("registerPrintForm"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    QFrame* box = PageParts::whiteCard(QStringLiteral("registerPrintBox"));
    auto* inner = new QVBoxLayout(box);
    inner->setContentsMargins(14, 12, 14, 12);
    inner->setSpacing(6);
    inner->addWidget(PageParts::plainLabel(QStringLiteral("Student Attendance Register"), 15, QFont::Bold,
                                           QStringLiteral("slate800")));
    inner->addWidget(
        PageParts::plainLabel(QStringLiteral("Range: ") + heading.from + QStringLiteral(" to ") + heading.to,
                              13, QFont::Normal, QStringLiteral("slate600")));
    QLabel* group = PageParts::plainLabel(QStringLiteral("Class: ") + heading.className +
                                              QStringLiteral(" | Section: ") + heading.sectionName,
                                          13, QFont::Normal, QStringLiteral("slate600"));
    group->setWordWrap(true);
    inner->addWidget(group);
    QLabel* count =
        PageParts::plainLabel(QStringLiteral("Total Students: ") + QString::number(totals.students), 13,
                              QFont::DemiBold, QStringLiteral("slate800"));
    count->setObjectName(QStringLiteral("registerPrintStudents"));
    inner->addWidget(count);
    // The rate's colour follows its band: green for Good, amber for Average and red for whatever
    // remains.
    const QString token = totals.band == AttendanceSummary::Band::Good      ? QStringLiteral("green600")
                          : totals.band == AttendanceSummary::Band::Average ? QStringLiteral("amber600")
                                                                            : QStringLiteral("red600");
    QLabel* rate = PageParts::plainLabel(QStringLiteral("Overall Attendance: ") + totals.rateText, 13,
                                         QFont::Bold, token);
    rate->setObjectName(QStringLiteral("registerPrintRate"));
    inner->addWidget(rate);
    column->addWidget(box);
    QLabel* note = PageParts::plainLabel(
        QStringLiteral(
            "A clean, print-optimized document formatted for standard A4 register breakdown with "
            "institutional header, summary statistics, and complete student percentages has been prepared."),
        12, QFont::Normal, QStringLiteral("slate500"));
    note->setWordWrap(true);
    column->addWidget(note);
    AppModalDialogOptions o;
    o.context = panel;
    o.title = QStringLiteral("Print / Export Attendance Register");
    o.icon = QStringLiteral("print");
    o.content = content;
    o.confirmText = QStringLiteral("Export PDF / Print");
    o.confirmIcon = QStringLiteral("download");
    o.maxWidth = 480;
    o.onConfirm = [write, heading](AppModalDialog& dialog) {
        dialog.closeWith();
        write(AttendanceExport::registerExportedText(heading));
    };
    o.name = QStringLiteral("attendanceRegisterPrint");
    AppModalDialog::show(std::move(o));
}

} // namespace AttendanceSheetActions
