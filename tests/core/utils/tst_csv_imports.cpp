/*
 * Feeds small CSV texts to the import readers of several modules and checks which rows become
 * bodies to send, which lines are refused and with what words. readAs is the common path: it picks
 * a reader by the import's name and folds that reader's own result type into one Read, which the
 * test slots compare. Each slot takes its rows from the _data function of the same name, which Qt
 * Test runs first. Bodies are compared as dumped text, so the order of keys counts as well as the
 * values. Round trips start from the modules' own exports and come back through spreadsheetCopy.
 */
#include "core/academics/AcademicsCsvExportBuilder.h"
#include "core/academics/AcademicsCsvImportParser.h"
#include "core/attendance/AttendanceImport.h"
#include "core/communication/CommunicationRules.h"
#include "core/fees/FeeNameResolver.h"
#include "core/fees/FeesCsvExport.h"
#include "core/fees/FeesCsvImport.h"
#include "core/library/LibraryRecords.h"
#include "core/staff/StaffAttendanceCsv.h"

#include <QRegularExpression>
#include <QTest>

// The CSV imports of every module read side by side: rows nobody could have meant are refused
// with their line in the file, blank cells are not sent when existing records are updated, and a
// spreadsheet's round trip of an export gives the records back unchanged.
namespace {

using Parser = AcademicsCsvImportParser;

// What one import made of a text: the bodies it sends, the lines it refused ("line:reason|…")
// and a refusal of the whole text.
struct Read {
    // Holds one JSON object for each row that would be sent. A refused row adds nothing here, so
    // the size can be compared with the number of good rows in a case.
    Json bodies = Json::array();
    QStringList left;
    // Stays empty when single lines were refused but the text itself could be read; those lines
    // are in left.
    QString error;
};

QStringList leftOf(const std::vector<CsvImportTable::Skipped>& skipped) {
    QStringList left;
    for (const CsvImportTable::Skipped& s : skipped)
        left << QString::number(s.line) + u':' + s.reason;
    return left;
}

// Runs the reader that belongs to the import's name. The update flag stands for "update existing"
// and is handed to the readers, except for templates, where it is applied here, and students
// attendance, which is always read with false. A new import needs a branch here before a data row
// can name it.
Read readAs(const QString& import, const QString& text, bool update) {
    Read read;
    // Shared by the four academics imports, which differ only in the kind they pass. It captures
    // by reference and writes straight into read, so it has to run before read is returned.
    const auto academics = [&](Parser::Kind kind) {
        const Parser::Result r = Parser::parse(kind, text, update);
        read.bodies = r.rows;
        read.left = leftOf(r.skipped);
        read.error = r.error;
    };
    // The fees counterpart of the lambda above. The skipped entries go through
    // FeesCsvImport::leftOut first, because leftOf takes the CsvImportTable form.
    const auto fees = [&](FeesCsvImport::Kind kind) {
        const FeesCsvImport::Result r = FeesCsvImport::read(kind, text, update);
        read.bodies = r.records;
        read.left = leftOf(FeesCsvImport::leftOut(r.skipped));
        // The reader's error counts as a refusal of the whole text only when no record came out.
        // With one good and one bad row, as in the fee durations case, the error is dropped and
        // the bad line is found in left.
        read.error = r.records.empty() ? r.error : QString();
    };
    if (import == QLatin1String("classes"))
        academics(Parser::Kind::Classes);
    else if (import == QLatin1String("sections"))
        academics(Parser::Kind::Sections);
    else if (import == QLatin1String("subjects"))
        academics(Parser::Kind::Subjects);
    else if (import == QLatin1String("schedules"))
        academics(Parser::Kind::Schedules);
    else if (import == QLatin1String("fee types"))
        fees(FeesCsvImport::Kind::FeeTypes);
    else if (import == QLatin1String("fee structures"))
        fees(FeesCsvImport::Kind::FeeStructures);
    else if (import == QLatin1String("fee durations"))
        fees(FeesCsvImport::Kind::FeeDurations);
    else if (import == QLatin1String("books")) {
        // The catalogue the books are checked against holds one book, LIB-0001. Cases rely on that
        // number: adding lib-0001 is refused as already held, while the round trip of LIB-0001 is
        // read as an update and must be sent.
        const LibraryRecords::Import r = LibraryRecords::readBooks(
            text, Json::parse(R"([{"id":7,"book_number":"LIB-0001","title":"Held"}])"), update);
        read.bodies = r.records;
        read.left = leftOf(r.skipped);
        read.error = r.error;
    } else if (import == QLatin1String("templates")) {
        // This reader takes no update flag. It returns the full body together with the blank cells
        // of the row, and the caller decides whether those are dropped.
        const CommunicationRules::TemplateImport r = CommunicationRules::templateImportRows(text);
        for (const CommunicationRules::ImportRow& row : r.rows) {
            // A copy, since r is const and dropBlank changes the body it is given.
            Json body = row.body;
            if (update)
                CsvImportTable::dropBlank(body, row.blank);
            read.bodies.push_back(body);
        }
        read.left = leftOf(r.skipped);
        read.error = r.error;
    } else if (import == QLatin1String("staff attendance")) {
        // The date comes from the caller and not from the text, so the expected staff bodies carry
        // 2026-03-02 although their CSV has no date column.
        const StaffAttendanceCsv::Plan r =
            StaffAttendanceCsv::parse(text, QStringLiteral("2026-03-02"), update);
        read.bodies = r.records;
        read.left = leftOf(r.left);
        read.error = r.error;
    } else if (import == QLatin1String("students attendance")) {
        // The class has two students, A-1 and A-2. Any other admission number in a text is refused
        // as not in the class, which the case with A-9 uses.
        const AttendanceImport::Plan r = AttendanceImport::read(
            text, Json::parse(R"([{"id":1,"admission_number":"A-1"},{"id":2,"admission_number":"A-2"}])"),
            QStringLiteral("2026-03-02"), false);
        // Marks come grouped by day; they are laid out in one flat list so that the count of
        // bodies is the count of accepted marks.
        for (const AttendanceImport::Day& day : r.days)
            for (const Json& mark : day.marks)
                read.bodies.push_back(mark);
        read.left = leftOf(r.left);
        read.error = r.error;
    } else {
        // Ends the run at once. Without it a mistyped import name would give an empty Read, which
        // looks the same as a reader that found nothing.
        qFatal("no such import");
    }
    return read;
}

QString dump(const Json& value) {
    return QString::fromStdString(value.dump());
}

// What a spreadsheet (LibreOffice Calc) writes back of an export it opened and saved: quotes only
// where needed, a number without its leading zeros, and times with their seconds.
QString spreadsheetCopy(const QString& exported) {
    // The steps below work on the text as a whole and know nothing of cells. An export passed in
    // must therefore have no commas, quotes or line breaks inside a cell, because the quotes that
    // hold such a cell together are removed.
    QString text = exported;
    // A byte order mark left at the front would become part of the first header name.
    text.remove(QChar(0xFEFF));
    text.remove(u'"');
    // Matches two-digit hours followed by AM or PM and puts seconds between them: "09:45 AM"
    // becomes "09:45:00 AM". The readers have to turn that back into "09:45".
    static const QRegularExpression time(QStringLiteral("\\b(\\d{2}:\\d{2}) (AM|PM)\\b"));
    text.replace(time, QStringLiteral("\\1:00 \\2"));
    // Matches a cell of eleven digits that starts with 0 and keeps the other ten. The commas are
    // part of the match, so a cell at the start or end of a line is left alone.
    static const QRegularExpression mobile(QStringLiteral(",0(\\d{10}),"));
    text.replace(mobile, QStringLiteral(",\\1,"));
    return text;
}

} // namespace

// Qt Test calls each private slot as a test, once for each row its _data partner adds. The values
// streamed into a row must follow the order and types of the addColumn calls, and the names given
// to QFETCH must match the column names.
class TestCsvImports final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Expected line numbers count from 1 at the top of the text, and both header and blank lines
    // count. In each case sent plus the refused lines accounts for the data rows, except where the
    // header itself is refused.
    void hostileTextIsRefused_data() {
        QTest::addColumn<QString>("import");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("sent");
        QTest::addColumn<QString>("left"); // "line:reason" of the refused lines, joined by "|"
        QTest::addColumn<QString>("error");
        QTest::newRow("templates: a header of other columns") << "templates"
                                                              << "Name,Code,Notes\nSome Book,X,Y" << 0 << ""
                                                              << "Message";
        // Row C shows that the type and status are matched without regard to case: "sms" and
        // "inactive" are accepted, so one body is sent, while A and B are refused for one unknown
        // word each.
        QTest::newRow("templates: type and status not known")
            << "templates"
            << "Template Name,Type,Category,Subject,Message,Status\nA,Maybe,General,,Hi,Active\n"
               "B,SMS,General,,Hi,Maybe\nC,sms,General,,Hi,inactive"
            << 1 << "2:Type must be Internal, Email, SMS or WhatsApp|3:Status must be Active or Inactive"
            << "";
        // A blank status is not an unknown one: BK-2 leaves the cell empty and is still sent.
        QTest::newRow("books: status not known")
            << "books"
            << "Book Number,Title,Edition,Author,Category,ISBN,Publisher,Rack Location,Total Copies,Status\n"
               "BK-1,T,,,,,,,1,Maybe\nBK-2,U,,,,,,,1,"
            << 1 << "2:Status must be Active or Inactive"
            << "";
        QTest::newRow("books: a number held without regard to case")
            << "books"
            << "Book Number,Title,Total Copies\nlib-0001,Again,1\nLIB-0002,New,1\nlib-0002,Twice,1" << 1
            << "2:Book Number LIB-0001 is already in the catalogue|4:Book Number lib-0002 is also on line 3"
            << "";
        QTest::newRow("classes: sort order and status")
            << "classes"
            << "Class Name,Class Code,Sort Order,Status\nClass 9,C9,-1,Active\nClass 10,C10,x,Active\n"
               "Class 11,C11,3,😀\n\nClass 12,C12,4,inactive"
            << 1
            << "2:Sort Order must be a whole number of 0 or more|3:Sort Order must be a whole number of 0 or "
               "more|4:Status must be Active or Inactive"
            << "";
        QTest::newRow("subjects: marks")
            << "subjects"
            << "Class,Subject Type,Subject Format,Subject Name,Subject Code,Full Marks,Passing Marks,Teacher "
               "In "
               "Charge,Status\nClass 1,Major,Theory,Art,A1,-1,33,,Active\nClass "
               "1,Major,Theory,Music,M1,100,-1,,"
               "Active\nClass 1,Major,Theory,Dance,D1,50,60,,Active\nClass 1,Major,Theory,,X1,100,33,,Active"
            << 0
            << "2:Full Marks must be a number above 0|3:Passing Marks must be a number of 0 or more|"
               "4:Passing Marks must not be above Full Marks|5:Subject Name is required"
            << "";
        QTest::newRow("sections: status") << "sections"
                                          << "Class,Section Name,Status\nClass 1,A,Maybe\nClass 1,B,Active"
                                          << 1 << "2:Status must be Active or Inactive"
                                          << "";
        QTest::newRow("schedules: a time that is no time")
            << "schedules"
            << "Class,Section,Day,Period,Subject,Teacher,Start Time,End Time,Room No,Status,Notes\n"
               "Class 1,A,Monday,Period 1,English,,25:99,09:45,,Active,"
            << 0 << "2:Start Time must be a time of day such as 09:00"
            << "";
        QTest::newRow("students attendance: file lines")
            << "students attendance"
            << "Admission Number,Status\n\nA-1,Maybe\nA-9,Present\nA-2,P" << 1
            << "3:unknown status \"Maybe\"|4:no student A-9 in this class and section"
            << "";
        QTest::newRow("fee durations: file lines") << "fee durations"
                                                   << "\nDuration Name,Number of Months\nMonthly,1\nTerm,13"
                                                   << 1 << "4:Number of Months must be between 1 and 12"
                                                   << "";
        QTest::newRow("staff attendance: status")
            << "staff attendance"
            << "Employee ID,Staff Name,Status\nE-1,Asha,Maybe\nE-2,Ravi,P" << 1
            << "2:unknown status \"Maybe\""
            << "";
    }

    void hostileTextIsRefused() {
        QFETCH(QString, import);
        QFETCH(QString, text);
        QFETCH(int, sent);
        QFETCH(QString, left);
        QFETCH(QString, error);
        const Read read = readAs(import, text, false);
        // QCOMPARE needs both sides to have one type, hence the cast of the size to the int
        // column.
        QCOMPARE(static_cast<int>(read.bodies.size()), sent);
        QCOMPARE(read.left.join(u'|'), left);
        // An empty expectation means that there must be no error at all. Otherwise the column
        // holds only a part of the message, so its other words may change without breaking the
        // case.
        if (error.isEmpty())
            QCOMPARE(read.error, QString());
        else
            QVERIFY2(read.error.contains(error), qPrintable(read.error));
    }

    // With "update existing" a blank cell is not sent (the server keeps what it holds); without it
    // the rows are the ones the imports always sent.
    void blankCellsAreNotSentWhenUpdating_data() {
        // Each text is read twice, and the last two columns hold the whole body for each reading:
        // updating without the blank cells, adding with the defaults filled in.
        QTest::addColumn<QString>("import");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("updating");
        QTest::addColumn<QString>("adding");
        // The row ends after its first cell. Cells missing at the end count as blank, just like
        // empty ones.
        QTest::newRow("fee types") << "fee types"
                                   << "Fee Type Name,Fee Code,Description,Status\nTuition Fee"
                                   << R"({"fee_type_name":"Tuition Fee"})"
                                   << R"({"fee_type_name":"Tuition Fee","fee_code":"","description":"",)"
                                      R"("status":"Active"})";
        // "No" is a given value and not a blank, so fine_applicable is sent as false even when
        // updating. The blank due day and session start month become 10 and 4 when adding, but
        // would overwrite the held values if they were sent with an update.
        QTest::newRow("fee structures")
            << "fee structures"
            << "Class,Section,Fee Type,Duration,Payment Frequency,Total Annual Amount,Due Day of Month,Due "
               "Date,"
               "Late Fine Applicable,Fine Amount,Session Start Month,Status\n"
               "Class 1,All Sections,Tuition Fee,,,12000,,,No,,,"
            << R"({"class":"Class 1","section":"All Sections","fee_type":"Tuition Fee","amount":12000,)"
               R"("fine_applicable":false})"
            << R"({"class":"Class 1","section":"All Sections","fee_type":"Tuition Fee","duration":"",)"
               R"("installment_type":"","amount":12000,"due_day":10,"due_date":null,"fine_applicable":false,)"
               R"("fine_amount":0,"session_start_month":4,"status":"Active"})";
        QTest::newRow("classes")
            << "classes"
            << "Class Name,Class Code,Sort Order,Status\nClass 5,,,"
            << R"({"class_name":"Class 5"})"
            << R"({"class_name":"Class 5","class_code":"","sort_order":1,"status":"Active"})";
        // There is no header line here: the cells are taken by their position, and the first line
        // is already data.
        QTest::newRow("subjects")
            << "subjects"
            << "Class 1,,,Mathematics"
            << R"({"class":"Class 1","subject_name":"Mathematics"})"
            << R"({"class":"Class 1","type":"","format":"","subject_name":"Mathematics","subject_code":"",)"
               R"("full_marks":100,"passing_marks":33,"teacher_in_charge":"","status":"Active"})";
        QTest::newRow("schedules")
            << "schedules"
            << "Class 1,Section A,Monday,Period 1,English"
            << R"({"class":"Class 1","section":"Section A","day":"Monday","period":"Period 1","subject":"English"})"
            << R"({"class":"Class 1","section":"Section A","day":"Monday","period":"Period 1","subject":"English",)"
               R"("teacher":"","start_time":"09:00","end_time":"09:45","room_no":"","status":"Active","notes":""})";
        QTest::newRow("books")
            << "books"
            << "Book Number,Title,Author,Total Copies\nBK-5,Atlas,,"
            << R"({"book_number":"BK-5","title":"Atlas"})"
            << R"({"book_number":"BK-5","title":"Atlas","edition":"","author":"","category":"General",)"
               R"("isbn":"","publisher":"","rack_location":"","total_copies":1,"status":"Active"})";
        QTest::newRow("templates")
            << "templates"
            << "Template Name,Type,Category,Subject,Message,Status\nFee Note,,,,,"
            << R"({"name":"Fee Note"})"
            << R"({"name":"Fee Note","type":"Internal","category":"General","subject":null,)"
               R"("message":"Template content","status":"Active"})";
        // The header has no Check Out column, and a missing column acts like a blank cell: "" when
        // adding, no key when updating. The short form P is sent as Present both times.
        QTest::newRow("staff attendance")
            << "staff attendance"
            << "Employee ID,Staff Name,Status,Check In,Remarks\nE-1,Asha,P,,"
            << R"({"staff_code":"E-1","staff_name":"Asha","status":"Present","date":"2026-03-02"})"
            << R"({"staff_code":"E-1","staff_name":"Asha","status":"Present","check_in":"","check_out":"",)"
               R"("date":"2026-03-02","remarks":""})";
    }

    // Reads the same text in both modes, so the only difference between the two bodies is what the
    // update flag does.
    void blankCellsAreNotSentWhenUpdating() {
        QFETCH(QString, import);
        QFETCH(QString, text);
        QFETCH(QString, updating);
        QFETCH(QString, adding);
        const Read updated = readAs(import, text, true);
        QCOMPARE(updated.bodies.size(), std::size_t(1));
        QCOMPARE(dump(updated.bodies.front()), updating);
        const Read added = readAs(import, text, false);
        QCOMPARE(added.bodies.size(), std::size_t(1));
        QCOMPARE(dump(added.bodies.front()), adding);
    }

    // Valid rows are sent as they always were; times, flags and numbers in the form the server
    // holds.
    void cellsAreSentInTheServersForm_data() {
        QTest::addColumn<QString>("import");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("body");
        // section with 0 and 1 keeps the first two lines of the template, its header and first
        // sample row. The case thus fails if the sample offered to users no longer reads as one
        // valid row.
        QTest::newRow("the schedule sample")
            << "schedules" << Parser::templateText(Parser::Kind::Schedules).section(u'\n', 0, 1)
            << R"({"class":"Class 1","section":"Section A","day":"Monday","period":"Period 1","subject":"English",)"
               R"("teacher":"","start_time":"09:00","end_time":"09:45","room_no":"Room 101","status":"Active",)"
               R"("notes":"Weekly reading session"})";
        // Times lose their seconds and change to the 24-hour form: "9:00:00 AM" gives 09:00 and
        // "01:30 pm" gives 13:30. The status is brought to "Active", but the day keeps its own
        // spelling, "monday".
        QTest::newRow("a spreadsheet's times")
            << "schedules"
            << "Class 1,A,monday,P1,Art,,9:00:00 AM,01:30 pm,,active,"
            << R"({"class":"Class 1","section":"A","day":"monday","period":"P1","subject":"Art","teacher":"",)"
               R"("start_time":"09:00","end_time":"13:30","room_no":"","status":"Active","notes":""})";
        QTest::newRow("the sections template")
            << "sections" << Parser::templateText(Parser::Kind::Sections).section(u'\n', 0, 1)
            << R"({"class":"Class 1","section_name":"A","status":"Active"})";
        QTest::newRow("the subjects template")
            << "subjects" << Parser::templateText(Parser::Kind::Subjects).section(u'\n', 0, 1)
            << R"({"class":"Class 1","type":"Major","format":"Theory","subject_name":"English",)"
               R"("subject_code":"ENG101","full_marks":100,"passing_marks":33,"teacher_in_charge":"",)"
               R"("status":"Active"})";
        QTest::newRow("the fee structures sample")
            << "fee structures"
            << FeesCsvImport::dialog(FeesCsvImport::Kind::FeeStructures).sample.section(u'\n', 0, 1)
            << R"({"class":"Class 1","section":"All Sections","fee_type":"Tuition Fee","duration":"Monthly",)"
               R"("installment_type":"monthly","amount":12000,"due_day":10,"due_date":null,)"
               R"("fine_applicable":true,"fine_amount":50,"session_start_month":4,"status":"Active"})";
    }

    void cellsAreSentInTheServersForm() {
        QFETCH(QString, import);
        QFETCH(QString, text);
        QFETCH(QString, body);
        const Read read = readAs(import, text, false);
        // Checked before the bodies, so that a refused row shows its reason instead of just a
        // wrong count.
        QCOMPARE(read.left, QStringList());
        QCOMPARE(read.bodies.size(), std::size_t(1));
        QCOMPARE(dump(read.bodies.front()), body);
    }

    // An export opened and saved by a spreadsheet, imported with "update existing": the rows sent
    // carry what the records hold and leave out what they lack.
    void spreadsheetRoundTrips_data() {
        QTest::addColumn<QString>("import");
        QTest::addColumn<QString>("exported");
        QTest::addColumn<QString>("body");
        // The nulls for teacher and notes are what the round trip is about: they must come back as
        // missing keys, not as empty texts that would be written over the record.
        const Json periods = Json::parse(
            R"([{"class_name":"Class 1","section_name":"A","day_of_week":"Monday","period_name":"Period 1",)"
            R"("subject_name":"English","teacher_name":null,"start_time":"09:00 AM","end_time":"09:45 AM",)"
            R"("room_no":"Room 101","status":"Active","notes":null}])");
        QTest::newRow("class schedule")
            << "schedules" << AcademicsCsvExportBuilder::schedules(periods).text
            << R"({"class":"Class 1","section":"A","day":"Monday","period":"Period 1","subject":"English",)"
               R"("start_time":"09:00","end_time":"09:45","room_no":"Room 101","status":"Active"})";
        // The record has no section and comes back as "All Sections". Its null session start month
        // is left out of the body, while a fine of 0 and a fine flag of false are values and must
        // be kept.
        const Json structures =
            Json::parse(R"([{"class_name":"Class 2","fee_type_name":"Tuition Fee","duration_name":"Monthly",)"
                        R"("installment_type":"monthly","amount":1200,"due_day":10,"fine_applicable":false,)"
                        R"("fine_amount":0,"session_start_month":null,"status":"Active"}])");
        QTest::newRow("fee structures")
            << "fee structures" << FeesCsvExport::feeStructures(structures, FeeNameResolver()).csv
            << R"({"class":"Class 2","section":"All Sections","fee_type":"Tuition Fee","duration":"Monthly",)"
               R"("installment_type":"monthly","amount":1200,"due_day":10,"fine_applicable":false,)"
               R"("fine_amount":0,"status":"Active"})";
        QTest::newRow("books")
            << "books"
            << LibraryRecords::booksCsv(Json::parse(R"([{"id":7,"book_number":"LIB-0001","title":"Held",)"
                                                    R"("author":"Ann","total_copies":2,"status":"Active"}])"))
                   .csv
            << R"({"book_number":"LIB-0001","title":"Held","author":"Ann","category":"General",)"
               R"("total_copies":2,"status":"Active"})";
        // Texts a spreadsheet would run are exported behind the guard, which the import takes off.
        QTest::newRow("books with formula-like texts")
            << "books"
            << LibraryRecords::booksCsv(
                   Json::parse(R"([{"id":8,"book_number":"-LIB-2","title":"=1+2",)"
                               R"("author":"@Ann","total_copies":1,"status":"Active"}])"))
                   .csv
            << R"({"book_number":"-LIB-2","title":"=1+2","author":"@Ann","category":"General",)"
               R"("total_copies":1,"status":"Active"})";
    }

    // Reads with update set to true, because records that are held already come back here. The
    // copy is made from the export produced in the data function, so a change in either the export
    // or the import can break a case.
    void spreadsheetRoundTrips() {
        QFETCH(QString, import);
        QFETCH(QString, exported);
        QFETCH(QString, body);
        const Read read = readAs(import, spreadsheetCopy(exported), true);
        QCOMPARE(read.left, QStringList());
        QCOMPARE(read.error, QString());
        QCOMPARE(read.bodies.size(), std::size_t(1));
        QCOMPARE(dump(read.bodies.front()), body);
    }
};

// Runs the slots under a QCoreApplication, so no display is needed. The moc file must be included
// below, since a Q_OBJECT class declared in a .cpp file has its meta-object code compiled there.
QTEST_GUILESS_MAIN(TestCsvImports)
#include "tst_csv_imports.moc"
