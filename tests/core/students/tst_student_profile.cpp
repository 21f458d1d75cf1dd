/*
 * Checks the texts that StudentProfile derives from one student's JSON: title, header and fee
 * lines, labelled rows, and the tone of the status badge. A full record shows how stored fields
 * become text, and a nearly empty one shows the fallbacks. Expected strings are compared whole, so
 * a changed label, separator or row order fails a test. The tests share no state and can run in
 * any order.
 */
#include "core/students/StudentProfile.h"

#include <QTest>

// Lets a QTest data column hold this type. The macro specialises a Qt template, so it must stay
// outside every namespace.
Q_DECLARE_METATYPE(std::optional<Tone>)

namespace {
Json j(const char* text) {
    return Json::parse(text);
}
// Joins each row as "label=value", so one list comparison checks labels, values and their order
// together.
QStringList values(const StudentProfile::Rows& rows) {
    QStringList out;
    for (const auto& [label, value] : rows)
        out << label + QStringLiteral("=") + value;
    return out;
}
} // namespace

class TestStudentProfile final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void fullRecord() {
        // The adjacent literals form one JSON text. Roll number, phone and pin code are numbers
        // here, so the expected strings also check their conversion to text. There is no
        // father_name, which is why "Father's Name" shows the guardian.
        const Json s =
            j(R"({"first_name":"Ana","last_name":"Lund","admission_number":"ADM-9","roll_no":4,)"
              R"("school_class":{"name":"Class 5"},"section":{"section_name":"B"},"dob":"2012-01-31",)"
              R"("gender":"Female","blood_group":"A+","category":"OBC","religion":"Islam",)"
              R"("guardian_name":"G Lund","mother_name":"M","phone":98,"email":"a@b","city":"Pune",)"
              R"("pin_code":411001,"previous_school":"Old School","status":"Promoted"})");
        QCOMPARE(StudentProfile::title(s), QStringLiteral("Ana Lund"));
        QCOMPARE(StudentProfile::subtitle(s),
                 QStringLiteral("Enrolled Academic Profile Details • Adm: ADM-9"));
        QCOMPARE(StudentProfile::headerLine(s), QStringLiteral("Class 5 (B) • Roll: 4"));
        QCOMPARE(StudentProfile::feeSummaryLine(s), QStringLiteral("ADM-9 — Class 5 – B"));
        QCOMPARE(values(StudentProfile::academicRows(s)),
                 (QStringList{"Admission No=ADM-9", "Class & Section=Class 5 (B)", "Roll Number=4",
                              "Date of Birth=2012-01-31", "Gender=Female", "Blood Group=A+", "Category=OBC",
                              "Religion=Islam"}));
        QCOMPARE(
            values(StudentProfile::familyRows(s)),
            (QStringList{"Father's Name=G Lund", "Mother's Name=M", "Mobile Number=98", "Email Address=a@b",
                         "Aadhar Number=—", "Address=Pune, 411001", "Previous School=Old School"}));
    }

    void emptyRecord() {
        // Both fields are present but count as blank: the empty first name gives the fallback
        // title, and the stored dash gives no previous school.
        const Json s = j(R"({"first_name":"","previous_school":"—"})");
        QCOMPARE(StudentProfile::title(s), QStringLiteral("Student Profile"));
        QCOMPARE(StudentProfile::avatarLetter(QString()), QStringLiteral("S"));
        QCOMPARE(StudentProfile::avatarLetter(QStringLiteral("ana")), QStringLiteral("A"));
        QCOMPARE(StudentProfile::subtitle(s), QStringLiteral("Enrolled Academic Profile Details • Adm: -"));
        QCOMPARE(StudentProfile::headerLine(s), QStringLiteral("Class • Roll: —"));
        QCOMPARE(StudentProfile::feeSummaryLine(s), QStringLiteral("- — Class"));
        QCOMPARE(values(StudentProfile::academicRows(s)),
                 (QStringList{"Admission No=-", "Class & Section=Class", "Roll Number=—", "Date of Birth=—",
                              "Gender=Not specified", "Blood Group=—", "Category=—", "Religion=—"}));
        QCOMPARE(StudentProfile::familyRows(s).size(), std::size_t(6)); // no "Previous School" row
    }

    // The status badge's tone; a status the profile does not name is left to the badge's text.
    void badgeTone_data() {
        QTest::addColumn<QString>("status");
        QTest::addColumn<std::optional<Tone>>("tone");
        // The column type is std::optional<Tone>, and QTest checks the type of each streamed
        // value, so a bare Tone would not fit.
        QTest::newRow("Active") << "Active" << std::optional(Tone::Green);
        QTest::newRow("Inactive") << "Inactive" << std::optional(Tone::Red);
        QTest::newRow("Promoted") << "Promoted" << std::optional(Tone::Blue);
        // Matching is exact on case: "Active" gives green, but "active" gives no tone.
        QTest::newRow("active") << "active" << std::optional<Tone>();
        QTest::newRow("Alumni") << "Alumni" << std::optional<Tone>();
        QTest::newRow("empty") << "" << std::optional<Tone>();
    }

    void badgeTone() {
        QFETCH(QString, status);
        QFETCH(std::optional<Tone>, tone);
        QCOMPARE(StudentProfile::badgeTone(status), tone);
    }
};

QTEST_GUILESS_MAIN(TestStudentProfile)
#include "tst_student_profile.moc"
