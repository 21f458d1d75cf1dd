/*
 * Produces the student, fee and salary reports and their filter choices, either from the server
 * or, for all but salary, from cached lists. A server report turns its filters into a request
 * path, and that path's query also names the cache entry holding the answer. A local report first
 * takes its lists on the calling thread and then runs a static builder that touches nothing else,
 * so the same builder serves both the direct and the worker-thread variants. The fee builder also
 * fills in what receipts still waiting to be sent lack, using the queue's days and the cached
 * students.
 */
#include "providers/school_data/ReportsStore.h"

#include "core/fees/FeeReceipt.h"
#include "core/fees/FeeStatus.h"
#include "core/json/Record.h"
#include "core/json/RecordFields.h"
#include "core/storage/CacheKeys.h"
#include "core/students/StudentRecord.h"
#include "core/utils/Clock.h"
#include "core/utils/ParallelSlices.h"
#include "core/utils/PreparedList.h"
#include "providers/school_data/DirectRequests.h"
#include "providers/school_data/StoreEngine.h"
#include "services/SyncService.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <optional>

namespace {

const QString kGeneratePath = QStringLiteral("/reports/generate");

using Pairs = QList<std::pair<QString, QString>>;

// An unset filter leaves no trace in the query, so it also does not alter the cache key derived
// from it.
void addWhenSet(Pairs& pairs, const char* name, const QString& value) {
    if (!value.isEmpty())
        pairs.append({QString::fromLatin1(name), value});
}

// Repeats the name once per id, in the order given: ids 4 and 9 under "subject_ids[]" give two
// pairs. An empty list adds nothing.
void addEach(Pairs& pairs, const char* name, const QList<qint64>& ids) {
    for (const qint64 id : ids)
        pairs.append({QString::fromLatin1(name), QString::number(id)});
}

Pairs typed(const char* type) {
    return Pairs{{QStringLiteral("type"), QString::fromLatin1(type)}};
}

// The first present (not null) value under `keys`, or null.
Json firstOf(const Json& record, Record::Keys keys) {
    return Record::value(record, keys);
}

// An id of a record, or of a nested record ("school_class": {"id": 3}), as text.
QString idText(const Json& record, std::string_view key, std::string_view nested) {
    // The record's own key wins; the nested record is consulted only when that yields no text. The
    // result is empty when neither has an id, and callers compare it as text with the filter's id.
    const QString direct = Record::id(Record::value(record, key));
    if (!direct.isEmpty())
        return direct;
    const Json& inner = Record::value(record, nested);
    return inner.is_object() ? Record::idOf(inner) : QString();
}

bool sameText(const QString& value, const QString& wanted) {
    return value.compare(wanted, Qt::CaseInsensitive) == 0;
}

// A copy of a cached value's member as it is; left out when the record has none.
void copyIfPresent(Json& row, const char* to, const Json& value) {
    if (!value.is_null())
        row[to] = value;
}

// The day a fee receipt was taken: its "date", "payment_date" or "created_at" (the first ten
// characters, year first).
QDate receiptDay(const Json& receipt) {
    // The first key that is present decides: an unreadable "date" is not replaced by a readable
    // "payment_date".
    const QString text = Record::textOf(firstOf(receipt, {"date", "payment_date", "created_at"}), QString());
    // Cutting to ten characters drops a time part: "2024-05-03T10:15:00" reads as 3 May 2024. Text
    // of another shape gives an invalid day, which the caller tests for.
    return QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
}

// The class name of a record: "class_name", else the "school_class" record's name.
Json className(const Json& record) {
    const Json& own = Record::value(record, "class_name");
    if (!own.is_null())
        return own;
    const Json& nested = Record::value(record, "school_class");
    return nested.is_object() ? Record::value(nested, {"class_name", "name"}) : Json();
}

// The day each of the signed-in user's queued creations was queued, by the local id it made.
QHash<QString, QDate> queuedDays() {
    QHash<QString, QDate> days;
    for (const Json& entry : SyncService::ownQueuedChanges()) {
        const QString localId = Record::id(Record::value(entry, "local_id"));
        const QString at = Record::textOf(Record::value(entry, "created_at"), QString());
        if (!localId.isEmpty())
            days.insert(localId, QDate::fromString(at.left(10), QStringLiteral("yyyy-MM-dd")));
    }
    return days;
}

// Whether a receipt names no class of its own (one taken here: the server joins its student's).
bool namesNoClass(const Json& receipt) {
    // Either half missing is enough: a receipt with class id 3 but no class name still needs its
    // student, since the report filters by the id and shows the name.
    return idText(receipt, "class_id", "school_class").isEmpty() || className(receipt).is_null();
}

QString studentIdOf(const Json& receipt) {
    return Record::id(Record::value(receipt, "student_id"));
}

QString admissionOf(const Json& receipt) {
    // Both sides of the match are trimmed and lower-cased, so " AB-12 " on a receipt finds the
    // student numbered "ab-12".
    return Record::textOf(Record::value(receipt, "student_admission_no"), QString()).trimmed().toLower();
}

// The cached students of the receipts taken here that name no class, found as the server finds the student
// it charges: by "student_id", else by "student_admission_no" in any case. One walk of the
// students keeps only those, so a whole school's list costs no index of its own.
class ReceiptStudents final {
public:
    // Works in two passes: collect the ids and admission numbers the receipts ask for, then walk
    // the students once and keep the matches. `students` must not be null, as it is dereferenced
    // whenever something was collected.
    ReceiptStudents(const Json& receipts, JsonPtr students)
        : _students(std::move(students)) {
        QSet<QString> ids;
        QSet<QString> numbers;
        for (const Json& r : receipts) {
            if (!RecordFields::isPending(r) || !namesNoClass(r))
                continue;
            // A receipt with an id is never looked up by its number, even if the id matches
            // nobody. `of` follows the same precedence, so both must change together.
            if (const QString id = studentIdOf(r); !id.isEmpty())
                ids.insert(id);
            else if (const QString number = admissionOf(r); !number.isEmpty())
                numbers.insert(number);
        }
        // With nothing to look for, the walk over the students is skipped and both maps stay
        // empty.
        if (ids.isEmpty() && numbers.isEmpty())
            return;
        for (const Json& s : *_students) {
            if (!s.is_object())
                continue;
            // The set never holds an empty id, so a student without one cannot match. If two
            // students share an id, the later one replaces the earlier.
            if (const QString id = Record::id(Record::value(s, "id")); ids.contains(id))
                _byId.insert(id, &s);
            // The admission number is worked out only when some receipt is matched by number,
            // which spares that text work for each student otherwise.
            if (!numbers.isEmpty())
                if (const QString number = StudentRecord::admissionNumber(s).trimmed().toLower();
                    numbers.contains(number))
                    _byAdmission.insert(number, &s);
        }
    }
    const Json* of(const Json& receipt) const {
        // Returns null when the student is not cached, and also for a receipt the constructor did
        // not collect. The pointer is valid only as long as this object holds the list.
        if (const QString id = studentIdOf(receipt); !id.isEmpty())
            return _byId.value(id, nullptr);
        const QString number = admissionOf(receipt);
        return number.isEmpty() ? nullptr : _byAdmission.value(number, nullptr);
    }

private:
    // Keeps the list alive: the maps below store pointers to records inside it, not copies.
    JsonPtr _students;
    QHash<QString, const Json*> _byId;
    QHash<QString, const Json*> _byAdmission;
};

// A report built on a worker thread by `build`, which only reads lists read before.
QCoro::Task<JsonPtr> builtReport(std::function<Json()> build) {
    // Named before the wait: a lambda temporary inside the co_await expression is not safe here.
    QCoro::Task<StoreView> building = StoreEngine::builtView(StoreView{}, std::move(build));
    const StoreView built = co_await std::move(building);
    co_return built.view;
}

} // namespace

JsonPtr ReportsStore::reportsMeta() const {
    return DirectRequests::cachedObject(CacheKeys::reportsMeta);
}

QCoro::Task<StoreView> ReportsStore::fetchReportsMeta() {
    return DirectRequests::view(_engine, CacheKeys::reportsMeta, QStringLiteral("/reports/meta"));
}

// The pairs keep a fixed order because `_report` uses the query text as a cache key; reordering
// them would make reports already cached under the old text unreachable.
QString ReportsStore::studentReportPath(const StudentFilters& filters) {
    Pairs pairs = typed("students");
    addWhenSet(pairs, "class_id", filters.classId);
    addWhenSet(pairs, "section_id", filters.sectionId);
    addWhenSet(pairs, "status", filters.status);
    addEach(pairs, "subject_ids[]", filters.subjectIds);
    return DirectRequests::withQuery(kGeneratePath, pairs, true);
}

QString ReportsStore::feeReportPath(const FeeFilters& filters) {
    Pairs pairs = typed("fees");
    // Both dates are added whether or not they are valid; an invalid QDate formats as an empty
    // text.
    pairs.append({QStringLiteral("start_date"), filters.startDate.toString(QStringLiteral("yyyy-MM-dd"))});
    pairs.append({QStringLiteral("end_date"), filters.endDate.toString(QStringLiteral("yyyy-MM-dd"))});
    addWhenSet(pairs, "payment_mode", filters.paymentMode);
    addWhenSet(pairs, "class_id", filters.classId);
    addWhenSet(pairs, "status", filters.status);
    addWhenSet(pairs, "collected_by", filters.collectedBy);
    addEach(pairs, "fee_subject_ids[]", filters.subjectIds);
    return DirectRequests::withQuery(kGeneratePath, pairs, true);
}

QString ReportsStore::salaryReportPath(const SalaryFilters& filters) {
    Pairs pairs = typed("salary");
    // The month is optional while the year is always given, so leaving out the month puts only the
    // year in the query.
    if (filters.month)
        pairs.append({QStringLiteral("month"), QString::number(*filters.month)});
    pairs.append({QStringLiteral("year"), QString::number(filters.year)});
    addWhenSet(pairs, "department", filters.department);
    return DirectRequests::withQuery(kGeneratePath, pairs, true);
}

// Skips the base path and the one character after it, so "/reports/generate?type=fees&status=paid"
// is kept under the prefix plus "type=fees&status=paid". The path functions must keep starting
// with `kGeneratePath` for this cut to hold.
QCoro::Task<StoreView> ReportsStore::_report(QString path) {
    // Each set of filters keeps its own last report.
    const QString key = CacheKeys::reportPrefix + path.mid(kGeneratePath.size() + 1);
    return DirectRequests::view(_engine, key, path);
}

QCoro::Task<StoreView> ReportsStore::studentReport(StudentFilters filters) {
    return _report(studentReportPath(filters));
}
QCoro::Task<StoreView> ReportsStore::feeReport(FeeFilters filters) {
    return _report(feeReportPath(filters));
}
QCoro::Task<StoreView> ReportsStore::salaryReport(SalaryFilters filters) {
    return _report(salaryReportPath(filters));
}

JsonPtr ReportsStore::localStudentReport(const StudentFilters& filters) const {
    return std::make_shared<const Json>(studentReportOf(_engine.list(CacheKeys::studentsList), filters));
}

QCoro::Task<JsonPtr> ReportsStore::localStudentReportOffThread(StudentFilters filters) const {
    // The list pointer is taken here, on the calling thread, and held by the lambda. The worker
    // therefore reads one unchanging list even if the cache moves on, and never touches this
    // store.
    return builtReport([students = _engine.list(CacheKeys::studentsList), filters = std::move(filters)] {
        return studentReportOf(students, filters);
    });
}

// Filters first and builds a row only for students that pass, so the rows and the counts describe
// the same set. `students` must not be null; entries that are not objects are skipped.
Json ReportsStore::studentReportOf(const JsonPtr& students, const StudentFilters& filters) {
    Json rows = Json::array();
    int male = 0;
    int female = 0;
    int active = 0;
    for (const Json& s : *students) {
        if (!s.is_object())
            continue;
        // Once a class is asked for, a student with no class id is left out too, because an empty
        // text never equals the filter. The section test below works the same way.
        if (!filters.classId.isEmpty() && idText(s, "class_id", "school_class") != filters.classId)
            continue;
        if (!filters.sectionId.isEmpty() && idText(s, "section_id", "section") != filters.sectionId)
            continue;
        const QString status = StudentRecord::text(s, {"status"});
        if (!filters.status.isEmpty() && !sameText(status, filters.status))
            continue;
        Json row = Json::object();
        copyIfPresent(row, "id", Record::value(s, "id"));
        const QString name = StudentRecord::fullName(s);
        if (!name.isEmpty())
            row["name"] = name.toStdString();
        copyIfPresent(row, "admission_number", firstOf(s, {"admission_number", "admission_no"}));
        copyIfPresent(row, "roll_number", firstOf(s, {"roll_number", "roll_no"}));
        const QString cls = StudentRecord::className(s);
        if (!cls.isEmpty())
            row["class_name"] = cls.toStdString();
        const QString section = StudentRecord::sectionName(s);
        if (!section.isEmpty())
            row["section_name"] = section.toStdString();
        copyIfPresent(row, "father_name", Record::value(s, "father_name"));
        copyIfPresent(row, "mother_name", Record::value(s, "mother_name"));
        copyIfPresent(row, "mobile_number", firstOf(s, {"mobile_number", "phone", "mobile"}));
        copyIfPresent(row, "dob", firstOf(s, {"dob", "date_of_birth"}));
        copyIfPresent(row, "gender", Record::value(s, "gender"));
        copyIfPresent(row, "category", Record::value(s, "category"));
        copyIfPresent(row, "status", Record::value(s, "status"));
        const QString gender = StudentRecord::text(s, {"gender"}).trimmed().toLower();
        // Each comparison adds 0 or 1. "Male" and "M" both count, while a missing or different
        // value counts in neither total, so male and female may add up to less than the total.
        male += gender == QLatin1String("male") || gender == QLatin1String("m");
        female += gender == QLatin1String("female") || gender == QLatin1String("f");
        active += sameText(status, QStringLiteral("active"));
        rows.push_back(std::move(row));
    }
    // Taken before the rows are moved into the result. Inactive is simply the rest: 10 rows with 7
    // active give 3 inactive, and a student without a status is among those 3.
    const int total = static_cast<int>(rows.size());
    return Json{{"students", std::move(rows)},
                {"summary",
                 {{"total", total},
                  {"male_count", male},
                  {"female_count", female},
                  {"active_count", active},
                  {"inactive_count", total - active}}}};
}

// Everything that depends on the cache, the clock or the queue is gathered here, which leaves
// `feeReportOf` with plain values it can read on another thread.
ReportsStore::FeeReportLists ReportsStore::feeReportLists() const {
    FeeReportLists lists;
    lists.receipts = _engine.list(CacheKeys::feeCollections);
    lists.students = _engine.list(CacheKeys::studentsList);
    lists.today = Clock::today();
    // The queue is read only when a receipt waits to be sent.
    if (std::any_of(lists.receipts->begin(), lists.receipts->end(),
                    [](const Json& r) { return RecordFields::isPending(r); }))
        lists.queuedDays = queuedDays();
    return lists;
}

// Stops at the first match. An entry without an endpoint reads as an empty text and does not
// match.
bool ReportsStore::feeChangesWaiting() {
    // Collect Fee posts to "/fees/collect"; a void deletes under "/fees/collections/".
    for (const Json& entry : SyncService::ownQueuedChanges())
        if (Record::textOf(Record::value(entry, "endpoint"), QString())
                .startsWith(QLatin1String("/fees/collect")))
            return true;
    return false;
}

JsonPtr ReportsStore::localFeeReport(const FeeFilters& filters) const {
    return std::make_shared<const Json>(feeReportOf(feeReportLists(), filters));
}

// The lists are read while the lambda is being made, so on the calling thread; only the building
// itself is passed on.
QCoro::Task<JsonPtr> ReportsStore::localFeeReportOffThread(FeeFilters filters) const {
    return builtReport(
        [lists = feeReportLists(), filters = std::move(filters)] { return feeReportOf(lists, filters); });
}

// Each receipt has its day, class and status settled before the matching filter is applied, since
// any of them may have to be derived. Moving a filter above its derivation would drop receipts
// that belong in the report.
Json ReportsStore::feeReportOf(const FeeReportLists& lists, const FeeFilters& filters) {
    const JsonPtr& receipts = lists.receipts;
    // Asked for only when a receipt taken here lacks its class.
    std::optional<ReceiptStudents> students;
    Json rows = Json::array();
    double due = 0;
    double paid = 0;
    double discount = 0;
    double fine = 0;
    double balance = 0;
    // A missing or unreadable number adds 0, so the sum stays usable while the row still shows the
    // value as missing.
    const auto sum = [](double& total, const Json& value) { total += Record::number(value).value_or(0.0); };
    for (const Json& c : *receipts) {
        if (!c.is_object())
            continue;
        QDate day = receiptDay(c);
        // A receipt waiting to be sent has no date of the server's yet: the day it was taken here.
        if (!day.isValid() && RecordFields::isPending(c))
            day = lists.queuedDays.value(Record::id(Record::value(c, "id")), lists.today);
        // Both ends are inclusive: for 1 to 30 April a receipt of 30 April stays and one of 1 May
        // goes. An invalid filter date leaves that end open, but a receipt with no valid day is
        // dropped even when neither date is set.
        if (!day.isValid() || (filters.startDate.isValid() && day < filters.startDate) ||
            (filters.endDate.isValid() && day > filters.endDate))
            continue;
        // A receipt without a payment mode reads as an empty text here, so it is left out as soon
        // as a mode is asked for.
        if (!filters.paymentMode.isEmpty() &&
            !sameText(Record::textOf(Record::value(c, "payment_mode"), QString()), filters.paymentMode))
            continue;
        // A receipt taken here without a class is of its student's class, as the server joins it.
        Json classShown = className(c);
        QString classId = idText(c, "class_id", "school_class");
        // Must stay the same condition as the one `ReceiptStudents` collects by; a receipt let in
        // here but not there would find no student.
        if ((classId.isEmpty() || classShown.is_null()) && RecordFields::isPending(c)) {
            // Built at most once per report, from all the receipts, and then reused for the later
            // ones.
            if (!students)
                students.emplace(*receipts, lists.students);
            if (const Json* student = students->of(c)) {
                // Only the missing half is filled from the student; a class id or name the receipt
                // has itself is kept.
                if (classId.isEmpty())
                    classId = idText(*student, "class_id", "school_class");
                if (const QString name = StudentRecord::className(*student);
                    classShown.is_null() && !name.isEmpty())
                    classShown = name.toStdString();
            }
        }
        // Compared after the student's class is filled in, so a waiting receipt of a class 3
        // student passes a filter for class 3.
        if (!filters.classId.isEmpty() && classId != filters.classId)
            continue;
        // A receipt without a status of its own reads as the register reads it (by its balance).
        Json status = Record::value(c, "status");
        // If the register's reading gives no text either, the status stays null: the row goes
        // without one, and any status filter leaves the receipt out.
        if (status.is_null())
            if (const QString read = FeeReceipt::statusText(FeeReceipt::read(c).status); !read.isEmpty())
                status = read.toStdString();
        if (!filters.status.isEmpty() && !sameText(Record::textOf(status, QString()), filters.status))
            continue;
        Json row = Json::object();
        copyIfPresent(row, "id", Record::value(c, "id"));
        copyIfPresent(row, "receipt_number", Record::value(c, "receipt_number"));
        const Json& student = Record::value(c, "student");
        // The receipt's own name comes first, then the nested student's. The admission number
        // below follows the same order.
        Json name = Record::value(c, "student_name");
        if (name.is_null() && student.is_object())
            name = Record::value(student, "name");
        copyIfPresent(row, "student_name", name);
        Json admission = firstOf(c, {"admission_no", "student_admission_no", "admission_number"});
        if (admission.is_null() && student.is_object())
            admission = firstOf(student, {"admission_number", "admission_no"});
        copyIfPresent(row, "admission_no", admission);
        copyIfPresent(row, "class_name", classShown);
        // Each amount is picked once and used both for the row and for the sums, so the two cannot
        // disagree on which key was read.
        const Json amount = firstOf(c, {"amount", "total_amount"});
        const Json off = firstOf(c, {"discount", "discount_amount"});
        const Json charged = firstOf(c, {"fine", "fine_amount"});
        const Json paidAmount = Record::value(c, "paid_amount");
        const Json owed = Record::value(c, "balance_amount");
        copyIfPresent(row, "amount", amount);
        copyIfPresent(row, "discount", off);
        copyIfPresent(row, "fine", charged);
        copyIfPresent(row, "paid_amount", paidAmount);
        copyIfPresent(row, "balance_amount", owed);
        copyIfPresent(row, "payment_mode", Record::value(c, "payment_mode"));
        copyIfPresent(row, "status", status);
        copyIfPresent(row, "collected_by", Record::value(c, "collected_by"));
        // Written from the settled day rather than copied, so a waiting receipt shows the day it
        // was given and a timestamp shows only its date.
        row["date"] = day.toString(QStringLiteral("yyyy-MM-dd")).toStdString();
        // A cancelled receipt is listed but collected nothing: no total counts it.
        if (!FeeStatus::isCancelled(c)) {
            sum(due, amount);
            sum(paid, paidAmount);
            sum(discount, off);
            sum(fine, charged);
            sum(balance, owed);
        }
        rows.push_back(std::move(row));
    }
    // Counts the listed rows, cancelled ones included: 5 receipts with 1 cancelled give a count of
    // 5, while the sums cover 4.
    const int count = static_cast<int>(rows.size());
    return Json{{"collections", std::move(rows)},
                {"summary",
                 {{"total_due", due},
                  {"total_paid", paid},
                  {"total_discount", discount},
                  {"total_fine", fine},
                  {"total_balance", balance},
                  {"count", count}}}};
}

JsonPtr ReportsStore::localMeta() const {
    return std::make_shared<const Json>(localMetaOf(localMetaLists()));
}

std::vector<JsonPtr> ReportsStore::localMetaLists() const {
    // The order is a contract with `localMetaOf`, which knows each list only by its position.
    return {_engine.list(CacheKeys::academicsClasses), _engine.list(CacheKeys::academicsSections),
            _engine.list(CacheKeys::academicsSubjects), _engine.list(CacheKeys::staffList)};
}

Json ReportsStore::localMetaOf(const std::vector<JsonPtr>& lists) {
    // A list missing or not given reads as an empty one.
    const auto listAt = [&lists](std::size_t at) -> const Json& {
        // Static, because a reference to it is returned and must outlive the call.
        static const Json none = Json::array();
        return at < lists.size() && lists[at] && lists[at]->is_array() ? *lists[at] : none;
    };
    // A whole school's four lists are read side by side.
    std::vector<Json> made(4, Json::array());
    // Only the staff part appends to this, and each part writes only its own slot of `made`. That
    // is why the parts can run at once without a lock; a new part must keep to this.
    Json names = Json::array();
    const auto read = [&](std::size_t which) {
        Json& out = made[which];
        const Json& list = listAt(which);
        // Reserves for the whole list, an upper bound since entries that are not objects are
        // skipped.
        out.get_ref<Json::array_t&>().reserve(list.size());
        if (which == 0) {
            // Unlike the report rows, these entries keep every key: an absent id or name is stored
            // as null.
            for (const Json& c : list)
                if (c.is_object())
                    out.push_back(Json{{"id", Record::value(c, "id")},
                                       {"class_name", firstOf(c, {"class_name", "name"})}});
        } else if (which == 1) {
            // The class id is turned into text wherever it was found, so a numeric 3 and a nested
            // {"id": 3} both come out as "3"; with no class it is an empty text.
            for (const Json& s : list)
                if (s.is_object())
                    out.push_back(Json{{"id", Record::value(s, "id")},
                                       {"section_name", firstOf(s, {"section_name", "name"})},
                                       {"class_id", idText(s, "class_id", "school_class").toStdString()}});
        } else if (which == 2) {
            for (const Json& s : list)
                if (s.is_object())
                    out.push_back(Json{{"id", Record::value(s, "id")},
                                       {"subject_name", firstOf(s, {"subject_name", "name"})},
                                       {"subject_code", firstOf(s, {"subject_code", "code"})},
                                       {"class_id", idText(s, "class_id", "school_class").toStdString()}});
        } else {
            // The set answers whether a department was met, while `names` keeps the order. Staff
            // in "Science", "Maths", "Science" give two entries, Science first. The match is
            // exact, so a different case makes another entry.
            QSet<QString> seen;
            for (const Json& m : list) {
                if (!m.is_object())
                    continue;
                Json name = Record::value(m, "name");
                // Staff without a "name" get one joined from their name parts; if that is empty
                // too, the entry stays with a null name.
                if (name.is_null()) {
                    const QString joined = StudentRecord::fullName(m);
                    if (!joined.isEmpty())
                        name = joined.toStdString();
                }
                out.push_back(Json{{"id", Record::value(m, "id")}, {"name", name}});
                const QString department = Record::textOf(Record::value(m, "department"), QString());
                if (!department.isEmpty() && !seen.contains(department)) {
                    seen.insert(department);
                    names.push_back(department.toStdString());
                }
            }
        }
    };
    std::size_t records = 0;
    for (std::size_t at = 0; at < made.size(); ++at)
        records += listAt(at).size();
    // Small data is read on one thread, where spreading the work would gain little; from the
    // threshold on, each of the four lists may get its own.
    const int threads = records < kPreparedOffThreadFrom ? 1 : static_cast<int>(made.size());
    forEachIndex(made.size(), read, preparationPool(), threads);
    // The slots are taken by position, not in the order of the keys: 2 holds the subjects and 3
    // the staff. All parts must have finished by now, as the results are moved out.
    return Json{{"classes", std::move(made[0])},
                {"sections", std::move(made[1])},
                {"departments", std::move(names)},
                {"staffUsers", std::move(made[3])},
                {"allSubjects", std::move(made[2])}};
}
