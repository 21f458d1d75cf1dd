/*
 * Composes the lines and label-value rows that describe one student, reading every value through
 * StudentRecord and adding the fallback texts here. The local admission and class helpers are
 * shared by several lines, so a missing number or class reads the same in each of them. Rows are
 * returned in the order in which they are listed, and no state is kept between calls.
 */
#include "core/students/StudentProfile.h"

#include "core/students/StudentRecord.h"

using SR = StudentRecord;

namespace {

// Blank text is only tested trimmed; a value that passes is returned with its own spacing.
QString dashIfBlank(const QString& text) {
    return text.trimmed().isEmpty() ? QStringLiteral("—") : text;
}

QString admission(const Json& student) {
    const QString adm = SR::admissionNumber(student);
    return adm.isEmpty() ? QStringLiteral("-") : adm;
}

QString className(const Json& student) {
    const QString name = SR::className(student);
    return name.isEmpty() ? QStringLiteral("Class") : name;
}

} // namespace

QString StudentProfile::title(const Json& student) {
    // A record without any name already reads "Student" here. The fallback is reached only when a
    // first name is present but blank and no last name follows.
    const QString name = SR::displayName(student);
    return name.isEmpty() ? QStringLiteral("Student Profile") : name;
}

QString StudentProfile::subtitle(const Json& student) {
    return QStringLiteral("Enrolled Academic Profile Details • Adm: ") + admission(student);
}

QString StudentProfile::avatarLetter(const QString& name) {
    return name.isEmpty() ? QStringLiteral("S") : name.left(1).toUpper();
}

QString StudentProfile::classLabel(const Json& student) {
    const QString section = SR::sectionName(student);
    return section.isEmpty() ? className(student)
                             : className(student) + QStringLiteral(" (") + section + u')';
}

QString StudentProfile::headerLine(const Json& student) {
    return classLabel(student) + QStringLiteral(" • Roll: ") + dashIfBlank(SR::rollNumber(student));
}

QString StudentProfile::feeSummaryLine(const Json& student) {
    // Number "A17", class "5" and section "B" give "A17 — 5 – B", where classLabel would write "5
    // (B)".
    const QString section = SR::sectionName(student);
    return admission(student) + QStringLiteral(" — ") +
           (section.isEmpty() ? className(student) : className(student) + QStringLiteral(" – ") + section);
}

std::optional<Tone> StudentProfile::badgeTone(const QString& status) {
    // The match is exact, including case, so "active" gets no tone from here.
    if (status == QLatin1String("Active"))
        return Tone::Green;
    if (status == QLatin1String("Inactive"))
        return Tone::Red;
    if (status == QLatin1String("Promoted"))
        return Tone::Blue;
    return std::nullopt;
}

StudentProfile::Rows StudentProfile::academicRows(const Json& s) {
    const QString gender = SR::text(s, {"gender"});
    return {{QStringLiteral("Admission No"), admission(s)},
            {QStringLiteral("Class & Section"), classLabel(s)},
            {QStringLiteral("Roll Number"), dashIfBlank(SR::rollNumber(s))},
            {QStringLiteral("Date of Birth"), dashIfBlank(SR::dateOfBirth(s))},
            {QStringLiteral("Gender"), gender.trimmed().isEmpty() ? QStringLiteral("Not specified") : gender},
            {QStringLiteral("Blood Group"), dashIfBlank(SR::text(s, {"blood_group"}))},
            {QStringLiteral("Category"), dashIfBlank(SR::text(s, {"category"}))},
            {QStringLiteral("Religion"), dashIfBlank(SR::text(s, {"religion"}))}};
}

StudentProfile::Rows StudentProfile::familyRows(const Json& s) {
    // The address needs no dash helper because addressLine already answers "—" when nothing is
    // left.
    Rows rows{{QStringLiteral("Father's Name"), dashIfBlank(SR::fatherOrGuardianName(s))},
              {QStringLiteral("Mother's Name"), dashIfBlank(SR::motherName(s))},
              {QStringLiteral("Mobile Number"), dashIfBlank(SR::mobile(s))},
              {QStringLiteral("Email Address"), dashIfBlank(SR::text(s, {"email"}))},
              {QStringLiteral("Aadhar Number"), dashIfBlank(SR::text(s, {"aadhar_number"}))},
              {QStringLiteral("Address"), SR::addressLine(s)}};
    // A stored "—" counts as no previous school, so the row is left out instead of showing a dash.
    const QString previous = SR::text(s, {"previous_school"}).trimmed();
    if (!previous.isEmpty() && previous != QStringLiteral("—"))
        rows.emplace_back(QStringLiteral("Previous School"), previous);
    return rows;
}
