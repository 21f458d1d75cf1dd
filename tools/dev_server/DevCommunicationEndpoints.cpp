/*
 * Serves the message centre: the data its send form needs, sending, templates, credit requests and
 * the log. Sending delivers nothing itself; it counts the recipients, takes that many credits from
 * the channel's balance and puts a finished entry at the head of the log. Templates, logs,
 * students and staff are lists, while the credits are a single object with channel switches,
 * balances and requests, reached directly through _collections. Calls check their input before
 * they change anything, so a refused call leaves balances, templates and logs as they were.
 */
#include "DevSchoolApi.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

namespace dev {

namespace {

constexpr const char* kTemplates = "/communication/templates";
constexpr const char* kCredits = "/communication/credits";
constexpr const char* kLogs = "/communication/logs";

// Values are compared exactly, case included, and channelKey turns these names into member names
// in the credits object.
const std::vector<std::string> kChannels = {"Internal", "Email", "SMS", "WhatsApp"};
const std::vector<std::string> kCategories = {"General", "Fee Reminder", "Attendance Alert",
                                              "Exam Notification", "Event Announcement"};

bool oneOf(const std::string& value, const std::vector<std::string>& choices) {
    return std::find(choices.begin(), choices.end(), value) != choices.end();
}

// "SMS" -> "sms": the prefix of a channel's members in the credits object.
std::string channelKey(const std::string& channel) {
    return QString::fromStdString(channel).toLower().toStdString();
}

// The placeholders a message uses, without braces, in the order they first appear.
Json placeholdersOf(const std::string& message) {
    // Only word characters may stand between the braces, so "{{ name }}" with spaces is not taken
    // as a placeholder.
    static const QRegularExpression placeholder(QStringLiteral("\\{\\{(\\w+)\\}\\}"));
    Json names = Json::array();
    auto it = placeholder.globalMatch(QString::fromStdString(message));
    while (it.hasNext()) {
        const Json name = it.next().captured(1).toStdString();
        // Keeps the first mention only: "{{name}} owes {{amount}}, {{name}}" gives ["name",
        // "amount"].
        if (std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(name);
    }
    return names;
}

// The template's members as the form sends them; an error text when they are not usable.
std::string templateError(const Json& body) {
    // The length is measured on the trimmed name as a QString, so letters that take several bytes
    // in UTF-8 do not use up the limit faster.
    const std::string name = trimmed(member(body, "name"));
    if (name.empty() || QString::fromStdString(name).size() > 150)
        return "The template name is required (at most 150 characters).";
    if (!oneOf(text(member(body, "type")), kChannels))
        return "The type must be Internal, Email, SMS or WhatsApp.";
    if (trimmed(member(body, "message")).empty())
        return "The message is required.";
    return {};
}

} // namespace

ApiReply DevSchoolApi::_communicationSendData(const Call&) {
    Json classes = Json::array();
    for (const Json& c : _heldList("/academics/classes"))
        classes.push_back(Json{{"id", member(c, "id")}, {"class_name", member(c, "class_name")}});
    Json sections = Json::array();
    for (const Json& s : _heldList("/academics/sections"))
        sections.push_back(
            Json{{"id", member(s, "id")},
                 {"section_name", member(s, "section_name")},
                 {"class_id", member(s, "class_id")},
                 {"label", text(member(s, "section_name")) + " (" + text(member(s, "class_name")) + ")"}});
    Json templates = Json::array();
    // Only the exact status "Inactive" hides a template from the send form; one without a status
    // is still offered.
    for (const Json& t : _heldList(kTemplates))
        if (text(member(t, "status")) != "Inactive")
            templates.push_back(t);
    const Json& credits = _collections[kCredits];
    const Json channels = member(credits, "channels");
    return ok(Json{{"classes", classes},
                   {"sections", sections},
                   {"templates", templates},
                   {"channels",
                    {{"email_configured", isTrue(member(channels, "email_enabled"))},
                     {"sms_configured", isTrue(member(channels, "sms_enabled"))},
                     {"whatsapp_configured", isTrue(member(channels, "whatsapp_enabled"))}}},
                   {"credits", member(credits, "credits")}});
}

ApiReply DevSchoolApi::_sendMessage(const Call& call) {
    const Json& body = call.body;
    const std::string channel = text(member(body, "type"));
    const std::string recipients = text(member(body, "recipient_type"));
    if (!oneOf(channel, kChannels))
        return fail(422, "Choose a communication type.");
    if (!oneOf(text(member(body, "category")), kCategories))
        return fail(422, "Choose a category.");
    if (trimmed(member(body, "message")).empty())
        return fail(422, "The message is required.");
    // SMS and WhatsApp messages may go without a subject; these two channels may not.
    if ((channel == "Internal" || channel == "Email") && trimmed(member(body, "subject")).empty())
        return fail(422, "A subject is required for " + channel + " messages.");

    int total = 0;
    const std::string classId = text(member(body, "class_id"));
    const std::string sectionId = text(member(body, "section_id"));
    if (recipients == "All Students" || recipients == "Class Students" || recipients == "Section Students") {
        if (recipients != "All Students" && classId.empty())
            return fail(422, "Choose a class.");
        if (recipients == "Section Students" && sectionId.empty())
            return fail(422, "Choose a section.");
        // For "All Students" a class id in the body is ignored. "Class Students" needs the class
        // to match, and "Section Students" needs both class and section.
        for (const Json& s : _heldList("/students"))
            if ((classId.empty() || recipients == "All Students" || text(member(s, "class_id")) == classId) &&
                (recipients != "Section Students" || text(member(s, "section_id")) == sectionId))
                ++total;
    } else if (recipients == "All Staff") {
        total = static_cast<int>(_heldList("/staff").size());
    } else if (recipients == "Custom") {
        // Blank pieces between commas are dropped, so "a, ,b" counts as 2 recipients.
        for (const QString& item :
             QString::fromStdString(text(member(body, "custom_recipients"))).split(u','))
            if (!item.trimmed().isEmpty())
                ++total;
        if (total == 0)
            return fail(422, "Enter at least one recipient.");
    } else {
        return fail(422, "Choose who receives the message.");
    }

    // Internal messages cost nothing and need no channel set up. This block comes after all other
    // checks because it takes the credits, and nothing after it refuses the message.
    if (channel != "Internal") {
        Json& credits = _collections[kCredits];
        if (!isTrue(member(member(credits, "channels"), (channelKey(channel) + "_enabled").c_str())))
            return fail(422, channel + " is not set up for this school.");
        // A reference into the held credits, so the assignment below changes the stored balance.
        // The member name is built from the channel: "SMS" gives "sms_balance".
        Json& balance = credits["credits"][channelKey(channel) + "_balance"];
        // The whole message is refused when the balance does not cover every recipient. With 50
        // credits, a message to 30 leaves 20, and a second one to 30 is turned down.
        if (number(balance) < total)
            return fail(422,
                        "Not enough " + channel + " credits for " + std::to_string(total) + " recipients.");
        balance = static_cast<long long>(number(balance)) - total;
    }

    Json& logs = _list(kLogs);
    // One above the highest id in use, or 1 for an empty log. It does not depend on the order of
    // the entries.
    long long nextId = 1;
    for (const Json& log : logs)
        nextId = std::max(nextId, static_cast<long long>(number(member(log, "id"))) + 1);
    // Read once, so that the date and time of an entry belong to the same moment even around
    // midnight.
    const QDateTime now = QDateTime::currentDateTime();
    Json log = Json::object();
    log["id"] = nextId;
    log["date_formatted"] = QLocale::c().toString(now.date(), "dd MMM yyyy").toStdString();
    log["time_formatted"] = QLocale::c().toString(now.time(), "hh:mm AP").toStdString();
    log["type"] = channel;
    log["category"] = member(body, "category");
    log["subject"] = member(body, "subject");
    log["message"] = trimmed(member(body, "message"));
    log["recipient_type"] = recipients;
    log["total_recipients"] = total;
    log["successful"] = total;
    log["failed"] = 0;
    log["status"] = "Completed";
    log["sent_by"] = "Office";
    log["error_log"] = nullptr;
    // Newest first: _communicationLogs returns entries in the order they are held.
    logs.insert(logs.begin(), log);
    // The totals stand at the top of the answer, beside "success".
    return {200, Json{{"success", true},
                      {"message", "Message sent"},
                      {"total", total},
                      {"successful", total},
                      {"failed", 0}}};
}

// Returns inactive templates too, unlike the list _communicationSendData makes for the send form.
ApiReply DevSchoolApi::_communicationTemplates(const Call&) {
    return ok(Json{{"templates", _heldList(kTemplates)}});
}

ApiReply DevSchoolApi::_createTemplate(const Call& call) {
    if (const std::string error = templateError(call.body); !error.empty())
        return fail(422, error);
    Json record = Json::object();
    // Copies only these members, so a request cannot set "is_global" or "variables" itself. The
    // variables are worked out from the message instead.
    for (const char* key : {"name", "type", "category", "subject", "message", "status"})
        record[key] = member(call.body, key);
    record["name"] = trimmed(record["name"]);
    record["variables"] = placeholdersOf(text(record["message"]));
    record["is_global"] = false;
    return _create(kTemplates, record);
}

// Gives the template that call.args[0] names if it may be changed, else null with the reason in
// refusal. Callers must pass a fresh ApiReply, because its status is tested at the end: anything
// but 200 there means a refusal was written.
Json* DevSchoolApi::_ownTemplate(const Call& call, ApiReply& refusal) {
    const std::string& id = call.args[0];
    Json* record = _find(kTemplates, [&](const Json& t) { return text(member(t, "id")) == id; });
    if (!record)
        refusal = notFound();
    else if (isTrue(member(*record, "is_global")))
        refusal = fail(403, "Global templates cannot be changed.");
    return refusal.status == 200 ? record : nullptr;
}

ApiReply DevSchoolApi::_updateTemplate(const Call& call) {
    ApiReply refusal;
    Json* record = _ownTemplate(call, refusal);
    if (!record)
        return refusal;
    // Checked before the first write, so a refused update leaves the template as it was. An
    // unknown or global template is reported ahead of faults in the form.
    if (const std::string error = templateError(call.body); !error.empty())
        return fail(422, error);
    // The six members are replaced as a set, not merged: the form has to send all of them. The
    // variables are then worked out again, so they keep in step with the new message.
    for (const char* key : {"name", "type", "category", "subject", "message", "status"})
        (*record)[key] = member(call.body, key);
    (*record)["name"] = trimmed((*record)["name"]);
    (*record)["variables"] = placeholdersOf(text((*record)["message"]));
    return ok(*record, 200, "Template updated");
}

ApiReply DevSchoolApi::_deleteTemplate(const Call& call) {
    ApiReply refusal;
    if (!_ownTemplate(call, refusal))
        return refusal;
    Json& list = _list(kTemplates);
    const std::string& id = call.args[0];
    // _ownTemplate has just found a template with this id, so the search cannot come back empty.
    // That matters, as erasing at end() is an error.
    list.erase(
        std::find_if(list.begin(), list.end(), [&](const Json& t) { return text(member(t, "id")) == id; }));
    return ok(nullptr, 200, "Template deleted");
}

ApiReply DevSchoolApi::_requestCredits(const Call& call) {
    const std::string channel = text(member(call.body, "channel"));
    if (channel != "SMS" && channel != "WhatsApp" && channel != "Email")
        return fail(422, "Choose SMS, WhatsApp or Email.");
    const Json requested = member(call.body, "requested_credits");
    // The integer test must come first, since the calls after it read the value as a number. Text
    // and 10.5 are refused, while 10 and 100000 themselves are accepted.
    if (!requested.is_number_integer() || requested.get<long long>() < 10 ||
        requested.get<long long>() > 100000)
        return fail(422, "Ask for 10 to 100,000 credits.");
    Json& credits = _collections[kCredits];
    Json& pending = credits["pending_requests"];
    if (!pending.is_array())
        pending = Json::array();
    // Allows one waiting request per channel; a pending SMS request does not block one for Email.
    for (const Json& p : pending)
        if (text(member(p, "channel")) == channel && text(member(p, "status")) == "Pending")
            return fail(422, "A " + channel + " credit request is already waiting for a decision.");
    Json& recent = credits["recent_requests"];
    if (!recent.is_array())
        recent = Json::array();
    // Ids are counted from the recent list, which receives each request made here along with the
    // pending one.
    long long nextId = 1;
    for (const Json& r : recent)
        nextId = std::max(nextId, static_cast<long long>(number(member(r, "id"))) + 1);
    const Json request = {{"id", nextId},
                          {"channel", channel},
                          {"requested_credits", requested},
                          {"approved_credits", nullptr},
                          {"reason", member(call.body, "reason")},
                          {"admin_note", nullptr},
                          {"status", "Pending"},
                          {"date", displayDate(nowText())}};
    // The two lists hold separate copies, so a change to the request's status has to be made in
    // both.
    pending.insert(pending.begin(), request);
    recent.insert(recent.begin(), request);
    return ok(request, 201, "Credit request submitted");
}

ApiReply DevSchoolApi::_communicationLogs(const Call& call) {
    Json logs = Json::array();
    for (const Json& log : _heldList(kLogs)) {
        bool keep = true;
        // All filters that are given must match, each on the exact text. A filter that is absent
        // or empty limits nothing.
        for (const char* filter : {"type", "category", "status"}) {
            // The client form-encodes its filters: "+" is a space.
            QString raw = call.query.queryItemValue(filter, QUrl::FullyEncoded);
            // Has to happen while the text is still encoded. "Fee+Reminder" becomes
            // "Fee%20Reminder" and then "Fee Reminder", while a real plus sign arrives as "%2B"
            // and survives. After decoding the two could not be told apart.
            raw.replace(u'+', QStringLiteral("%20"));
            const QString wanted = QUrl::fromPercentEncoding(raw.toUtf8());
            if (!wanted.isEmpty() && QString::fromStdString(text(member(log, filter))) != wanted)
                keep = false;
        }
        if (keep)
            logs.push_back(log);
    }
    return ok(Json{{"logs", logs}});
}

} // namespace dev
