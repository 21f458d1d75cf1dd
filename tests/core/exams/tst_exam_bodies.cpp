#include "core/exams/ExamFormBodies.h"

#include <QTest>

namespace {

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
        QCOMPARE(
            QByteArray::fromStdString(ExamFormBodies::createBody(typed()).dump()),
            QByteArray(R"({"name":"Half Yearly 2026","exam_code":"HY-26","exam_type":"Half Yearly",)"
                       R"("start_date":"2026-12-21","end_date":null,"classes":[3,5],"status":"Upcoming",)"
                       R"("marks_count":0,"description":"Term one"})"));
    }

    // An edit keeps the record's other members and puts the form's over them.
    void editBody() {
        const Json exam = Json::parse(R"({"id":9,"name":"Old","marks_count":12,"status":"Upcoming"})");
        QCOMPARE(QByteArray::fromStdString(ExamFormBodies::editBody(typed(), exam).dump()),
                 QByteArray(R"({"id":9,"name":"Half Yearly 2026","marks_count":12,"status":"Ongoing",)"
                            R"("exam_code":"HY-26","exam_type":"Half Yearly","start_date":"2026-12-21",)"
                            R"("end_date":null,"description":"Term one","classes":[3,5]})"));
    }
};

QTEST_GUILESS_MAIN(TestExamBodies)
#include "tst_exam_bodies.moc"
