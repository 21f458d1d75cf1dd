#pragma once

#include "core/json/Json.h"
#include "core/students/StudentPlacement.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

// Issuing a Transfer or Character Certificate to a student: what the issuing page lists, what
// the issue dialog starts with and checks, and the log record it hands to the store.
//
// Nothing is invented: a date of birth or admission date that is missing or unreadable leaves its
// fields blank, a missing admission number is blank in the record.
class CertificateIssue final {
public:
    CertificateIssue() = delete;

    static QString transferType() { return QStringLiteral("Transfer Certificate"); }
    static QString characterType() { return QStringLiteral("Character Certificate"); }
    static bool isTransfer(const QString& type) { return type == transferType(); }
    // The student's transfer waits to be sent (pending, with the status "Transferred"): its
    // certificate is not offered again.
    static bool transferWaits(const Json& student);
    // "TC" for a Transfer Certificate, "CC" for any other type.
    static QString code(const QString& type);

    // "<code>-<year>-<id + 100>"; a student without a whole-number id counts as id 1.
    static QString serialProposal(const QString& type, const Json& studentId, int year);
    // "Fifteenth May Two Thousand Fifteen"; years outside 2000–2099 in digits.
    static QString dateToWords(const QDate& date);
    // "dd MMM, yyyy" with English month names.
    static QString displayDate(const QDate& date);

    // A date read from "dob"/"date_of_birth" or "admission_date"/"created_at"; none when missing
    // or unreadable.
    static std::optional<QDate> birthDate(const Json& student);
    static std::optional<QDate> admissionDate(const Json& student);
    // Class name ("Class" when none) with " (section)" when there is a section.
    static QString classSection(const Json& student);
    // "DOB: dd MMM, yyyy", or "DOB: —".
    static QString dobLine(const Json& student);

    // The page's choice: records of the class and section (ids as text; none or empty = all)
    // whose name, admission number or roll number holds the trimmed query (any case).
    static bool listed(const Json& student, const Json& classId, const Json& sectionId, const QString& query);
    // The same on a student's prepared placement, with the ids as text and the query as needleOf
    // makes it.
    static bool listed(const StudentPlacement& student, const QString& classText, const QString& sectionText,
                       const QString& needle);
    // The query as the search compares it: trimmed and lower-cased.
    static QString needleOf(const QString& query);

    static const QStringList& reasons();
    static const QStringList& ratings();

    struct Form {
        QString serial;
        QDate issueDate;
        QDate leavingDate;
        QString reason;
        QString promotion;
        QString conduct; // the transfer certificate's free text
        QString dues;
        QString rating; // the character certificate's choice
        QString remarks;
    };
    enum class Field { Serial, Promotion, Conduct, Dues };
    using Errors = std::vector<std::pair<Field, QString>>;

    static Form initialForm(const QString& type, const Json& student, const QDateTime& now);
    // Required fields (blank after trimming); the transfer fields only for a transfer certificate.
    static Errors check(const QString& type, const Form& form);
    // The 20 keys of the log record, from "student_id" to "mother_name", in that order.
    static Json payload(const QString& type, const Json& student, const Form& form);
    // "Transfer Certificate TC-2026-112 successfully issued for Eskil Torvan!"
    static QString issuedText(const QString& type, const QString& serial, const QString& name);
};
