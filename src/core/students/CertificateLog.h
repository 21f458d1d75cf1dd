#pragma once

#include "core/json/Json.h"

#include <QString>

// The certificate registry's reading of one certificate log record, and its texts. Only stored
// records are listed: an empty log shows the empty table.
class CertificateLog final {
public:
    CertificateLog() = delete;

    static QString number(const Json& record);      // "certificate_number"; "—"
    static QString studentName(const Json& record); // "student_name", else the "student" record's "name"
    static QString admissionLine(const Json& record);
    // "certificate_type", else "type", else "Transfer Certificate".
    static QString typeText(const Json& record);
    static bool isTransfer(const Json& record);
    // "issue_date" as "dd MMM, yyyy" when it reads as a date, else as stored; "—" when missing.
    static QString issueDate(const Json& record);
    // "issued_by", else the "creator" record's "name", else "Admin / System".
    static QString issuedBy(const Json& record);

    static QString countLabel(int rows);
    static QString revokeSubtitle(const QString& number);
    static QString revokeQuestion(const QString& number, const QString& name);
    static QString revokedText(const QString& number);
};
