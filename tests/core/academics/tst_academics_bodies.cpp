/*
 * Feeds fixed form values to AcademicsFormBodies and compares the JSON it returns, as dumped text,
 * with a literal body. Because text is compared, key order counts, and so does the difference
 * between 7 and "7". Each slot ending in _data declares the columns and rows that the slot of the
 * same name fetches, so column names and types have to agree in both. The constants at the top
 * stand for the stored record of an edit; for an add, a null Json takes the place of both record
 * and id. The sessionDates pair checks problem texts instead of a body.
 */
#include "core/academics/AcademicsFormBodies.h"

#include <QTest>

namespace {

// The stored sort order is the text "3" and the status "Inactive", while the form sends the number
// 9 and "Active". Each value in an edit's body therefore shows whether it came from the record or
// from the form.
const Json kClass = Json::parse(R"({"id":7,"class_name":"Class 1","sort_order":"3","status":"Inactive"})");
const Json kSection = Json::parse(R"({"id":9,"section_name":"A","class_id":7})");
// The marks, the null and staff_id 12 differ from what the form sends (90, 33 and null). There is
// no "format" key, so an edit that leaves the format alone must not add one.
const Json kSubject = Json::parse(
    R"({"id":4,"subject_name":"Maths","type":"Major","full_marks":"80","passing_marks":null,"staff_id":12,"status":"Active"})");

} // namespace

// The bodies the academics forms send: what an add sends whole, and what an edit sends back as
// stored where the user left a field alone.
class TestAcademicsBodies final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void classBody_data() {
        QTest::addColumn<bool>("edit");
        QTest::addColumn<QString>("sortOrder");
        QTest::addColumn<bool>("touched");
        QTest::addColumn<QString>("body");
        // Blanks and a zero fraction do no harm: " 7.0 " is read as a whole number and goes out as
        // 7.
        QTest::newRow("add")
            << false << " 7.0 " << false
            << R"({"name":"Class 2","class_name":"Class 2","class_code":"C2B","sort_order":7,"status":"Active"})";
        // 7.5 is not rounded to 7 or 8; a sort order that is no whole number becomes 0.
        QTest::newRow("add, sort order no whole number")
            << false << "7.5" << false
            << R"({"name":"Class 2","class_name":"Class 2","class_code":"C2B","sort_order":0,"status":"Active"})";
        // The form holds "9" and "Active", yet the body carries the record's "3", still as text,
        // and "Inactive". Name and code come from the form even here.
        QTest::newRow("edit untouched keeps the stored values")
            << true << "9" << false
            << R"({"id":7,"name":"Class 2","class_name":"Class 2","class_code":"C2B","sort_order":"3","status":"Inactive"})";
        QTest::newRow("edit touched sends the form's")
            << true << "9" << true
            << R"({"id":7,"name":"Class 2","class_name":"Class 2","class_code":"C2B","sort_order":9,"status":"Active"})";
    }
    void classBody() {
        QFETCH(bool, edit);
        QFETCH(QString, sortOrder);
        QFETCH(bool, touched);
        QFETCH(QString, body);
        // The blanks and the lower-case code are deliberate input: every expected body has the
        // name trimmed to "Class 2" and "c2b " turned into "C2B". The one touched value fills the
        // flags of both the sort order and the status.
        const Json sent = AcademicsFormBodies::classBody({QStringLiteral(" Class 2 "), QStringLiteral("c2b "),
                                                          sortOrder, Json("Active"), touched, touched},
                                                         edit ? kClass : Json(), edit ? Json(7) : Json());
        QCOMPARE(QString::fromStdString(sent.dump()), body);
    }

    void sectionBody_data() {
        QTest::addColumn<bool>("edit");
        QTest::addColumn<bool>("touched");
        QTest::addColumn<QString>("body");
        QTest::newRow("add") << false << false
                             << R"({"section_name":"B","name":"B","class_id":8,"status":"Active"})";
        // The stored record has no status: an untouched edit sends none.
        QTest::newRow("edit untouched")
            << true << false << R"({"id":9,"section_name":"B","name":"B","class_id":8})";
        QTest::newRow("edit touched")
            << true << true << R"({"id":9,"section_name":"B","name":"B","class_id":8,"status":"Active"})";
    }
    void sectionBody() {
        QFETCH(bool, edit);
        QFETCH(bool, touched);
        QFETCH(QString, body);
        // The class id comes from the form even in an untouched edit: the record has 7, each body
        // has 8.
        const Json sent =
            AcademicsFormBodies::sectionBody({QStringLiteral("B "), Json(8), Json("Active"), touched},
                                             edit ? kSection : Json(), edit ? Json(9) : Json());
        QCOMPARE(QString::fromStdString(sent.dump()), body);
    }

    void subjectBody_data() {
        QTest::addColumn<bool>("edit");
        QTest::addColumn<bool>("touched");
        QTest::addColumn<QString>("fullMarks");
        QTest::addColumn<QString>("body");
        QTest::newRow("add")
            << false << false << "90"
            << R"({"subject_name":"Physics","name":"Physics","subject_code":"PHY","class_id":8,"type":"Major","format":"Theory","full_marks":90,"passing_marks":33,"staff_id":null,"status":"Active"})";
        // Full marks that cannot be read fall back to 100, just as the empty passing marks fall
        // back to 33.
        QTest::newRow("add, marks no number")
            << false << false << "ninety"
            << R"({"subject_name":"Physics","name":"Physics","subject_code":"PHY","class_id":8,"type":"Major","format":"Theory","full_marks":100,"passing_marks":33,"staff_id":null,"status":"Active"})";
        QTest::newRow("add, marks with a fraction")
            << false << false << "32.5"
            << R"({"subject_name":"Physics","name":"Physics","subject_code":"PHY","class_id":8,"type":"Major","format":"Theory","full_marks":32.5,"passing_marks":33,"staff_id":null,"status":"Active"})";
        // "90.0" has to go out as 90; a real 90.0 would be dumped with its point and fail the text
        // comparison.
        QTest::newRow("add, whole marks typed with a point")
            << false << false << "90.0"
            << R"({"subject_name":"Physics","name":"Physics","subject_code":"PHY","class_id":8,"type":"Major","format":"Theory","full_marks":90,"passing_marks":33,"staff_id":null,"status":"Active"})";
        // The record's values keep their stored types: "80" stays text, the passing marks stay
        // null and are not replaced by 33.
        QTest::newRow("edit untouched")
            << true << false << "90"
            << R"({"id":4,"subject_name":"Physics","name":"Physics","subject_code":"PHY","class_id":8,"type":"Major","full_marks":"80","passing_marks":null,"staff_id":12,"status":"Active"})";
        QTest::newRow("edit touched")
            << true << true << "90"
            << R"({"id":4,"subject_name":"Physics","name":"Physics","subject_code":"PHY","class_id":8,"type":"Major","format":"Theory","full_marks":90,"passing_marks":33,"staff_id":null,"status":"Active"})";
    }
    void subjectBody() {
        QFETCH(bool, edit);
        QFETCH(bool, touched);
        QFETCH(QString, fullMarks);
        QFETCH(QString, body);
        AcademicsFormBodies::SubjectValues v;
        v.name = QStringLiteral(" Physics");
        v.code = QStringLiteral("phy");
        v.classId = 8;
        v.type = "Major";
        v.format = "Theory";
        v.fullMarks = fullMarks;
        v.passingMarks = QString();
        v.status = "Active";
        // One flag drives all six fields, so an edit row takes them all from the record or all
        // from the form. The add rows pass false and still send the form's values, as there is no
        // record to keep anything from.
        v.typeTouched = v.formatTouched = v.fullMarksTouched = v.passingMarksTouched = v.staffTouched =
            v.statusTouched = touched;
        const Json sent =
            AcademicsFormBodies::subjectBody(v, edit ? kSubject : Json(), edit ? Json(4) : Json());
        QCOMPARE(QString::fromStdString(sent.dump()), body);
    }

    void sessionBodies_data() {
        QTest::addColumn<bool>("edit");
        QTest::addColumn<bool>("makeDefault");
        QTest::addColumn<bool>("touched");
        QTest::addColumn<QString>("body");
        // Only a new session's body carries switch_to_session. Making it the default leaves the
        // status at the form's "Inactive".
        QTest::newRow("add")
            << false << true << true
            << R"({"name":"2026-27","start_date":"2026-04-01","end_date":"2027-03-31","status":"Inactive","is_current_session":true,"switch_to_session":true})";
        QTest::newRow("edit untouched dates")
            << true << false << false
            << R"({"id":3,"name":"2026-27","start_date":"2026-04-02","end_date":"2027-03-30","status":"Inactive","is_current_session":false})";
        // On an edit, makeDefault overrides the form's status: "Inactive" goes in and "Active"
        // comes out.
        QTest::newRow("edit to the default session is active")
            << true << true << true
            << R"({"id":3,"name":"2026-27","start_date":"2026-04-01","end_date":"2027-03-31","status":"Active","is_current_session":true})";
    }
    void sessionBodies() {
        QFETCH(bool, edit);
        QFETCH(bool, makeDefault);
        QFETCH(bool, touched);
        QFETCH(QString, body);
        // The members are filled by position, so their order in SessionValues matters: makeDefault
        // goes into two of them in a row, and touched into the flags of the start and the end
        // date.
        const AcademicsFormBodies::SessionValues v{QStringLiteral(" 2026-27 "),
                                                   QStringLiteral("2026-04-01 "),
                                                   QStringLiteral("2027-03-31"),
                                                   Json("Inactive"),
                                                   makeDefault,
                                                   makeDefault,
                                                   touched,
                                                   touched};
        // Both stored dates lie one day off the form's, so the body shows which side each date was
        // taken from.
        const Json record =
            Json::parse(R"({"id":3,"name":"old","start_date":"2026-04-02","end_date":"2027-03-30"})");
        const Json sent = edit ? AcademicsFormBodies::editedSession(v, record, Json(3))
                               : AcademicsFormBodies::newSession(v);
        QCOMPARE(QString::fromStdString(sent.dump()), body);
    }

    // A session's dates go through the one date reader; an edit's date left as stored is not read.
    void sessionDates_data() {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<bool>("touched");
        QTest::addColumn<QString>("startProblem");
        QTest::addColumn<QString>("endProblem");
        // The expected text starts with the colon because the field's label, "Start Date" or "End
        // Date", is put in front of it.
        const QString bad =
            QStringLiteral(": Enter a real date as YYYY-MM-DD, from 1970-01-01 to 2100-01-01");
        const QString order = QStringLiteral("End date cannot be before the start date");
        QTest::newRow("real") << "2026-04-01"
                              << "2027-03-31" << true << QString() << QString();
        QTest::newRow("no such day") << "2025-02-30"
                                     << "2026-03-31" << true << "Start Date" + bad << QString();
        QTest::newRow("word") << "2025-04-01"
                              << "yesterday" << true << QString() << "End Date" + bad;
        // Two readable dates in the wrong order are reported at the end date alone.
        QTest::newRow("reversed") << "2027-04-01"
                                  << "2026-03-31" << true << QString() << order;
        QTest::newRow("stored unreadable, untouched") << "31/03/2026"
                                                      << "2025-02-30" << false << QString() << QString();
        // Leaving both dates alone does not switch off the order check: 2027-04-01 to 2026-03-31
        // is still reported.
        QTest::newRow("untouched, still in order") << "2027-04-01"
                                                   << "2026-03-31" << false << QString() << order;
    }
    void sessionDates() {
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(bool, touched);
        QFETCH(QString, startProblem);
        QFETCH(QString, endProblem);
        // Name, status and the default flags keep their initial values, since the expected
        // problems depend on the two dates and their touched flags.
        AcademicsFormBodies::SessionValues v;
        v.start = start;
        v.end = end;
        v.startTouched = v.endTouched = touched;
        const ValueReader::RangeProblems p = AcademicsFormBodies::sessionDateProblems(v);
        QCOMPARE(p.start, startProblem);
        QCOMPARE(p.end, endProblem);
    }
};

// The main function sets up an application object without a GUI. The .moc file is included because
// a class with Q_OBJECT is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestAcademicsBodies)
#include "tst_academics_bodies.moc"
