#pragma once

#include "core/json/Json.h"
#include "core/result/ImportRows.h"
#include "core/utils/CsvImportTable.h"

#include <QString>
#include <QStringList>

#include <vector>

// The rules of the communication screens that need no widget: the send body and its checks, the
// credit figures and request checks, the result texts, and the CSV texts of templates, credit
// requests and delivery logs.
namespace CommunicationRules {

struct Choice {
    QString value;
    QString label;
};

// The channels in the order the send form offers them (value, label).
const std::vector<Choice>& channels();
// The five categories (value, label of the send form).
const std::vector<Choice>& sendCategories();
// The five categories in the order the templates and logs screens list them.
const QStringList& categories();
const std::vector<Choice>& recipientTypes();
const QStringList& placeholders();

// Portal notices and e-mails carry a subject.
bool requiresSubject(const QString& channel);

// What the send form holds when Send is pressed.
struct SendForm {
    QString channel = QStringLiteral("Internal");
    QString category = QStringLiteral("General");
    QString recipientType = QStringLiteral("All Students");
    QString classId;   // empty: none chosen
    QString sectionId; // empty: none chosen
    QString customRecipients;
    QString subject;
    QString message;
};
// The request posted to "/communication/send": "type", "category", "recipient_type", "subject"
// (null without a subject field), "message", then "class_id", "section_id" or
// "custom_recipients" as the recipient type asks.
Json sendBody(const SendForm& form);
// The field messages of the form (empty when the field passes).
QString customRecipientsError(const SendForm& form);
QString subjectError(const SendForm& form);
QString messageError(const SendForm& form);
// The class and section check run after the fields passed: the notification, or empty.
QString recipientChoiceError(const SendForm& form);

// The send result dialog's title and text for the server's totals.
struct Outcome {
    QString title;
    QString text;
    bool success = false;
};
Outcome sendOutcome(const Json& total, const Json& successful, const Json& failed);
// A total as shown: its text, 0 when missing or null.
QString figure(const Json& value);

// 1450 -> "1,450"; -1450 -> "-1,450".
QString groupedNumber(qint64 value);
// The number check of a credit request (empty when it passes).
QString creditsError(const QString& text);
// True when `pending` holds a "Pending" request for `channel`.
bool hasPendingRequest(const Json& pending, const QString& channel);
QString duplicateRequestText(const QString& channel);
// The channel a request dialog opens on: the preset when enabled, else the first enabled of the
// others in the preset's order, else the preset.
QString requestChannel(const QString& preset, bool sms, bool whatsapp, bool email);

// Template texts: the first 60 characters and "..." when longer.
QString messagePreview(const QString& message, int length);
QString templateNameError(const QString& name);
// The member of a template body in the form's order: "name", "type", "category", "subject"
// (null for SMS and WhatsApp), "message", "status".
Json templateBody(const QString& name, const QString& type, const QString& category, const QString& subject,
                  const QString& message, const QString& status);

// One data line of a template import.
struct ImportRow {
    int line = 0;      // the 1-based line of the text
    Json body;         // as templateBody, blank cells with their defaults
    QStringList blank; // the members of blank cells (an update leaves them as held)
};
struct TemplateImport {
    std::vector<ImportRow> rows;
    std::vector<CsvImportTable::Skipped> skipped; // lines without a name
    int dataLines = 0;                            // non-blank lines after the header
    QString error;                                // the whole text is refused; nothing changes
};
// The data lines of a pasted template CSV, read by the names of its header (the first non-blank
// line, which must name the Template Name and Message columns; a lone line is taken for the
// header); lines without a name, with a type other than Internal, Email, SMS or WhatsApp or a
// status other than Active or Inactive are reported.
TemplateImport templateImportRows(const QString& csv);
// templateImportRows() as the import flow takes it: one record {"body", "blank"} per data line
// kept, and "CSV does not contain any data rows." for a text without one.
ImportRows templateImport(const QString& csv);
QString sampleTemplatesCsv();

QString templatesCsv(const Json& templates);
QString creditRequestsCsv(const Json& history);
QString logsCsv(const Json& logs, const std::vector<int>& rows);

} // namespace CommunicationRules
