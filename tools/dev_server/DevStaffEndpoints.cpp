#include "DevSchoolApi.h"

#include <QString>

namespace dev {

namespace {

constexpr const char* kStaff = "/staff";
// The staff attendance the server holds: {"date", "staff_id", "employee_id", "status", ...}.
constexpr const char* kStaffAttendance = "/staff/attendance";

std::string cell(const Json& row, const char* key, const char* fallback = "") {
    const Json value = member(row, key);
    return value.is_null() ? std::string(fallback) : trimmed(value);
}

std::string folded(const std::string& value) {
    return QString::fromStdString(value).trimmed().toLower().toStdString();
}

} // namespace

ApiReply DevSchoolApi::_importStaff(const Call& call) {
    const auto read = [](const Json& row, std::string& error) -> std::vector<Json> {
        if (cell(row, "name").empty() || cell(row, "mobile").empty()) {
            error = "the name and the mobile number are required";
            return {};
        }
        Json record = row;
        record["status"] = cell(row, "status", "Active");
        return {record};
    };
    // A member is the same when the mobile number matches.
    const auto keyOf = [](const Json& r) { return text(member(r, "mobile")); };
    return _importRows(call, kStaff, "staff", read, keyOf);
}

ApiReply DevSchoolApi::_importStaffAttendance(const Call& call) {
    const Json& body = call.body;
    const Json rows = member(body, "records");
    if (!rows.is_array())
        return fail(422, "The records field must be a list.");
    const std::string date = text(member(body, "date"));
    const bool updateExisting = isTrue(member(body, "update_existing"));
    int saved = 0;
    int skipped = 0;
    Json errors = Json::array();
    Json& held = _list(kStaffAttendance);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Json& row = rows[i];
        const std::string code = folded(cell(row, "staff_code"));
        const std::string name = folded(cell(row, "staff_name"));
        const Json* staff = _find(kStaff, [&](const Json& s) {
            return (!code.empty() && folded(text(member(s, "employee_id"))) == code) ||
                   (!name.empty() && folded(text(member(s, "name"))) == name);
        });
        if (!staff) {
            errors.push_back("Row " + std::to_string(i + 1) + ": no staff member with that code or name");
            ++skipped;
            continue;
        }
        const std::string day = cell(row, "date", date.c_str());
        Json mark = Json{{"date", day},
                         {"staff_id", member(*staff, "id")},
                         {"employee_id", member(*staff, "employee_id")},
                         {"status", cell(row, "status", "Present")},
                         {"check_in", cell(row, "check_in")},
                         {"check_out", cell(row, "check_out")},
                         {"remarks", cell(row, "remarks")}};
        Json* existing = nullptr;
        for (Json& m : held)
            if (text(member(m, "date")) == day && text(member(m, "staff_id")) == text(member(*staff, "id")))
                existing = &m;
        if (existing && !updateExisting) {
            ++skipped;
            continue;
        }
        if (existing)
            *existing = mark;
        else
            held.push_back(mark);
        if (day == _today.toString(Qt::ISODate).toStdString())
            if (Json* s = _find(kStaff, [&](const Json& r) {
                    return text(member(r, "id")) == text(member(*staff, "id"));
                }))
                (*s)["today_attendance"] = member(mark, "status");
        ++saved;
    }
    return ok(Json{{"imported_count", saved}, {"skipped_count", skipped}, {"errors", errors}}, 200,
              "Attendance imported");
}

} // namespace dev
