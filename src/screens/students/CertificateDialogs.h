#pragma once

#include "core/json/Json.h"

#include <QString>

#include <memory>

class AppModalDialog;
class QTextDocument;
class QWidget;
class SchoolDataProvider;

// The certificate dialogs of the students screen. Dialog names ("dialogName"): "issueCertificate",
// "certificateSheet", "revokeCertificate".
class CertificateDialogs final {
public:
    CertificateDialogs() = delete;

    // The issue form for one student and type ("Transfer Certificate" / "Character Certificate").
    // "Issue & Print Certificate" checks the form, closes it, logs the certificate through the
    // store (a transfer certificate also changes the student's status, sent or queued), reports
    // the outcome and opens the printable sheet.
    static AppModalDialog* showIssue(QWidget* context, SchoolDataProvider& store, const Json& student,
                                     const QString& type);
    // The printable sheet of an issued certificate, headed by the stored school; "Print
    // Certificate" prints it through the print dialog.
    static AppModalDialog* showSheet(QWidget* context, const Json& record, const Json& school);
    // The sheet as a document (every value inserted as plain text).
    static std::unique_ptr<QTextDocument> sheetDocument(const Json& record, const Json& school);
};
