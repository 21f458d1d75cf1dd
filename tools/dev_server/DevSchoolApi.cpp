/*
 * Serves a school API from JSON files that the constructor loads into memory, most of them into
 * _collections, whose keys are request paths. handle() strips the prefix, replays stored answers
 * for repeated creations and passes the rest to _dispatch, which finds the endpoint, checks the
 * sign-in and calls its handler. The logins issue the tokens that later requests are checked
 * against. The record handlers work directly on _collections, so a change made by one request is
 * seen by the next. The files themselves are only read.
 */
#include "DevSchoolApi.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QStringList>
#include <QUrl>

#include <algorithm>
#include <array>

namespace dev {

namespace {

// HTTP header names are case-insensitive, hence the comparison. The first match wins, and an
// absent header reads the same as an empty one.
QByteArray header(const ApiRequest& request, const QByteArray& name) {
    for (const auto& [key, value] : request.headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

// Only the exact form "Bearer " with its blank is recognised; mid(7) skips those seven characters.
// Any other scheme gives an empty token, which _signIn treats as not signed in.
QString bearerToken(const ApiRequest& request) {
    const QByteArray auth = header(request, "Authorization");
    return auth.startsWith("Bearer ") ? QString::fromLatin1(auth.mid(7).trimmed()) : QString();
}

} // namespace

// The date is taken once, here. Admission numbers and the dashboard's fees of the day are both
// worked out from this stored date, not from the clock.
DevSchoolApi::DevSchoolApi(const QString& dataDir)
    : _today(QDate::currentDate()) {
    const QDir dir(dataDir);
    // Sorting by name fixes the load order: when two files hold the same path, the one later in
    // the alphabet replaces the earlier one's value.
    const QStringList files = dir.entryList({"*.json"}, QDir::Files, QDir::Name);
    if (files.isEmpty())
        _loadError = QStringLiteral("no sample data in %1").arg(dataDir);
    for (const QString& name : files) {
        QFile file(dir.filePath(name));
        // A file that fails is skipped and the others still load. _loadError holds a single text,
        // so with several failures the last one is reported.
        if (!file.open(QIODevice::ReadOnly)) {
            _loadError = QStringLiteral("cannot read %1").arg(file.fileName());
            continue;
        }
        // With exceptions switched off, broken JSON comes back as a discarded value. That is not
        // an object, so the next test catches malformed files as well as arrays and plain values.
        Json content = Json::parse(file.readAll().toStdString(), nullptr, false);
        if (!content.is_object()) {
            _loadError = QStringLiteral("%1 is not a JSON object").arg(file.fileName());
            continue;
        }
        if (name == "auth.json")
            _auth = std::move(content);
        else if (name == "dashboard.json")
            _dashboard = std::move(content);
        else if (name == "portal.json")
            _portalSamples = std::move(content);
        else
            for (auto& [path, value] : content.items())
                _collections[path] = std::move(value);
    }
    // This runs only when no earlier problem was noted, so that it does not hide the message about
    // the file that caused it.
    if (_loadError.isEmpty() && !member(_auth, "staff_users").is_array())
        _loadError = QStringLiteral("auth.json has no staff users");
}

// Staff credentials are taken from the first entry of staff_users, so the order of that list in
// auth.json matters.
QString DevSchoolApi::staffEmail() const {
    return QString::fromStdString(text(member(member(_auth, "staff_users")[0], "email")));
}

QString DevSchoolApi::staffPassword() const {
    return QString::fromStdString(text(member(member(_auth, "staff_users")[0], "password")));
}

QString DevSchoolApi::studentAdmissionNo() const {
    const Json* s = _demoStudent();
    return s ? QString::fromStdString(text(member(*s, "admission_no"))) : QString();
}

// The date of birth serves as the student's password. It is returned as stored because
// _studentLogin compares it with the same text.
QString DevSchoolApi::studentDateOfBirth() const {
    const Json* s = _demoStudent();
    return s ? QString::fromStdString(text(member(*s, "date_of_birth"))) : QString();
}

QString DevSchoolApi::schoolCode() const {
    return QString::fromStdString(text(member(member(_auth, "school"), "school_code")));
}

// Answers one request from start to end. A path outside the prefix gets 404 before anything else
// is looked at; a POST with a known key is answered from _idempotent without reaching a handler,
// so the record is not created twice.
ApiReply DevSchoolApi::handle(const ApiRequest& request) {
    QString path = request.path;
    if (!path.startsWith(kPrefix))
        return notFound();
    path = path.mid(int(qstrlen(kPrefix)));
    // Trailing slashes are dropped so that "/students/" and "/students" give the same path.
    while (path.endsWith('/'))
        path.chop(1);

    // A repeated creation with the same key gets the first answer again.
    QString idempotencyKey;
    if (request.method == "POST") {
        const QByteArray key = header(request, "Idempotency-Key");
        if (!key.isEmpty()) {
            // The Authorization header is part of the stored key, so two callers who happen to
            // send the same key do not receive each other's answers. The line break keeps the two
            // parts apart.
            idempotencyKey = QString::fromLatin1(header(request, "Authorization")) + '\n' + key;
            const auto it = _idempotent.constFind(idempotencyKey);
            if (it != _idempotent.constEnd())
                return *it;
        }
    }
    ApiReply reply = _dispatch(request, path);
    // Only successes are kept. A creation refused with 422, say, can be corrected and sent again
    // under the same key.
    if (!idempotencyKey.isEmpty() && reply.status >= 200 && reply.status < 300)
        _idempotent.insert(idempotencyKey, reply);
    return reply;
}

// Endpoints are tried in table order, and the first whose pattern and method both fit takes the
// request. A fixed path must therefore stand before a general pattern that would also match it.
// The sign-in is checked only after such a match, so an unknown path gives 404 and not 401.
ApiReply DevSchoolApi::_dispatch(const ApiRequest& request, const QString& path) {
    Call call;
    call.path = path;
    call.query = QUrlQuery(request.query);
    // An empty body is passed on as an empty object, so handlers that insist on an object report
    // the missing fields instead of a wrong type.
    call.body = Json::object();
    if (!request.body.trimmed().isEmpty()) {
        call.body = Json::parse(request.body.toStdString(), nullptr, false);
        if (call.body.is_discarded())
            return fail(400, "The request body is not valid JSON.");
    }
    call.token = bearerToken(request);

    const QStringList segments = path.split('/', Qt::SkipEmptyParts);
    bool pathKnown = false;
    for (const Endpoint& endpoint : endpoints()) {
        // A pattern that matched but had another method leaves its captures in args, so they are
        // cleared before the next one is tried.
        call.args.clear();
        const QStringList pattern = QString::fromLatin1(endpoint.pattern).split('/', Qt::SkipEmptyParts);
        if (!_matches(pattern, 0, segments, 0, call.args))
            continue;
        // Remembering the match separates the two failures at the end: 405 for a path known under
        // other methods, 404 for one that fits no pattern.
        pathKnown = true;
        if (request.method != endpoint.method)
            continue;
        // For endpoints open to anyone, signIn stays empty even if a token was sent. A handler
        // that reads it must either belong to a restricted endpoint or test it first.
        if (endpoint.access != Access::anyone) {
            call.signIn = _signIn(call.token);
            if (!call.signIn)
                return fail(401, "Unauthenticated.");
            // Students see only their portal; staff may read the portal views (of the sample student).
            if (endpoint.access == Access::staff && call.signIn->student)
                return fail(403, "Students can only use the student portal.");
        }
        return (this->*endpoint.handler)(call);
    }
    if (pathKnown)
        return fail(405, "Method not allowed");
    return notFound();
}

// Matches segment by segment with backtracking. Take the pattern {list}/{id} and the path
// /fees/types/7, where "/fees/types" is a held collection and "/fees" is not: "/fees" is passed
// over, "/fees/types" is captured, and {id} takes "7". args then holds "/fees/types" and "7", in
// pattern order.
bool DevSchoolApi::_matches(const QStringList& pattern, int p, const QStringList& segments, int s,
                            std::vector<std::string>& args) const {
    // Both sides must run out together; leftover segments mean no match.
    if (p == pattern.size())
        return s == segments.size();
    if (s == segments.size())
        return false;
    const QString& part = pattern[p];
    if (part == QLatin1String("{id}")) {
        // Decoding comes after the path was split, so a slash still written as %2F stays inside
        // one id.
        args.push_back(QUrl::fromPercentEncoding(segments[s].toUtf8()).toStdString());
        if (_matches(pattern, p + 1, segments, s + 1, args))
            return true;
        // The capture is taken back on failure, so the caller's next attempt does not find it in
        // args.
        args.pop_back();
        return false;
    }
    if (part == QLatin1String("{list}")) {
        QString held;
        // A collection path can span several segments, so shorter candidates are tried first and
        // longer ones only if the rest of the pattern does not fit. What is captured is an
        // existing key of _collections, which lets the handlers use at() on it.
        for (int end = s; end < segments.size(); ++end) {
            held += '/' + segments[end];
            if (_collections.find(held.toStdString()) == _collections.end())
                continue;
            args.push_back(held.toStdString());
            if (_matches(pattern, p + 1, segments, end + 1, args))
                return true;
            args.pop_back();
        }
        return false;
    }
    return part == segments[s] && _matches(pattern, p + 1, segments, s + 1, args);
}

// Checks the fields first, then the school code, then the users. An unknown email and a wrong
// password end in the same 401 message.
ApiReply DevSchoolApi::_staffLogin(const Call& call) {
    const Json& body = call.body;
    if (!body.is_object())
        return fail(422, "The given data was invalid.");
    const std::string email = trimmed(member(body, "email"));
    const Json password = member(body, "password");
    if (email.empty() || !password.is_string() || password.get<std::string>().empty())
        return fail(422, "The email and password fields are required.");
    const std::string code = trimmed(member(body, "school_code"));
    const Json& school = _auth["school"];
    // The school code is optional for staff: it is compared only when given. The student login
    // compares it in every case.
    if (!code.empty() && !sameText(code, text(member(school, "school_code"))))
        return fail(401, "Invalid school code.");
    for (const Json& user : _auth["staff_users"]) {
        // The email ignores case and outer blanks, while the password must match exactly.
        if (sameText(text(member(user, "email")), email) && member(user, "password") == password) {
            // The password is erased from a copy; erasing it from the entry in _auth would make
            // the next login fail.
            Json publicUser = user;
            publicUser.erase("password");
            // The sign-in records a non-student, the user's id and no working session, so the
            // dashboard falls back to the school's current session.
            const QString token = _issueToken({false, text(member(user, "id")), nullptr});
            return ok(Json{{"token", token.toStdString()}, {"user", publicUser}, {"school", school}}, 200,
                      "Login successful");
        }
    }
    return fail(401, "Invalid email or password.");
}

// Finds the student by admission number and takes the stored date of birth as the password. The
// students come from the live collection, so one created during the run can sign in too.
ApiReply DevSchoolApi::_studentLogin(const Call& call) {
    const Json& body = call.body;
    if (!body.is_object())
        return fail(422, "The given data was invalid.");
    const std::string admissionNo = trimmed(member(body, "admission_no"));
    const Json password = member(body, "password");
    if (admissionNo.empty() || !password.is_string() || password.get<std::string>().empty())
        return fail(422, "The admission number and date of birth are required.");
    const Json& school = _auth["school"];
    if (!sameText(trimmed(member(body, "school_code")), text(member(school, "school_code"))))
        return fail(401, "Invalid school code.");
    for (const Json& student : _list("/students")) {
        // The admission number ignores case and outer blanks. The date is compared character by
        // character and so has to be typed in the format the record uses.
        if (sameText(text(member(student, "admission_no")), admissionNo) &&
            text(member(student, "date_of_birth")) == password.get<std::string>()) {
            // The reply carries selected fields, not the record itself, which leaves out the date
            // of birth that serves as the password. "id" and "student_id" hold the same value.
            Json user = Json::object();
            user["id"] = member(student, "id");
            user["name"] = member(student, "name");
            user["email"] = member(student, "email");
            user["role"] = "STUDENT";
            user["school_id"] = member(school, "id");
            user["academic_session_id"] = member(student, "academic_session_id");
            user["student_id"] = member(student, "id");
            user["admission_number"] = member(student, "admission_number");
            user["class_name"] = member(student, "class_name");
            user["section_name"] = member(student, "section_name");
            // The student's id is stored with the token, and _portalStudent uses it to find the
            // record again on each portal request.
            const QString token = _issueToken({true, text(member(student, "id")), nullptr});
            return ok(Json{{"token", token.toStdString()}, {"user", user}, {"school", school}}, 200,
                      "Login successful");
        }
    }
    return fail(401, "Invalid admission number or date of birth.");
}

// Succeeds even without a token or with one already removed, so logging out twice is no error.
ApiReply DevSchoolApi::_logout(const Call& call) {
    if (!call.token.isEmpty())
        _signIns.remove(call.token);
    return {200, Json{{"success", true}, {"message", "Logged out"}}};
}

// Hands out a copy, so the call keeps its sign-in even if the token is removed while the request
// is being handled.
std::optional<SignIn> DevSchoolApi::_signIn(const QString& token) const {
    if (token.isEmpty())
        return std::nullopt;
    const auto it = _signIns.constFind(token);
    if (it == _signIns.constEnd())
        return std::nullopt;
    return *it;
}

// Eight random 32-bit words make 32 bytes, written as 64 hexadecimal digits. The words come from
// the system's generator, not from a seeded sequence, so tokens do not repeat from one run to the
// next.
QString DevSchoolApi::_issueToken(const SignIn& signIn) {
    std::array<quint32, 8> words{};
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    const QString token =
        QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(words.data()), sizeof(words)).toHex());
    _signIns.insert(token, signIn);
    return token;
}

// Returns a reference into _collections, creating the list if it is absent. A value that is not an
// array is replaced by an empty one and its content lost, so callers that may meet such a value
// have to test for it first.
Json& DevSchoolApi::_list(const std::string& path) {
    Json& value = _collections[path];
    if (!value.is_array())
        value = Json::array();
    return value;
}

// The pointer leads into the stored list, so it holds only until a student is added or removed.
// Null means there is no such student or no student list.
const Json* DevSchoolApi::_studentById(const std::string& id) const {
    const auto it = _collections.find("/students");
    if (it == _collections.end() || !it->second.is_array())
        return nullptr;
    for (const Json& s : it->second)
        if (text(member(s, "id")) == id)
            return &s;
    return nullptr;
}

// The student whose credentials are printed: the first one whose class has a timetable.
const Json* DevSchoolApi::_demoStudent() const {
    const auto students = _collections.find("/students");
    if (students == _collections.end() || !students->second.is_array() || students->second.empty())
        return nullptr;
    const auto schedules = _collections.find("/academics/schedules");
    if (schedules != _collections.end() && schedules->second.is_array())
        for (const Json& s : students->second)
            for (const Json& p : schedules->second)
                if (text(member(p, "section_id")) == text(member(s, "section_id")))
                    return &s;
    // When no student's section has a timetable entry, the first student stands in. Null is
    // returned only if there are no students at all.
    return &students->second.front();
}

// A student gets their own record, looked up afresh each time, so a deleted student yields null
// and the handlers answer 404. Staff get the demo student.
const Json* DevSchoolApi::_portalStudent(const Call& call) const {
    return call.signIn->student ? _studentById(call.signIn->userKey) : _demoStudent();
}

// args[0] must come from a {list} pattern, which captures existing keys only; otherwise at() would
// throw. The value is returned whole, whatever its type.
ApiReply DevSchoolApi::_readList(const Call& call) {
    return ok(_collections.at(call.args[0]));
}

ApiReply DevSchoolApi::_createInList(const Call& call) {
    // Some paths may hold a single object. Going on to _create would let _list replace it with an
    // empty array, so it is refused here.
    if (!_collections.at(call.args[0]).is_array())
        return fail(405, "Method not allowed");
    return _create(call.args[0], call.body);
}

ApiReply DevSchoolApi::_readRecord(const Call& call) {
    const std::string& id = call.args[1];
    // The id from the path is text, so the record's id is compared in text form and a stored 7 is
    // found by "7".
    const Json* record = _find(call.args[0], [&](const Json& r) { return text(member(r, "id")) == id; });
    return record ? ok(*record) : notFound();
}

// Merges the body into the record: keys not sent keep their values, a key sent as null is set to
// null, and the id cannot be changed. The record is looked up before the body is checked, so an
// unknown id gives 404 even with a bad body.
ApiReply DevSchoolApi::_updateRecord(const Call& call) {
    const std::string& id = call.args[1];
    Json* record = _find(call.args[0], [&](const Json& r) { return text(member(r, "id")) == id; });
    if (!record)
        return notFound();
    if (!call.body.is_object())
        return fail(422, "The given data was invalid.");
    // record points at the live entry, so the old state has to be copied before the merge;
    // _renameFeeType needs the former name.
    const Json was = *record;
    for (const auto& [key, value] : call.body.items())
        if (key != "id")
            (*record)[key] = value;
    (*record)["updated_at"] = nowText();
    if (call.args[0] == "/fees/types")
        _renameFeeType(was, *record);
    return ok(*record, 200, "Updated successfully");
}

// Fee structures carry their own copy of the fee type's name, so a rename has to be written into
// each structure that refers to the type by fee_type_id.
void DevSchoolApi::_renameFeeType(const Json& was, const Json& now) {
    const std::string oldName = trimmed(member(was, "name"));
    const std::string newName = trimmed(member(now, "name"));
    // The comparison is exact, so correcting only the letter case of a name is still passed on. An
    // empty new name leaves the structures as they are.
    if (newName.empty() || oldName == newName)
        return;
    const std::string id = text(member(now, "id"));
    for (Json& structure : _list("/fees/structures")) {
        if (!structure.is_object() || text(member(structure, "fee_type_id")) != id)
            continue;
        structure["fee_type_name"] = newName;
        // fee_type can be a nested object or a plain name, and each is updated in its own form. A
        // structure without the key does not gain one.
        if (const auto type = structure.find("fee_type"); type != structure.end()) {
            if (type->is_object())
                (*type)["name"] = newName;
            else if (type->is_string())
                *type = newName;
        }
        // A structure named after its fee type follows it.
        if (sameText(trimmed(member(structure, "name")), oldName))
            structure["name"] = newName;
    }
}

ApiReply DevSchoolApi::_deleteRecord(const Call& call) {
    const std::string& id = call.args[1];
    // This must come before _list, which would turn a value that is not an array into an empty
    // list.
    if (!_collections.at(call.args[0]).is_array())
        return notFound();
    Json& list = _list(call.args[0]);
    const auto record =
        std::find_if(list.begin(), list.end(), [&](const Json& r) { return text(member(r, "id")) == id; });
    if (record == list.end())
        return notFound();
    // The record is moved out first, because erasing it ends its life in the list and _giveBackFee
    // still needs its contents.
    const Json removed = std::move(*record);
    list.erase(record);
    if (call.args[0] == "/fees/collections")
        _giveBackFee(removed);
    return {200, Json{{"success", true}, {"message", "Deleted successfully"}}};
}

// Shared by the general creation endpoint and the portal's payment proof. The order matters: the
// id is set first because the generated numbers are built from it, then the body is copied so that
// _completeRecord can see what is still missing.
ApiReply DevSchoolApi::_create(const std::string& collection, const Json& body) {
    if (!body.is_object())
        return fail(422, "The given data was invalid.");
    Json& list = _list(collection);
    long long next = 1;
    // The new id is one above the highest in use. Ids 3 and "7" give 8, and an empty list gives 1.
    // Text that is not a number converts to 0 and so does not raise the result.
    for (const Json& r : list) {
        const Json id = member(r, "id");
        if (id.is_number_integer())
            next = std::max(next, id.get<long long>() + 1);
        else if (id.is_string())
            next = std::max(next, QString::fromStdString(id.get<std::string>()).toLongLong() + 1);
    }
    Json record = Json::object();
    record["id"] = next;
    // An id in the body is ignored in favour of the one just assigned, and the is_offline_pending
    // mark is not stored.
    for (const auto& [key, value] : body.items())
        if (key != "id" && key != "is_offline_pending")
            record[key] = value;
    _completeRecord(collection, record);
    const std::string now = nowText();
    // A creation time sent by the caller is kept, while updated_at is set to the present in any
    // case.
    if (!record.contains("created_at"))
        record["created_at"] = now;
    record["updated_at"] = now;
    list.push_back(record);
    return ok(record, 201, "Created successfully");
}

// What the server adds to a new record: admission, employee and receipt numbers, and names.
void DevSchoolApi::_completeRecord(const std::string& collection, Json& record) const {
    const auto missing = [&](const char* key) { return trimmed(member(record, key)).empty(); };
    // The id is padded to four digits and longer ones are not cut: 12 gives "0012" and 12345 stays
    // "12345". With the year 2026, student 12 gets "MPS-2026-0012".
    const std::string n = QString::number(record["id"].get<long long>()).rightJustified(4, '0').toStdString();
    // A number is generated only if both admission keys are blank. If the caller filled in one of
    // them, the other is left as it came.
    if (collection == "/students" && missing("admission_no") && missing("admission_number")) {
        const std::string adm = "MPS-" + std::to_string(_today.year()) + "-" + n;
        record["admission_no"] = adm;
        record["admission_number"] = adm;
    } else if (collection == "/staff" && missing("employee_id")) {
        record["employee_id"] = "EMP-" + n;
    } else if (collection == "/fees/collections" && missing("receipt_number")) {
        record["receipt_number"] = "MPS-RCP-" + n;
    }

    // Names the lists show, filled in from the ids the way the server joins them.
    if (missing("name") && (!missing("first_name") || !missing("last_name")))
        record["name"] = QString::fromStdString(trimmed(member(record, "first_name")) + " " +
                                                trimmed(member(record, "last_name")))
                             .trimmed()
                             .toStdString();
    // A null id has to be refused up front: it reads as empty text and would otherwise match the
    // first record that has no id.
    const auto lookup = [&](const char* path, const Json& id) -> const Json* {
        const auto it = _collections.find(path);
        if (id.is_null() || it == _collections.end() || !it->second.is_array())
            return nullptr;
        for (const Json& r : it->second)
            if (text(member(r, "id")) == text(id))
                return &r;
        return nullptr;
    };
    // A name that was sent is kept, and an id that leads nowhere leaves the name unset. The rule
    // does not depend on the collection, so any new record with a class_id or section_id gets
    // these names.
    if (missing("class_name"))
        if (const Json* c = lookup("/academics/classes", member(record, "class_id")))
            record["class_name"] = member(*c, "class_name");
    if (missing("section_name"))
        if (const Json* s = lookup("/academics/sections", member(record, "section_id")))
            record["section_name"] = member(*s, "section_name");
}

// Computes the figures from the live collections on each call, so new and deleted records show at
// once. Only the charts come ready-made from the sample data.
ApiReply DevSchoolApi::_dashboardStats(const Call& call) {
    const auto listAt = [&](const char* path) -> const Json& {
        // The lambda returns a reference, so a missing collection needs an empty list that
        // outlives the call; hence the static one.
        static const Json empty = Json::array();
        const auto it = _collections.find(path);
        return it != _collections.end() && it->second.is_array() ? it->second : empty;
    };
    const Json& students = listAt("/students");
    const Json& staff = listAt("/staff");
    const Json& collections = listAt("/fees/collections");
    const Json& sessions = listAt("/academics/sessions");

    const std::string today = _today.toString("yyyy-MM-dd").toStdString();
    double todayFees = 0;
    double totalFees = 0;
    for (const Json& c : collections) {
        // Cancelled receipts are left out of both sums, in line with the fee report.
        if (sameText(text(member(c, "status")), "Cancelled"))
            continue;
        const double paid = number(member(c, "paid_amount"));
        totalFees += paid;
        // rfind with position 0 is a prefix test: "2026-12-14 10:05:00" begins with "2026-12-14"
        // and counts for that day.
        if (text(member(c, "created_at")).rfind(today, 0) == 0)
            todayFees += paid;
    }
    long long activeStudents = 0;
    // Only these two statuses are excluded, so a student with no status counts as active here.
    for (const Json& s : students)
        if (text(member(s, "status")) != "Inactive" && text(member(s, "status")) != "Transferred")
            ++activeStudents;

    Json stats = Json::object();
    stats["metrics"] = Json{{"total_students", activeStudents},
                            {"total_staff", staff.size()},
                            {"today_collected_fees", todayFees},
                            {"total_collected_fees", totalFees}};
    stats["charts"] = member(_dashboard, "charts");
    // The session the caller switched to, else the school's current one.
    const Json working = call.signIn ? call.signIn->workingSession : Json();
    const Json* active = nullptr;
    // The first match wins. If the caller's working session is set but no longer exists, there is
    // no fallback to the current one, and active_session is left out of the answer.
    for (const Json& s : sessions)
        if (!working.is_null() ? text(member(s, "id")) == text(working)
                               : isTrue(member(s, "is_current_session"))) {
            active = &s;
            break;
        }
    if (active)
        stats["active_session"] = Json{{"id", member(*active, "id")}, {"name", member(*active, "name")}};

    // Pointers are sorted instead of records, which leaves the stored order untouched. They stay
    // valid because nothing is added to or removed from the list in this method.
    std::vector<const Json*> admitted;
    for (const Json& s : students)
        admitted.push_back(&s);
    std::stable_sort(admitted.begin(), admitted.end(), [](const Json* a, const Json* b) {
        // Comparing as text orders dates written year first: "2026-04-10" is greater than
        // "2026-04-02". Empty dates sink to the end, and equal ones keep their stored order. The
        // sort must use the stored value, since the display form "Dec 14, 2026" would sort by
        // month name.
        return text(member(*a, "admission_date")) > text(member(*b, "admission_date"));
    });
    Json recentAdmissions = Json::array();
    for (size_t i = 0; i < admitted.size() && i < 5; ++i) {
        const Json& s = *admitted[i];
        recentAdmissions.push_back(Json{{"name", member(s, "name")},
                                        {"mobile_number", member(s, "mobile_number")},
                                        {"admission_number", member(s, "admission_number")},
                                        {"class_name", member(s, "class_name")},
                                        {"section_name", member(s, "section_name")},
                                        {"admission_date", displayDate(text(member(s, "admission_date")))}});
    }
    stats["recent_admissions"] = recentAdmissions;

    Json recentFees = Json::array();
    // New receipts are appended, so the last five in the list are the latest. Cancelled ones
    // appear here, although the sums above skip them.
    for (auto it = collections.rbegin(); it != collections.rend() && recentFees.size() < 5; ++it)
        recentFees.push_back(Json{{"receipt_number", member(*it, "receipt_number")},
                                  {"student_name", member(*it, "student_name")},
                                  {"paid_amount", member(*it, "paid_amount")},
                                  {"payment_mode", member(*it, "payment_mode")},
                                  {"created_at", displayDate(text(member(*it, "created_at")))}});
    stats["recent_fees"] = recentFees;
    return ok(stats);
}

} // namespace dev
