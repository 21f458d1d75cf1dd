/*
 * Produces the student, fee and salary reports from the collections held in memory.
 * _generateReport decodes the query and hands it to one of three builders, which filter the
 * records, add a row for each match or group and sum the totals as they go. A filter left empty in
 * the query restricts nothing. The builders only read the collections, so a report reflects the
 * records as they stand at the time of the request.
 */
#include "DevSchoolApi.h"

#include <QUrlQuery>

#include <map>

namespace dev {

namespace {

// Every value of a repeated query pair ("subject_ids[]").
QStringList allValues(const QUrlQuery& query, const char* name) {
    return query.allQueryItemValues(QString::fromLatin1(name), QUrl::FullyDecoded);
}

QString valueOf(const QUrlQuery& query, const char* name) {
    return query.queryItemValue(QString::fromLatin1(name), QUrl::FullyDecoded);
}

// An empty filter accepts any record. Otherwise the field is compared in text form without regard
// to case, so "active" finds "Active" and "4" finds the number 4. A record lacking the field reads
// as empty text and fails a filter that is set.
bool matches(const Json& record, const char* key, const QString& wanted) {
    return wanted.isEmpty() ||
           QString::fromStdString(text(member(record, key))).compare(wanted, Qt::CaseInsensitive) == 0;
}

} // namespace

ApiReply DevSchoolApi::_generateReport(const Call& call) {
    // A "+" in a query is a space.
    QUrlQuery query(QString(call.query.toString(QUrl::FullyEncoded)).replace(u'+', QStringLiteral("%20")));
    const QString type = valueOf(query, "type");
    if (type == "students")
        return _studentReport(query);
    if (type == "fees")
        return _feeReport(query);
    if (type == "salary")
        return _salaryReport(query);
    // A missing type arrives here too, since it reads as an empty string. The type names are
    // matched exactly, so "Fees" is refused.
    return fail(422, "The report type must be students, fees or salary.");
}

// Subjects are tied to classes, not to students, so a student's subjects are those of the class.
// The subject filter therefore works in two steps: it first narrows the subjects kept for each
// class, then drops the students whose class has none left.
ApiReply DevSchoolApi::_studentReport(const QUrlQuery& query) {
    const QString classId = valueOf(query, "class_id");
    const QString sectionId = valueOf(query, "section_id");
    const QString status = valueOf(query, "status");
    const QStringList subjectIds = allValues(query, "subject_ids[]");
    // Grouping the names by class id beforehand lets each student find them with one lookup
    // instead of a pass over all subjects.
    std::map<std::string, std::vector<std::string>> subjectsOfClass;
    for (const Json& subject : _heldList("/academics/subjects"))
        if (subjectIds.isEmpty() || subjectIds.contains(QString::fromStdString(text(member(subject, "id")))))
            subjectsOfClass[text(member(subject, "class_id"))].push_back(
                text(member(subject, "subject_name")));
    Json rows = Json::array();
    int male = 0, female = 0, active = 0, inactive = 0;
    for (const Json& s : _heldList("/students")) {
        if (!matches(s, "class_id", classId) || !matches(s, "section_id", sectionId) ||
            !matches(s, "status", status))
            continue;
        const auto subjects = subjectsOfClass.find(text(member(s, "class_id")));
        // This drops a student only when a subject filter is set. Without one, a student whose
        // class has no subjects stays in the report with an empty subjects text.
        if (!subjectIds.isEmpty() && subjects == subjectsOfClass.end())
            continue;
        QStringList names;
        if (subjects != subjectsOfClass.end())
            for (const std::string& name : subjects->second)
                names << QString::fromStdString(name);
        rows.push_back(Json{{"id", member(s, "id")},
                            {"name", member(s, "name")},
                            {"admission_number", member(s, "admission_number")},
                            {"roll_number", member(s, "roll_number")},
                            {"class_name", member(s, "class_name")},
                            {"section_name", member(s, "section_name")},
                            {"father_name", member(s, "father_name")},
                            {"mother_name", member(s, "mother_name")},
                            {"mobile_number", member(s, "mobile_number")},
                            {"dob", member(s, "date_of_birth")},
                            {"gender", member(s, "gender")},
                            {"category", "General"},
                            {"subjects", names.join(QStringLiteral(", ")).toStdString()},
                            {"status", member(s, "status")}});
        // A comparison adds 1 when it holds and 0 when not. The spelling must match exactly, so
        // another or missing gender enters neither count and male plus female can fall short of
        // the total. Statuses have no such gap: whatever is not exactly "Active" counts as
        // inactive.
        const std::string gender = text(member(s, "gender"));
        male += gender == "Male";
        female += gender == "Female";
        (text(member(s, "status")) == "Active" ? active : inactive) += 1;
    }
    const int total = static_cast<int>(rows.size());
    return ok(Json{{"students", rows},
                   {"summary",
                    {{"total", total},
                     {"male_count", male},
                     {"female_count", female},
                     {"active_count", active},
                     {"inactive_count", inactive}}}});
}

// Collections store the names of the class and the collector, while the query gives ids. Both
// filters are therefore translated before the main loop: the collector's id into a name, and each
// class name into its id.
ApiReply DevSchoolApi::_feeReport(const QUrlQuery& query) {
    const QDate start = QDate::fromString(valueOf(query, "start_date"), Qt::ISODate);
    const QDate end = QDate::fromString(valueOf(query, "end_date"), Qt::ISODate);
    // Both dates are required, because an invalid one would leave the range below without a bound.
    if (!start.isValid() || !end.isValid())
        return fail(422, "Give the start and end dates as YYYY-MM-DD.");
    const QString mode = valueOf(query, "payment_mode");
    const QString classId = valueOf(query, "class_id");
    const QString status = valueOf(query, "status");
    const QString collectedBy = valueOf(query, "collected_by");
    std::string collector;
    if (!collectedBy.isEmpty())
        for (const Json& member_ : _heldList("/staff"))
            if (QString::fromStdString(text(member(member_, "id"))) == collectedBy)
                collector = text(member(member_, "name"));
    // Class names act as keys here, so if two classes share a name, the later one's id replaces
    // the earlier one's.
    std::map<std::string, std::string> classOfName;
    for (const Json& c : _heldList("/academics/classes"))
        classOfName[text(member(c, "class_name"))] = text(member(c, "id"));
    Json rows = Json::array();
    double due = 0, paid = 0, discount = 0, fine = 0, balance = 0;
    for (const Json& c : _heldList("/fees/collections")) {
        const std::string when = text(member(c, "created_at"));
        // Only the date part counts, so "2026-12-14 10:05:00" is taken as 14 December and falls
        // within a range ending that day. Both bounds are inclusive, and a record without a
        // readable date is left out.
        const QDate day = QDate::fromString(QString::fromStdString(when).left(10), Qt::ISODate);
        if (!day.isValid() || day < start || day > end || !matches(c, "payment_mode", mode) ||
            !matches(c, "status", status))
            continue;
        // A class name not in the map yields an empty id, which cannot equal the filter since that
        // is known to be non-empty here.
        if (!classId.isEmpty() && classOfName[text(member(c, "class_name"))] != classId.toStdString())
            continue;
        if (!collectedBy.isEmpty() && text(member(c, "collected_by")) != collector)
            continue;
        // Money fields go through number(), so the rows hold numbers even where the records hold
        // text. For the time, "2026-12-14 10:05:00" gives the five characters from position 11,
        // "10:05"; the length test keeps substr from throwing on a date without a time.
        rows.push_back(Json{{"id", member(c, "id")},
                            {"receipt_number", member(c, "receipt_number")},
                            {"student_name", member(c, "student_name")},
                            {"admission_no", member(c, "student_admission_no")},
                            {"class_name", member(c, "class_name")},
                            {"amount", number(member(c, "amount"))},
                            {"discount", number(member(c, "discount"))},
                            {"fine", number(member(c, "fine"))},
                            {"paid_amount", number(member(c, "paid_amount"))},
                            {"balance_amount", number(member(c, "balance_amount"))},
                            {"payment_mode", member(c, "payment_mode")},
                            {"status", member(c, "status")},
                            {"collected_by", member(c, "collected_by")},
                            {"date", when.substr(0, 10)},
                            {"time", when.size() >= 16 ? when.substr(11, 5) : std::string()}});
        if (sameText(text(member(c, "status")), "Cancelled"))
            continue; // listed, but a cancelled receipt collected nothing
        due += number(member(c, "amount"));
        paid += number(member(c, "paid_amount"));
        discount += number(member(c, "discount"));
        fine += number(member(c, "fine"));
        balance += number(member(c, "balance_amount"));
    }
    // The count is taken from the rows and so includes cancelled receipts, while the sums leave
    // them out.
    const int count = static_cast<int>(rows.size());
    return ok(Json{{"collections", rows},
                   {"summary",
                    {{"total_due", due},
                     {"total_paid", paid},
                     {"total_discount", discount},
                     {"total_fine", fine},
                     {"total_balance", balance},
                     {"count", count}}}});
}

// Example for one person: parts of 20000 and 5000 with a basic_salary of 20000 give a gross of
// 25000, deductions of 2400 and a net of 22600 a month. Without a month in the query each figure
// is multiplied by 12, making the net 271200.
ApiReply DevSchoolApi::_salaryReport(const QUrlQuery& query) {
    bool yearGiven = false;
    valueOf(query, "year").toInt(&yearGiven);
    if (!yearGiven)
        return fail(422, "Give the year.");
    const QString department = valueOf(query, "department");
    // One month's pay of each active staff member: the salary structure's parts, less 12% provident
    // fund on the basic salary; a whole year is twelve months.
    const double months = valueOf(query, "month").isEmpty() ? 12.0 : 1.0;
    // The map gives quick access by department but sorts by name; the separate list keeps the
    // order in which departments first appear among the staff, and the rows follow that list.
    std::map<std::string, Json> byDepartment;
    std::vector<std::string> order;
    for (const Json& s : _heldList("/staff")) {
        // The status must read exactly "Active", whereas the department filter ignores case.
        if (text(member(s, "status")) != "Active" || !matches(s, "department", department))
            continue;
        double gross = 0;
        // The parts are held in a named variable because items() refers to the object it walks;
        // called directly on member()'s temporary result, it could outlive that object.
        if (const Json parts = member(s, "salary_structure"); parts.is_object())
            for (const auto& [name, amount] : parts.items())
                gross += number(amount);
        // Staff with no salary structure, or with one that adds up to zero, are counted with their
        // basic salary as the gross.
        if (gross == 0)
            gross = number(member(s, "basic_salary"));
        const double deductions = number(member(s, "basic_salary")) * 0.12;
        const std::string name = text(member(s, "department"));
        // try_emplace inserts the zeroed row only for a department's first member and otherwise
        // returns the row already there. "added" tells the two apart, so each department enters
        // the order list once.
        auto [row, added] = byDepartment.try_emplace(name, Json{{"department", name},
                                                                {"staff_count", 0},
                                                                {"total_gross", 0.0},
                                                                {"total_deductions", 0.0},
                                                                {"total_net", 0.0}});
        if (added)
            order.push_back(name);
        Json& r = row->second;
        r["staff_count"] = r["staff_count"].get<int>() + 1;
        r["total_gross"] = r["total_gross"].get<double>() + gross * months;
        r["total_deductions"] = r["total_deductions"].get<double>() + deductions * months;
        r["total_net"] = r["total_net"].get<double>() + (gross - deductions) * months;
    }
    Json rows = Json::array();
    // The grand total is summed from the department rows, not from the staff again, so it agrees
    // with the rows above it.
    Json total = {{"total_staff", 0}, {"total_gross", 0.0}, {"total_deductions", 0.0}, {"total_net", 0.0}};
    for (const std::string& name : order) {
        const Json& r = byDepartment[name];
        rows.push_back(r);
        total["total_staff"] = total["total_staff"].get<int>() + r["staff_count"].get<int>();
        for (const char* key : {"total_gross", "total_deductions", "total_net"})
            total[key] = total[key].get<double>() + r[key].get<double>();
    }
    return ok(Json{{"departments", rows}, {"grand_total", total}});
}

} // namespace dev
