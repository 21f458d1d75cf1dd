/*
 * Checks the rules by which exam records become choices, typed marks, roster cells, printed
 * sheets, plain-text transcripts and a saved design. A sheet is made in two steps: assemble merges
 * a record with cached lists, and compose turns the result into texts. The transcript functions
 * take the JSON parts directly, and the tests hold both to the same order of mark keys. A design
 * is loaded from JSON, changed through its fields and written back with saveBody.
 */
#include "core/exams/ExamsRules.h"
#include "core/exams/MarksheetDesign.h"
#include "core/exams/MarksheetRoster.h"
#include "core/exams/MarksheetSheet.h"
#include "core/exams/MarksheetTranscript.h"
#include "core/json/Record.h"

#include <QFloat16>
#include <QTest>

// Comparing the dumped texts tells 7 from "7" and 210 from 210.0 and takes key order into account,
// which a comparison of numeric values would not; a failure also prints both sides. The arguments
// are in parentheses so that a whole expression can be passed.
#define QCOMPARE_JSON(actual, expected)                                                                      \
    QCOMPARE(QString::fromStdString((actual).dump()), QString::fromStdString((expected).dump()))

namespace {

// The keys of a JSON object in their order.
QStringList keysOf(const Json& object) {
    QStringList keys;
    for (auto it = object.begin(); it != object.end(); ++it)
        keys << QString::fromStdString(it.key());
    return keys;
}

// The three subjects hold their data in different shapes. English has plain numbers and
// passing_marks; Science has its full marks as text, uses pass_marks and is absent by a boolean;
// Maths has the number 1 for is_absent and its mark as text under another key. The percentage of
// 38.5 does not follow from 77 out of 100, so a test that expects it shows that it is taken from
// the record and not worked out again.
Json sheet() {
    return Json::parse(
        R"({"school":{"name":"Morvesk Public School","address":"14 Station Road", "school_code":"MPS01","contact_number":""}, "exam":{"id":2,"name":"Half Yearly"}, "student":{"name":"Ram Kumar","roll_number":"4","admission_number":"A-7","father_name":"N/A", "class_name":"Class 8","section_name":"A","session_name":"2026-2027"}, "template":{"primary_color":"\u00230284c7","signatory_2_title":""}, "result":{"total_obtained_marks":77,"total_max_marks":100.0,"percentage":38.5,"overall_grade":"C", "result_status":"Pass","rank":3,"verification_token":"JC-8983-YWIXQS-232"}, "subjects":[ {"subject_code":"ENG","subject_name":"English Language and Literature","full_marks":100, "passing_marks":33,"theory_marks":45,"practical_marks":0,"total_marks":45,"marks_obtained":45,"grade":"C"}, {"subject_code":"SCI","subject_name":"Science","full_marks":"100","pass_marks":35,"theory_marks":null, "total_marks":32,"is_absent":true,"grade":"E"}, {"subject_name":"Maths","full_marks":100.0,"is_absent":1,"obtained":"30"}]})");
}

} // namespace

// The marksheets' rules without a window: the roster's cells, the sheet's texts, transcripts and
// the design.
class ExamsRulesTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A class offers its own records and those naming no class, in list order, each id once; no
    // class offers every record; entries that are not records are left out.
    void classChoicesGroupByClass_data() {
        QTest::addColumn<QString>("classId");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<QStringList>("values");
        // Class 10 passes over B, which names class 11, and over the second record with id 1. The
        // second record without an id is dropped too, since "none" counts as an id already seen.
        QTest::newRow("a class with records of no class")
            << "10" << QStringList{"A", "Any", "A again", "Shared"} << QStringList{"1", "3", "4", "none"};
        QTest::newRow("another class")
            << "11" << QStringList{"Any", "B", "Shared"} << QStringList{"3", "2", "none"};
        QTest::newRow("a class without records")
            << "99" << QStringList{"Any", "Shared"} << QStringList{"3", "none"};
        QTest::newRow("no class") << QString() << QStringList{"A", "Any", "B", "A again", "Shared"}
                                  << QStringList{"1", "3", "2", "4", "none"};
    }
    void classChoicesGroupByClass() {
        QFETCH(QString, classId);
        QFETCH(QStringList, labels);
        QFETCH(QStringList, values);
        // The class id comes as 10, as 10.0 and as the text "11", and each must match the text the
        // test asks for; "loose" is no record and gives no choice.
        const JsonPtr list = std::make_shared<const Json>(Json::parse(
            R"([{"id":1,"name":"A","class_id":10},{"id":3,"name":"Any"},"loose",{"id":2,"name":"B","class_id":"11"},
                {"id":1,"name":"A twice","class_id":10},{"id":4,"name":"A again","class_id":10.0},
                {"name":"Shared"},{"name":"Shared twice","class_id":null}])"));
        const ExamsRules::ClassChoices grouped =
            ExamsRules::classChoices(list, [](const Json& r) { return Record::text(r, "name", QString()); });
        const auto entries = grouped.of(classId.isEmpty() ? ExamsRules::Id() : ExamsRules::Id(classId));
        QCOMPARE(entries->labels, labels);
        QStringList shown;
        // A record without an id offers a JSON null, other ids are held as text;
        // get<std::string>() would throw on a number.
        for (const Json& value : entries->values)
            shown << (value.is_null() ? QStringLiteral("none")
                                      : QString::fromStdString(value.get<std::string>()));
        QCOMPARE(shown, values);
        // The records offered, repeated ids included, point into the list.
        for (const std::size_t row : entries->rows)
            QVERIFY((*list)[row].is_object());
    }

    // The typed texts of a marks view: the stored marks (an object or a list), else a student's own.
    void typedMarksOfAView_data() {
        QTest::addColumn<QString>("existing");
        QTest::newRow("stored by student") << R"({"21":{"student_id":21,"theory_marks":40,"remarks":"ok"}})";
        QTest::newRow("stored as a list") << R"([{"student_id":"21","theory_marks":"40","remarks":"ok"}])";
    }
    void typedMarksOfAView() {
        QFETCH(QString, existing);
        // Student 21 gets its marks from existing_marks, added below in one of two shapes, while
        // 22 has no stored entry and falls back to its own "mark" object.
        Json view = Json::parse(R"({"students":[{"id":21,"name":"Asha"},
                                                {"id":22,"mark":{"theory_marks":12.5,"practical_marks":7,"is_absent":"1"}},
                                                "not a student"]})");
        view["existing_marks"] = Json::parse(existing.toStdString());
        const ExamsRules::TypedMarks typed = ExamsRules::typedMarks(view);
        QCOMPARE(typed.theory.size(), 2);
        QCOMPARE(typed.theory.value(QStringLiteral("21")), QStringLiteral("40.00"));
        QCOMPARE(typed.remarks.value(QStringLiteral("21")), QStringLiteral("ok"));
        // value() gives an empty text for a key that is not there, so this passes whether the
        // practical mark is stored as empty or left out.
        QCOMPARE(typed.practical.value(QStringLiteral("21")), QString());
        QCOMPARE(typed.absent.value(QStringLiteral("21")), false);
        QCOMPARE(typed.theory.value(QStringLiteral("22")), QStringLiteral("12.50"));
        QCOMPARE(typed.practical.value(QStringLiteral("22")), QStringLiteral("7.00"));
        // The text "1" in is_absent counts as true here, which differs from the marksheet, where
        // the number 1 does not mark a row absent.
        QCOMPARE(typed.absent.value(QStringLiteral("22")), true);
    }

    // A timetable view's fields by subject: a saved row first, else the subject's own marks.
    void scheduleRowsOfAView() {
        const Json view = Json::parse(R"({"subjects":[{"id":7,"subject_name":"Maths","full_marks":50},
                                                      {"id":8,"format":"Both"},{"name":"no id"}],
                                          "existing_schedules":{"8":{"subject_id":8,"room_number":"Hall 2"}}})");
        const QHash<QString, ExamsRules::ScheduleFields> rows = ExamsRules::scheduleRows(view);
        // The subject without an id has no key to be stored under, so three subjects give two
        // entries.
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.value(QStringLiteral("7")).fullMarks, QStringLiteral("50"));
        // Subject 7 has no saved row, so its own full marks of 50 also become the limit for
        // theory.
        QCOMPARE(rows.value(QStringLiteral("7")).theoryMax, QStringLiteral("50"));
        QCOMPARE(rows.value(QStringLiteral("8")).room, QStringLiteral("Hall 2"));
        // Neither subject 8 nor its saved row gives any marks, so 80 is a default for the theory
        // part.
        QCOMPARE(rows.value(QStringLiteral("8")).theoryMax, QStringLiteral("80"));
    }

    // Typed marks are read by the shared decimal reader: the timetable's full and pass marks and a
    // student's marks refuse an exponent, a decimal comma and a negative number.
    void typedMarksAreDecimals_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("taken");
        QTest::newRow("whole") << "80" << true;
        QTest::newRow("half") << "32.5" << true;
        QTest::newRow("exponent") << "1e1" << false;
        QTest::newRow("decimal comma") << "12,5" << false;
        QTest::newRow("negative") << "-1" << false;
        QTest::newRow("letters") << "abc" << false;
    }
    void typedMarksAreDecimals() {
        QFETCH(QString, text);
        QFETCH(bool, taken);
        ExamsRules::ScheduleFields fields;
        // The full marks are 100 while the pass mark is tested, so 80 and 32.5 are within range
        // and only the form of the text can cause a refusal.
        fields.fullMarks = QStringLiteral("100");
        fields.passingMarks = text;
        QCOMPARE(ExamsRules::scheduleError(fields).field.isEmpty(), taken);
        // Now the full marks are tested, with a pass mark of 0 so that 32.5 is not refused for
        // being lower than the pass mark.
        fields.passingMarks = QStringLiteral("0");
        fields.fullMarks = text;
        QCOMPARE(ExamsRules::scheduleError(fields).field.isEmpty(), taken);
        ExamsRules::Scheme scheme;
        scheme.theoryMax = 100;
        QCOMPARE(ExamsRules::markError(QStringLiteral("Asha"), text, QString(), scheme, nullptr).isEmpty(),
                 taken);
        // Only an accepted text has a number to send: the typed "32.5" goes into the row as 32.5,
        // not as text.
        if (taken)
            QCOMPARE(ExamsRules::scheduleRow(Json(4), fields)["full_marks"], Json(text.toDouble()));
    }

    void rosterCells_data() {
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("percent");
        QTest::addColumn<QString>("grade");
        QTest::addColumn<int>("gradeTone");
        QTest::addColumn<QString>("status");
        using T = Tone;
        // 412.125 is an exact tie and goes up to 412.13, while the whole percentage shows no
        // decimals. The grade is upper-cased for display.
        QTest::newRow("computed")
            << R"({"total_obtained_marks":412.125,"total_max_marks":500,"percentage":82, "overall_grade":"b+","result_status":"Pass"})"
            << "412.13 / 500.00"
            << "82%"
            << "B+" << int(T::Blue) << "PASSED";
        // A percentage alone does not make the total computed; that cell needs both marks, as the
        // next row shows with the maximum left out.
        QTest::newRow("one decimal") << R"({"percentage":38.5,"overall_grade":"E","result_status":"Fail"})"
                                     << "Not Computed"
                                     << "38.5%"
                                     << "E" << int(T::Red) << "FAILED";
        QTest::newRow("whole real")
            << R"({"total_obtained_marks":77,"percentage":40.0,"overall_grade":"A1", "result_status":"Compartment"})"
            << "Not Computed"
            << "40%"
            << "A1" << int(T::Green) << "COMPARTMENT";
        // The status is matched with its case, so "pass" is not taken as "Pass" and reads as
        // Pending, whereas a lower-case grade is accepted and raised.
        QTest::newRow("lower-case status") << R"({"overall_grade":"d","result_status":"pass"})"
                                           << "Not Computed"
                                           << "-"
                                           << "D" << int(T::Amber) << "Pending";
        QTest::newRow("no result") << "null"
                                   << "Not Computed"
                                   << "-"
                                   << "-" << int(T::Red) << "Pending";
        // Totals that come as text are not taken as numbers here, so the cell says Not Computed
        // although both are present.
        QTest::newRow("text totals")
            << R"({"total_obtained_marks":"77","total_max_marks":"100","overall_grade":"c2"})"
            << "Not Computed"
            << "-"
            << "C2" << int(T::Orange) << "Pending";
    }

    void rosterCells() {
        QFETCH(QString, result);
        QFETCH(QString, total);
        QFETCH(QString, percent);
        QFETCH(QString, grade);
        QFETCH(int, gradeTone);
        QFETCH(QString, status);
        const Json r = Json::parse(result.toStdString());
        QCOMPARE(MarksheetRoster::totalText(r), total);
        QCOMPARE(MarksheetRoster::percentText(r), percent);
        // The guard matters because r is const: operator[] may be used on it only for a key that
        // exists, and value() throws when the JSON is null, as in the "no result" row.
        const Json g = r.is_object() && r.contains("overall_grade") ? r["overall_grade"] : Json();
        QCOMPARE(MarksheetRoster::gradeText(g), grade);
        QCOMPARE(int(MarksheetRoster::gradeTone(grade)), gradeTone);
        QCOMPARE(MarksheetRoster::statusText(r.is_object() ? r.value("result_status", Json()) : Json()),
                 status);
    }

    void rosterSelectionAndSearch() {
        const Json exams = Json::parse(R"([{"id":7,"name":"A"},{"id":"7","name":"B"},{"id":9}])");
        // The chosen "9" matches the numeric id 9 and comes back as it was given, still text. An
        // id not in the list gives way to the first record's, and an empty list gives null.
        QCOMPARE_JSON(MarksheetRoster::effectiveId(exams, Json("9")), Json("9"));
        QCOMPARE_JSON(MarksheetRoster::effectiveId(exams, Json(4)), Json(7));
        QCOMPARE_JSON(MarksheetRoster::effectiveId(Json::array(), Json(4)), Json());
        // The key joins the three ids as text. A missing first or second id becomes "def" and a
        // missing third one "all", so the two calls give 12_4_all and def_def_2.
        QCOMPARE(MarksheetRoster::selectionKey(Json(12), Json("4"), Json()), QStringLiteral("12_4_all"));
        QCOMPARE(MarksheetRoster::selectionKey(Json(), Json(), Json(2)), QStringLiteral("def_def_2"));
        QCOMPARE(MarksheetRoster::rosterTitle(Json::parse(R"([{"id":8,"class_name":"Class 8"}])"), Json("8"),
                                              Json::parse(R"([{"id":2,"name":"Half Yearly"}])"), Json(2)),
                 QStringLiteral("Class 8 — Half Yearly"));
        const Json row = Json::parse(R"({"name":"Sita","father_name":"RAMESH","roll_number":12})");
        // The search is trimmed and ignores case: "  RAM " is found in the father's name RAMESH.
        // Blank text matches a record whatever it holds, and the roll number 12 is searched as
        // text.
        QVERIFY(MarksheetRoster::matches(row, QStringLiteral("  RAM ")));
        QVERIFY(MarksheetRoster::matches(row, QStringLiteral("   ")));
        QVERIFY(MarksheetRoster::matches(row, QStringLiteral("12")));
        QVERIFY(!MarksheetRoster::matches(row, QStringLiteral("gita")));
        // An entry that is no record does not match even an empty search, which would otherwise
        // let it through.
        QVERIFY(!MarksheetRoster::matches(Json(5), QString()));
    }

    void sheetTexts() {
        MarksheetSheet::Cached cached;
        // The cache fills only what the record lacks: the father's name and birth date come from
        // here, while the name stays "Ram Kumar" and not "Ram".
        cached.students = Json::parse(
            R"([{"id":7,"name":"Ram","father_name":"Hari Kumar","dob":"2012-01-02", "class_id":8}])");
        // The record is wrapped in "data" here, and sheetFallbacks passes it bare; assemble takes
        // both. The 7 and 2 are the student's and the exam's ids, by which the cached lists are
        // searched.
        const MarksheetSheet::Data data = MarksheetSheet::assemble(Json{{"data", sheet()}}, 7, 2, cached);
        const MarksheetSheet::Sheet s = MarksheetSheet::compose(data);
        // The colour has an opaque alpha put in front of its six digits, so #0284c7 becomes
        // 0xFF0284C7.
        QCOMPARE(s.primary.value_or(0), quint32(0xFF0284C7));
        QCOMPARE(s.schoolName, QStringLiteral("Morvesk Public School"));
        // The contact number is present but empty, so its part is left out together with its label
        // and bar.
        QCOMPARE(s.schoolLine, QStringLiteral("14 Station Road | Code: MPS01"));
        QCOMPARE(s.title, QStringLiteral("PROGRESS REPORT / MARKSHEET — HALF YEARLY"));
        QCOMPARE(s.session, QStringLiteral("Academic Session: 2026-2027"));
        QCOMPARE(s.pairs[0].value, QStringLiteral("Ram Kumar"));
        QCOMPARE(s.pairs[2].value, QStringLiteral("Hari Kumar")); // "N/A" falls back to the cache
        QCOMPARE(s.pairs[3].value, QStringLiteral("2012-01-02"));
        QCOMPARE(s.pairs[5].value, QStringLiteral("Class 8 — A"));
        QCOMPARE(s.pairs[6].value, QStringLiteral("—")); // nothing invented
        QCOMPARE(s.pairs[7].value, QStringLiteral("—")); // no attendance figures
        QCOMPARE(s.rows.size(), std::size_t(3));
        // Numbers get two decimals, but a mark sent as text is shown as sent, which is why Science
        // has "100" and not 100.00 beside its 35.00. A practical mark of 0 is blank for a present
        // student; the absent one shows 0.00 for both parts and ABS in the obtained cell.
        const QStringList english{
            "1", "ENG", "English Language and Literature", "100.00", "33.00", "45.00", "", "45.00", "C"};
        const QStringList science{"2", "SCI", "Science", "100", "35.00", "0.00", "0.00", "ABS", "E"};
        // Only "obtained" given: shown as the transcript shows it.
        const QStringList maths{"3", "-", "Maths", "100.00", "—", "-", "", "30", "—"};
        for (int c = 0; c < 9; ++c) {
            QCOMPARE(s.rows[0].cells[size_t(c)], english[c]);
            QCOMPARE(s.rows[1].cells[size_t(c)], science[c]);
            QCOMPARE(s.rows[2].cells[size_t(c)], maths[c]);
        }
        QVERIFY(s.rows[1].absent);
        QVERIFY(!s.rows[2].absent); // 1 is not the boolean true
        // Marks in their one form whatever the server's number type (100.0 arrived).
        QCOMPARE(s.summary[0], QStringLiteral("77 / 100"));
        QCOMPARE(s.summary[1], QStringLiteral("38.5%"));
        QCOMPARE(s.summary[3], QStringLiteral("PASS"));
        QVERIFY(s.passed);
        QCOMPARE(s.rank, QStringLiteral("Class Rank: #3"));
        QCOMPARE(s.remark, QStringLiteral("—"));
        QCOMPARE(s.captions[0], QStringLiteral("Class Teacher"));
        QCOMPARE(s.captions[1], QString()); // present but empty stays empty
        // The token JC-8983-YWIXQS-232 is cut to its first ten characters.
        QCOMPARE(s.verification, QStringLiteral("Verification ID: JC-8983-YW"));
    }

    void sheetFallbacks_data() {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QString>("schoolName");
        QTest::addColumn<QString>("schoolLine");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("navy");
        QTest::addColumn<QString>("verification");
        // The JSON escape takes exactly four digits, so the colour text is #0284c: one digit short
        // and therefore refused. The empty school and exam objects count as missing and give way
        // to the cache. The token abc is shorter than ten characters and is shown whole, in
        // capitals.
        QTest::newRow("empty school and exam")
            << R"({"school":{},"exam":{},"template":{"primary_color":"\u00230284c"},"result":{"verification_token":"abc"}})"
            << "Signed School"
            << "1 Main Road | Code: SS1 | Phone: 98765"
            << "PROGRESS REPORT / MARKSHEET — HALF YEARLY" << true << "Verification ID: ABC";
        QTest::newRow("nothing") << "{}"
                                 << "Signed School"
                                 << "1 Main Road | Code: SS1 | Phone: 98765"
                                 << "PROGRESS REPORT / MARKSHEET — HALF YEARLY" << true << "";
        QTest::newRow("bad colour") << R"({"template":{"primary_color":"\u0023zz84c7"}})"
                                    << "Signed School"
                                    << "1 Main Road | Code: SS1 | Phone: 98765"
                                    << "PROGRESS REPORT / MARKSHEET — HALF YEARLY" << true << "";
    }

    void sheetFallbacks() {
        QFETCH(QString, record);
        QFETCH(QString, schoolName);
        QFETCH(QString, schoolLine);
        QFETCH(QString, title);
        QFETCH(bool, navy);
        QFETCH(QString, verification);
        MarksheetSheet::Cached cached;
        // The exam with id 2 must be found by its id, as taking the first entry would put UNIT in
        // the title.
        cached.exams = Json::parse(R"([{"id":1,"name":"Unit"},{"id":2,"name":"Half Yearly"}])");
        cached.school = Json::parse(
            R"({"name":"Signed School","address":"1 Main Road","school_code":"SS1", "contact_number":"98765"})");
        const auto s = MarksheetSheet::compose(
            MarksheetSheet::assemble(Json::parse(record.toStdString()), 7, 2, cached));
        QCOMPARE(s.schoolName, schoolName);
        QCOMPARE(s.schoolLine, schoolLine);
        QCOMPARE(s.title, title);
        QCOMPARE(!s.primary.has_value(), navy);
        QCOMPARE(s.verification, verification);
        QCOMPARE(s.pairs[0].value, QStringLiteral("Student"));
        QCOMPARE(s.pairs[4].value, QStringLiteral("—")); // no invented roll number
    }

    // Blank rows come only in place of the store's placeholder row: an empty list stays empty.
    void placeholderRows() {
        MarksheetSheet::Cached cached;
        // The record below names no class, so class 8, which decides the subjects offered, comes
        // from this cached student.
        cached.students = Json::parse(R"([{"id":7,"class_id":8}])");
        // Of four subjects two remain: Art is inactive and Other belongs to class 9. The nameless
        // one is listed second and is called "Subject 2" by its place, while its id 3 fills the
        // code cell. Its passing_marks of 30 win over pass_marks of 10; Hindi has just pass_marks
        // and uses 27.
        cached.subjects = Json::parse(
            R"([{"id":1,"subject_name":"Hindi","class_id":8,"full_marks":80,"pass_marks":27}, {"id":2,"subject_name":"Art","class_id":8,"status":"Inactive"}, {"id":3,"class_id":8,"passing_marks":30,"pass_marks":10}, {"id":4,"subject_name":"Other","class_id":9}])");
        const Json placeholder = Json::parse(
            R"({"subjects":[{"subject_name":"MATHS, SCIENCE, SOCIALS SCIENCE ,HINDI,ENGLISH,ARTS,"}]})");
        const auto filled = MarksheetSheet::compose(MarksheetSheet::assemble(placeholder, 7, 2, cached));
        QCOMPARE(filled.rows.size(), std::size_t(2));
        QCOMPARE(filled.rows[0].cells[2], QStringLiteral("Hindi"));
        QCOMPARE(filled.rows[0].cells[3], QStringLiteral("80.00"));
        QCOMPARE(filled.rows[0].cells[4], QStringLiteral("27.00"));
        QCOMPARE(filled.rows[0].cells[7], QStringLiteral("—"));
        QCOMPARE(filled.rows[1].cells[2], QStringLiteral("Subject 2"));
        QCOMPARE(filled.rows[1].cells[1], QStringLiteral("3"));
        QCOMPARE(filled.rows[1].cells[3], QStringLiteral("—")); // no invented full marks
        QCOMPARE(filled.rows[1].cells[4], QStringLiteral("30.00"));
        const auto empty = MarksheetSheet::compose(
            MarksheetSheet::assemble(Json{{"subjects", Json::array()}}, 7, 2, cached));
        QVERIFY(empty.rows.empty());
        // This name is also long, 57 characters, but has no commas, and it stays as an ordinary
        // subject. Treated as a placeholder it would give the two cached rows instead of one.
        const Json long57 = Json::parse(
            R"({"subjects":[{"subject_name": "Hindi English Mathematics Science Social Science Sanskrit"}]})");
        QCOMPARE(MarksheetSheet::compose(MarksheetSheet::assemble(long57, 7, 2, cached)).rows.size(),
                 std::size_t(1));
    }

    void singleTranscript() {
        const Json s = sheet();
        // The student is passed separately and replaces the one in the sheet record, so the
        // father's name here is Hari and not N/A.
        const Json student = Json::parse(
            R"({"name":"Ram Kumar","roll_number":"4","admission_number":"A-7", "father_name":"Hari"})");
        const QString text =
            MarksheetTranscript::single(s["school"], s["exam"], student, s["result"], s["subjects"]);
        // A subject name has 18 characters and a space, the maximum and the obtained mark four and
        // a space each; "English Language and Literature" is cut to "English Language a". The full
        // marks 100, "100" and 100.0 all print as 100, without the sheet's decimals. The result
        // keeps the case in which it was sent.
        const QString expected = QStringLiteral("========================================\n"
                                                "MORVESK PUBLIC SCHOOL\n"
                                                "OFFICIAL STATEMENT OF MARKS\n"
                                                "========================================\n"
                                                "Exam: Half Yearly\n"
                                                "Student Name: Ram Kumar\n"
                                                "Roll No: 4 | Adm No: A-7\n"
                                                "Father's Name: Hari\n"
                                                "----------------------------------------\n"
                                                "SUBJECT            MAX  OBT  GRADE\n"
                                                "----------------------------------------\n"
                                                "English Language a 100  45   C\n"
                                                "Science            100  ABS  E\n"
                                                "Maths              100  30   -\n"
                                                "----------------------------------------\n"
                                                "TOTAL MARKS: 77 / 100\n"
                                                "PERCENTAGE:  38.5%\n"
                                                "GRADE:       C\n"
                                                "RESULT:      Pass\n"
                                                "========================================\n"
                                                "\n");
        QCOMPARE(text, expected);
    }

    void transcriptMarksObtained_data() {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("line");
        // All three mark keys are present, and marks_obtained wins; the rows below drop keys one
        // at a time to show that obtained comes next and total_marks last.
        QTest::newRow("marks_obtained")
            << R"({"name":"Art","max_marks":50,"marks_obtained":41.5,"obtained":1, "total_marks":2,"grade":"A"})"
            << "Art                50   41.5 A\n";
        QTest::newRow("obtained") << R"({"subject_name":"Art","obtained":"39","total_marks":2})"
                                  << "Art                -    39   -\n";
        QTest::newRow("total_marks") << R"({"subject_name":"Art","total_marks":44})"
                                     << "Art                -    44   -\n";
        QTest::newRow("absent") << R"({"subject_name":"Art","total_marks":44,"is_absent":true})"
                                << "Art                -    ABS  -\n";
        QTest::newRow("nothing") << R"({})"
                                 << "Subject            -    -    -\n";
    }

    void transcriptMarksObtained() {
        QFETCH(QString, row);
        QFETCH(QString, line);
        Json rows = Json::array();
        rows.push_back(Json::parse(row.toStdString()));
        rows.push_back(5); // not a record: skipped
        const QString text =
            MarksheetTranscript::single(Json::object(), Json::object(), Json::object(), Json(), rows);
        // Looking for the line between the header rule and the closing rule shows that it is the
        // only row, so the stray 5 left nothing behind.
        QVERIFY2(text.contains(u"GRADE\n----------------------------------------\n" + line +
                               u"----------------------------------------\n"),
                 qPrintable(text));
        // Without a school name the title text takes its place, which is why the same line comes
        // twice.
        QVERIFY(text.startsWith(
            QStringLiteral("========================================\nOFFICIAL STATEMENT OF MARKS\n"
                           "OFFICIAL STATEMENT OF MARKS\n")));
        QVERIFY(text.contains(
            QStringLiteral("TOTAL MARKS: - / -\nPERCENTAGE:  -\nGRADE:       -\nRESULT:      -\n")));
        // No father's name in the record means no such line, whereas an empty name still prints
        // the label, as bulkTranscript shows.
        QVERIFY(!text.contains(QStringLiteral("Father's Name")));
    }

    // The sheet's obtained cell reads the keys the transcript reads, in the same order.
    void sheetMarksObtainedAsTranscript_data() {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("cell");
        QTest::newRow("only marks_obtained") << R"({"subject_name":"Art","marks_obtained":41.5})"
                                             << "41.50";
        QTest::newRow("marks_obtained first")
            << R"({"subject_name":"Art","marks_obtained":41.5,"obtained":1,"total_marks":2})"
            << "41.50";
        QTest::newRow("obtained") << R"({"subject_name":"Art","obtained":"39","total_marks":2})"
                                  << "39";
        QTest::newRow("total_marks") << R"({"subject_name":"Art","total_marks":44})"
                                     << "44.00";
        QTest::newRow("nothing") << R"({"subject_name":"Art"})"
                                 << "—";
    }

    void sheetMarksObtainedAsTranscript() {
        QFETCH(QString, row);
        QFETCH(QString, cell);
        Json view = Json::object();
        view["subjects"] = Json::array({Json::parse(row.toStdString())});
        const auto s =
            MarksheetSheet::compose(MarksheetSheet::assemble(view, 7, 2, MarksheetSheet::Cached()));
        QCOMPARE(s.rows.size(), std::size_t(1));
        QCOMPARE(s.rows[0].cells[7], cell);
    }

    void bulkTranscript() {
        // The 7 is no sheet: it is counted in "Total Students: 3", but just two transcripts are
        // written.
        const Json sheets = Json::parse(
            R"([{"student":{"name":"A","father_name":"-"},"subjects":[]},7, {"student":{"name":"B","father_name":""}}])");
        const QString text = MarksheetTranscript::bulk(Json{{"name", "Morvesk"}}, Json::object(),
                                                       QStringLiteral("Class 8"), sheets);
        QVERIFY(text.startsWith(QStringLiteral("==================================================\n"
                                               "Morvesk — BULK MARKSHEETS\n"
                                               "Class: Class 8 | Exam: Exam\n"
                                               "Total Students: 3\n"
                                               "==================================================\n\n")));
        QCOMPARE(text.count(QStringLiteral("OFFICIAL STATEMENT OF MARKS\n")), 2);
        QVERIFY(text.contains(QStringLiteral("Father's Name: \n")));
        // A single transcript ends with one blank line, and bulk adds a further line break after
        // it.
        QVERIFY(text.endsWith(QStringLiteral("========================================\n\n\n")));
    }

    void designLoad() {
        MarksheetDesign d;
        // Hidden before the load, so that the bare true given for title would be noticed if it
        // were applied.
        d.setBlock(QStringLiteral("title"), false);
        // Flags are on for the boolean true and the number 1 but not for the text "1", and numbers
        // such as 210.5 become text for the form fields. page_size is not given and reads A4.
        d.load(Json::parse(
            R"({"template_name":"Term Sheet","page_width":210.5,"show_qr_code":1,"show_rank":"1", "show_attendance":true,"background_image":"https:\/\/x.test/bg.png", "layout_positions":{"mode":"free","blocks":{"summary":{"visible":false},"title":true, "seal":{"visible":true}}}})"));
        QCOMPARE(d.templateName, QStringLiteral("Term Sheet"));
        QCOMPARE(d.pageWidth, QStringLiteral("210.5"));
        QCOMPARE(d.pageSize, QStringLiteral("A4"));
        QVERIFY(!d.showLogo); // missing reads as off
        QVERIFY(d.showQrCode);
        QVERIFY(!d.showRank);
        QVERIFY(d.showAttendance);
        QCOMPARE(d.layoutMode, QStringLiteral("free"));
        QVERIFY(!d.blockShown(QStringLiteral("summary")));
        QVERIFY(!d.blockShown(QStringLiteral("title"))); // a bare value is skipped
        QCOMPARE(d.blocks.size(), std::size_t(8));
        QCOMPARE(d.backgroundImage.value_or(QString()), QStringLiteral("https://x.test/bg.png"));
        // A second load on the same object shows what is reset and what is kept: a missing
        // background image is cleared, while missing layout positions leave the mode as it was.
        d.load(Json::parse(R"({"template_name":"X"})"));
        QVERIFY(!d.backgroundImage);
        QCOMPARE(d.layoutMode, QStringLiteral("free")); // no positions: kept
        // JSON that is not an object changes nothing, so the name from the load before is still
        // there.
        d.load(Json(3));
        QCOMPARE(d.templateName, QStringLiteral("X"));
    }

    void designSaveBody() {
        MarksheetDesign d;
        // Fields hold what was typed, and saveBody adjusts it on the way out. A blank name becomes
        // "Standard Marksheet", "210.5" is cut to the whole number 210, an empty height falls back
        // to 297 and " -5 " is trimmed but keeps its sign, so a negative margin is sent.
        d.templateName = QStringLiteral("   ");
        d.pageWidth = QStringLiteral("210.5");
        d.pageHeight = QString();
        d.marginTop = QStringLiteral(" -5 ");
        d.footerContent = QStringLiteral("Note {grade}   ");
        // The key list below has no background_image, so setting one does not send it.
        d.backgroundImage = QStringLiteral("https://x.test/bg.png");
        const Json body = d.saveBody(7);
        QCOMPARE(keysOf(body), QStringList({"class_id",
                                            "template_name",
                                            "layout_style",
                                            "page_size",
                                            "page_orientation",
                                            "page_width",
                                            "page_height",
                                            "margin_top",
                                            "margin_bottom",
                                            "margin_left",
                                            "margin_right",
                                            "font_family",
                                            "font_size",
                                            "line_height",
                                            "primary_color",
                                            "accent_color",
                                            "header_style",
                                            "show_logo",
                                            "show_watermark",
                                            "watermark_text",
                                            "show_student_photo",
                                            "show_attendance",
                                            "show_grade_summary",
                                            "show_rank",
                                            "show_theory_practical_split",
                                            "show_subject_code",
                                            "show_qr_code",
                                            "signatory_1_title",
                                            "signatory_2_title",
                                            "signatory_3_title",
                                            "header_content",
                                            "footer_content",
                                            "layout_positions"}));
        QCOMPARE_JSON(body["class_id"], Json(7));
        QCOMPARE_JSON(body["template_name"], Json("Standard Marksheet"));
        QCOMPARE_JSON(body["page_width"], Json(210));
        QCOMPARE_JSON(body["page_height"], Json(297));
        QCOMPARE_JSON(body["margin_top"], Json(-5));
        QCOMPARE_JSON(body["font_size"], Json("14px"));
        QCOMPARE_JSON(body["line_height"], Json("1.5"));
        QCOMPARE_JSON(body["footer_content"], Json("Note {grade}"));
        QCOMPARE_JSON(body["layout_positions"]["blocks"]["header"], Json({{"visible", true}}));
        // With no class the key is left out altogether rather than sent as null.
        QVERIFY(!d.saveBody(std::nullopt).contains("class_id"));
    }

    void paperSizes_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("orientation");
        QTest::addColumn<QString>("size");
        QTest::newRow("a4 landscape") << "a4_landscape"
                                      << "landscape"
                                      << "297x210";
        // Letter paper of 11 by 8.5 inches is 279.4 by 215.9 mm, rounded here to whole
        // millimetres.
        QTest::newRow("letter landscape") << "letter_landscape"
                                          << "landscape"
                                          << "279x216";
        QTest::newRow("A4") << "A4"
                            << "portrait"
                            << "210x297";
        QTest::newRow("a3 portrait") << "a3_portrait"
                                     << "portrait"
                                     << "297x420";
        QTest::newRow("a5 portrait") << "a5_portrait"
                                     << "portrait"
                                     << "148x210";
        // The size stays at the 297x210 chosen just before, yet the orientation goes back to
        // portrait.
        QTest::newRow("custom keeps the size") << "custom"
                                               << "portrait"
                                               << "297x210";
    }

    void paperSizes() {
        QFETCH(QString, value);
        QFETCH(QString, orientation);
        QFETCH(QString, size);
        MarksheetDesign d;
        // Starting from landscape A4 makes leftovers visible: a paper that failed to set its size
        // or orientation would still show 297x210 or landscape.
        d.choosePaper(QStringLiteral("a4_landscape"));
        d.choosePaper(value);
        QCOMPARE(d.orientation, orientation);
        QCOMPARE(d.pageWidth + u'x' + d.pageHeight, size);
        QCOMPARE(d.pageSize, value);
    }
};

QTEST_GUILESS_MAIN(ExamsRulesTest)
#include "tst_exams_rules.moc"
