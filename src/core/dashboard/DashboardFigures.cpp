/*
 * Turns the cached dashboard statistics into the figures, chart series and recent rows to be
 * shown, deciding figure by figure what stands in for a missing one. read() does the collecting:
 * it takes the metrics and charts objects, then fills a gap from the store's lists, with a
 * placeholder, or by leaving it missing. Rows built from store records use the keys that
 * RecentAdmissionText and RecentFeeText read, so they are displayed the same way as rows the
 * server sent.
 */
#include "core/dashboard/DashboardFigures.h"

#include "core/dashboard/DashboardSummary.h"
#include "core/fees/FeeStatus.h"
#include "core/json/Record.h"

#include <cmath>

namespace {

// Limits each recent list built from the store; a list sent with the statistics is not cut.
constexpr std::size_t recentRowsFromStore = 5;

// A list member, or nullptr when it is absent or not a list.
const Json* listMember(const Json& object, const char* key) {
    const Json& value = Record::value(object, key);
    return value.is_array() ? &value : nullptr;
}

// A series: numbers as they are, numeric text read as a number, anything else 0. Absent: empty.
QList<double> series(const Json& charts, const char* key) {
    QList<double> values;
    if (const Json* list = listMember(charts, key)) {
        values.reserve(qsizetype(list->size()));
        // Each entry keeps its slot, because dropping one would shift the later values against
        // their months: [10, "x", 30] becomes 10, 0, 30.
        for (const Json& entry : *list)
            values.append(Record::number(entry).value_or(0.0));
    }
    return values;
}

// Rounds to the nearest whole number, so 41.6 gives 42. A sent 0 is returned as 0; std::nullopt is
// kept for a member that gives no number, which tells read() to count the store's list instead.
std::optional<qint64> count(const Json& metrics, const char* key) {
    const std::optional<double> value = Record::number(Record::value(metrics, key));
    if (!value)
        return std::nullopt;
    return qint64(std::llround(*value));
}

// Tries the active session of the statistics, then the store's sessions, then the fallback name.
// An empty name counts as missing at both steps.
QString readSessionName(const Json* stats, const Json& sessions) {
    if (stats) {
        const Json active = DashboardFigures::asMap(Record::value(*stats, "active_session"));
        const QString name = Record::text(active, "name", QString());
        if (!name.isEmpty())
            return name;
    }
    if (sessions.is_array() && !sessions.empty()) {
        // The first session stands in when none is flagged as current, and the earliest wins when
        // several are. If the chosen one has no name, the others are not tried.
        const Json* chosen = &sessions.front();
        for (const Json& session : sessions) {
            if (Record::flag(session, {"is_current_session"})) {
                chosen = &session;
                break;
            }
        }
        const QString name = Record::text(*chosen, "name", QString());
        if (!name.isEmpty())
            return name;
    }
    return DashboardFigures::fallbackSessionName();
}

// The name of an object member ("school_class", "section") when it is an object, else `flatKey`.
Json nameOrFlat(const Json& record, const char* objectKey, const char* flatKey) {
    const Json& nested = Record::value(record, objectKey);
    // An object settles the result even when it holds no name; the flat key is read only when the
    // member is not an object.
    if (nested.is_object())
        return Record::value(nested, "name");
    return Record::value(record, flatKey);
}

// Copies `value` under `key` unless it is missing (null).
void putIfPresent(Json& row, const char* key, const Json& value) {
    if (!value.is_null())
        row[key] = value;
}

} // namespace

Json DashboardFigures::asMap(const Json& value) {
    return value.is_object() ? value : Json();
}

QStringList DashboardFigures::sampleMonths() {
    return {QStringLiteral("Apr 2026"), QStringLiteral("May 2026"), QStringLiteral("Jun 2026"),
            QStringLiteral("Jul 2026"), QStringLiteral("Aug 2026"), QStringLiteral("Sep 2026")};
}

QString DashboardFigures::fallbackSessionName() {
    return QStringLiteral("\u2014");
}

const Json& DashboardFigures::admissionNumberOf(const Json& row) {
    return Record::value(row, {"admission_number", "admission_no"});
}

Json DashboardFigures::admissionRowFromStudent(const Json& student) {
    Json row = Json::object();
    const QString first = Record::textOf(Record::value(student, "first_name"), QString());
    const QString last = Record::textOf(Record::value(student, "last_name"), QString());
    // Trimming removes the joining blank when one part is missing: "Ann" without a last name gives
    // "Ann", and two missing parts give an empty text, which becomes "Student".
    const QString name = QString(first + QLatin1Char(' ') + last).trimmed();
    row["name"] = toStd(name.isEmpty() ? QStringLiteral("Student") : name);
    putIfPresent(row, "mobile_number", Record::value(student, {"mobile_number", "parent_phone"}));
    putIfPresent(row, "admission_number", admissionNumberOf(student));
    putIfPresent(row, "class_name", nameOrFlat(student, "school_class", "class_name"));
    putIfPresent(row, "section_name", nameOrFlat(student, "section", "section_name"));
    putIfPresent(row, "admission_date", Record::value(student, "admission_date"));
    return row;
}

Json DashboardFigures::feeRowFromCollection(const Json& collection) {
    Json row = Json::object();
    putIfPresent(row, "receipt_number", Record::value(collection, "receipt_number"));
    // The nested student's name goes before the flat "student_name". Student name and payment mode
    // are always written, with a default if need be, whereas the other keys are left out when the
    // record lacks them.
    Json student = Record::value(Record::value(collection, "student"), "name");
    if (student.is_null())
        student = Record::value(collection, "student_name");
    row["student_name"] = student.is_null() ? Json("Student") : student;
    putIfPresent(row, "paid_amount", Record::value(collection, "paid_amount"));
    const Json& mode = Record::value(collection, "payment_mode");
    row["payment_mode"] = mode.is_null() ? Json("Cash") : mode;
    putIfPresent(row, "created_at", Record::value(collection, "created_at"));
    return row;
}

DashboardFigures DashboardFigures::read(const Json* stats, const StoreLists& store) {
    // A null value in place of absent statistics lets the lookups below run unchanged: they find
    // nothing, and each figure takes its path for a missing one.
    static const Json none;
    const Json& root = stats ? *stats : none;
    const Json metrics = asMap(Record::value(root, "metrics"));
    // The pointers listMember() takes from this copy stay valid because it lives until the
    // function returns.
    const Json charts = asMap(Record::value(root, "charts"));

    DashboardFigures f;
    f.sessionName = readSessionName(stats, store.sessions);
    // The size of a null list is 0, so a store list that was never filled counts as 0.
    f.totalStudents = count(metrics, "total_students").value_or(qint64(store.students.size()));
    f.totalStaff = count(metrics, "total_staff").value_or(qint64(store.staff.size()));
    f.todayFees = Record::number(Record::value(metrics, "today_collected_fees")).value_or(0.0);
    // Branches instead of using value_or(), which would add up all collections even when the total
    // was sent.
    if (const std::optional<double> total = Record::number(Record::value(metrics, "total_collected_fees"))) {
        f.totalCollectedFees = *total;
    } else {
        f.totalCollectedFees = FeeStatus::collectedTotal(store.feeCollections);
    }

    // A list that was sent empty stays empty; the sample labels appear only when "months" is no
    // list at all.
    if (const Json* months = listMember(charts, "months")) {
        for (const Json& month : *months)
            f.months.append(Record::textOf(month, QString()));
    } else {
        f.months = sampleMonths();
    }
    f.incomeData = series(charts, "income_data");
    f.expenseData = series(charts, "expense_data");
    f.depositData = series(charts, "deposit_data");
    f.withdrawalData = series(charts, "withdrawal_data");
    f.totalIncome = Record::number(Record::value(charts, "total_income"));
    f.totalExpense = Record::number(Record::value(charts, "total_expense"));

    // A sent list is taken whole, even when empty, and is never mixed with store rows. Otherwise
    // the first store records are converted in their order: 8 students give 5 rows, 3 give 3. The
    // fees below follow the same rule.
    if (const Json* admissions = listMember(root, "recent_admissions")) {
        f.recentAdmissions = *admissions;
    } else if (store.students.is_array()) {
        for (std::size_t i = 0; i < store.students.size() && i < recentRowsFromStore; ++i)
            f.recentAdmissions.push_back(admissionRowFromStudent(store.students[i]));
    }
    if (const Json* fees = listMember(root, "recent_fees")) {
        f.recentFees = *fees;
    } else if (store.feeCollections.is_array()) {
        for (std::size_t i = 0; i < store.feeCollections.size() && i < recentRowsFromStore; ++i)
            f.recentFees.push_back(feeRowFromCollection(store.feeCollections[i]));
    }
    return f;
}

RecentAdmissionText RecentAdmissionText::of(const Json& entry) {
    // An entry that is not an object becomes null here, so its fields end up with their
    // placeholders.
    const Json row = DashboardFigures::asMap(entry);
    RecentAdmissionText t;
    t.name = Record::text(row, "name", QStringLiteral("Student"));
    t.mobile = Record::text(row, "mobile_number");
    t.admissionNo = Record::textOf(DashboardFigures::admissionNumberOf(row));
    t.classSection = Record::text(row, "class_name", QStringLiteral("Class"));
    const QString section = Record::text(row, "section_name", QString());
    // Class "5" with section "B" gives "5 - B"; without a class name the text is "Class - B".
    if (!section.isEmpty())
        t.classSection += QStringLiteral(" - ") + section;
    t.date = Record::text(row, "admission_date");
    return t;
}

RecentFeeText RecentFeeText::of(const Json& entry) {
    const Json row = DashboardFigures::asMap(entry);
    RecentFeeText t;
    t.receipt = Record::text(row, "receipt_number");
    t.student = Record::text(row, "student_name", QStringLiteral("Student"));
    const Json& paid = Record::value(row, "paid_amount");
    // Null has to be caught before formatting, since formatCurrency() turns a value without a
    // number into 0 and a missing amount would look like a payment of nothing.
    t.amount = paid.is_null() ? QStringLiteral("—") : DashboardSummary::formatCurrency(paid);
    t.mode = Record::text(row, "payment_mode", QStringLiteral("Cash"));
    t.date = Record::text(row, "created_at");
    return t;
}
