/*
 * Imports staff members and their attendance from lists of rows into the in-memory collections.
 * The staff import supplies rules for reading, matching and merging a row, and leaves the loop to
 * _importRows. The attendance import runs its own loop, because each row must first be tied to a
 * staff member already held. Both compare normalised values, so spacing, letter case or the form
 * of a mobile number does not split one person into two.
 */
#include "DevSchoolApi.h"

#include <QString>

namespace dev {

namespace {

constexpr const char* kStaff = "/staff";
// The staff attendance the server holds: {"date", "staff_id", "employee_id", "status", ...}.
constexpr const char* kStaffAttendance = "/staff/attendance";

// The fallback stands in only for a null member; any other value is returned through trimmed.
std::string cell(const Json& row, const char* key, const char* fallback = "") {
    const Json value = member(row, key);
    return value.is_null() ? std::string(fallback) : trimmed(value);
}

std::string folded(const std::string& value) {
    return QString::fromStdString(value).trimmed().toLower().toStdString();
}

// A mobile number by its digits, a leading 0 or +91 aside: "09876543211", "+91 98765 43211" and
// "9876543211" are one number.
std::string mobileDigits(const Json& value) {
    std::string digits;
    for (const char c : text(value))
        if (c >= '0' && c <= '9')
            digits += c;
    // The length test protects ten-digit numbers that begin with 91: 9123456789 stays whole, while
    // 919876543211 has twelve digits and becomes 9876543211.
    if (digits.size() == 12 && digits.rfind("91", 0) == 0)
        digits.erase(0, 2);
    // Stops at ten digits, so 09876543211 loses its zero but a short number such as 0123 keeps it.
    while (digits.size() > 10 && digits.front() == '0')
        digits.erase(0, 1);
    return digits;
}

} // namespace

ApiReply DevSchoolApi::_importStaff(const Call& call) {
    const auto read = [](const Json& row, std::string& error) -> std::vector<Json> {
        if (cell(row, "name").empty() || cell(row, "mobile").empty()) {
            error = "the name and the mobile number are required";
            // An empty list together with the error text rejects the row; a good row gives exactly
            // one record.
            return {};
        }
        Json record = row;
        record["status"] = cell(row, "status", "Active");
        return {record};
    };
    // A member is the same when the mobile number (by its digits) or the e-mail matches.
    const auto keyOf = [](const Json& r) { return mobileDigits(member(r, "mobile")); };
    const auto same = [](const Json& held, const Json& record) {
        const std::string mobile = mobileDigits(member(record, "mobile"));
        const std::string email = folded(text(member(record, "email")));
        // Blank values are ruled out first, otherwise any two members without an e-mail would
        // count as the same person.
        return (!mobile.empty() && mobileDigits(member(held, "mobile")) == mobile) ||
               (!email.empty() && folded(text(member(held, "email"))) == email);
    };
    // A mobile number of the same digits keeps the form it is held in ("09876543211" stays so
    // when a spreadsheet sends 9876543211 back).
    const auto keepMobile = [](Json& held, const Json& was) {
        if (mobileDigits(member(held, "mobile")) == mobileDigits(member(was, "mobile")))
            held["mobile"] = member(was, "mobile");
    };
    return _importRows(call, kStaff, "staff", read, keyOf, {{}, same, keepMobile});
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
        // Either the code or the name is enough to match. A blank one is ignored, so it cannot
        // match a member whose own field is blank.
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
        // Searched afresh for each row, since push_back may move the elements. Marks added by
        // earlier rows are found too, so a repeated day and member in one request is skipped or
        // overwritten, not added twice.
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
        // Only a mark for today changes the staff record itself. The staff pointer is const, so
        // the writable record is looked up again by id.
        if (day == _today.toString(Qt::ISODate).toStdString())
            if (Json* s = _find(kStaff, [&](const Json& r) {
                    return text(member(r, "id")) == text(member(*staff, "id"));
                }))
                (*s)["today_attendance"] = member(mark, "status");
        ++saved;
    }
    // Overwritten marks count as imported. Three rows, one new, one unknown and one already held
    // without update_existing, give 1 imported, 2 skipped and 1 error.
    return ok(Json{{"imported_count", saved}, {"skipped_count", skipped}, {"errors", errors}}, 200,
              "Attendance imported");
}

} // namespace dev
