/*
 * Checks the CSV import and export of the academics lists on two levels: AcademicsCsvImport::run()
 * called directly with text, and the dialogs opened from the header buttons of the academics
 * screen. An import parses the text, stops there if it finds nothing usable, and otherwise posts
 * all rows in one request and builds its message from the answer. Server answers must be scripted
 * before the import starts. The clipboard is shared by the whole process, so tests that watch it
 * first put a marker text there.
 */
#include "academics_fixture.h"

#include "core/academics/AcademicsCsvExportBuilder.h"
#include "core/academics/AcademicsCsvImportParser.h"
#include "providers/school_data/AcademicsCsvImport.h"
#include "screens/academics/AcademicsCsvImportDialog.h"
#include "support/CsvColumns.h"

#include "widgets/forms/CsvImportDialog.h"
#include <QCheckBox>

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QtCore/qfloat16.h>

#include <algorithm>

using Kind = AcademicsCsvImportParser::Kind;
using namespace academics_test;

// Lets Kind be the type of a data column and be read with QFETCH. It has to stand at global scope
// and before the first use of the type.
Q_DECLARE_METATYPE(AcademicsCsvImportParser::Kind)

namespace {

// Bodies are compared as compact text, so the order of the keys counts as well as their values:
// class_name is expected before class_code, for instance.
QString dump(const Json& value) {
    return QString::fromStdString(value.dump());
}

// The byte order mark that opens each expected export; pasted text may begin with it too.
const QString kBom = QStringLiteral("\uFEFF");

} // namespace

// The first group of slots calls the import without a window; the later ones open the screen
// through the fixture and work it with mouse clicks. Both share the fixture, which is set up again
// for every row.
class AcademicsCsvTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // ---- Requests ----

    void init() { QVERIFY(f.setUp()); }
    void cleanup() { f.tearDown(); }

    // Each row gives the pasted text and the server's answer, and expects the full request body
    // and the message shown to the user. The body has the rows under the name of the list,
    // followed by update_existing.
    void importRequests_data() {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("update");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("answer");
        QTest::newRow("sections template")
            << Kind::Sections << AcademicsCsvImportParser::templateText(Kind::Sections) << true
            << "/academics/sections/import"
            << R"({"sections":[{"class":"Class 1","section_name":"A","status":"Active"},)"
               R"({"class":"Class 1","section_name":"B","status":"Active"},)"
               R"({"class":"Class 2","section_name":"A","status":"Active"},)"
               R"({"class":"Class 2","section_name":"B","status":"Active"}],"update_existing":true})"
            << "Successfully imported 4 sections!"
            << R"({"message":"ok"})";
        // A line without a header is read by position. The value left empty for the code is sent
        // as "", while the empty sort order is sent as 1.
        QTest::newRow("classes without update")
            << Kind::Classes << "Class 9,,,Inactive" << false << "/academics/classes/import"
            << R"({"classes":[{"class_name":"Class 9","class_code":"","sort_order":1,"status":"Inactive"}],)"
               R"("update_existing":false})"
            << "Successfully imported 1 classes!"
            << R"({"message":"ok"})";
        QTest::newRow("subjects")
            << Kind::Subjects << "Class 1,Major,Theory,Art" << true << "/academics/subjects/import"
            << R"({"subjects":[{"class":"Class 1","type":"Major","format":"Theory","subject_name":"Art"}],)"
               R"("update_existing":true})"
            << "Successfully imported 1 subjects!"
            << R"({"message":"ok"})";
        // Empty values are not all treated alike: the empty section is sent as "", but the empty
        // sixth value gets no key, and 10:00 in the seventh place becomes start_time.
        QTest::newRow("schedules")
            << Kind::Schedules << "Class 1,,Sunday,P1,Art,,10:00" << true << "/academics/schedules/import"
            << R"({"schedules":[{"class":"Class 1","section":"","day":"Sunday","period":"P1",)"
               R"("subject":"Art","start_time":"10:00"}],"update_existing":true})"
            << "Successfully imported 1 schedule periods!"
            << R"({"message":"ok"})";
        // Lines with a single value send only class_name; columns that the line does not reach get
        // no key. Two rows are sent and the server counts one, so the message reports one imported
        // and 2 - 1 = 1 left out. Without a count in the answer, as in the rows above, the number
        // of rows sent is reported.
        QTest::newRow("the server's count is reported")
            << Kind::Classes << "Class 1\nClass 2" << true << "/academics/classes/import"
            << R"({"classes":[{"class_name":"Class 1"},{"class_name":"Class 2"}],"update_existing":true})"
            << "Imported 1 class. 1 line left out by the server, which gave no reason."
            << R"({"message":"ok","data":{"imported_count":1}})";
        // The byte order mark comes after two blank lines here, and the header must still be
        // recognised. With a header naming the columns, empty cells such as Teacher and Room No
        // are sent as "".
        QTest::newRow("a pasted export with blank lines around it")
            << Kind::Schedules
            << "\n\n" + kBom +
                   "Class,Section,Day,Period,Subject,Teacher,Start Time,End Time,Room No,Status,Notes\n"
                   "\"C1\",\"\",\"Friday\",\"P1\",\"Art\",\"\",\"10:00\",\"10:45\",\"\",\"Active\",\"\"\n\n"
            << false << "/academics/schedules/import"
            << R"({"schedules":[{"class":"C1","section":"","day":"Friday","period":"P1","subject":"Art",)"
               R"("teacher":"","start_time":"10:00","end_time":"10:45","room_no":"","status":"Active",)"
               R"("notes":""}],"update_existing":false})"
            << "Successfully imported 1 schedule periods!"
            << R"({"count":1})";
    }
    void importRequests() {
        QFETCH(Kind, kind);
        QFETCH(QString, text);
        QFETCH(bool, update);
        QFETCH(QString, path);
        QFETCH(QString, body);
        QFETCH(QString, message);
        QFETCH(QString, answer);
        // Only the next POST to this path gets the row's answer, so it has to be in place before
        // the import runs.
        f.lists->answerNext("POST", path, ScriptedResponse::json(200, Json::parse(answer.toStdString())));
        const auto outcome = QCoro::waitFor(AcademicsCsvImport::run(f.store(), kind, text, update));
        QVERIFY(outcome.sent);
        QVERIFY(outcome.success);
        QCOMPARE(outcome.message, message);
        const auto posts = f.server().requests("POST", path);
        // All rows of the text travel in one request; a second POST would be an error even if the
        // first body were right.
        QCOMPARE(posts.size(), 1);
        QCOMPARE(dump(posts.first().json()), body);
        QVERIFY(LocalStorage::getSyncQueue().empty());
    }

    // The server's reason is kept and completed: "Row 1: class exists" becomes "Row 1: class
    // exists. Nothing was imported." A refused import must not wait in the sync queue either.
    void importRefused() {
        f.refuseNext("POST", "/academics/classes/import", 422, "Row 1: class exists");
        const auto outcome =
            QCoro::waitFor(AcademicsCsvImport::run(f.store(), Kind::Classes, "Class 1", true));
        QVERIFY(outcome.sent);
        QVERIFY(!outcome.success);
        QCOMPARE(outcome.message, QStringLiteral("Row 1: class exists. Nothing was imported."));
        QVERIFY(LocalStorage::getSyncQueue().empty());
    }

    void importOfflineIsNotQueued() {
        f.cutNetwork();
        const auto outcome = QCoro::waitFor(AcademicsCsvImport::run(f.store(), Kind::Sections, "C1,A", true));
        // The flag means that the text got past the parser and a request was tried, not that the
        // server was reached.
        QVERIFY(outcome.sent);
        QVERIFY(!outcome.success);
        // The wording is left open here; the user must only be told something.
        QVERIFY(!outcome.message.isEmpty());
        QVERIFY(LocalStorage::getSyncQueue().empty());
    }

    void nothingSentWithoutRows_data() {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("header only") << Kind::Classes << "Class Name,Class Code"
                                     << "No valid class rows found in CSV text.";
        // Lines made of commas and spaces count as blank, so they are not reported as left out.
        QTest::newRow("separators only") << Kind::Sections << ",,\n , "
                                         << "No valid section rows found in CSV text.";
        // The subject name is the fourth column, so the three values of "A,B,C" end before it.
        // Such a line is left out and named, with its number, in the message.
        QTest::newRow("short subject lines")
            << Kind::Subjects << "A,B,C"
            << "No valid subject rows found in CSV text. 1 line left out: line 1 "
               "(Subject Name is required).";
        QTest::newRow("bad day after blank lines names the line as pasted")
            << Kind::Schedules << "\n \nC1,A,Monday,P1,Maths\nC1,A,Funday,P1,Maths"
            << "Line 4: \"Funday\" is not a day of the week (Monday to Sunday). Nothing was imported.";
        QTest::newRow("bad day")
            << Kind::Schedules << "C1,A,Funday,P1,Maths"
            << "Line 1: \"Funday\" is not a day of the week (Monday to Sunday). Nothing was "
               "imported.";
    }
    // The import must fail before any request: neither the flag nor the server's count may show
    // one.
    void nothingSentWithoutRows() {
        QFETCH(Kind, kind);
        QFETCH(QString, text);
        QFETCH(QString, message);
        const auto outcome = QCoro::waitFor(AcademicsCsvImport::run(f.store(), kind, text, true));
        QVERIFY(!outcome.sent);
        QCOMPARE(outcome.message, message);
        QCOMPARE(f.server().requestCount(), 0);
    }

    // ---- Dialogs on the academics screen ----

    void exportDialogs_data() {
        QTest::addColumn<QString>("subpage");
        QTest::addColumn<QString>("classFilter"); // JSON; the page's class filter
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("subtitle");
        QTest::addColumn<QString>("buttons"); // confirm|cancel
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("copied"); // notification of the confirm button; empty: none
        // The first class name holds quotes, which CSV doubles inside a quoted cell. Text is
        // quoted and numbers are bare. The second class has only an id and a name, so its other
        // three cells stay empty.
        QTest::newRow("classes") << "classes"
                                 << "null"
                                 << "Export Classes to CSV"
                                 << "2 class records exported (matching website schema)"
                                 << "Copy CSV|Close"
                                 << kBom + "Class Name,Class Code,Sort Order,Status\n"
                                           "\"Class \"\"3\"\"\",\"C3\",1,\"Active\"\n\"Four\",,,\n"
                                 << "Classes CSV copied to clipboard!";
        // The filter is the number 4 while the section stores its class_id as the text "4"; they
        // must still match. Of the two seeded sections only "C" is left, with the class shown by
        // its name.
        QTest::newRow("sections under a class filter given as a number")
            << "sections"
            << "4"
            << "Export Sections to CSV"
            << "1 section records exported (matching website schema)"
            << "Copy CSV Again|Close" << kBom + "Class,Section Name,Status\n\"Four\",\"C\",\n"
            << "Sections CSV copied to clipboard!";
        // Full marks keep their decimal form: 100.0 is exported as 100.0, not as 100.
        QTest::newRow("subjects")
            << "subjects"
            << "null"
            << "Export Subjects to CSV"
            << "1 subject records exported (matching website schema)"
            << "Copy CSV Again|Close"
            << kBom + "Class,Subject Type,Subject Format,Subject Name,Subject Code,Full Marks,"
                      "Passing Marks,Teacher In Charge,Status\n"
                      "\"Class \"\"3\"\"\",,,\"Maths\",,100.0,,,\n"
            << "Subjects CSV copied to clipboard!";
        // This dialog differs from the others: its confirm button only closes, so no notification
        // is expected. The seeded period has a class_id but no class name, and its class cell
        // stays empty.
        QTest::newRow("schedules")
            << "schedules"
            << "null"
            << "Export Schedules (CSV)"
            << "CSV data generated and copied to clipboard"
            << "Done|Cancel"
            << kBom + "Class,Section,Day,Period,Subject,Teacher,Start Time,End Time,Room No,"
                      "Status,Notes\n,,\"Monday\",\"Period 1\",\"Maths\",,,,\"101\",,\n"
            << "";
    }
    void exportDialogs() {
        QFETCH(QString, subpage);
        QFETCH(QString, classFilter);
        QFETCH(QString, title);
        QFETCH(QString, subtitle);
        QFETCH(QString, buttons);
        QFETCH(QString, text);
        QFETCH(QString, copied);
        // Seeded before the screen opens, because opening waits for the first fetches of the
        // lists.
        seedScreen();
        QVERIFY(f.open(subpage));
        const Json filter = Json::parse(classFilter.toStdString());
        // Both filters are set in each row, whatever the page; the rows for classes and schedules
        // pass null.
        f.screen->state().sectionClassFilter = filter;
        f.screen->state().subjectClassFilter = filter;
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        QTest::mouseClick(f.screen->currentPage()->header()->exportButton(), Qt::LeftButton);
        AppModalDialog* d = f.dialog("exportCsv");
        QVERIFY(d);
        QCOMPARE(d->titleLabel()->text(), title);
        QCOMPARE(d->subtitleLabel()->text(), subtitle);
        QCOMPARE(d->confirmButton()->text() + u'|' + d->cancelButton()->text(), buttons);
        // The text is on the clipboard as soon as the dialog opens, and shown whole.
        QCOMPARE(QGuiApplication::clipboard()->text(), text);
        QCOMPARE(d->findChild<QPlainTextEdit*>("previewText")->toPlainText(), text);
        // A second marker tells whether the confirm button copies again: where it does, the export
        // replaces "meanwhile"; for schedules the marker must survive.
        QGuiApplication::clipboard()->setText(QStringLiteral("meanwhile"));
        confirm(d);
        // Closing may need further passes of the event loop, so this is polled instead of checked
        // once.
        QTRY_VERIFY(!f.dialog("exportCsv"));
        QCOMPARE(QGuiApplication::clipboard()->text(), copied.isEmpty() ? QStringLiteral("meanwhile") : text);
        QCOMPARE(f.toast(), copied);
    }

    void nothingToExport_data() {
        QTest::addColumn<QString>("subpage");
        QTest::addColumn<QString>("message");
        QTest::newRow("sections") << "sections"
                                  << "No sections available to export.";
        QTest::newRow("subjects") << "subjects"
                                  << "No subjects available to export.";
    }
    void nothingToExport() {
        QFETCH(QString, subpage);
        QFETCH(QString, message);
        seedScreen();
        QVERIFY(f.open(subpage));
        // No seeded class has the id 99, so the lists have rows but the filtered page has none.
        f.screen->state().sectionClassFilter = Json("99");
        f.screen->state().subjectClassFilter = Json("99");
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        QTest::mouseClick(f.screen->currentPage()->header()->exportButton(), Qt::LeftButton);
        QCOMPARE(f.toast(), message);
        QVERIFY(!f.anyDialogOpen());
        // An export that finds nothing must leave the user's clipboard as it was.
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
    }

    // Follows the sections import from the untouched dialog to the request. The text is replaced
    // once to see what the sample button does to it, then set back to the template, whose four
    // rows are what the final count rests on.
    void importTemplateAsItOpens() {
        QVERIFY(f.open("sections"));
        QTest::mouseClick(f.screen->currentPage()->header()->importButton(), Qt::LeftButton);
        AppModalDialog* d = f.dialog("importCsv");
        QVERIFY(d);
        QCOMPARE(d->titleLabel()->text(), QStringLiteral("Import Sections from CSV"));
        QCOMPARE(d->confirmButton()->text(), QStringLiteral("Import Sections"));
        auto* area = d->findChild<QPlainTextEdit*>("csvTextArea");
        // The dialog opens with the template as its text.
        QCOMPARE(area->toPlainText(), AcademicsCsvImportParser::templateText(Kind::Sections));
        // "Sample CSV" copies the template with a final line feed and leaves the text alone.
        area->setPlainText(QStringLiteral("Class 9,Z"));
        QTest::mouseClick(d->findChild<QPushButton*>("csvSampleButton"), Qt::LeftButton);
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 AcademicsCsvImportParser::templateText(Kind::Sections) + u'\n');
        QCOMPARE(area->toPlainText(), QStringLiteral("Class 9,Z"));
        area->setPlainText(AcademicsCsvImportParser::templateText(Kind::Sections));
        // Updating existing rows is on by default. It is switched off here so that the body must
        // show false, which proves that the box is really read.
        auto* update = d->findChild<QCheckBox*>("csvUpdateExisting");
        QVERIFY(update->isChecked());
        update->setChecked(false);
        f.lists->answerNext("POST", "/academics/sections/import",
                            ScriptedResponse::json(200, Json{{"message", "ok"}}));
        // Drops the requests recorded while the screen opened, so the body read below is that of
        // the import. The answer scripted just before is still given afterwards.
        f.server().clear();
        confirm(d);
        // The dialog is gone once the confirm step returns, while the result is polled for, as it
        // arrives with the server's answer.
        QVERIFY(!f.dialog("importCsv"));
        QTRY_COMPARE(f.toast(), QStringLiteral("Successfully imported 4 sections!"));
        QVERIFY(!f.toastIsError());
        const Json body = Json::parse(bodyOf(f.server(), "POST", "/academics/sections/import").toStdString());
        QCOMPARE(body["sections"].size(), std::size_t(4));
        QCOMPARE(body["update_existing"], Json(false));
    }

    // Schedules have their own form of the dialog: it opens with an empty text area and a guide,
    // and its sample button fills the area instead of leaving it alone.
    void scheduleImportDialog() {
        QVERIFY(f.open("schedules"));
        QTest::mouseClick(f.screen->currentPage()->header()->importButton(), Qt::LeftButton);
        AppModalDialog* d = f.dialog("importCsv");
        QVERIFY(d);
        QCOMPARE(d->titleLabel()->text(), QStringLiteral("Import Class Schedule from CSV"));
        QCOMPARE(d->findChild<QLabel*>("csvGuideBullets")->text(),
                 AcademicsCsvImportParser::scheduleGuideText());
        auto* area = d->findChild<QPlainTextEdit*>("csvTextArea");
        QVERIFY(area->toPlainText().isEmpty());
        // A byte order mark with nothing but spaces and a line feed counts as no data. The dialog
        // stays open, and the notice is looked up on the dialog itself.
        area->setPlainText(kBom + QStringLiteral(" \n "));
        confirm(d);
        QVERIFY(f.dialog("importCsv"));
        QCOMPARE(AppToast::current(d)->text(), QStringLiteral("Please paste CSV data before importing."));
        // "Sample CSV" fills the text area and the clipboard.
        QTest::mouseClick(d->findChild<QPushButton*>("csvSampleButton"), Qt::LeftButton);
        QCOMPARE(area->toPlainText(), AcademicsCsvImportParser::templateText(Kind::Schedules));
        // Unlike for sections, the sample is copied without an added line feed, so clipboard and
        // text area hold the same text.
        QCOMPARE(QGuiApplication::clipboard()->text(), area->toPlainText());
        f.lists->answerNext("POST", "/academics/schedules/import",
                            ScriptedResponse::json(200, Json{{"data", Json{{"imported_count", 4}}}}));
        f.server().clear();
        confirm(d);
        // Five periods sent, four taken: the one the server left out is told.
        QTRY_COMPARE(f.toast(), QStringLiteral("Imported 4 schedule periods. 1 line left out by the server, "
                                               "which gave no reason."));
        const Json body =
            Json::parse(bodyOf(f.server(), "POST", "/academics/schedules/import").toStdString());
        QCOMPARE(body["schedules"].size(), std::size_t(5));
        // The box was not touched, so its default goes out.
        QCOMPARE(body["update_existing"], Json(true));
    }

    void importRefusalsAreShown_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("refuse");
        QTest::addColumn<QString>("toast");
        QTest::newRow("not a day")
            << "Class,Section,Day,Period,Subject\nC1,A,Mon,P1,Art" << false
            << "Line 2: \"Mon\" is not a day of the week (Monday to Sunday). Nothing was "
               "imported.";
        QTest::newRow("no usable row") << "Class,Section,Day,Period,Subject\n,,,," << false
                                       << "No valid schedule rows found in CSV text.";
        QTest::newRow("refused by the server")
            << "C1,A,Monday,P1,Art" << true << "Unknown class C1. Nothing was imported.";
    }
    // Covers refusals by the parser and by the server through the same dialog; all of them must
    // end in an error notification and leave the sync queue empty.
    void importRefusalsAreShown() {
        QFETCH(QString, text);
        QFETCH(bool, refuse);
        QFETCH(QString, toast);
        QVERIFY(f.open("schedules"));
        if (refuse)
            f.refuseNext("POST", "/academics/schedules/import", 422, "Unknown class C1");
        QTest::mouseClick(f.screen->currentPage()->header()->importButton(), Qt::LeftButton);
        AppModalDialog* d = f.dialog("importCsv");
        d->findChild<QPlainTextEdit*>("csvTextArea")->setPlainText(text);
        f.server().clear();
        confirm(d);
        QTRY_COMPARE(f.toast(), toast);
        QVERIFY(f.toastIsError());
        // Only the row refused by the server gets as far as a request; the other two stop at the
        // parser.
        QCOMPARE(changesSent(f.server()).size(), refuse ? 1 : 0);
        QVERIFY(LocalStorage::getSyncQueue().empty());
    }

    void openFile_data() {
        QTest::addColumn<qint64>("size"); // bytes of the file; -1: no file chosen
        QTest::addColumn<bool>("loaded");
        // The sizes sit on both sides of the limit: a file of exactly maxTextLength bytes is read,
        // one byte more is not.
        QTest::newRow("small file") << qint64(40) << true;
        QTest::newRow("just at the cap") << qint64(CsvImportDialog::maxTextLength) << true;
        QTest::newRow("over the cap") << qint64(CsvImportDialog::maxTextLength) + 1 << false;
        QTest::newRow("nothing chosen") << qint64(-1) << false;
    }
    // The file chooser is replaced by a function that returns the path of a prepared file, or an
    // empty string for the row without a choice, so no system dialog appears.
    void openFile() {
        QFETCH(qint64, size);
        QFETCH(bool, loaded);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("classes.csv"));
        QByteArray content = "Class Name,Class Code\nClass 7,C7\n";
        if (size >= 0) {
            // Padded with short lines: a line is capped far below the file.
            while (content.size() < size)
                content += QByteArray(std::min<qint64>(80, size - content.size()), ' ') + '\n';
            // The padding can end one line feed too far. For 40 bytes, the 33 bytes of text get 7
            // spaces and a line feed, which makes 41, and the cut brings them back to 40.
            content.truncate(size);
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(content), size);
        }
        // The chooser is shared by all import dialogs and refers to local variables, so it is
        // cleared below, right after the click that uses it.
        CsvImportDialog::setFileChooser([&](QWidget*) { return size >= 0 ? path : QString(); });
        QVERIFY(f.open("classes"));
        QTest::mouseClick(f.screen->currentPage()->header()->importButton(), Qt::LeftButton);
        AppModalDialog* d = f.dialog("importCsv");
        auto* area = d->findChild<QPlainTextEdit*>("csvTextArea");
        QTest::mouseClick(d->findChild<QPushButton*>("csvOpenFileButton"), Qt::LeftButton);
        CsvImportDialog::setFileChooser({});
        // A big file goes in over several passes of the event loop.
        // Nothing read leaves the template the area opened with.
        QTRY_COMPARE(area->toPlainText(), loaded ? QString::fromUtf8(content)
                                                 : AcademicsCsvImportParser::templateText(Kind::Classes));
        // Only a file over the limit explains itself with a notice; after no choice at all, just
        // the unchanged text is checked.
        if (size > CsvImportDialog::maxTextLength)
            QCOMPARE(AppToast::current(d)->text(),
                     QStringLiteral("The file is larger than 1024 KB and was not read."));
    }

private:
    void seedScreen() {
        f.seed("classes",
               Json::parse(R"([{"id":3,"class_name":"Class \u00223\u0022","class_code":"C3","sort_order":1,)"
                           R"("status":"Active"},{"id":4,"name":"Four"}])"));
        f.seed("sections", Json::parse(R"([{"id":7,"class_id":3,"section_name":"A","status":"Active"},)"
                                       R"({"id":9,"class_id":"4","section_name":"C"}])"));
        f.seed("subjects",
               Json::parse(R"([{"id":12,"class_id":3,"subject_name":"Maths","full_marks":100.0}])"));
        f.seed("schedules",
               Json::parse(R"([{"id":1,"class_id":3,"day_of_week":"Monday","period_name":"Period 1",)"
                           R"("subject_name":"Maths","room_no":"101"}])"));
    }

    Fixture f;
};

// Windows, mouse clicks and the clipboard need a full application object, which this main function
// creates.
QTEST_MAIN(AcademicsCsvTest)
#include "tst_academics_csv.moc"
