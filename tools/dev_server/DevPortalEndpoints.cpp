/*
 * Answers the student portal's requests by resolving the caller to one student record through
 * _portalStudent, then building the reply from that record, the portal samples and the in-memory
 * collections. A null record ends a request with 404. The views only read, while the payment proof
 * goes through _create and so adds a record that the fee history shows afterwards. _portalStudent
 * reads call.signIn without testing it, so these handlers rely on _dispatch having filled it in
 * for their endpoints.
 */
#include "DevSchoolApi.h"

namespace dev {

// The record found decides only whether there is an answer; the attendance itself is one shared
// sample, the same for each student.
ApiReply DevSchoolApi::_portalAttendance(const Call& call) {
    if (!_portalStudent(call))
        return notFound();
    const Json attendance = member(_portalSamples, "attendance");
    // A missing key or a value of another type becomes an empty array, so "data" is a list in any
    // successful answer.
    return ok(attendance.is_array() ? attendance : Json::array());
}

ApiReply DevSchoolApi::_portalExams(const Call& call) {
    if (!_portalStudent(call))
        return notFound();
    const Json exams = member(_portalSamples, "exams");
    return ok(exams.is_array() ? exams : Json::array());
}

// The checks run in a fixed order: student found (404), caller is a student (403), fields usable
// (422). Nothing is stored until all three have passed.
ApiReply DevSchoolApi::_portalPayProof(const Call& call) {
    const Json* student = _portalStudent(call);
    if (!student)
        return notFound();
    const Json& body = call.body;
    // _portalStudent resolves a staff sign-in to the demo student, so without this test a staff
    // member would file a payment in that student's name.
    if (!call.signIn->student)
        return fail(403, "Only a signed-in student can submit a payment proof.");
    const Json amount = member(body, "amount");
    const std::string reference = trimmed(member(body, "transaction_reference"));
    // number() turns "250.50" into 250.5 and anything unreadable or absent into 0, so one
    // comparison refuses missing, non-numeric, zero and negative amounts. The reference is already
    // trimmed, so one made of blanks counts as empty.
    if (!body.is_object() || number(amount) <= 0 || reference.empty())
        return fail(422, "A positive amount and a transaction reference are required.");
    // The request is put together field by field. Identity comes from the student record and the
    // status is set here, so a body that carries its own student_id or status has no effect on
    // them.
    Json request = Json::object();
    request["student_id"] = member(*student, "id");
    request["student_name"] = member(*student, "name");
    request["first_name"] = member(*student, "first_name");
    request["last_name"] = member(*student, "last_name");
    request["admission_no"] = member(*student, "admission_no");
    request["admission_number"] = member(*student, "admission_number");
    request["class_name"] = member(*student, "class_name");
    request["section_name"] = member(*student, "section_name");
    request["amount"] = number(amount);
    // A payment_mode that is absent or not a string becomes "UPI"; a string is kept as sent, even
    // an empty one.
    request["payment_mode"] = member(body, "payment_mode").is_string() ? member(body, "payment_mode") : "UPI";
    request["transaction_reference"] = reference;
    // The one trimmed reference is stored under both keys, so they must be changed together.
    request["ref_no"] = reference;
    request["proof_url"] = nullptr;
    request["status"] = "Pending";
    request["remarks"] = member(body, "remarks");
    // _create adds the id and timestamps and answers 201. _portalFees later finds the entry by its
    // student_id and its "Pending" status, so both values must keep their form.
    return _create("/fees/payment-requests", request);
}

ApiReply DevSchoolApi::_portalDashboard(const Call& call) {
    const Json* found = _portalStudent(call);
    if (!found)
        return notFound();
    const Json& student = *found;
    Json s = Json::object();
    s["id"] = member(student, "id");
    s["name"] = member(student, "name");
    s["class"] = member(student, "class_name");
    s["class_name"] = member(student, "class_name");
    s["section"] = member(student, "section_name");
    s["section_name"] = member(student, "section_name");
    s["admission_number"] = member(student, "admission_number");
    s["roll_number"] = member(student, "roll_number");
    s["father_name"] = member(student, "father_name");
    Json dashboard = Json::object();
    dashboard["student"] = s;
    dashboard["attendance_percentage"] = member(_portalSamples, "attendance_percentage");
    // A null or missing fee is sent as 0. Any other value passes through in its stored type, so a
    // fee held as text stays text here, unlike in _portalFees, which converts it.
    dashboard["pending_fee"] =
        member(student, "pending_fee").is_null() ? Json(0) : member(student, "pending_fee");
    return ok(dashboard);
}

ApiReply DevSchoolApi::_portalTimetable(const Call& call) {
    const Json* student = _portalStudent(call);
    if (!student)
        return notFound();
    Json periods = Json::array();
    const auto it = _collections.find("/academics/schedules");
    // Without a timetable collection the answer is still a success, with an empty list.
    if (it == _collections.end() || !it->second.is_array())
        return ok(periods);
    // Section ids are compared in text form, so a student's 3 matches a period's "3".
    const std::string section = text(member(*student, "section_id"));
    for (const Json& p : it->second)
        if (text(member(p, "section_id")) == section)
            periods.push_back(Json{{"id", member(p, "id")},
                                   {"day_of_week", member(p, "day_of_week")},
                                   {"period_name", member(p, "period_name")},
                                   {"subject_name", member(p, "subject_name")},
                                   {"start_time", member(p, "start_time")},
                                   {"end_time", member(p, "end_time")},
                                   {"room_number", member(p, "room_no")},
                                   {"teacher_name", member(p, "teacher_name")}});
    return ok(periods);
}

// The history is built in three blocks whose order the caller sees: the outstanding fee, the
// proofs awaiting verification, then the collections from newest to oldest. The entries differ in
// their keys: collections use paid_amount and receipt_number where the first two blocks use amount
// and reference_no.
ApiReply DevSchoolApi::_portalFees(const Call& call) {
    const Json* found = _portalStudent(call);
    if (!found)
        return notFound();
    const Json& student = *found;
    const std::string id = text(member(student, "id"));
    Json history = Json::array();
    const double pending = number(member(student, "pending_fee"));
    // A fee that is zero, negative or unreadable adds no due line, because number() yields 0 for
    // what it cannot read.
    if (pending > 0)
        history.push_back(Json{{"title", "Outstanding Tuition Fee"},
                               {"reference_no", "DUE-" + text(member(student, "admission_no"))},
                               {"amount", pending},
                               {"payment_date", "Due"},
                               {"status", "Due"}});
    // Only requests still marked "Pending" are listed, so one leaves the history as soon as its
    // status changes.
    if (const auto it = _collections.find("/fees/payment-requests");
        it != _collections.end() && it->second.is_array())
        for (const Json& r : it->second)
            if (text(member(r, "student_id")) == id && text(member(r, "status")) == "Pending")
                history.push_back(Json{{"title", "Online Payment (awaiting verification)"},
                                       {"reference_no", member(r, "transaction_reference")},
                                       {"amount", member(r, "amount")},
                                       {"created_at", member(r, "created_at")},
                                       {"status", "Pending"}});
    // _create appends new records at the end, so walking backwards puts the latest receipt first.
    // Cancelled receipts stay listed under their own status, and any other status is shown as
    // "Paid".
    if (const auto it = _collections.find("/fees/collections");
        it != _collections.end() && it->second.is_array())
        for (auto c = it->second.rbegin(); c != it->second.rend(); ++c)
            if (text(member(*c, "student_id")) == id)
                history.push_back(Json{
                    {"title",
                     member(*c, "fee_type").is_string() ? member(*c, "fee_type") : Json("Fee Collection")},
                    {"receipt_number", member(*c, "receipt_number")},
                    {"paid_amount", member(*c, "paid_amount")},
                    {"payment_date", member(*c, "created_at")},
                    {"payment_mode", member(*c, "payment_mode")},
                    {"status", sameText(text(member(*c, "status")), "Cancelled") ? "Cancelled" : "Paid"}});
    return ok(Json{{"payment_history", history}});
}

} // namespace dev
