/*
 * Holds the rules for sending messages, templates and credit requests as free functions: choice
 * lists, form checks, request bodies, result wording, and CSV in both directions. The error
 * functions return an empty string for valid input, and the body builders do no checking, so the
 * checks belong before them. Template import has two stages: templateImportRows sorts lines into
 * accepted and skipped ones, and templateImport turns the accepted ones into JSON records. Values
 * such as "Internal" or "Section Students" are compared as text in several places and also sent,
 * so a change to one has to reach all of them.
 */
#include "core/communication/CommunicationRules.h"

#include "core/json/Record.h"
#include "core/utils/CsvImportTable.h"
#include "core/utils/CsvReader.h"
#include "core/utils/CsvWriter.h"

#include <QRegularExpression>

namespace CommunicationRules {

namespace {

// A count cell: the number bare, 0 when missing.
QString countField(const Json& record, const char* key) {
    const Json& value = Record::value(record, key);
    // A count held as text, such as "5", also gives 0, because only a JSON number is taken.
    return value.is_number() ? CsvWriter::field(value) : QStringLiteral("0");
}

QString quoted(const Json& record, const char* key) {
    return CsvWriter::quote(Record::text(record, key, {}));
}

} // namespace

const std::vector<Choice>& channels() {
    // The first text of each pair is the value that requiresSubject and requestChannel compare
    // with, so it must not change with the wording in the second.
    static const std::vector<Choice> list{
        {QStringLiteral("Internal"), QStringLiteral("Internal / Student Portal Message (Free / Unlimited)")},
        {QStringLiteral("Email"), QStringLiteral("Email Broadcast")},
        {QStringLiteral("SMS"), QStringLiteral("SMS Text Message")},
        {QStringLiteral("WhatsApp"), QStringLiteral("WhatsApp Notification")},
    };
    return list;
}

const std::vector<Choice>& sendCategories() {
    static const std::vector<Choice> list{
        {QStringLiteral("General"), QStringLiteral("General Notice")},
        {QStringLiteral("Fee Reminder"), QStringLiteral("Fee Reminder")},
        {QStringLiteral("Attendance Alert"), QStringLiteral("Attendance Alert")},
        {QStringLiteral("Exam Notification"), QStringLiteral("Exam Notification")},
        {QStringLiteral("Event Announcement"), QStringLiteral("Event Announcement")},
    };
    return list;
}

const QStringList& categories() {
    // The same five values as in sendCategories, in another order; a new category has to be added
    // to both lists.
    static const QStringList list{QStringLiteral("Fee Reminder"), QStringLiteral("Attendance Alert"),
                                  QStringLiteral("Exam Notification"), QStringLiteral("Event Announcement"),
                                  QStringLiteral("General")};
    return list;
}

const std::vector<Choice>& recipientTypes() {
    // Three of these values steer sendBody and the checks: the class and section ones need ids,
    // and "Custom" needs typed recipients.
    static const std::vector<Choice> list{
        {QStringLiteral("All Students"), QStringLiteral("All Students")},
        {QStringLiteral("Class Students"), QStringLiteral("Class Students")},
        {QStringLiteral("Section Students"), QStringLiteral("Section Students")},
        {QStringLiteral("All Staff"), QStringLiteral("All Staff")},
        {QStringLiteral("Custom"), QStringLiteral("Custom (Enter manually)")},
    };
    return list;
}

const QStringList& placeholders() {
    static const QStringList list{QStringLiteral("{{student_name}}"), QStringLiteral("{{school_name}}"),
                                  QStringLiteral("{{date}}"), QStringLiteral("{{amount}}"),
                                  QStringLiteral("{{class_name}}")};
    return list;
}

bool requiresSubject(const QString& channel) {
    // The comparison is exact and case-sensitive, so an unknown or differently spelled channel
    // needs no subject.
    return channel == QLatin1String("Internal") || channel == QLatin1String("Email");
}

Json sendBody(const SendForm& form) {
    Json body = Json::object();
    body["type"] = toStd(form.channel);
    body["category"] = toStd(form.category);
    body["recipient_type"] = toStd(form.recipientType);
    // A subject typed before switching to SMS or WhatsApp is sent as null. For the other two
    // channels an empty one goes out as an empty string, which subjectError is there to stop.
    body["subject"] = requiresSubject(form.channel) ? Json(toStd(form.subject.trimmed())) : Json();
    body["message"] = toStd(form.message.trimmed());
    // A section send carries both ids and a class send only the class. Ids left in the form from
    // an earlier recipient type are not sent.
    const bool byClass = form.recipientType == QLatin1String("Class Students") ||
                         form.recipientType == QLatin1String("Section Students");
    if (byClass)
        body["class_id"] = toStd(form.classId);
    if (form.recipientType == QLatin1String("Section Students"))
        body["section_id"] = toStd(form.sectionId);
    if (form.recipientType == QLatin1String("Custom"))
        body["custom_recipients"] = toStd(form.customRecipients.trimmed());
    return body;
}

QString customRecipientsError(const SendForm& form) {
    // Tests only that something other than spaces was typed; the identifiers themselves are not
    // examined.
    if (form.recipientType == QLatin1String("Custom") && form.customRecipients.trimmed().isEmpty())
        return QStringLiteral("Please enter at least one recipient identifier");
    return {};
}

QString subjectError(const SendForm& form) {
    if (requiresSubject(form.channel) && form.subject.trimmed().isEmpty())
        return QStringLiteral("Subject title is required for ") + form.channel + QStringLiteral(" messages");
    return {};
}

QString messageError(const SendForm& form) {
    return form.message.trimmed().isEmpty() ? QStringLiteral("Please enter message body content") : QString();
}

QString recipientChoiceError(const SendForm& form) {
    const bool byClass = form.recipientType == QLatin1String("Class Students") ||
                         form.recipientType == QLatin1String("Section Students");
    // The class is tested first, so a section send with neither chosen asks for the class.
    if (byClass && form.classId.isEmpty())
        return QStringLiteral("Please select a Class.");
    if (form.recipientType == QLatin1String("Section Students") && form.sectionId.isEmpty())
        return QStringLiteral("Please select a Section.");
    return {};
}

QString figure(const Json& value) {
    return value.is_null() ? QStringLiteral("0") : Record::textOf(value, QStringLiteral("0"));
}

Outcome sendOutcome(const Json& total, const Json& successful, const Json& failed) {
    // Counts that are missing or unreadable become 0 for the decisions below.
    const double targeted = Record::number(total).value_or(0);
    const double sent = Record::number(successful).value_or(0);
    const double lost = Record::number(failed).value_or(0);
    // The order of these tests matters. As total, successful and failed, 0/0/0 stops here, 10/0/10
    // is not delivered, 10/7/3 is partly delivered, and 10/10/0 reaches the last return.
    if (targeted <= 0 && sent <= 0 && lost <= 0)
        return {QStringLiteral("No Recipients Matched"),
                QStringLiteral("No recipient matched the chosen group, so nothing was sent."), false};
    if (lost > 0 && sent <= 0)
        return {QStringLiteral("Message Not Delivered"),
                QStringLiteral("The message could not be delivered to any of the targeted recipients. "
                               "The delivery logs show the reason."),
                false};
    if (lost > 0)
        return {QStringLiteral("Message Partly Delivered"),
                QStringLiteral("The message reached some of the targeted recipients; ") + figure(failed) +
                    QStringLiteral(" could not be reached. The delivery logs show the details."),
                false};
    // Also reached with 10 targeted and neither successes nor failures counted, which the word
    // "queued" in the text covers.
    return {QStringLiteral("Message Dispatched"),
            QStringLiteral("Your outbound communication has been successfully queued and sent to targeted "
                           "recipients."),
            true};
}

QString groupedNumber(qint64 value) {
    // The sign is taken off first so that the comma positions count digits only.
    QString digits = QString::number(value < 0 ? -value : value);
    // Works from the right so that an insertion does not shift the positions still to come:
    // 1234567 becomes 1234,567 and then 1,234,567. Stopping at 0 keeps 123456 from getting a
    // leading comma.
    for (int at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, u',');
    return value < 0 ? u'-' + digits : digits;
}

QString creditsError(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("Please specify credits");
    static const QRegularExpression whole(QStringLiteral("^[+-]?\\d+$"));
    bool ok = false;
    const qint64 number = trimmed.toLongLong(&ok);
    // Both tests are needed: the pattern allows nothing but an optional sign and digits, and ok
    // catches a number of, say, 30 digits that matches but does not fit in qint64.
    if (!whole.match(trimmed).hasMatch() || !ok)
        return QStringLiteral("Must be a valid integer");
    // Both limits are inclusive, so 10 and 100000 pass. A negative number is a valid integer and
    // gets the minimum message.
    if (number < 10)
        return QStringLiteral("Minimum 10 credits required");
    if (number > 100000)
        return QStringLiteral("Maximum 100,000 credits allowed");
    return {};
}

bool hasPendingRequest(const Json& pending, const QString& channel) {
    if (!pending.is_array())
        return false;
    const std::string wanted = toStd(channel);
    for (const Json& request : pending) {
        if (!request.is_object())
            continue;
        const Json& c = Record::value(request, "channel");
        const Json& s = Record::value(request, "status");
        // The type is tested before each get because reading a string from another JSON type
        // throws. Channel and status must match exactly, including case.
        if (c.is_string() && c.get<std::string>() == wanted && s.is_string() &&
            s.get<std::string>() == "Pending")
            return true;
    }
    return false;
}

QString duplicateRequestText(const QString& channel) {
    return QStringLiteral("You already have a pending ") + channel +
           QStringLiteral(" credit request. Please wait for it to be processed.");
}

QString requestChannel(const QString& preset, bool sms, bool whatsapp, bool email) {
    const auto enabled = [&](const QString& c) {
        // Any name other than SMS and WhatsApp is answered by the email flag.
        return c == QLatin1String("SMS") ? sms : c == QLatin1String("WhatsApp") ? whatsapp : email;
    };
    if (enabled(preset))
        return preset;
    // Lists the two other channels in order of preference. With Email preset, and both Email and
    // SMS off, WhatsApp is chosen if it is on.
    QStringList order;
    if (preset == QLatin1String("WhatsApp"))
        order = {QStringLiteral("SMS"), QStringLiteral("Email")};
    else if (preset == QLatin1String("Email"))
        order = {QStringLiteral("SMS"), QStringLiteral("WhatsApp")};
    else
        order = {QStringLiteral("WhatsApp"), QStringLiteral("Email")};
    for (const QString& c : order)
        if (enabled(c))
            return c;
    // With every channel off the preset comes back unchanged, so a result does not prove that the
    // channel is enabled.
    return preset;
}

QString messagePreview(const QString& message, int length) {
    // The dots come on top of the limit: with a length of 50, a text of 51 characters becomes 53,
    // and one of exactly 50 stays whole.
    return message.size() > length ? message.left(length) + QStringLiteral("...") : message;
}

QString templateNameError(const QString& name) {
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("Template name is required");
    // Measured after trimming, as templateBody sends it, so surrounding spaces do not count.
    // Exactly 150 passes.
    if (trimmed.size() > 150)
        return QStringLiteral("Max 150 characters");
    return {};
}

Json templateBody(const QString& name, const QString& type, const QString& category, const QString& subject,
                  const QString& message, const QString& status) {
    Json body = Json::object();
    body["name"] = toStd(name.trimmed());
    body["type"] = toStd(type);
    body["category"] = toStd(category);
    const QString s = subject.trimmed();
    // Unlike in sendBody, an empty subject becomes null for Internal and Email too, so a template
    // can be stored without one.
    body["subject"] = requiresSubject(type) && !s.isEmpty() ? Json(toStd(s)) : Json();
    body["message"] = toStd(message.trimmed());
    body["status"] = toStd(status);
    return body;
}

TemplateImport templateImportRows(const QString& csv) {
    // The order must follow the columns list below, since these values are used as column
    // positions in row.text.
    enum Column { Name, Type, Category, Subject, Message, Status };
    static const std::vector<CsvImportTable::Column> columns{
        {QStringLiteral("Template Name"), {QStringLiteral("Name")}, true},
        {QStringLiteral("Type")},
        {QStringLiteral("Category")},
        {QStringLiteral("Subject")},
        {QStringLiteral("Message"), {QStringLiteral("Content")}, true},
        {QStringLiteral("Status")}};
    TemplateImport result;
    const CsvImportTable table = CsvImportTable::read(csv, columns);
    result.error = table.error;
    // A lone line is a header: no data rows. More lines under a line that is no header are refused.
    if (!table.header && table.rows.size() == 1)
        return result;
    // An error from the reader is kept in preference to this one. Input with no lines at all
    // passes on with zero data lines, which templateImport reports.
    if (result.error.isEmpty() && !table.header && !table.rows.empty())
        result.error = QStringLiteral("The first line is not the header (Template Name,Type,Category,Subject,"
                                      "Message,Status). Nothing was imported.");
    if (!result.error.isEmpty())
        return result;
    // Counted before any line is refused, so a file whose lines were all skipped can be told from
    // one without data.
    result.dataLines = static_cast<int>(table.rows.size());
    for (const CsvImportTable::Row& row : table.rows) {
        const auto cell = [&row](int column, const QString& fallback) {
            const QString value = row.text(column);
            return value.isEmpty() ? fallback : value;
        };
        const QString name = cell(Name, QString());
        // The checks run in the order name, type, status, and each ends the line, so a skipped
        // line carries one reason: the first that applies.
        if (name.isEmpty()) {
            result.skipped.push_back({row.line, QStringLiteral("Template Name is required")});
            continue;
        }
        static const QStringList types{QStringLiteral("Internal"), QStringLiteral("Email"),
                                       QStringLiteral("SMS"), QStringLiteral("WhatsApp")};
        // A blank cell becomes Internal before the lookup, so only a word that matches no type is
        // refused.
        const std::optional<QString> type =
            CsvImportTable::choice(cell(Type, QStringLiteral("Internal")), types);
        if (!type) {
            result.skipped.push_back({row.line, CsvImportTable::choiceReason(QStringLiteral("Type"), types)});
            continue;
        }
        const std::optional<QString> status =
            CsvImportTable::choice(cell(Status, QStringLiteral("Active")), CsvImportTable::statuses());
        if (!status) {
            result.skipped.push_back({row.line, CsvImportTable::choiceReason(QStringLiteral("Status"),
                                                                             CsvImportTable::statuses())});
            continue;
        }
        // Records which cells were empty in the file, since the body no longer shows it once
        // defaults are filled in. A line with only the name "Welcome" lists all five keys here,
        // while its body gets Internal, General, a null subject, "Template content" and Active.
        QStringList blank;
        for (const auto& [column, key] : {std::pair<int, const char*>{Type, "type"},
                                          {Category, "category"},
                                          {Subject, "subject"},
                                          {Message, "message"},
                                          {Status, "status"}})
            if (row.text(column).isEmpty())
                blank << QLatin1String(key);
        Json body = Json::object();
        body["name"] = toStd(name);
        body["type"] = toStd(*type);
        // The category is taken as written and not compared with categories(), unlike the type and
        // status.
        body["category"] = toStd(cell(Category, QStringLiteral("General")));
        const QString subject = cell(Subject, QString());
        // The subject is kept for every type here, whereas templateBody drops it for SMS and
        // WhatsApp.
        body["subject"] = subject.isEmpty() ? Json() : Json(toStd(subject));
        body["message"] = toStd(cell(Message, QStringLiteral("Template content")));
        body["status"] = toStd(*status);
        result.rows.push_back({row.line, std::move(body), std::move(blank)});
    }
    return result;
}
ImportRows templateImport(const QString& csv) {
    TemplateImport read = templateImportRows(csv);
    ImportRows rows;
    rows.error = read.error;
    // Turns a file with a header but no data into an error. If lines existed but were all skipped,
    // the error stays empty and the reasons are passed on.
    if (rows.error.isEmpty() && read.dataLines < 1)
        rows.error = QStringLiteral("CSV does not contain any data rows.");
    // On an error the records, lines and skipped list are left unfilled.
    if (!rows.error.isEmpty())
        return rows;
    // Taken by non-const reference because the body is moved out of the row below.
    for (ImportRow& row : read.rows) {
        Json blank = Json::array();
        for (const QString& key : row.blank)
            blank.push_back(toStd(key));
        // Pairs of a string and a value make this an object with "body" and "blank". The line
        // number is added in the same pass, so a record and its line share one index.
        rows.records.push_back(Json{{"body", std::move(row.body)}, {"blank", std::move(blank)}});
        rows.lines.push_back(row.line);
    }
    rows.skipped = std::move(read.skipped);
    return rows;
}

QString sampleTemplatesCsv() {
    // The header and values must stay acceptable to templateImportRows: its column titles, and
    // types and statuses it knows.
    return QStringLiteral(
        "\"Template Name\",\"Type\",\"Category\",\"Subject\",\"Message\",\"Status\"\n"
        "\"Fee Reminder Sample\",\"Internal\",\"Fee Reminder\",\"Pending Fee\",\"Dear {{student_name}}, your "
        "fee of {{amount}} is due on {{date}}.\",\"Active\"\n"
        "\"Exam Notification Sample\",\"Email\",\"Exam Notification\",\"Examination Schedule\",\"Dear "
        "{{student_name}}, examinations commence on {{date}}.\",\"Active\"");
}

QString templatesCsv(const Json& templates) {
    CsvWriter csv({QStringLiteral("Template Name"), QStringLiteral("Type"), QStringLiteral("Category"),
                   QStringLiteral("Subject"), QStringLiteral("Message"), QStringLiteral("Status")},
                  CsvWriter::Header::Plain);
    // Anything but an array gives a file with just the header line.
    if (!templates.is_array())
        return csv.text();
    for (const Json& t : templates) {
        if (!t.is_object())
            continue;
        // The order follows the header above. The defaults for type, category and status are those
        // the import uses for blank cells, so a template without a type exports as Internal and
        // reads back the same.
        csv.addRow(QStringList{
            Record::text(t, "name", {}),
            Record::textOf(Record::value(t, "type"), QStringLiteral("Internal")),
            Record::textOf(Record::value(t, "category"), QStringLiteral("General")),
            Record::text(t, "subject", {}),
            Record::text(t, "message", {}),
            Record::textOf(Record::value(t, "status"), QStringLiteral("Active")),
        });
    }
    return csv.text();
}

QString creditRequestsCsv(const Json& history) {
    CsvWriter csv({QStringLiteral("Channel"), QStringLiteral("Requested Credits"),
                   QStringLiteral("Approved Credits"), QStringLiteral("Reason"), QStringLiteral("Admin Note"),
                   QStringLiteral("Status"), QStringLiteral("Date")},
                  CsvWriter::Header::Plain);
    if (!history.is_array())
        return csv.text();
    for (const Json& r : history) {
        if (!r.is_object())
            continue;
        // Left empty instead of 0 when no number is held, so an undecided request does not look
        // like one granted nothing.
        const Json& approved = Record::value(r, "approved_credits");
        // Text is quoted and numbers are left bare before they reach addFields. The order must
        // follow the header.
        csv.addFields({quoted(r, "channel"), countField(r, "requested_credits"),
                       approved.is_number() ? CsvWriter::field(approved) : QString(), quoted(r, "reason"),
                       quoted(r, "admin_note"), quoted(r, "status"), quoted(r, "date")});
    }
    return csv.text();
}

QString logsCsv(const Json& logs, const std::vector<int>& rows) {
    CsvWriter csv({QStringLiteral("Date & Time"), QStringLiteral("Type"), QStringLiteral("Category"),
                   QStringLiteral("Subject"), QStringLiteral("Message"), QStringLiteral("Recipients"),
                   QStringLiteral("Successful"), QStringLiteral("Failed"), QStringLiteral("Status"),
                   QStringLiteral("Sent By")},
                  CsvWriter::Header::Plain);
    if (!logs.is_array())
        return csv.text();
    // Rows are written in the order the caller gives, so a filtered or sorted list exports as
    // such.
    for (const int row : rows) {
        // Each number must be a valid position in this same array, because at() throws for one
        // outside it, and a negative one turns into a huge index.
        const Json& r = logs.at(static_cast<size_t>(row));
        // Date and time are joined before quoting so that they fill the single "Date & Time"
        // column.
        csv.addFields({CsvWriter::quote(Record::text(r, "date_formatted", {}) + u' ' +
                                        Record::text(r, "time_formatted", {})),
                       quoted(r, "type"), quoted(r, "category"), quoted(r, "subject"), quoted(r, "message"),
                       countField(r, "total_recipients"), countField(r, "successful"),
                       countField(r, "failed"), quoted(r, "status"), quoted(r, "sent_by")});
    }
    return csv.text();
}

} // namespace CommunicationRules
