/*
 * Handles fee receipts, fee imports and payment requests for the development school API. Taking a
 * fee lowers what the student owes and stores a receipt, while giving one back raises the debt
 * again. The three imports share one pattern: a reader turns a row into records or an error, a key
 * function tells which records are the same, and both go to _importRows. Payment requests leave
 * the pending state once, by approval, which also creates a receipt, or by rejection.
 */
#include "DevSchoolApi.h"

#include <QString>

#include <algorithm>

namespace dev {

namespace {

constexpr const char* kFeeTypes = "/fees/types";
constexpr const char* kFeeDurations = "/fees/durations";
constexpr const char* kFeeStructures = "/fees/structures";
constexpr const char* kFeeCollections = "/fees/collections";
constexpr const char* kPaymentRequests = "/fees/payment-requests";
constexpr const char* kSections = "/academics/sections";

// A cell of an import row: its trimmed text, or the fallback when it is missing.
std::string rowText(const Json& row, const char* key, const char* fallback = "") {
    const Json value = member(row, key);
    return value.is_null() ? std::string(fallback) : trimmed(value);
}

// The late-fine flag as the form holds it: a boolean; "Yes", "true" or 1 are true.
bool fineFlag(const Json& value) {
    if (value.is_boolean())
        return value.get<bool>();
    const std::string t = QString::fromStdString(text(value)).trimmed().toLower().toStdString();
    return t == "yes" || t == "true" || t == "1";
}

// A match key in lower case.
std::string folded(const Json& value) {
    return QString::fromStdString(text(value)).toLower().toStdString();
}

// A fee structure's section as a match key: "" for every section (no section, "All", "All Sections").
std::string sectionKey(const Json& structure) {
    const std::string name =
        QString::fromStdString(trimmed(member(structure, "section_name"))).toLower().toStdString();
    if (name == "all" || name == "all sections")
        return {};
    if (name.empty() && !member(structure, "section_id").is_null())
        return "#" + text(member(structure, "section_id"));
    return name;
}

// A fee structure's fee type as a match key: its name, from "fee_type_name" or the "fee_type" record.
std::string feeTypeKey(const Json& structure) {
    const Json& name = member(structure, "fee_type_name");
    if (!name.is_null())
        return folded(name);
    const Json& type = member(structure, "fee_type");
    return folded(type.is_object() ? member(type, "name") : type);
}

} // namespace

// A receipt is stored even when no student matches; it then lacks the joined student details and
// no debt changes.
ApiReply DevSchoolApi::_collectFee(const Call& call) {
    if (!call.body.is_object() || number(member(call.body, "amount")) <= 0)
        return fail(422, "The amount must be greater than 0.");
    Json receipt = call.body;
    const std::string admission = text(member(receipt, "student_admission_no"));
    const std::string studentId = text(member(receipt, "student_id"));
    // A student id, when given, decides alone: if it matches nobody, the admission number is not
    // tried. The admission number serves when there is no id, and an empty one matches no student.
    if (Json* student = _find("/students", [&](const Json& s) {
            if (!studentId.empty())
                return text(member(s, "id")) == studentId;
            return !admission.empty() && sameText(text(member(s, "admission_number")), admission);
        })) {
        receipt["student"] = Json{{"first_name", member(*student, "first_name")},
                                  {"last_name", member(*student, "last_name")},
                                  {"admission_number", member(*student, "admission_number")}};
        // The receipt names the class and section the student is in, as the server joins them.
        if (trimmed(member(receipt, "class_name")).empty()) {
            receipt["class_id"] = member(*student, "class_id");
            receipt["class_name"] = member(*student, "class_name");
            receipt["school_class"] =
                Json{{"id", member(*student, "class_id")}, {"class_name", member(*student, "class_name")}};
        }
        if (trimmed(member(receipt, "section_name")).empty())
            receipt["section_name"] = member(*student, "section_name");
        // What the student still owes goes down by what was paid.
        const Json& pending = member(*student, "pending_fee");
        // A null pending fee means no debt is tracked for the student, and it stays null instead
        // of turning into 0.
        if (!pending.is_null()) {
            const Json& paidValue = member(receipt, "paid_amount");
            // "paid_amount" counts before "amount". The debt stops at 0: owing 500 and paying 200
            // leaves 300, while paying 700 leaves 0 rather than -200.
            const double paid = number(paidValue.is_null() ? member(receipt, "amount") : paidValue);
            (*student)["pending_fee"] = std::max(0.0, number(pending) - paid);
        }
    }
    // Overwrites any status the client sent. A balance above 0 makes the receipt "Partial",
    // otherwise it is "Paid".
    receipt["status"] = number(member(receipt, "balance_amount")) > 0 ? "Partial" : "Paid";
    return _create(kFeeCollections, receipt);
}

// The counterpart of the debt step in _collectFee. It must find the student and choose the paid
// amount by the same rules, or the money would return to another student or in another sum.
void DevSchoolApi::_giveBackFee(const Json& receipt) {
    const std::string admission = text(member(receipt, "student_admission_no"));
    const std::string studentId = text(member(receipt, "student_id"));
    Json* student = _find("/students", [&](const Json& s) {
        if (!studentId.empty())
            return text(member(s, "id")) == studentId;
        return !admission.empty() && sameText(text(member(s, "admission_number")), admission);
    });
    if (!student)
        return;
    // A student without a tracked debt is left that way, as when the fee was taken.
    const Json& pending = member(*student, "pending_fee");
    if (pending.is_null())
        return;
    const Json& paidValue = member(receipt, "paid_amount");
    // A receipt for 200 raises a debt of 300 to 500. A zero or negative amount changes nothing, so
    // this step cannot lower a debt.
    const double paid = number(paidValue.is_null() ? member(receipt, "amount") : paidValue);
    if (paid > 0)
        (*student)["pending_fee"] = number(pending) + paid;
}

ApiReply DevSchoolApi::_importFeeTypes(const Call& call) {
    // Returns no record and sets the error when a row is refused; otherwise it returns one record.
    const auto read = [](const Json& row, std::string& error) -> std::vector<Json> {
        const std::string name = rowText(row, "fee_type_name");
        if (name.empty()) {
            error = "the fee type name is required";
            return {};
        }
        return {Json{{"name", name},
                     {"code", rowText(row, "fee_code")},
                     {"description", rowText(row, "description")},
                     {"status", rowText(row, "status", "Active")}}};
    };
    // Lower case makes "Tuition" and "tuition" the same fee type.
    const auto keyOf = [](const Json& r) { return folded(member(r, "name")); };
    // The pairs link a stored field to the import column it is read from, for the two fields whose
    // names differ. They have to change together with the reader above.
    return _importRows(call, kFeeTypes, "types", read, keyOf,
                       {{{"name", "fee_type_name"}, {"code", "fee_code"}}, {}, {}});
}

ApiReply DevSchoolApi::_importFeeDurations(const Call& call) {
    const auto read = [](const Json& row, std::string& error) -> std::vector<Json> {
        const std::string name = rowText(row, "duration_name");
        if (name.empty()) {
            error = "the duration name is required";
            return {};
        }
        // The number of months is passed on as the row holds it, while the text cells are trimmed.
        return {Json{{"duration_name", name},
                     {"number_of_months", member(row, "number_of_months")},
                     {"description", rowText(row, "description")},
                     {"status", rowText(row, "status", "Active")}}};
    };
    const auto keyOf = [](const Json& r) { return folded(member(r, "duration_name")); };
    // No field pairs are needed, because the columns and the stored fields have the same names.
    return _importRows(call, kFeeDurations, "durations", read, keyOf);
}

ApiReply DevSchoolApi::_importFeeStructures(const Call& call) {
    const auto read = [this](const Json& row, std::string& error) -> std::vector<Json> {
        const std::string className = rowText(row, "class");
        const std::string feeType = rowText(row, "fee_type");
        if (className.empty() || feeType.empty() || number(member(row, "amount")) <= 0) {
            error = "the class, the fee type and an amount above 0 are required";
            return {};
        }
        // A structure always holds its fee type: a name the school does not hold refuses the row.
        const Json* type =
            _find(kFeeTypes, [&](const Json& t) { return sameText(text(member(t, "name")), feeType); });
        if (!type) {
            error = "there is no fee type named \"" + feeType + "\"";
            return {};
        }
        const Json schoolClass = _classNamed(className);
        // One column can fill two fields: "installment_type" sets both the installment type and
        // the frequency. A missing due day becomes 10 and a missing session start month becomes 4.
        return {Json{{"class_id", member(schoolClass, "id")},
                     {"class_name", member(schoolClass, "class_name")},
                     {"section_name", rowText(row, "section", "All Sections")},
                     {"fee_type_id", member(*type, "id")},
                     {"fee_type_name", feeType},
                     {"duration_name", rowText(row, "duration", "Monthly")},
                     {"amount", member(row, "amount")},
                     {"installment_type", rowText(row, "installment_type", "monthly")},
                     {"frequency", rowText(row, "installment_type", "monthly")},
                     {"due_day", member(row, "due_day").is_null() ? Json(10) : member(row, "due_day")},
                     {"due_date", member(row, "due_date")},
                     {"fine_applicable", fineFlag(member(row, "fine_applicable"))},
                     {"fine_amount", member(row, "fine_amount")},
                     {"session_start_month", member(row, "session_start_month").is_null()
                                                 ? Json(4)
                                                 : member(row, "session_start_month")},
                     {"status", rowText(row, "status", "Active")}}};
    };
    // The same class, section and fee type; a structure for every section is held without one. A
    // structure made in the client names its section and fee type by their ids only.
    const auto keyOf = [this](const Json& r) {
        std::string section = sectionKey(r);
        // A leading "#" means sectionKey found an id but no name. The id is exchanged for the held
        // section's name, so that it can match an imported row, which has names only. An id that
        // is not held keeps its "#" form.
        if (section.rfind('#', 0) == 0)
            if (const Json* held =
                    _find(kSections, [&](const Json& s) { return '#' + text(member(s, "id")) == section; })) {
                const Json& name = member(*held, "section_name");
                // The held name goes through sectionKey again, so it is trimmed and lowered
                // exactly as an imported one.
                section = sectionKey(Json{{"section_name", name.is_null() ? member(*held, "name") : name}});
            }
        std::string type = feeTypeKey(r);
        // Reached when the structure carries no fee type name; the id is then turned into the held
        // name, in lower case.
        if (type.empty() && !member(r, "fee_type_id").is_null())
            if (const Json* held = _find(kFeeTypes, [&](const Json& t) {
                    return text(member(t, "id")) == text(member(r, "fee_type_id"));
                }))
                type = folded(member(*held, "name"));
        // With class 3, section 4 held as "A" and fee type 2 held as "Tuition", the key is "3",
        // "a" and "tuition" on separate lines, the same as for a row that gives the names. The
        // line breaks keep neighbouring parts from running together.
        return text(member(r, "class_id")) + '\n' + section + '\n' + type;
    };
    // The section names the structure: an update keeps the section as held ("All Sections" is
    // the structure held without one).
    return _importRows(call, kFeeStructures, "structures", read, keyOf,
                       {{{"class_id", "class"},
                         {"class_name", "class"},
                         {"section_name", "-"},
                         {"fee_type_id", "fee_type"},
                         {"fee_type_name", "fee_type"},
                         {"duration_name", "duration"},
                         {"frequency", "installment_type"}},
                        {},
                        {}});
}

// Settles a pending request and records the money as a paid receipt for the full amount.
ApiReply DevSchoolApi::_approvePaymentRequest(const Call& call) {
    Json* request =
        _find(kPaymentRequests, [&](const Json& r) { return text(member(r, "id")) == call.args[0]; });
    if (!request)
        return notFound();
    // A request with no status counts as pending. Testing this before any change means a second
    // approval is refused and makes no second receipt.
    if (!sameText(text(member(*request, "status")), "Pending") && !member(*request, "status").is_null())
        return fail(422, "This payment request has already been processed.");
    (*request)["status"] = "Approved";
    // The receipt number is built from the request id, so request 12 gives "REC-PR-12" and the
    // receipt can be traced back to it.
    Json receipt{{"student_name", member(*request, "student_name")},
                 {"amount", member(*request, "amount")},
                 {"paid_amount", member(*request, "amount")},
                 {"payment_mode", member(*request, "payment_mode")},
                 {"receipt_number", "REC-PR-" + call.args[0]},
                 {"status", "Paid"}};
    _create(kFeeCollections, receipt);
    return ok(*request, 200, "Payment request approved");
}

// Closes a request without creating a receipt. It has the same pending test as approval, so a
// rejected request cannot be approved afterwards, nor an approved one rejected.
ApiReply DevSchoolApi::_rejectPaymentRequest(const Call& call) {
    Json* request =
        _find(kPaymentRequests, [&](const Json& r) { return text(member(r, "id")) == call.args[0]; });
    if (!request)
        return notFound();
    if (!sameText(text(member(*request, "status")), "Pending") && !member(*request, "status").is_null())
        return fail(422, "This payment request has already been processed.");
    (*request)["status"] = "Rejected";
    (*request)["remarks"] = member(call.body, "remarks");
    // The reply is the held request after the change, with its new status and remarks.
    return ok(*request, 200, "Payment request rejected");
}

} // namespace dev
