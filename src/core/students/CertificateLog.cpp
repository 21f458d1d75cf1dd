/*
 * Turns one stored certificate record into the texts of its registry row, and words the messages
 * for revoking it. The readers keep no state: each call looks in the record afresh, and several
 * try a second place when the first is empty. isTransfer builds on typeText, and issueDate borrows
 * CertificateIssue's date format, so the type names and dates match the issuing side.
 */
#include "core/students/CertificateLog.h"

#include "core/json/Record.h"
#include "core/students/CertificateIssue.h"
#include "core/utils/AppDateUtils.h"

QString CertificateLog::number(const Json& record) {
    return Record::text(record, "certificate_number");
}

QString CertificateLog::studentName(const Json& record) {
    // The empty fallback is what lets the nested record have its turn: with the usual "—" a
    // missing name would look like a found one.
    const QString name = Record::text(record, "student_name", QString());
    if (!name.isEmpty())
        return name;
    return Record::text(Record::value(record, "student"), "name");
}

QString CertificateLog::admissionLine(const Json& record) {
    QString adm = Record::text(record, "student_adm", QString());
    if (adm.isEmpty())
        adm = Record::text(Record::value(record, "student"), "admission_number");
    return QStringLiteral("Admission No: ") + adm;
}

QString CertificateLog::typeText(const Json& record) {
    return Record::text(record, {"certificate_type", "type"}, CertificateIssue::transferType());
}

bool CertificateLog::isTransfer(const Json& record) {
    // The comparison is exact, so a differently cased type is no transfer, while a record without
    // any type is one through typeText's fallback.
    return CertificateIssue::isTransfer(typeText(record));
}

QString CertificateLog::issueDate(const Json& record) {
    const QString stored = Record::text(record, "issue_date", QString());
    if (stored.isEmpty())
        return QStringLiteral("—");
    // Trimming serves the parser alone; text it cannot read is returned with its spaces.
    const auto parsed = AppDateUtils::parse(stored.trimmed());
    return parsed ? CertificateIssue::displayDate(parsed->date()) : stored;
}

QString CertificateLog::issuedBy(const Json& record) {
    const QString by = Record::text(record, "issued_by", QString());
    if (!by.isEmpty())
        return by;
    return Record::text(Record::value(record, "creator"), "name", QStringLiteral("Admin / System"));
}

QString CertificateLog::countLabel(int rows) {
    return QString::number(rows) + QStringLiteral(" Issued Records");
}

QString CertificateLog::revokeSubtitle(const QString& number) {
    return QStringLiteral("Permanently revoke and delete issued certificate ") + number;
}

QString CertificateLog::revokeQuestion(const QString& number, const QString& name) {
    return QStringLiteral("WARNING: Are you sure you want to revoke and delete this certificate record \"") +
           number + QStringLiteral("\" for ") + name + QStringLiteral("? This action cannot be undone!");
}

QString CertificateLog::revokedText(const QString& number) {
    return QStringLiteral("Certificate ") + number + QStringLiteral(" revoked and removed from registry.");
}
