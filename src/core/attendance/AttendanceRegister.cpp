/*
 * Turns a fetched day view into rows, overlays the marks entered for them, and produces the
 * counts, search results and save request from the two together. load() builds the rows and then
 * files saved statuses and remarks in two hashes under each row's key; edits change only those
 * hashes, and every reading of a status goes through _statusOf(). Rows hold raw pointers into
 * either the view or the cached student list, so replacing the tree they point into has to be
 * followed by rebuilding or clearing them. A fallback roster can be shown and marked, but
 * saveBlocker() refuses it and marks() gives nothing for it. saveBlocker() has to answer "" before
 * saveRequest() is used.
 */
#include "core/attendance/AttendanceRegister.h"

#include "core/attendance/AttendanceFields.h"
#include "core/attendance/AttendanceStatus.h"
#include "core/attendance/RosterDepartures.h"
#include "core/json/Record.h"
#include "core/json/TreeRelease.h"
#include "core/storage/LocalIds.h"

#include <QSet>

#include <optional>

namespace {

using Fields = AttendanceFields;

// Accepts plain digits only: "42" gives 42 and "007" gives 7, while "", "-5", "+5" and " 5" are
// refused.
bool wholeNumberText(const QString& text, qlonglong* number) {
    if (text.isEmpty())
        return false;
    // QChar::isDigit() is also true for the decimal digits of other scripts, so the second test
    // limits the text to ASCII.
    for (const QChar c : text)
        if (!c.isDigit() || c.unicode() > 127)
            return false;
    // Text made only of digits can still fail here: anything above 9223372036854775807 does not
    // fit a qlonglong.
    bool ok = false;
    *number = text.toLongLong(&ok);
    return ok;
}

// The entries of a day view's own "students" list, in order.
std::vector<const Json*> viewRoster(const Json& view) {
    // The pointers reach into `view` and are valid only as long as that tree lives; a "students"
    // value that is not an array gives an empty list.
    std::vector<const Json*> roster;
    const Json& own = Record::value(view, "students");
    if (own.is_array())
        for (const Json& entry : own)
            roster.push_back(&entry);
    return roster;
}

} // namespace

const AttendanceRegister::Policy& AttendanceRegister::Policy::attendanceScreen() {
    // Built once on first use and kept until the program ends, which lets registers hold its
    // address. Fields not set here keep the defaults of the struct, so this policy searches with
    // the untrimmed query and sends an empty remark as "".
    static const Policy policy = [] {
        Policy p;
        p.unwrapData = true;
        p.rosterFromStudents = true;
        p.forceRefresh = true;
        p.missingName = QStringLiteral("Unnamed");
        p.emptyRollIsMissing = true;
        p.reloadAfterSave = true;
        p.successOpening = QStringLiteral("Attendance saved successfully for ");
        p.summaryDateFormat = QStringLiteral("dd MMM yyyy");
        p.fieldDateFormat = QStringLiteral("dd-MM-yyyy");
        p.pickerDaysAhead = 365;
        p.loadingText = QStringLiteral("Loading students & existing attendance...");
        return p;
    }();
    return policy;
}

const AttendanceRegister::Policy& AttendanceRegister::Policy::studentsTab() {
    static const Policy policy = [] {
        Policy p;
        p.halfDayHyphenated = true;
        p.takeSelectionFromView = true;
        p.missingName = QStringLiteral("Student");
        p.trimSearch = true;
        p.markAllShownOnly = true;
        p.markAllNotice = true;
        p.wholeNumberGroupIds = true;
        p.nullEmptyRemarks = true;
        p.successOpening = QStringLiteral("Attendance successfully saved for ");
        p.summaryDateFormat = QStringLiteral("dd MMMM yyyy");
        p.fieldDateFormat = QStringLiteral("dd/MM/yyyy");
        p.readyWhileUnselected = true;
        p.loadingText = QStringLiteral("Fetching students and attendance records...");
        return p;
    }();
    return policy;
}

// Only the address is kept, so the policy must outlive the register.
AttendanceRegister::AttendanceRegister(const Policy& policy)
    : _policy(&policy) {}

void AttendanceRegister::load(JsonPtr view, const Json& classId, const Json& sectionId, JsonPtr students) {
    if (view && _policy->unwrapData) {
        const Json& data = Record::value(*view, "data");
        // The inner object is copied into a tree of its own before the pointer to the wrapper is
        // let go. A view without an object under "data" is used as it came.
        if (data.is_object())
            view = std::make_shared<const Json>(data);
    }
    replaceTree(_view, std::move(view));
    _students.reset();
    _fallbackFor.clear();
    // Counted here because a load without a view returns before _buildRows(). With a view the
    // revision grows again there, so callers should test for a changed number, not for one step.
    ++_revision;
    _fallback = false;
    _alreadyMarked = false;
    _onlyEntered = false;
    _rows.clear();
    _statuses.clear();
    _remarks.clear();
    if (!_view)
        return;

    // The type is tested first so that get<bool>() runs only on a boolean; any other value leaves
    // the day unmarked.
    _alreadyMarked = Record::value(*_view, "is_already_marked").is_boolean() &&
                     Record::value(*_view, "is_already_marked").get<bool>();
    _buildRows(viewRoster(*_view));

    const Json& saved = Record::value(*_view, "attendance");
    // A day built here knows none of the server's marks: nobody counts as present until marked.
    _onlyEntered = Record::value(*_view, "built_offline") == Json(true);
    if (saved.is_object()) {
        for (const Row& row : _rows) {
            if (!row.hasId)
                continue;
            // Saved marks are looked up by the id's text first, then by the id as JSON writes it,
            // which for a string id includes the quotes: "7" is tried as 7 and then as "7" with
            // its quotation marks.
            auto mark = saved.find(toStd(row.key));
            if (mark == saved.end()) {
                const std::string raw = Record::value(*row.record, "id").dump();
                mark = saved.find(raw);
            }
            if (mark == saved.end() || !mark->is_object())
                continue;
            // Any saved object gives its student an entry in _statuses, so on a day built offline
            // that student no longer falls under the unmarked default.
            QString status = Fields::shown(Record::value(*mark, "status"), AttendanceStatus::present, false);
            if (_policy->halfDayHyphenated && status == AttendanceStatus::halfDaySpaced)
                status = AttendanceStatus::halfDay;
            _statuses.insert(row.key, status);
            _remarks.insert(row.key, Fields::shown(Record::value(*mark, "remarks"), QString(), false));
        }
    }
    if (_rows.empty())
        refreshFallback(classId, sectionId, std::move(students));
}

void AttendanceRegister::refreshFallback(const Json& classId, const Json& sectionId, JsonPtr students) {
    // Rows from the view's own list are never replaced; only an empty register or an earlier
    // fallback roster goes on.
    if (!_policy->rosterFromStudents || !_view || (!_rows.empty() && !_fallback))
        return;
    const Json& own = Record::value(*_view, "students");
    if (own.is_array() && !own.empty())
        return;
    // The same students for the same class and section give the same roster.
    const QString group = Record::id(classId) + u'|' + Record::id(sectionId);
    // This compares the pointers, not the contents: a new list with equal students is worked
    // through again. The early return also keeps students removed by dropStudents() from
    // reappearing while the list and group stay the same.
    if (_students && students == _students && group == _fallbackFor)
        return;
    _fallbackFor = group;
    // Until _buildRows() runs below, old fallback rows still point into the list replaced here, so
    // nothing in between may read them.
    replaceTree(_students, std::move(students));
    std::vector<const Json*> roster;
    if (_students && _students->is_array()) {
        const QString classText = Record::id(classId);
        const QString sectionText = Record::id(sectionId);
        // Collects the students of the class, and of the section when asked. A null class or
        // section id switches its own test off instead of matching nothing.
        const auto pick = [&](bool bySection) {
            for (const Json& student : *_students) {
                if (!student.is_object())
                    continue;
                if (!classId.is_null() && Record::id(Record::value(student, "class_id")) != classText)
                    continue;
                if (bySection && !sectionId.is_null() &&
                    Record::id(Record::value(student, "section_id")) != sectionText)
                    continue;
                roster.push_back(&student);
            }
        };
        pick(true);
        // With class 3 and section 9, if no student matches both, all students of class 3 are
        // taken. Nothing is listed twice, because this pass runs only when the first found nobody.
        // Without a class it would apply no filter at all, so it is skipped.
        if (roster.empty() && !classId.is_null())
            pick(false);
    }
    // An empty result is not a fallback, so the next call passes the guard above and can try a
    // newer list.
    _fallback = !roster.empty();
    _buildRows(roster);
}

int AttendanceRegister::dropStudents(const std::function<bool(const Json& studentId)>& left) {
    // A set of keys, so two rows with the same id count as one student in the answer.
    QSet<QString> gone;
    for (const Row& row : _rows)
        if (row.hasId && left(Record::value(*row.record, "id")))
            gone.insert(row.key);
    if (gone.isEmpty())
        return 0;
    for (const QString& key : gone) {
        _statuses.remove(key);
        _remarks.remove(key);
    }
    if (_fallback) {
        // The rows point into the cached students, which stay as they are.
        std::erase_if(_rows, [&gone](const Row& row) { return row.hasId && gone.contains(row.key); });
        // _buildRows() is not used on this path, so the revision has to be raised by hand.
        ++_revision;
        return static_cast<int>(gone.size());
    }
    std::optional<Json> kept =
        RosterDepartures::without(*_view, [&gone](const QString& id) { return gone.contains(id); });
    if (!kept)
        return 0;
    replaceTree(_view, std::make_shared<const Json>(std::move(*kept)));
    // The rows pointed into the view just replaced and must be made again from the new one; the
    // statuses and remarks stay, as they are filed by key.
    _buildRows(viewRoster(*_view));
    return static_cast<int>(gone.size());
}

void AttendanceRegister::_buildRows(const std::vector<const Json*>& roster) {
    ++_revision;
    _rows.clear();
    _rows.reserve(roster.size());
    int position = 0;
    for (const Json* record : roster) {
        // Counted before the object test, so a skipped entry still uses up a position: if the
        // second of three entries is not an object and the third has no id, the third gets the key
        // "#3".
        ++position;
        if (!record->is_object())
            continue;
        const Json& entry = *record;
        Row row;
        row.record = record;
        const QString id = Record::id(Record::value(entry, "id"));
        row.hasId = !id.isEmpty();
        row.key = row.hasId ? id : QStringLiteral("#%1").arg(position);
        row.roll = Fields::shown(Record::value(entry, "roll_number"), QStringLiteral("N/A"),
                                 _policy->emptyRollIsMissing);
        row.name = Fields::shown(Record::value(entry, "name"), _policy->missingName, false);
        row.admission = Fields::shown(Record::value(entry, "admission_number"), QStringLiteral("N/A"), false);
        // The search texts come from the record's values, not from the shown texts, so a search
        // for "n/a" does not find students merely because a number is missing.
        row.searchName = Fields::searchKey(Record::value(entry, "name"));
        row.searchRoll = Fields::searchKey(Record::value(entry, "roll_number"));
        row.searchAdmission = Fields::searchKey(Record::value(entry, "admission_number"));
        _rows.push_back(std::move(row));
    }
}

// The default is worked out on each reading and not stored, which lets partlyMarked() tell an
// entered mark from an assumed one. The reference may point into _statuses, so it must not be held
// across a change to that hash.
const QString& AttendanceRegister::_statusOf(const Row& row) const {
    static const QString unmarked;
    const auto it = _statuses.constFind(row.key);
    if (it != _statuses.constEnd())
        return *it;
    return _onlyEntered ? unmarked : AttendanceStatus::present;
}

// Outside a day built offline a missing entry reads as "Present", so nobody is unmarked there.
bool AttendanceRegister::partlyMarked() const {
    if (!_onlyEntered)
        return false;
    for (const Row& row : _rows)
        if (row.hasId && !_statuses.contains(row.key))
            return true;
    return false;
}

// The index is not checked here or in the other calls that take one; it must lie between 0 and
// size() - 1.
QString AttendanceRegister::status(int index) const {
    return _statusOf(row(index));
}

QString AttendanceRegister::remark(int index) const {
    return _remarks.value(row(index).key);
}

// Filed under the row's key, so rows sharing an id share one status. The revision does not change,
// since the rows stay the same.
void AttendanceRegister::setStatus(int index, const QString& status) {
    _statuses.insert(row(index).key, status);
}

void AttendanceRegister::setRemark(int index, const QString& remark) {
    _remarks.insert(row(index).key, remark);
}

bool AttendanceRegister::isShown(int index, const QString& query) const {
    const QString trimmed = query.trimmed();
    if (trimmed.isEmpty())
        return true;
    // Untrimmed, " ann" matches "mary ann" but not "ann lee"; trimmed, it matches both.
    const QString needle = (_policy->trimSearch ? trimmed : query).toLower();
    const Row& r = row(index);
    return r.searchName.contains(needle) || r.searchRoll.contains(needle) ||
           r.searchAdmission.contains(needle);
}

std::vector<int> AttendanceRegister::shown(const QString& query) const {
    std::vector<int> out;
    out.reserve(_rows.size());
    for (int i = 0; i < size(); ++i)
        if (isShown(i, query))
            out.push_back(i);
    return out;
}

int AttendanceRegister::markAll(const QString& status, const QString& query) {
    int marked = 0;
    for (int i = 0; i < size(); ++i) {
        if (_policy->markAllShownOnly && !isShown(i, query))
            continue;
        // Rows without an id are marked and counted too, although marks() later leaves them out.
        setStatus(i, status);
        ++marked;
    }
    return marked;
}

AttendanceRegister::Counts AttendanceRegister::counts() const {
    Counts counts;
    counts.total = size();
    for (const Row& row : _rows) {
        switch (AttendanceStatus::kindOf(_statusOf(row))) {
        case AttendanceStatus::Kind::Present:
            ++counts.present;
            break;
        case AttendanceStatus::Kind::Absent:
            ++counts.absent;
            break;
        case AttendanceStatus::Kind::Late:
            ++counts.late;
            break;
        case AttendanceStatus::Kind::HalfDay:
            ++counts.halfDay;
            break;
        // Unmarked students and unknown texts are in the total only, so the four counts can add up
        // to less: 30 rows with 20 present, 4 absent, 1 late and 5 unmarked give a total of 30 but
        // a sum of 25.
        case AttendanceStatus::Kind::Other:
            break;
        }
    }
    return counts;
}

Json AttendanceRegister::wholeNumberId(const Json& id) {
    // An integer passes unchanged, negative ones included; otherwise the text decides, so "12"
    // becomes 12 and "12a" becomes null.
    if (id.is_number_integer())
        return id;
    qlonglong number = 0;
    if (wholeNumberText(Record::id(id), &number))
        return Json(static_cast<std::int64_t>(number));
    return Json();
}

// The first obstacle found is the one reported, so the order of the tests decides which message
// the user sees.
QString AttendanceRegister::saveBlocker(const Json& classId, const Json& sectionId) const {
    if (Record::id(classId).isEmpty() || Record::id(sectionId).isEmpty())
        return QStringLiteral("Please select Class and Section before saving attendance.");
    if (_policy->wholeNumberGroupIds) {
        if (wholeNumberId(classId).is_null())
            return QStringLiteral(
                "The chosen class has no server id yet, so its attendance cannot be saved.");
        if (wholeNumberId(sectionId).is_null())
            return QStringLiteral(
                "The chosen section has no server id yet, so its attendance cannot be saved.");
    }
    if (_rows.empty())
        return QStringLiteral("No students found to mark attendance.");
    if (_fallback)
        return QStringLiteral("These students come from the saved student list, not from the day's register; "
                              "fetch the register before saving.");
    bool withId = false;
    for (const Row& row : _rows) {
        if (!row.hasId)
            continue;
        withId = true;
        // One student with both an id and a status is enough to allow saving; unmarked ones are
        // simply left out of the request.
        if (!_statusOf(row).isEmpty())
            return QString();
    }
    if (withId)
        return QStringLiteral("Mark the students' attendance before saving.");
    return QStringLiteral("None of these students has an id, so no attendance can be saved.");
}

QString AttendanceRegister::notOnServerText(const Json& classId, const Json& sectionId) {
    // The class is tested first, so when both were made on this computer the message names the
    // class.
    const bool classLocal = LocalIds::isLocalId(classId);
    if (!classLocal && !LocalIds::isLocalId(sectionId))
        return QString();
    return QStringLiteral("This %1 was created on this computer and has not reached the server yet, so "
                          "no students are enrolled in it there. Its attendance can be taken once it "
                          "is synced.")
        .arg(classLocal ? QStringLiteral("class") : QStringLiteral("section"));
}

Json AttendanceRegister::marks(int* leftOut) const {
    Json marks = Json::array();
    int withoutId = 0;
    // For a fallback roster the result is an empty array and the count of entries left out is 0.
    if (!_fallback) {
        for (const Row& row : _rows) {
            if (!row.hasId) {
                ++withoutId;
                continue;
            }
            if (_statusOf(row).isEmpty())
                continue; // unmarked: nobody entered a mark
            const QString remark = _remarks.value(row.key).trimmed();
            Json mark = Json::object();
            // The id is sent as the record holds it, not as the row's text key, so a number stays
            // a number.
            mark["student_id"] = Record::value(*row.record, "id");
            mark["status"] = toStd(_statusOf(row));
            mark["remarks"] = remark.isEmpty() && _policy->nullEmptyRemarks ? Json() : Json(toStd(remark));
            marks.push_back(std::move(mark));
        }
    }
    if (leftOut)
        *leftOut = withoutId;
    return marks;
}

AttendanceRegister::SaveRequest AttendanceRegister::saveRequest(const Json& classId, const Json& sectionId,
                                                                const QString& date) const {
    SaveRequest request;
    Json marks = this->marks(&request.leftOut);
    // The count has to be taken before the array is moved into the body below.
    request.marks = static_cast<int>(marks.size());
    request.body = Json::object();
    // wholeNumberId() can answer null, which saveBlocker() has ruled out under the same policy.
    request.body["class_id"] = _policy->wholeNumberGroupIds ? wholeNumberId(classId) : classId;
    request.body["section_id"] = _policy->wholeNumberGroupIds ? wholeNumberId(sectionId) : sectionId;
    request.body["date"] = toStd(date);
    request.body["attendances"] = std::move(marks);
    return request;
}

QString AttendanceRegister::successText(int marks, const QString& date) const {
    return _policy->successOpening + QString::number(marks) + QStringLiteral(" students on ") + date + u'.';
}

QString AttendanceRegister::leftOutNote(int leftOut) {
    if (leftOut <= 0)
        return QString();
    if (leftOut == 1)
        return QStringLiteral("1 student without an id was left out of the save.");
    return QStringLiteral("%1 students without an id were left out of the save.").arg(leftOut);
}

QString AttendanceRegister::markAllText(const QString& status) {
    return QStringLiteral("All marked as ") + status;
}

// Loading hides even a filled register, and rows win over the two empty states. With no rows, one
// policy shows Ready until a class and section are chosen, the other until a view has been loaded.
AttendanceRegister::BodyState AttendanceRegister::bodyState(bool loading, bool classAndSectionChosen) const {
    if (loading)
        return BodyState::Loading;
    if (!_rows.empty())
        return BodyState::Register;
    if (_policy->readyWhileUnselected ? !classAndSectionChosen : !_view)
        return BodyState::Ready;
    return BodyState::Empty;
}
