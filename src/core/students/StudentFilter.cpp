/*
 * Reduces each student entry to a small set of comparable texts and tests those against a query, a
 * class and a status. The PreparedList runs _keysOf over the list and holds the results, and
 * rows() and findAnywhere() read them by position, so key i must belong to list entry i. Criteria
 * are converted once per call into Needles with the same lower-casing as the keys, which leaves
 * plain byte comparisons for each student. prepare() has to be given the list before the positions
 * mean anything, and they apply to that list only.
 */
#include "core/students/StudentFilter.h"

#include "core/students/StudentRecord.h"

using SR = StudentRecord;

namespace {

// Stands between the joined search texts so that a query cannot match across two of them: with
// name "ravi" and admission number "a12", the query "via1" finds nothing.
constexpr char kSeparator = '\x1f';

// The members the filter reads, found in one pass over the record.
struct Members {
    // These point into the record itself, so a Members must not outlive the record or be used
    // after it changes. nullptr means that the key is missing or its value is null.
    const Json* firstName = nullptr;
    const Json* name = nullptr;
    const Json* lastName = nullptr;
    const Json* admissionNumber = nullptr;
    const Json* admissionNo = nullptr;
    const Json* rollNumber = nullptr;
    const Json* rollNo = nullptr;
    const Json* mobileNumber = nullptr;
    const Json* phone = nullptr;
    const Json* mobile = nullptr;
    const Json* schoolClass = nullptr;
    const Json* classValue = nullptr;
    const Json* className = nullptr;
    const Json* classId = nullptr;
    const Json* status = nullptr;
};

// The slot of a member the filter reads, or nullptr; dispatched on the key's length first.
const Json** slotOf(Members& m, const std::string& key) {
    // The length rules out nearly every unrelated key, and no key costs more than two string
    // comparisons. A new key must go under the case of its exact length or it is never found.
    switch (key.size()) {
    case 4:
        return key == "name" ? &m.name : nullptr;
    case 5:
        if (key == "phone")
            return &m.phone;
        return key == "class" ? &m.classValue : nullptr;
    case 6:
        if (key == "status")
            return &m.status;
        return key == "mobile" ? &m.mobile : nullptr;
    case 7:
        return key == "roll_no" ? &m.rollNo : nullptr;
    case 8:
        return key == "class_id" ? &m.classId : nullptr;
    case 9:
        return key == "last_name" ? &m.lastName : nullptr;
    case 10:
        if (key == "first_name")
            return &m.firstName;
        if (key == "class_name")
            return &m.className;
        return nullptr;
    case 11:
        return key == "roll_number" ? &m.rollNumber : nullptr;
    case 12:
        if (key == "admission_no")
            return &m.admissionNo;
        return key == "school_class" ? &m.schoolClass : nullptr;
    case 13:
        return key == "mobile_number" ? &m.mobileNumber : nullptr;
    case 16:
        return key == "admission_number" ? &m.admissionNumber : nullptr;
    default:
        return nullptr;
    }
}

// Null values leave their slot empty, so either() moves on to the alternative key. An empty string
// does fill its slot: a "first_name" of "" keeps "name" from being used.
Members membersOf(const Json& record) {
    Members m;
    for (auto it = record.begin(); it != record.end(); ++it)
        if (!it->is_null())
            if (const Json** slot = slotOf(m, it.key()); slot && !*slot)
                *slot = &*it;
    return m;
}

const Json* either(const Json* first, const Json* second) {
    return first ? first : second;
}

// Appends a value's text as UTF-8: text unchanged, integers in digits, anything else as the
// record reader writes it.
void append(std::string& out, const Json* value) {
    if (!value)
        return;
    if (value->is_string())
        out += value->get_ref<const std::string&>();
    else if (value->is_number_integer())
        out += std::to_string(value->get<std::int64_t>());
    else if (value->is_number_unsigned())
        out += std::to_string(value->get<std::uint64_t>());
    else
        out += SR::textOf(*value).toStdString();
}

std::string textOf(const Json* value) {
    std::string out;
    append(out, value);
    return out;
}

// Lower case as QString::toLower has it; plain ASCII without the round trip.
void lower(std::string& text) {
    // In UTF-8 each byte of a non-ASCII character is 0x80 or above, so one such byte is enough to
    // choose the Qt route for the whole text. The cast matters because plain char may be signed,
    // and the comparison would then never be true.
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) {
            text = QString::fromStdString(text).toLower().toStdString();
            return;
        }
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
}

std::string lowered(const QString& text) {
    return text.toLower().toStdString();
}

} // namespace

// The class filter keeps its case because class names and ids are compared exactly, while the
// query and the status are lowered like the keys they meet.
StudentFilter::Needles::Needles(const Criteria& criteria)
    : search(lowered(criteria.search))
    , classFilter(criteria.classFilter.toStdString())
    , status(lowered(criteria.statusFilter)) {}

StudentFilter::StudentFilter()
    : _keys(&StudentFilter::_keysOf) {}

// Builds the keys of one entry. Asha Rao with admission number A12, roll number 7 and no mobile
// gets the texts "asha rao", "a12", "7" and "" joined by separators, with ends 8, 12, 14 and 15.
StudentFilter::Keys StudentFilter::_keysOf(const Json& entry) {
    Keys keys;
    // Something that is not an object still yields a Keys, with isRecord false, so later entries
    // keep their positions and _passes() turns this one down.
    if (!entry.is_object())
        return keys;
    keys.isRecord = true;
    const Members m = membersOf(entry);
    std::string& search = keys.search;
    search.reserve(64);
    append(search, either(m.firstName, m.name));
    search += ' ';
    append(search, m.lastName);
    keys.ends[0] = search.size();
    search += kSeparator;
    append(search, either(m.admissionNumber, m.admissionNo));
    keys.ends[1] = search.size();
    search += kSeparator;
    append(search, either(m.rollNumber, m.rollNo));
    keys.ends[2] = search.size();
    search += kSeparator;
    append(search, either(m.mobileNumber, either(m.phone, m.mobile)));
    keys.ends[3] = search.size();
    lower(search);
    // Lower-casing may change byte lengths of non-ASCII text: find the separators again.
    std::size_t from = 0;
    // The last text has no separator behind it, so its search fails and its end becomes the length
    // of the whole string.
    for (std::size_t& end : keys.ends) {
        const std::size_t at = search.find(kSeparator, from);
        end = at == std::string::npos ? search.size() : at;
        from = end + 1;
    }

    // A class held as an object supplies both name and id, and the student's own "class_name" and
    // "class_id" are then not consulted. With a plain value or none, "class_name" comes first and
    // the value's text stands in for it.
    const Json* classValue = either(m.schoolClass, m.classValue);
    if (classValue && classValue->is_object()) {
        keys.className = SR::text(*classValue, {"name", "class_name"}).toStdString();
        keys.classId = Record::id(Record::value(*classValue, "id")).toStdString();
    } else {
        keys.className = textOf(m.className ? m.className : classValue);
        keys.classId = m.classId ? Record::id(*m.classId).toStdString() : std::string();
    }
    // A missing or null status counts as active. The default is written in lower case because the
    // needle it is compared with is lowered too.
    if (m.status) {
        keys.status = textOf(m.status);
        lower(keys.status);
    } else {
        keys.status = "active";
    }
    return keys;
}

// One search over the joined string covers all four texts at once, since a needle without the
// separator cannot reach from one text into the next.
bool StudentFilter::_searchMatches(const Keys& keys, std::string_view needle) {
    const std::string_view text(keys.search);
    if (needle.find(kSeparator) == std::string_view::npos)
        return text.find(needle) != std::string_view::npos;
    // A query holding the separator itself: look in each text on its own.
    std::size_t begin = 0;
    for (const std::size_t end : keys.ends) {
        if (text.substr(begin, end - begin).find(needle) != std::string_view::npos)
            return true;
        begin = end + 1;
    }
    return false;
}

bool StudentFilter::_passes(const Keys& keys, const Needles& needles) {
    if (!keys.isRecord)
        return false;
    if (!needles.search.empty() && !_searchMatches(keys, needles.search))
        return false;
    // The filter may name the class or give its id, so "5" lists students of a class called "5" as
    // well as those whose class id is 5.
    if (!needles.classFilter.empty() && keys.className != needles.classFilter &&
        (keys.classId.empty() || keys.classId != needles.classFilter))
        return false;
    return needles.status.empty() || keys.status == needles.status;
}

// Derives keys and needles afresh on each call, which suits a single entry; rows() does the same
// test with prepared keys.
bool StudentFilter::passes(const Json& entry, const Criteria& criteria) {
    return _passes(_keysOf(entry), Needles(criteria));
}

std::vector<int> StudentFilter::rows(const Criteria& criteria) const {
    if (criteria.search.isEmpty() && criteria.classFilter.isEmpty() && criteria.statusFilter.isEmpty()) {
        // Every record passes: no key is read, so a list still being prepared is not waited for.
        std::vector<int> result;
        const JsonPtr& list = _keys.list();
        if (!list || !list->is_array())
            return result;
        result.reserve(list->size());
        // Entries that are not objects are skipped here as well, so the result agrees with what
        // _passes() gives for empty criteria.
        for (std::size_t i = 0; i < list->size(); ++i)
            if ((*list)[i].is_object())
                result.push_back(static_cast<int>(i));
        return result;
    }
    const Needles needles(criteria);
    const std::vector<Keys>& keys = _keys.values();
    std::vector<int> result;
    result.reserve(keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i)
        if (_passes(keys[i], needles))
            result.push_back(static_cast<int>(i));
    return result;
}

std::vector<int> StudentFilter::rows(const Criteria& criteria, const std::vector<int>& candidates) const {
    const Needles needles(criteria);
    const std::vector<Keys>& keys = _keys.values();
    std::vector<int> result;
    result.reserve(candidates.size());
    // Candidates may come from an earlier, longer list, so a position outside the current keys is
    // dropped instead of read. The order of the candidates is kept.
    for (const int i : candidates)
        if (i >= 0 && static_cast<std::size_t>(i) < keys.size() && _passes(keys[i], needles))
            result.push_back(i);
    return result;
}

std::optional<int> StudentFilter::findAnywhere(const QString& search) const {
    const JsonPtr& list = _keys.list();
    if (search.isEmpty() || !list)
        return std::nullopt;
    const std::string needle = lowered(search);
    const std::vector<Keys>& all = _keys.values();
    for (std::size_t i = 0; i < all.size(); ++i) {
        const Keys& keys = all[i];
        if (!keys.isRecord)
            continue;
        const std::string_view text(keys.search);
        // Looks at the admission number and the roll number only. The + 1 steps over the
        // separator: with ends 8 and 12 the admission number is the 3 bytes from 9. A query found
        // only in the mobile number matches nobody here.
        if (text.substr(keys.ends[0] + 1, keys.ends[1] - keys.ends[0] - 1).find(needle) !=
                std::string_view::npos ||
            text.substr(keys.ends[1] + 1, keys.ends[2] - keys.ends[1] - 1).find(needle) !=
                std::string_view::npos)
            return static_cast<int>(i);
        // The prepared name holds "first_name" or "name" but not both, so the full name is built
        // from the record. This costs a conversion per student and is therefore left until the two
        // numbers have failed.
        const Json& s = (*list)[i];
        const QString name = QString(SR::text(s, {"first_name"}) + u' ' + SR::text(s, {"last_name"}) + u' ' +
                                     SR::text(s, {"name"}))
                                 .toLower();
        if (name.toStdString().find(needle) != std::string::npos)
            return static_cast<int>(i);
    }
    return std::nullopt;
}

// Compares the texts as typed, so "Ravi" and "ravi" count as different although rows() lists the
// same students for both.
bool StudentFilter::same(const Criteria& a, const Criteria& b) {
    return a.search == b.search && a.classFilter == b.classFilter && a.statusFilter == b.statusFilter;
}

// A text that contains the longer query also contains any part of it, so going from "rav" to
// "ravi" can only drop students. The class and status filters must be identical: even setting one
// that was empty answers false.
bool StudentFilter::narrows(const Criteria& narrower, const Criteria& wider) {
    return narrower.classFilter == wider.classFilter && narrower.statusFilter == wider.statusFilter &&
           narrower.search.toLower().contains(wider.search.toLower());
}
