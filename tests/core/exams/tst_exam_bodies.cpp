/*
 * Pins the exact JSON text that exam forms send for creating an exam, editing one and storing
 * marks. The create and edit tests share the values from typed(), while the marks tests fill a
 * MarksValues and pass the students as a separate list. Each result is dumped and compared as
 * text, so key order, number forms such as 40.0 and nulls matter as much as the values.
 */
#include "core/exams/ExamFormBodies.h"

#include <QTest>

namespace {

// The texts carry outer spaces and a line break that must be gone from the body, and the end date
// is a JSON null, as when none is given.
ExamFormBodies::Values typed() {
    ExamFormBodies::Values v;
    v.name = QStringLiteral("  Half Yearly 2026 ");
    v.code = QStringLiteral(" HY-26");
    v.type = QStringLiteral("Half Yearly");
    v.status = QStringLiteral("Ongoing");
    v.startDate = "2026-12-21";
    v.endDate = Json();
    v.classes = Json::parse("[3,5]");
    v.description = QStringLiteral("Term one \n");
    return v;
}

} // namespace

// The examination forms send these bodies, byte for byte.
class TestExamBodies final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void createBody() {
        // The form says "Ongoing", yet a new exam goes out as "Upcoming" with a marks_count of 0:
        // the typed status is not used when creating.
        QCOMPARE(
            QByteArray::fromStdString(ExamFormBodies::createBody(typed()).dump()),
            QByteArray(R"({"name":"Half Yearly 2026","exam_code":"HY-26","exam_type":"Half Yearly",)"
                       R"("start_date":"2026-12-21","end_date":null,"classes":[3,5],"status":"Upcoming",)"
                       R"("marks_count":0,"description":"Term one"})"));
    }

    // An edit keeps the record's other members and puts the form's over them.
    void editBody() {
        const Json exam = Json::parse(R"({"id":9,"name":"Old","marks_count":12,"status":"Upcoming"})");
        // Keys the record already has keep their place and get the new value, so name and status
        // stay where they were; the other keys follow at the end. Here the typed status is sent,
        // and marks_count stays 12.
        QCOMPARE(QByteArray::fromStdString(ExamFormBodies::editBody(typed(), exam).dump()),
                 QByteArray(R"({"id":9,"name":"Half Yearly 2026","marks_count":12,"status":"Ongoing",)"
                            R"("exam_code":"HY-26","exam_type":"Half Yearly","start_date":"2026-12-21",)"
                            R"("end_date":null,"description":"Term one","classes":[3,5]})"));
    }

    // The marks sheet's body: the typed marks read as numbers, an absent student's and a blank or
    // unreadable mark as null, the practical mark only with a practical part.
    void marksBody_data() {
        QTest::addColumn<bool>("hasPractical");
        QTest::addColumn<QByteArray>("students");
        QTest::addColumn<QByteArray>("sent");
        QTest::newRow("theory and practical, one absent")
            << true << QByteArray(R"([{"id":21,"name":"Asha"},{"id":22,"name":"Ravi"}])")
            << QByteArray(R"({"exam_id":5,"class_id":10,"subject_id":7,"section_id":3,"marks":[)"
                          R"({"student_id":21,"is_absent":false,"theory_marks":40.0,"practical_marks":15.5,)"
                          R"("remarks":"ok"},)"
                          R"({"student_id":22,"is_absent":true,"theory_marks":null,"practical_marks":null,)"
                          R"("remarks":""}]})");
        // The practical mark typed for 21 is sent as null when there is no practical part. Student
        // 23 has only spaces and 24 has "4S", and neither turns into 0, which would count as a
        // real mark.
        QTest::newRow("theory only")
            << false << QByteArray(R"([{"id":21},{"id":23},{"id":24}])")
            << QByteArray(R"({"exam_id":5,"class_id":10,"subject_id":7,"section_id":3,"marks":[)"
                          R"({"student_id":21,"is_absent":false,"theory_marks":40.0,"practical_marks":null,)"
                          R"("remarks":"ok"},)"
                          R"({"student_id":23,"is_absent":false,"theory_marks":null,"practical_marks":null,)"
                          R"("remarks":""},)"
                          R"({"student_id":24,"is_absent":false,"theory_marks":null,"practical_marks":null,)"
                          R"("remarks":""}]})");
        // Ids are sent as the records hold them; a row that is no record is left out.
        QTest::newRow("ids as text, stray rows")
            << true << QByteArray(R"(["21",{"id":"22"},{"name":"No id"},{"id":21.0}])")
            << QByteArray(
                   R"({"exam_id":5,"class_id":10,"subject_id":7,"section_id":3,"marks":[)"
                   R"({"student_id":"22","is_absent":true,"theory_marks":null,"practical_marks":null,)"
                   R"("remarks":""},)"
                   R"({"student_id":null,"is_absent":false,"theory_marks":null,"practical_marks":null,)"
                   R"("remarks":""},)"
                   R"({"student_id":21.0,"is_absent":false,"theory_marks":40.0,"practical_marks":15.5,)"
                   R"("remarks":"ok"}]})");
        QTest::newRow("no student") << true << QByteArray("[]")
                                    << QByteArray(R"({"exam_id":5,"class_id":10,"subject_id":7,)"
                                                  R"("section_id":3,"marks":[]})");
    }
    void marksBody() {
        QFETCH(bool, hasPractical);
        QFETCH(QByteArray, students);
        QFETCH(QByteArray, sent);
        ExamFormBodies::MarksValues v;
        v.examId = 5;
        v.classId = 10;
        v.subjectId = 7;
        v.sectionId = 3;
        v.hasPractical = hasPractical;
        // Marks are looked up by the id's text, so a student whose id is 21.0 still finds the
        // entries under "21". Student 22 has "0" typed but is marked absent, and absence wins:
        // null is sent.
        v.typed.theory = {{QStringLiteral("21"), QStringLiteral(" 40 ")},
                          {QStringLiteral("22"), QStringLiteral("0")},
                          {QStringLiteral("23"), QStringLiteral("  ")},
                          {QStringLiteral("24"), QStringLiteral("4S")}};
        v.typed.practical = {{QStringLiteral("21"), QStringLiteral("15.5")},
                             {QStringLiteral("22"), QStringLiteral("0")},
                             {QStringLiteral("24"), QStringLiteral("12")}};
        v.typed.remarks = {{QStringLiteral("21"), QStringLiteral(" ok\n")}};
        // Students 23 and 24 have no entry here and count as present.
        v.typed.absent = {{QStringLiteral("21"), false}, {QStringLiteral("22"), true}};
        QCOMPARE(QByteArray::fromStdString(
                     ExamFormBodies::marksBody(v, Json::parse(students.toStdString())).dump()),
                 sent);
    }

    // No section chosen is sent as null, a subject id that is no whole number as 0.
    void marksBodyWithoutSection() {
        ExamFormBodies::MarksValues v;
        v.examId = 5;
        v.classId = 10;
        // With no students the marks key is still sent, as an empty array.
        QCOMPARE(QByteArray::fromStdString(ExamFormBodies::marksBody(v, Json::array()).dump()),
                 QByteArray(R"({"exam_id":5,"class_id":10,"subject_id":0,"section_id":null,"marks":[]})"));
    }
};

QTEST_GUILESS_MAIN(TestExamBodies)
#include "tst_exam_bodies.moc"
