#pragma once

#include "core/json/Json.h"
#include "core/utils/PreparedList.h"

#include <QString>

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The registry's filter over the store's student list, with keys prepared once per list (a
// PreparedList: a big list on worker threads, a few replaced records alone) so that a keystroke
// only compares texts.
//
// A student is listed when it is a record and passes all three tests:
//   search  the query, lower-cased and not trimmed, is contained in the lower-cased name
//           ("first_name", else "name", a space, "last_name"), admission number, roll number or
//           mobile ("mobile_number", else "phone", else "mobile"); an empty query passes;
//   class   the class name ("school_class"/"class" record's "name", else its "class_name"; else the
//           student's "class_name", else the class value's text) or the class id (the record's
//           "id", else the student's "class_id") equals the filter exactly; an empty filter passes;
//   status  "status" ("Active" when missing) equals the filter, both lower-cased; "" passes.
class StudentFilter final {
public:
    struct Criteria {
        QString search;
        QString classFilter;
        QString statusFilter;
    };

    StudentFilter();

    // Takes the store's current list; prepares the keys again only when it is another list.
    void prepare(const JsonPtr& list) { _keys.prepare(list); }
    const JsonPtr& list() const { return _keys.list(); }
    // Lets a big list's keys go while `owner` (the page) is hidden (see PreparedList).
    void releaseWhileHidden(QObject* owner) { _keys.releaseWhileHidden(owner); }

    // Positions, in list order, of the students that pass (without criteria: every record, the keys
    // not waited for).
    std::vector<int> rows(const Criteria& criteria) const;
    // Positions that pass, looking only at `candidates` (a previous result whose criteria this
    // one narrows, e.g. a longer query with the same filters).
    std::vector<int> rows(const Criteria& criteria, const std::vector<int>& candidates) const;

    // The first student (position) whose "first_name", "last_name" and "name" joined by spaces,
    // admission number or roll number, lower-cased, contains the lower-cased query; the class and
    // status filters play no part. None for an empty query.
    std::optional<int> findAnywhere(const QString& search) const;

    // The same tests on one entry, without prepared keys.
    static bool passes(const Json& entry, const Criteria& criteria);

    // True when both criteria list the same students.
    static bool same(const Criteria& a, const Criteria& b);
    // True when a result for `narrower` can be found among the result for `wider`.
    static bool narrows(const Criteria& narrower, const Criteria& wider);

private:
    // The lower-cased search texts stand in one string, name, admission number, roll number and
    // mobile, each followed by a unit separator; `ends` holds where each one ends.
    // Texts are held as UTF-8 (a substring of UTF-8 text is a substring of the characters).
    struct Keys {
        std::string search;
        std::array<std::size_t, 4> ends{};
        std::string className;
        std::string classId;
        std::string status;
        bool isRecord = false;
    };
    // The criteria as the prepared keys compare them.
    struct Needles {
        std::string search;
        std::string classFilter;
        std::string status;
        explicit Needles(const Criteria& criteria);
    };
    static Keys _keysOf(const Json& entry);
    static bool _searchMatches(const Keys& keys, std::string_view needle);
    static bool _passes(const Keys& keys, const Needles& needles);

    PreparedList<Keys> _keys;
};
