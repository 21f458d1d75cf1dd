/*
 * Prepares the data of a student certificate, from the proposed form to the record that is sent
 * on. initialForm() fills a Form with defaults and a serial from serialProposal(), check() lists
 * the required fields left blank, and payload() combines the form with the student's details as
 * JSON. The listed() overloads filter students by class, section and search text. Apart from
 * constant lists nothing is kept between calls, so each result depends on the arguments and the
 * student helpers.
 */
#include "core/students/CertificateIssue.h"

#include "core/json/Record.h"
#include "core/students/StudentPlacement.h"
#include "core/students/StudentRecord.h"
#include "core/utils/AppDateUtils.h"

#include <QLocale>
#include <QRegularExpression>

#include <string>

using SR = StudentRecord;

namespace {

// Empty when the text is blank or does not parse; a text that fails to parse is not followed by a
// try of another key. Any time of day in the value is dropped.
std::optional<QDate> dateUnder(const Json& student, Record::Keys keys) {
    const QString text = SR::text(student, keys).trimmed();
    if (text.isEmpty())
        return std::nullopt;
    const auto parsed = AppDateUtils::parse(text);
    if (!parsed)
        return std::nullopt;
    return parsed->date();
}

QString orDash(const QString& text) {
    return text.isEmpty() ? QStringLiteral("—") : text;
}

QString ymd(const QDate& date) {
    return date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

} // namespace

bool CertificateIssue::transferWaits(const Json& student) {
    return StudentRecord::isOfflinePending(student) &&
           StudentRecord::status(student) == QLatin1String("Transferred");
}

// Every type that isTransfer() does not accept gets "CC".
QString CertificateIssue::code(const QString& type) {
    return isTransfer(type) ? QStringLiteral("TC") : QStringLiteral("CC");
}

// For a transfer in 2025, id 7 gives "TC-2025-107" and id 950 gives "TC-2025-1050".
QString CertificateIssue::serialProposal(const QString& type, const Json& studentId, int year) {
    // The student's id plus 100, added in decimal digits so that no id overflows; an id that is no
    // whole number of 0 or more counts as 1.
    QString digits = QStringLiteral("1");
    // Null, booleans, arrays and objects skip the lookup and keep the "1", which ends as 101.
    if (studentId.is_number_unsigned() || studentId.is_number_integer() || studentId.is_number_float() ||
        studentId.is_string()) {
        const QString text = studentId.is_string() ? Record::id(studentId).trimmed() : Record::id(studentId);
        // A plus sign and leading zeros are dropped, but one digit always remains for the capture:
        // "+007" gives "7" and "000" gives "0". "-5" or "A12" does not match and counts as 1.
        static const QRegularExpression whole(QStringLiteral("^\\+?0*([0-9]+)$"));
        const QRegularExpressionMatch m = whole.match(text);
        if (m.hasMatch())
            digits = m.captured(1);
    }
    std::string sum = digits.toStdString();
    int carry = 100;
    // Adds from the last digit, with `carry` holding what is still to be added to the digits on
    // the left. For 950 it goes 100, 10, 1: the digits become 0, 5 and 0, and a carry of 1 is left
    // over.
    for (auto i = sum.size(); i-- > 0 && carry > 0;) {
        const int d = (sum[i] - '0') + carry % 10;
        carry = carry / 10 + d / 10;
        sum[i] = char('0' + d % 10);
    }
    // Puts the remaining carry in front, lowest digit first. For id 7 the loop above leaves 7 with
    // carry 10, so "0" and then "1" are inserted, giving "107".
    while (carry > 0) {
        sum.insert(sum.begin(), char('0' + carry % 10));
        carry /= 10;
    }
    return code(type) + u'-' + QString::number(year) + u'-' + QString::fromStdString(sum);
}

// 21 March 2012 becomes "Twenty-First March Two Thousand Twelve". An invalid date gives an empty
// text, which also keeps the list lookups below within range.
QString CertificateIssue::dateToWords(const QDate& date) {
    static const QStringList days{
        "First",        "Second",       "Third",          "Fourth",        "Fifth",        "Sixth",
        "Seventh",      "Eighth",       "Ninth",          "Tenth",         "Eleventh",     "Twelfth",
        "Thirteenth",   "Fourteenth",   "Fifteenth",      "Sixteenth",     "Seventeenth",  "Eighteenth",
        "Nineteenth",   "Twentieth",    "Twenty-First",   "Twenty-Second", "Twenty-Third", "Twenty-Fourth",
        "Twenty-Fifth", "Twenty-Sixth", "Twenty-Seventh", "Twenty-Eighth", "Twenty-Ninth", "Thirtieth",
        "Thirty-First"};
    static const QStringList months{"January", "February", "March",     "April",   "May",      "June",
                                    "July",    "August",   "September", "October", "November", "December"};
    // The index is the number itself, so the empty first entry must stay. The same holds for
    // `tens`, indexed by the tens digit, whose first two entries are unused because numbers below
    // 20 come from `units`.
    static const QStringList units{"",        "One",     "Two",       "Three",    "Four",
                                   "Five",    "Six",     "Seven",     "Eight",    "Nine",
                                   "Ten",     "Eleven",  "Twelve",    "Thirteen", "Fourteen",
                                   "Fifteen", "Sixteen", "Seventeen", "Eighteen", "Nineteen"};
    static const QStringList tens{"",      "",      "Twenty",  "Thirty", "Forty",
                                  "Fifty", "Sixty", "Seventy", "Eighty", "Ninety"};
    if (!date.isValid())
        return QString();
    const int year = date.year();
    QString yearWords;
    if (year >= 2000 && year <= 2099) {
        const int rest = year - 2000;
        yearWords = QStringLiteral("Two Thousand");
        // 2000 adds nothing. 2045 takes "Forty" and "Five", while 2020 stops after "Twenty" so
        // that no trailing space is added.
        if (rest > 0 && rest < 20)
            yearWords += u' ' + units[rest];
        else if (rest >= 20) {
            yearWords += u' ' + tens[rest / 10];
            if (rest % 10 != 0)
                yearWords += u' ' + units[rest % 10];
        }
    } else {
        // Years outside 2000 to 2099 stay in digits, so a birth year of 1998 reads "1998".
        yearWords = QString::number(year);
    }
    return days[date.day() - 1] + u' ' + months[date.month() - 1] + u' ' + yearWords;
}

// The locale is fixed to English so that month names do not follow the system language: 5 March
// 2024 is "05 Mar, 2024".
QString CertificateIssue::displayDate(const QDate& date) {
    return QLocale(QLocale::English).toString(date, QStringLiteral("dd MMM, yyyy"));
}

std::optional<QDate> CertificateIssue::birthDate(const Json& student) {
    return dateUnder(student, {"dob", "date_of_birth"});
}

std::optional<QDate> CertificateIssue::admissionDate(const Json& student) {
    return dateUnder(student, {"admission_date", "created_at"});
}

// Gives for example "Five (A)", or just "Five" without a section. A missing class name is replaced
// by the word "Class".
QString CertificateIssue::classSection(const Json& student) {
    QString className = SR::className(student);
    if (className.isEmpty())
        className = QStringLiteral("Class");
    const QString section = SR::sectionName(student);
    return section.isEmpty() ? className : className + QStringLiteral(" (") + section + u')';
}

QString CertificateIssue::dobLine(const Json& student) {
    const auto dob = birthDate(student);
    return QStringLiteral("DOB: ") + (dob ? displayDate(*dob) : QStringLiteral("—"));
}

// Converts its arguments on each call. To filter a long list, convert the ids and the query once
// and use the overload that takes prepared texts.
bool CertificateIssue::listed(const Json& student, const Json& classId, const Json& sectionId,
                              const QString& query) {
    return listed(StudentPlacement::of(student), Record::id(classId), Record::id(sectionId), needleOf(query));
}

QString CertificateIssue::needleOf(const QString& query) {
    return query.trimmed().toLower();
}

// An empty class, section or needle does not restrict the result. The needle must come from
// needleOf(), because contains() is case sensitive here and does not trim.
bool CertificateIssue::listed(const StudentPlacement& student, const QString& classText,
                              const QString& sectionText, const QString& needle) {
    if (!student.isRecord)
        return false;
    if (!classText.isEmpty() && student.classId != classText)
        return false;
    if (!sectionText.isEmpty() && student.sectionId != sectionText)
        return false;
    return needle.isEmpty() || student.name.contains(needle) || student.admission.contains(needle) ||
           student.roll.contains(needle);
}

// The first entry is the reason initialForm() preselects, so reordering the list changes the
// default.
const QStringList& CertificateIssue::reasons() {
    static const QStringList list{
        QStringLiteral("Completed Course of Study"), QStringLiteral("Parent Relocation"),
        QStringLiteral("Admission to another School"), QStringLiteral("Personal Reasons")};
    return list;
}

// initialForm() sets its rating by literal text, not from this list; renaming "Excellent" here
// means changing it there too.
const QStringList& CertificateIssue::ratings() {
    static const QStringList list{QStringLiteral("Excellent"), QStringLiteral("Very Good"),
                                  QStringLiteral("Good"), QStringLiteral("Satisfactory")};
    return list;
}

// The serial's year and both dates come from the same `now`, so they agree even when the form is
// opened around midnight on New Year's Eve.
CertificateIssue::Form CertificateIssue::initialForm(const QString& type, const Json& student,
                                                     const QDateTime& now) {
    Form form;
    form.serial = serialProposal(type, SR::id(student), now.date().year());
    form.issueDate = now.date();
    form.leavingDate = now.date();
    form.reason = reasons().first();
    form.promotion = QStringLiteral("Promoted to Higher Class");
    form.conduct = QStringLiteral("Excellent");
    form.dues = QStringLiteral("All Dues Cleared");
    form.rating = QStringLiteral("Excellent");
    return form;
}

// An empty result means that nothing required is blank; text of spaces only counts as blank.
// Promotion, conduct and dues are required for transfer certificates only, and errors come in the
// order of the tests.
CertificateIssue::Errors CertificateIssue::check(const QString& type, const Form& form) {
    Errors errors;
    if (form.serial.trimmed().isEmpty())
        errors.emplace_back(Field::Serial, QStringLiteral("Serial Number is required"));
    if (isTransfer(type)) {
        if (form.promotion.trimmed().isEmpty())
            errors.emplace_back(Field::Promotion, QStringLiteral("Promotion status required"));
        if (form.conduct.trimmed().isEmpty())
            errors.emplace_back(Field::Conduct, QStringLiteral("Conduct rating required"));
        if (form.dues.trimmed().isEmpty())
            errors.emplace_back(Field::Dues, QStringLiteral("Dues status required"));
    }
    return errors;
}

// Typed texts are trimmed here, as check() tests them trimmed but leaves the form unchanged. Dates
// that are missing or invalid become empty texts, while missing parent names become a dash.
Json CertificateIssue::payload(const QString& type, const Json& student, const Form& form) {
    const bool transfer = isTransfer(type);
    const auto dob = birthDate(student);
    const auto admitted = admissionDate(student);
    Json p = Json::object();
    p["student_id"] = SR::id(student);
    p["student_name"] = toStd(SR::displayName(student));
    p["student_adm"] = toStd(SR::admissionNumber(student));
    p["certificate_type"] = toStd(type);
    p["type"] = toStd(type);
    p["certificate_number"] = toStd(form.serial.trimmed());
    p["issue_date"] = toStd(ymd(form.issueDate));
    p["leaving_date"] = toStd(ymd(form.leavingDate));
    p["reason_for_leaving"] = toStd(form.reason);
    p["promotion_status"] = toStd(form.promotion.trimmed());
    // Transfer certificates carry the typed conduct here, others the chosen rating. The rating is
    // also sent under its own key for both kinds.
    p["academic_conduct"] = toStd(transfer ? form.conduct.trimmed() : form.rating);
    p["dues_status"] = toStd(form.dues.trimmed());
    p["conduct_rating"] = toStd(form.rating);
    p["remarks"] = toStd(form.remarks.trimmed());
    p["dob_in_words"] = toStd(dob ? dateToWords(*dob) : QString());
    p["dob_formatted"] = toStd(dob ? displayDate(*dob) : QString());
    p["adm_formatted"] = toStd(admitted ? displayDate(*admitted) : QString());
    p["class_section"] = toStd(classSection(student));
    p["father_name"] = toStd(orDash(SR::fatherOrGuardianName(student)));
    p["mother_name"] = toStd(orDash(SR::motherName(student)));
    return p;
}

// Trims the serial as payload() does, so the message shows the same number as the record.
QString CertificateIssue::issuedText(const QString& type, const QString& serial, const QString& name) {
    return type + u' ' + serial.trimmed() + QStringLiteral(" successfully issued for ") + name + u'!';
}
