/*
 * Feeds fixed JSON lists to the fee CSV exporters and fixed CSV texts to the importer, then
 * compares whole results: the text, the records, the skipped-row notice and the error. Qt Test
 * runs a slot once per row of the table built by the slot with the same name plus _data. The
 * round-trip tests chain both halves, passing exported text straight to the reader, so a change to
 * a header, a default or a quoting rule on one side shows up on the other. The slots share only
 * constants and small helpers, so they can run in any order. Expected texts are compared exactly,
 * down to key order and number format.
 */
#include "core/fees/FeeNameResolver.h"
#include "core/fees/FeesCsvExport.h"
#include "core/fees/FeesCsvImport.h"
#include "support/CsvColumns.h"

#include <QTest>

using Kind = FeesCsvImport::Kind;
// The imports table carries this enum as a column, and addColumn and QFETCH need its type known to
// Qt's metatype system. The macro specialises a Qt template, so it has to stand at global scope,
// outside the anonymous namespace below.
Q_DECLARE_METATYPE(FeesCsvImport::Kind)

namespace {
// The byte order mark that every export is expected to start with. The tables leave it out and
// exports() puts it in front, while the round-trip tests hand it to the reader unchanged, so the
// reader has to skip it before matching the first column name.
const QString kBom = QStringLiteral("\uFEFF");
Json j(const char* text) {
    return Json::parse(text);
}
// The compact dump makes a comparison strict in two ways. Keys must come in the expected order,
// which is not alphabetical here, and 50 differs from 50.0.
QString dump(const Json& value) {
    return QString::fromStdString(value.dump());
}
} // namespace

class TestFeesCsv final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The kind text selects the exporter in exports(), list is the JSON array given to it, and csv
    // is the whole expected text without the byte order mark.
    void exports_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("csv");
        // An empty list still yields the header line with its line break, so the result remains a
        // valid CSV with known columns.
        QTest::newRow("fee types: empty list") << "types"
                                               << "[]"
                                               << "Fee Type Name,Fee Code,Description,Status\n";
        // Absent and empty are told apart: a null or missing value gives a bare empty cell, while
        // an empty string gives a quoted one. Quotes inside a value are doubled, and the bare 5,
        // not being a record, gets no line.
        QTest::newRow("fee types: missing values stay empty")
            << "types"
            << "[5,{\"name\":\"Lab \\\"A\\\"\",\"code\":null,\"description\":\"\",\"status\":\"Active\"},{}]"
            << "Fee Type Name,Fee Code,Description,Status\n\"Lab \"\"A\"\"\",,\"\",\"Active\"\n,,,\n";
        // Each value is found under either of two keys, such as number_of_months or months. Months
        // given as the text "3" are still written as an unquoted number, and a missing status
        // stays empty here; the Active default belongs to the import.
        QTest::newRow("durations")
            << "durations"
            << R"([{"duration_name":"Monthly","number_of_months":1,"description":"a, b"},)"
               R"({"name":"Term","months":"3","desc":"x","status":"Inactive"},{}])"
            << "Duration Name,Number of Months,Description,Status\n"
               "\"Monthly\",1,\"a, b\",\n\"Term\",3,\"x\",\"Inactive\"\n,,,\n";
        // Names come from nested objects or from flat keys. With no section at all the cell reads
        // All Sections, but a section_id that cannot be named leaves it empty, so a row for one
        // section does not turn into a row for the whole class. The text "2400.50" is a plain
        // number and goes out unquoted, whereas "12,000" is quoted because its comma would
        // otherwise split the cell. A fine flag of 1 or "1" gives Yes and a missing one gives No.
        QTest::newRow("structures")
            << "structures"
            << R"([{"school_class":{"class_name":"Class 1"},"fee_type":{"name":"Tuition Fee"},)"
               R"("fee_duration":{"duration_name":"Monthly"},"installment_type":"monthly","amount":12000,)"
               R"("due_day":10,"fine_applicable":1,"fine_amount":50.0,"session_start_month":4,"status":"Active"},)"
               R"({"class_name":"Class 2","section":{"name":"B"},"fee_type_name":"Bus","duration":"Yearly",)"
               R"("frequency":"yearly","amount":"2400.50","due_date":"2026-04-15","fine_applicable":"1"},)"
               R"({"section_id":4,"amount":"12,000"}])"
            << "Class,Section,Fee Type,Duration,Payment Frequency,Total Annual Amount,Due Day of Month,Due "
               "Date,"
               "Late Fine Applicable,Fine Amount,Session Start Month,Status\n"
               "\"Class 1\",\"All Sections\",\"Tuition "
               "Fee\",\"Monthly\",\"monthly\",12000,10,,\"Yes\",50.0,4,"
               "\"Active\"\n"
               "\"Class 2\",\"B\",\"Bus\",\"Yearly\",\"yearly\",2400.50,,\"2026-04-15\",\"Yes\",,,\n"
               ",,,,,\"12,000\",,,\"No\",,,\n";
        // The first record has no balance or status, so both are worked out: 5000 due - 100
        // discount + 50 fine - 4000 paid = 950.0, which is Partial. A balance of 0 and a status of
        // Cancelled that come with the record are kept as they are. The empty record gets no
        // derived values, just thirteen empty cells.
        QTest::newRow("collections")
            << "collections"
            << R"([{"receipt_number":"REC-1","student":{"first_name":"Eskil","admission_number":"A1"},)"
               R"("school_class":{"class_name":"Class 4"},"due_amount":5000,"discount_amount":100,"fine":"50",)"
               "\"paid_amount\":4000,\"payment_mode\":\"UPI\",\"remarks\":\"said \\\"ok\\\"\"},"
               R"({"student_name":"Ravi","student_admission_no":"A2","class_name":"Class 2","amount":"700",)"
               R"("paid_amount":700,"balance_amount":0,"status":"Cancelled"},{}])"
            << "Receipt Number,Student Name,Admission Number,Class,Amount Due,Discount,Fine,Paid "
               "Amount,Balance "
               "Amount,Payment Mode,Status,Date Collected,Remarks\n"
               "\"REC-1\",\"Eskil\",\"A1\",\"Class 4\",5000,100,50,4000,950.0,\"UPI\",\"Partial\",,"
               "\"said \"\"ok\"\"\"\n"
               ",\"Ravi\",\"A2\",\"Class 2\",700,,,700,0,,\"Cancelled\",,\n"
               ",,,,,,,,,,,,\n";
        // The roll number is written as quoted text, and the phone number gains a leading
        // apostrophe because a spreadsheet would read a cell starting with + as a formula. Amounts
        // have two decimals here, so "1500" becomes 1500.00. A missing amount counts as 0.00 and
        // gives PAID, an amount above zero gives OVERDUE, and the entry "x" gets no line.
        QTest::newRow("defaulters")
            << "pending"
            << R"([{"first_name":"Asha","last_name":"Rao","roll_no":3,"pending_fee":"1500",)"
               R"("school_class":{"name":"Class 5"},"section":{"section_name":"A"},"mobile":"+91 98450"},)"
               R"("x",{"name":"Ravi","class_name":"Class 2","fee_head":"Bus"}])"
            << "Roll Number,Student Name,Class,Section,Parent Mobile,Overdue Head,Overdue Dues "
               "Amount,Status\n"
               "\"3\",\"Asha Rao\",\"Class 5\",\"A\",\"'+91 98450\",\"Pending Dues\",1500.00,\"OVERDUE\"\n"
               ",\"Ravi\",\"Class 2\",,,\"Bus\",0.00,\"PAID\"\n";
        // The class may sit inside the student object or directly on the request. An empty last
        // name adds no trailing space to the student's name, and the amount text "99.50" keeps its
        // final zero.
        QTest::newRow("payment requests")
            << "requests"
            << R"([{"id":7,"student":{"first_name":"Asha","last_name":"","admission_number":"A1",)"
               R"("school_class":{"class_name":"Class 5"}},"amount":1500,"ref_no":"UTR1","status":"Approved"},)"
               R"({"student_name":"Ravi","admission_no":"A2","class_name":"Class 2","amount":"99.50",)"
               R"("payment_mode":"Card","remarks":"r"},{}])"
            << "Request ID,Student Name,Admission Number,Class,Amount,Payment Method,Transaction "
               "Reference,Status,"
               "Submitted At,Remarks\n"
               "\"7\",\"Asha\",\"A1\",\"Class 5\",1500,,\"UTR1\",\"Approved\",,\n"
               ",\"Ravi\",\"A2\",\"Class 2\",99.50,\"Card\",,,,\"r\"\n"
               ",,,,,,,,,\n";
    }
    void exports() {
        QFETCH(QString, kind);
        QFETCH(QString, list);
        const Json records = j(list.toUtf8().constData());
        FeesCsvExport::Export e;
        // A kind that none of the comparisons match ends up at the payment requests exporter, so a
        // new table row for another exporter needs its own branch here.
        if (kind == "types")
            e = FeesCsvExport::feeTypes(records);
        else if (kind == "durations")
            e = FeesCsvExport::feeDurations(records);
        else if (kind == "structures")
            e = FeesCsvExport::feeStructures(records);
        else if (kind == "collections")
            e = FeesCsvExport::feeCollections(records);
        else if (kind == "pending")
            e = FeesCsvExport::pendingFees(records);
        else
            e = FeesCsvExport::paymentRequests(records);
        QFETCH(QString, csv);
        // The mark is added once here to keep the table texts readable. A comparison of the entire
        // text also catches a missing final line break.
        QCOMPARE(e.csv, kBom + csv);
        // The count is the length of the list given in, not the number of lines written: the case
        // with the bare 5 has three entries and two data lines.
        QCOMPARE(e.count, static_cast<int>(records.size()));
    }

    // Covers the wording around an export. The column counts quoted in the summaries have to agree
    // with the headers checked in exports(), for instance 12 for structures and 13 for
    // collections.
    void exportTexts() {
        const auto e = FeesCsvExport::feeTypes(j("[1,2,3]"));
        QCOMPARE(e.label, QStringLiteral("Fee Types"));
        QCOMPARE(e.title, QStringLiteral("Export Fee Types to CSV"));
        QCOMPARE(e.summary,
                 QStringLiteral("3 fee type heads exported (4 columns matching website /fees/types/export)"));
        QCOMPARE(FeesCsvExport::generatedText(e),
                 QStringLiteral("Fee Types CSV generated and copied to clipboard (3 entries)!"));
        QCOMPARE(FeesCsvExport::copiedText(e), QStringLiteral("Fee Types CSV copied to clipboard!"));
        QCOMPARE(FeesCsvExport::feeDurations(j("[]")).summary,
                 QStringLiteral(
                     "0 collection cycles exported (4 columns matching website /fees/durations/export)"));
        QCOMPARE(
            FeesCsvExport::feeStructures(j("[]")).summary,
            QStringLiteral("0 fee heads exported (12 columns matching website /fees/structures/export)"));
        QCOMPARE(FeesCsvExport::feeCollections(j("[]")).summary,
                 QStringLiteral("0 receipt records exported (13 columns matching website /export/fees)"));
        QCOMPARE(FeesCsvExport::pendingFees(j("[]")).title, QStringLiteral("Export Fee Defaulters to CSV"));
        QCOMPARE(FeesCsvExport::paymentRequests(j("[]")).title,
                 QStringLiteral("Export Online Payment Requests to CSV"));
        // The requests summary gives neither a column count nor a path, unlike those above, and
        // its noun stays plural for a count of 1.
        QCOMPARE(FeesCsvExport::paymentRequests(j("[{}]")).summary,
                 QStringLiteral("1 payment requests exported"));
        // The limit is inclusive: 1500 characters come back at full length, and 1501 come back as
        // 1500.
        QCOMPARE(FeesCsvExport::preview(QString(1500, 'a')).size(), 1500);
        QCOMPARE(FeesCsvExport::preview(QString(1501, 'a')).size(), 1500);
    }

    void collectionDates() {
        const auto e = FeesCsvExport::feeCollections(j(R"([{"created_at":"2026-03-04T09:05:00"}])"));
        // With nothing but created_at in the record, the collection date is taken from it. The
        // date cell is quoted because it contains a comma, and the final comma before the line
        // break is the empty Remarks cell.
        QVERIFY(e.csv.endsWith(QStringLiteral(",\"04 Mar 2026, 09:05 AM\",\n")));
    }

    // An empty skipped or error text means that nothing was skipped or that the text was not
    // refused. The two are independent: rows can be skipped while others are imported, and both
    // texts are set when no row survives.
    void imports_data() {
        QTest::addColumn<FeesCsvImport::Kind>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("records");
        QTest::addColumn<QString>("skipped");
        QTest::addColumn<QString>("error");
        // A header is optional for fee types. The first cell contains words also found in the
        // header, yet the line has to be read as a record, or the first fee type of a headerless
        // list would be lost.
        QTest::newRow("types: data line naming a fee is data, not a header")
            << Kind::FeeTypes << "Tuition Fee,TF,Monthly tuition,Active"
            << R"([{"fee_type_name":"Tuition Fee","fee_code":"TF","description":"Monthly tuition","status":"Active"}])"
            << ""
            << "";
        // The header matches in any letter case, CRLF line ends are accepted and the blank line is
        // passed over. A line with only a name gets empty code and description and the status
        // Active, while a typed "inactive" is stored as "Inactive".
        QTest::newRow("types: header, defaults, quotes and commas")
            << Kind::FeeTypes
            << "fee type name,code,description,status\r\n\r\nTuition Fee\n\"Bus, city\",BUS,\"says "
               "\"\"hi\"\"\",inactive\n"
            << R"([{"fee_type_name":"Tuition Fee","fee_code":"","description":"","status":"Active"},)"
               "{\"fee_type_name\":\"Bus, city\",\"fee_code\":\"BUS\",\"description\":\"says "
               "\\\"hi\\\"\",\"status\":\"Inactive\"}]"
            << ""
            << "";
        // Row numbers count lines of the text with the header as row 1, so they match what a
        // spreadsheet shows. Bad rows do not stop the good one after them from being imported.
        QTest::newRow("types: rows checked")
            << Kind::FeeTypes
            << "Fee Type Name,Fee Code,Description,Status\n,X,,\nLab,L,,Archived\nSport,S,,\n"
            << R"([{"fee_type_name":"Sport","fee_code":"S","description":"","status":"Active"}])"
            << "Skipped 2 rows: row 2 (Fee Type Name is required), row 3 (Status must be Active or Inactive)."
            << "";
        // A first line that looks like a header but has other column names refuses the whole text,
        // including the good line below it. Read as data, it would create a fee type called
        // "Type".
        QTest::newRow("types: another header is refused, not imported as a fee type")
            << Kind::FeeTypes << "Type,Code,Description\nTuition Fee,TF,Monthly"
            << "[]"
            << ""
            << "The first line is not the expected header (Fee Type Name,Fee Code,Description,Status). "
               "Nothing was imported.";
        QTest::newRow("types: another list's header is refused, not imported as a fee type")
            << Kind::FeeTypes << "Type,Code,Desc\nTuition Fee,TF,Monthly"
            << "[]"
            << ""
            << "The first line is not the expected header (Fee Type Name,Fee Code,Description,Status). "
               "Nothing was imported.";
        // Semicolons work as separators too, and columns are found by header name instead of
        // position. The absent Description column gives an empty value, and the semicolon inside
        // quotes stays part of the name.
        QTest::newRow("types: semicolons, columns by their names")
            << Kind::FeeTypes << "Status;Fee Code;Fee Type Name\nInactive;TF;\"Tuition; Fee\"\n"
            << R"([{"fee_type_name":"Tuition; Fee","fee_code":"TF","description":"","status":"Inactive"}])"
            << ""
            << "";
        // Suffixes, exponents, currency words, slashes and a third decimal are all refused rather
        // than rounded or cut. Only row 9 passes: "1,20,000.25" is Indian digit grouping and
        // becomes 120000.25. Its columns left out of the header take defaults, and the fine flag
        // stays false although a fine amount of 0.5 is present, since the flag is not derived from
        // the amount.
        QTest::newRow("structures: amounts to the paisa")
            << Kind::FeeStructures
            << "Class,Fee Type,Total Annual Amount,Fine Amount\nC1,F,35k,\nC1,F,1e5,\nC1,F,-5000,\nC1,F,Rs. "
               "35000,\n"
               "C1,F,12.345,\nC1,F,12/03,\nC1,F,100.5,1.255\nC1,F,\"1,20,000.25\",0.5\n"
            << R"([{"class":"C1","section":"All Sections","fee_type":"F","duration":"Monthly",)"
               R"("installment_type":"monthly","amount":120000.25,"due_day":10,"due_date":null,"fine_applicable":false,)"
               R"("fine_amount":0.5,"session_start_month":4,"status":"Active"}])"
            << "Skipped 7 rows: row 2 (Total Annual Amount must be a number above 0), row 3 (Total Annual "
               "Amount "
               "must be a number above 0), row 4 (Total Annual Amount must be a number above 0), row 5 "
               "(Total "
               "Annual Amount must be a number above 0), row 6 (Total Annual Amount must be a number above "
               "0), "
               "row 7 (Total Annual Amount must be a number above 0), row 8 (Fine Amount must be a number of "
               "0 "
               "or more)."
            << "";
        // A list of the wrong kind is caught by its header, before its cells could be read by
        // position as classes and sections.
        QTest::newRow("structures: the fee types header is refused")
            << Kind::FeeStructures << "Fee Type Name,Fee Code,Description,Status\nTuition Fee,TF,,Active"
            << "[]"
            << ""
            << "The first line is not the expected header (Class,Section,Fee Type,Duration,Payment "
               "Frequency,Total Annual Amount,Due Day of Month,Due Date,Late Fine Applicable,Fine "
               "Amount,Session Start Month,Status). Nothing was imported.";
        // A header without data rows is reported as an error of its own, so the user is not left
        // with an empty result and no explanation.
        QTest::newRow("types: only the header")
            << Kind::FeeTypes << "Fee Type Name,Fee Code,Description,Status\n"
            << "[]"
            << ""
            << "No valid fee type rows found (Fee Type Name required).";
        // The sample offered in the import dialog goes through the reader as it stands. Editing
        // the sample means editing these four records too, and it must keep giving no skipped
        // rows.
        QTest::newRow("structures: sample rows")
            << Kind::FeeStructures << FeesCsvImport::dialog(Kind::FeeStructures).sample
            << R"([{"class":"Class 1","section":"All Sections","fee_type":"Tuition Fee","duration":"Monthly",)"
               R"("installment_type":"monthly","amount":12000,"due_day":10,"due_date":null,"fine_applicable":true,)"
               R"("fine_amount":50,"session_start_month":4,"status":"Active"},)"
               R"({"class":"Class 1","section":"Section A","fee_type":"Tuition Fee","duration":"Monthly",)"
               R"("installment_type":"monthly","amount":14000,"due_day":10,"due_date":null,"fine_applicable":true,)"
               R"("fine_amount":50,"session_start_month":4,"status":"Active"},)"
               R"({"class":"Class 2","section":"All Sections","fee_type":"Admission Fee","duration":"Annually",)"
               R"("installment_type":"one_time","amount":5000,"due_day":10,"due_date":"2026-04-15",)"
               R"("fine_applicable":false,"fine_amount":0,"session_start_month":4,"status":"Active"},)"
               R"({"class":"Class 2","section":"All Sections","fee_type":"Examination Fee","duration":"Half Yearly",)"
               R"("installment_type":"half_yearly","amount":2400,"due_day":15,"due_date":null,)"
               R"("fine_applicable":false,"fine_amount":0,"session_start_month":4,"status":"Active"}])"
            << ""
            << "";
        // Without a header, cells are taken by position, and the quoted "12,000" is one cell that
        // becomes 12000. The second line lacks both fee type and amount but reports the amount
        // alone: a row gets one reason, and the amount is checked before the fee type.
        QTest::newRow("structures: quoted thousands and defaults")
            << Kind::FeeStructures << "Class 3,\"Section A\",Bus,Monthly,monthly,\"12,000\"\nClass 4"
            << R"([{"class":"Class 3","section":"Section A","fee_type":"Bus","duration":"Monthly",)"
               R"("installment_type":"monthly","amount":12000,"due_day":10,"due_date":null,"fine_applicable":false,)"
               R"("fine_amount":0,"session_start_month":4,"status":"Active"}])"
            << "Skipped 1 row: row 2 (Total Annual Amount must be a number above 0)."
            << "";
        // Each line breaks one rule, with the columns before it left valid or blank, so the reason
        // names exactly that rule. In row 3, for example, the amount 10 passes and the due day 29
        // exceeds 28. As no row survives, the general error comes in addition to the eight
        // reasons.
        QTest::newRow("structures: numbers checked")
            << Kind::FeeStructures
            << "Class 1,,Fee,,,0\nClass 1,,Fee,,,x\nClass 1,,Fee,,,10,29\nClass 1,,Fee,,,10,5,,Yes,-1\n"
               "Class 1,,Fee,,,10,5,,Yes,1,13\nClass 1,,Fee,,,10,5,,Yes,1,4,Closed\n,,Fee,,,10\nClass "
               "1,,,,,10\n"
            << "[]"
            << "Skipped 8 rows: row 1 (Total Annual Amount must be a number above 0), row 2 (Total Annual "
               "Amount "
               "must be a number above 0), row 3 (Due Day of Month must be a whole number from 1 to 28), row "
               "4 "
               "(Fine Amount must be a number of 0 or more), row 5 (Session Start Month must be a month from "
               "1 to "
               "12), row 6 (Status must be Active or Inactive), row 7 (Class is required), row 8 (Fee Type "
               "is "
               "required)."
            << "No valid fee structure rows found (Class, Fee Type, and Amount required).";
        QTest::newRow("durations: sample")
            << Kind::FeeDurations << "Duration Name,Number of Months\nMonthly,1\n\"Term, long\",\"12\"\n"
            << R"([{"duration_name":"Monthly","number_of_months":1,"description":"","status":"Active"},)"
               R"({"duration_name":"Term, long","number_of_months":12,"description":"","status":"Active"}])"
            << ""
            << "";
        // Shorter header names (Name, Months, Details) are accepted as well. A blank months cell
        // means 1, as in the Year row, while 0 and "x" are refused, so the default covers missing
        // values and does not hide wrong ones.
        QTest::newRow("durations: months and status checked")
            << Kind::FeeDurations
            << "Name,Months,Details,Status\r\nWeekly,0,,\nTerm,x,,\nYear,,annual,inactive\nOdd,2,,Paused\n,3,"
               ",\n"
            << R"([{"duration_name":"Year","number_of_months":1,"description":"annual","status":"Inactive"}])"
            << "Skipped 4 rows: row 2 (Number of Months must be between 1 and 12), row 3 (Number of Months "
               "must be "
               "between 1 and 12), row 5 (Status must be Active or Inactive), row 6 (Duration Name is "
               "required)."
            << "";
        QTest::newRow("durations: header only") << Kind::FeeDurations << "Duration Name,Number of Months\n"
                                                << "[]"
                                                << ""
                                                << "Please include CSV header and at least one data row";
        // Durations need a header with a name column, and without one the message names the column
        // to add.
        QTest::newRow("durations: no name column") << Kind::FeeDurations << "Months,Status\n3,Active\n"
                                                   << "[]"
                                                   << ""
                                                   << "CSV must include \"Duration Name\" column";
        // A line whose only cell is an empty quoted text counts as no data, so the message is the
        // same as for a header alone and no row is listed as skipped.
        QTest::newRow("durations: no valid row") << Kind::FeeDurations << "Duration Name\n\"\"\n"
                                                 << "[]"
                                                 << ""
                                                 << "Please include CSV header and at least one data row";
        QTest::newRow("durations: every row skipped")
            << Kind::FeeDurations << "Duration Name,Months\nA,40\n"
            << "[]"
            << "Skipped 1 row: row 2 (Number of Months must be between 1 "
               "and 12)."
            << "No valid duration rows found to import";
    }
    void imports() {
        QFETCH(FeesCsvImport::Kind, kind);
        QFETCH(QString, text);
        const auto result = FeesCsvImport::read(kind, text);
        // QTEST looks up the expected value in the current table row by column name, so these
        // strings have to match the names given to addColumn.
        QTEST(dump(result.records), "records");
        QTEST(FeesCsvImport::skippedText(result.skipped), "skipped");
        QTEST(result.error, "error");
    }

    // A structures export reads back through the import as the same records: names as the table
    // shows them (from ids when the record carries only ids), the duration, the due date and the
    // late-fine flag.
    void structuresRoundTrip_data() {
        // The record is what the server or the local store holds, and imported is the single
        // record expected after export and import, with import defaults filled in.
        QTest::addColumn<QString>("record");
        QTest::addColumn<QString>("imported");
        // The ids 3, 9, 1 and 2 are turned into names by the resolver built in the test. The time
        // is cut from the due date, and the missing due day returns as the import default of 10.
        QTest::newRow("ids only")
            << R"({"class_id":3,"section_id":9,"fee_type_id":1,"fee_duration_id":2,"installment_type":"yearly",)"
               R"("amount":2400.5,"due_date":"2026-04-15T00:00:00","fine_applicable":true,"fine_amount":50,)"
               R"("session_start_month":4,"status":"Active"})"
            << R"({"class":"Class 3","section":"B","fee_type":"Tuition Fee","duration":"Quarterly",)"
               R"("installment_type":"yearly","amount":2400.5,"due_day":10,"due_date":"2026-04-15",)"
               R"("fine_applicable":true,"fine_amount":50,"session_start_month":4,"status":"Active"})";
        // The flag arrives as the text "Yes" and must not be lost on export. Section, start month
        // and status are absent and come back as All Sections, 4 and Active.
        QTest::newRow("server names, flag as imported text")
            << R"({"school_class":{"class_name":"Class 1"},"fee_type":{"name":"Bus"},"duration_name":"Monthly",)"
               R"("frequency":"monthly","amount":12000,"due_day":5,"fine_applicable":"Yes","fine_amount":25})"
            << R"({"class":"Class 1","section":"All Sections","fee_type":"Bus","duration":"Monthly",)"
               R"("installment_type":"monthly","amount":12000,"due_day":5,"due_date":null,)"
               R"("fine_applicable":true,"fine_amount":25,"session_start_month":4,"status":"Active"})";
        QTest::newRow("no fine")
            << R"({"class_name":"Class 2","fee_type_name":"Lab","duration":"Yearly","installment_type":"one_time",)"
               R"("amount":"900","due_date":"2026-06-01","fine_applicable":0,"status":"Inactive"})"
            << R"({"class":"Class 2","section":"All Sections","fee_type":"Lab","duration":"Yearly",)"
               R"("installment_type":"one_time","amount":900,"due_day":10,"due_date":"2026-06-01",)"
               R"("fine_applicable":false,"fine_amount":0,"session_start_month":4,"status":"Inactive"})";
    }
    void structuresRoundTrip() {
        QFETCH(QString, record);
        QFETCH(QString, imported);
        // The lists are passed in the order classes, sections, fee types, durations. Their names
        // sit under different keys (name, section_name, duration_name), which the resolver has to
        // know.
        const FeeNameResolver names(
            j(R"([{"id":3,"name":"Class 3"}])"), j(R"([{"id":9,"section_name":"B","class_id":3}])"),
            j(R"([{"id":1,"name":"Tuition Fee"}])"), j(R"([{"id":2,"duration_name":"Quarterly"}])"));
        const Json list = Json::array({j(record.toUtf8().constData())});
        const auto exported = FeesCsvExport::feeStructures(list, names);
        const auto back = FeesCsvImport::read(Kind::FeeStructures, exported.csv);
        // Checked before the records so that a failing row reports its reason instead of just an
        // empty list.
        QCOMPARE(FeesCsvImport::skippedText(back.skipped), QString());
        QCOMPARE(dump(back.records), QStringLiteral("[") + imported + QStringLiteral("]"));
        // The same with its columns in another order.
        const auto reordered = FeesCsvImport::read(Kind::FeeStructures, CsvColumns::reversed(exported.csv));
        // Equal records from reversed columns show that the reader follows the header names and
        // not the positions.
        QCOMPARE(dump(reordered.records), QStringLiteral("[") + imported + QStringLiteral("]"));
    }

    // A structure row naming a fee type the school does not hold (one renamed since the export) is
    // told by its line and never sent for the server to leave without a fee type.
    void structuresNameHeldFeeTypes() {
        // Held types may carry their name under name or title. The third has neither and must not
        // match anything or break the check.
        const Json types = j(R"([{"id":1,"name":"Tuition Fee"},{"id":2,"title":"Bus Fee"},{"id":3}])");
        const QString text =
            QStringLiteral("Class,Fee Type,Total Annual Amount\nClass 1, tuition fee ,12000\n"
                           "Class 1,Old Tuition,12000\nClass 2,Bus Fee,900\n");
        // The last argument is the list of held fee types. The other tests leave it out, and then
        // fee type names such as "F" are not checked at all.
        const auto read = FeesCsvImport::read(Kind::FeeStructures, text, false, &types);
        QCOMPARE(read.records.size(), std::size_t(2));
        QCOMPARE(read.lines, (std::vector<int>{2, 4}));
        // Matching ignores case and surrounding spaces, but the record keeps the file's own
        // spelling, trimmed.
        QCOMPARE(dump(read.records[0]["fee_type"]), QStringLiteral(R"("tuition fee")"));
        QCOMPARE(
            FeesCsvImport::skippedText(read.skipped),
            QStringLiteral("Skipped 1 row: row 3 (Fee Type \"Old Tuition\" is not one of the school's fee "
                           "types)."));
        // Every row unknown: the rows are told by line, the text is not refused as a whole.
        const Json none = Json::array();
        // An empty list differs from no list: the check runs and no name can pass.
        const ImportRows rows = FeesCsvImport::rows(Kind::FeeStructures, text, true, &none);
        QVERIFY(rows.records.empty());
        QCOMPARE(rows.skipped.size(), std::size_t(3));
        QCOMPARE(rows.skipped[1].line, 3);
        QVERIFY(rows.error.isEmpty());
        // The fee types and durations imports name no fee type to check.
        QCOMPARE(
            FeesCsvImport::read(Kind::FeeTypes, QStringLiteral("Old Tuition"), false, &none).records.size(),
            std::size_t(1));
    }

    // Dates the server could not take are refused with the row's reason, never sent.
    void structuresDueDates_data() {
        // Accepted dates must arrive unchanged in the record, and refused ones must cost the row.
        QTest::addColumn<QString>("date");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("real date") << "2026-04-15" << true;
        QTest::newRow("leap day") << "2028-02-29" << true;
        // Both ends of the range are allowed; the day before the first and the day after the last
        // are refused further down.
        QTest::newRow("first offered day") << "1970-01-01" << true;
        QTest::newRow("last offered day") << "2100-01-01" << true;
        QTest::newRow("zeros") << "0000-00-00" << false;
        QTest::newRow("30 February") << "2026-02-30" << false;
        QTest::newRow("29 February of a common year") << "2027-02-29" << false;
        QTest::newRow("month 13") << "2026-13-01" << false;
        QTest::newRow("before the range") << "1969-12-31" << false;
        QTest::newRow("after the range") << "2100-01-02" << false;
        QTest::newRow("far year") << "9999-12-31" << false;
        QTest::newRow("shown form") << "15 Apr, 2026" << false;
        QTest::newRow("short parts") << "2026-4-5" << false;
    }
    void structuresDueDates() {
        QFETCH(QString, date);
        QFETCH(bool, accepted);
        // The date is the eighth cell and is quoted, so the comma in "15 Apr, 2026" does not shift
        // the cells after it. There is no header, which makes this row 1.
        const QString line =
            QStringLiteral("Class 1,All Sections,Tuition Fee,Yearly,yearly,1000,,\"%1\",No,0,4,Active")
                .arg(date);
        const auto result = FeesCsvImport::read(Kind::FeeStructures, line);
        QCOMPARE(result.records.size(), accepted ? std::size_t(1) : std::size_t(0));
        if (accepted) {
            QCOMPARE(dump(result.records[0]["due_date"]), QLatin1Char('"') + date + QLatin1Char('"'));
        } else {
            QCOMPARE(FeesCsvImport::skippedText(result.skipped),
                     QStringLiteral("Skipped 1 row: row 1 (Due Date must be a real date written YYYY-MM-DD, "
                                    "from 1970-01-01 to 2100-01-01)."));
        }
    }

    void structuresFineFlag_data() {
        QTest::addColumn<QString>("flag");
        QTest::addColumn<bool>("accepted");
        // Yes/No, true/false and 1/0 are read in any letter case, and a blank flag is accepted as
        // well.
        for (const char* ok : {"Yes", "no", "TRUE", "false", "1", "0", ""})
            QTest::newRow(ok) << QString::fromLatin1(ok) << true;
        QTest::newRow("maybe") << "Maybe" << false;
        QTest::newRow("50") << "50" << false;
    }
    void structuresFineFlag() {
        QFETCH(QString, flag);
        QFETCH(bool, accepted);
        // The flag is the ninth cell. The valid amount, due day and fine around it leave the flag
        // as the only possible reason for a refusal.
        const auto result = FeesCsvImport::read(
            Kind::FeeStructures, QStringLiteral("Class 1,,Tuition Fee,,monthly,1000,10,,%1,0").arg(flag));
        QCOMPARE(result.records.size(), accepted ? std::size_t(1) : std::size_t(0));
        if (!accepted)
            QCOMPARE(FeesCsvImport::skippedText(result.skipped),
                     QStringLiteral("Skipped 1 row: row 1 (Late Fine Applicable must be Yes or No)."));
    }

    // Every row's own reason, a bounded number of them.
    void skippedRowsAreNamed() {
        std::vector<FeesCsvImport::Skipped> skipped;
        // Twelve rows, numbered 2 to 13, with the reason alternating by even and odd row so that a
        // reason attached to the wrong row would show.
        for (int row = 2; row <= 13; ++row)
            skipped.push_back({row, row % 2 ? QStringLiteral("Status must be Active or Inactive")
                                            : QStringLiteral("Fee Type Name is required")});
        const QString text = FeesCsvImport::nothingImportedText(skipped);
        QVERIFY(
            text.startsWith(QStringLiteral("Nothing was imported. Skipped 12 rows: row 2 (Fee Type Name is "
                                           "required), row 3 (Status must be Active or Inactive), ")));
        // Ten rows are written out, 2 to 11, and the remaining two are only counted, which keeps
        // the notice short for a long file.
        QVERIFY(text.contains(QStringLiteral("row 11 (Status must be Active or Inactive) and 2 more.")));
        QVERIFY(!text.contains(QStringLiteral("row 12")));
    }

    void importTexts() {
        // The noun stays plural whatever the count, as the single structure below shows.
        QCOMPARE(FeesCsvImport::successText(Kind::FeeTypes, 3),
                 QStringLiteral("Successfully imported 3 fee types!"));
        QCOMPARE(FeesCsvImport::successText(Kind::FeeStructures, 1),
                 QStringLiteral("Successfully imported 1 fee structures!"));
        QCOMPARE(FeesCsvImport::successText(Kind::FeeDurations, 2),
                 QStringLiteral("Successfully imported 2 fee durations!"));
        // The structures template ends with a line break, so four breaks mean four lines. The
        // sample in the dialog has no final break, which matters when comparing the two.
        QCOMPARE(FeesCsvImport::templateText(Kind::FeeStructures).count(QLatin1Char('\n')), 4);
        QVERIFY(FeesCsvImport::templateText(Kind::FeeStructures).endsWith(QStringLiteral("4,Active\n")));
        QVERIFY(!FeesCsvImport::dialog(Kind::FeeStructures).sample.endsWith(QLatin1Char('\n')));
        QCOMPARE(FeesCsvImport::templateText(Kind::FeeTypes).count(QLatin1Char('\n')), 5);
        QCOMPARE(FeesCsvImport::dialog(Kind::FeeDurations).sample.count(QLatin1Char('\n')), 6);
        // Every export reads back through its import.
        const auto exported =
            FeesCsvExport::feeTypes(j("[{\"name\":\"Bus, city\",\"code\":\"B\",\"description\":\"says "
                                      "\\\"hi\\\"\",\"status\":\"Inactive\"}]"));
        // Keys change on the way: name and code go into the export, fee_type_name and fee_code
        // come out of the import. The values, including the comma and the inner quotes, must stay
        // the same.
        const QString types = QStringLiteral(
            "[{\"fee_type_name\":\"Bus, city\",\"fee_code\":\"B\",\"description\":\"says \\\"hi\\\"\","
            R"("status":"Inactive"}])");
        QCOMPARE(dump(FeesCsvImport::read(Kind::FeeTypes, exported.csv).records), types);
        QCOMPARE(dump(FeesCsvImport::read(Kind::FeeTypes, CsvColumns::reversed(exported.csv)).records),
                 types);
        const auto durations = FeesCsvExport::feeDurations(j(
            R"([{"duration_name":"Term, long","number_of_months":4,"description":"x","status":"Inactive"}])"));
        // Durations use the same keys on both sides, so the expected text equals the exported
        // record.
        const QString term = QStringLiteral(
            R"([{"duration_name":"Term, long","number_of_months":4,"description":"x","status":"Inactive"}])");
        QCOMPARE(dump(FeesCsvImport::read(Kind::FeeDurations, durations.csv).records), term);
        QCOMPARE(dump(FeesCsvImport::read(Kind::FeeDurations, CsvColumns::reversed(durations.csv)).records),
                 term);
    }
};

// Runs the slots without a GUI application, so no display is needed. The moc file has to be
// included after the class because Q_OBJECT is used in a .cpp file.
QTEST_GUILESS_MAIN(TestFeesCsv)
#include "tst_fees_csv.moc"
