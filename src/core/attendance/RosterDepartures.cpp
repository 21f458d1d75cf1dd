/*
 * Keeps the latest departure of each student in a hash by id text and filters day views against
 * it. The recording calls store a place, _hasLeft judges it against a class and section, and
 * pruned passes that test to without, which rebuilds the roster. The revision changes whenever the
 * records do, so a day filtered earlier can be recognised as outdated.
 */
#include "core/attendance/RosterDepartures.h"

#include "core/json/Record.h"

#include <QSet>

void RosterDepartures::deleted(const Json& studentId) {
    const QString id = Record::id(studentId);
    if (id.isEmpty())
        return;
    // Insert replaces an earlier entry, so the last recorded departure decides.
    _left.insert(id, Place{true, {}, {}});
    ++_revision;
}

void RosterDepartures::moved(const Json& studentId, const Json& classId, const Json& sectionId) {
    const QString id = Record::id(studentId);
    if (id.isEmpty())
        return;
    _left.insert(id, Place{false, Record::id(classId), Record::id(sectionId)});
    ++_revision;
}

void RosterDepartures::clear() {
    if (_left.isEmpty())
        return;
    _left.clear();
    // Clearing raises the revision rather than resetting it, so an older number never returns.
    ++_revision;
}

bool RosterDepartures::hasLeft(const Json& studentId, const Json& classId, const Json& sectionId) const {
    return _hasLeft(Record::id(studentId), Record::id(classId), Record::id(sectionId));
}

bool RosterDepartures::_hasLeft(const QString& studentId, const QString& classId,
                                const QString& sectionId) const {
    const auto it = _left.constFind(studentId);
    if (it == _left.constEnd())
        return false;
    if (it->deleted)
        return true;
    // The stored place is the destination. After a move to class 5, section 2, asking about 5/2 or
    // class 5 alone gives false, while 5/3 or class 4 gives true.
    return it->classId != classId || (!sectionId.isEmpty() && it->sectionId != sectionId);
}

std::optional<Json> RosterDepartures::pruned(const Json& day, const Json& classId,
                                             const Json& sectionId) const {
    if (_left.isEmpty())
        return std::nullopt;
    const QString classText = Record::id(classId);
    const QString sectionText = Record::id(sectionId);
    return without(day,
                   [&](const QString& studentId) { return _hasLeft(studentId, classText, sectionText); });
}

std::optional<Json> RosterDepartures::without(const Json& day,
                                              const std::function<bool(const QString& studentId)>& left) {
    if (!day.is_object())
        return std::nullopt;
    const auto data = day.find("data");
    const bool wrapped = data != day.end() && data->is_object();
    const Json& view = wrapped ? *data : day;
    const Json& roster = Record::value(view, "students");
    if (!roster.is_array())
        return std::nullopt;
    // Ids are gathered before anything is copied, so an unaffected day costs no copy.
    QSet<QString> gone;
    for (const Json& entry : roster) {
        const QString id = entry.is_object() ? Record::id(Record::value(entry, "id")) : QString();
        if (!id.isEmpty() && left(id))
            gone.insert(id);
    }
    if (gone.isEmpty())
        return std::nullopt;
    Json out = day;
    Json& outView = wrapped ? out["data"] : out;
    Json kept = Json::array();
    for (const Json& entry : roster) {
        const QString id = entry.is_object() ? Record::id(Record::value(entry, "id")) : QString();
        // Entries without an id cannot be matched to a departure and stay.
        if (id.isEmpty() || !gone.contains(id))
            kept.push_back(entry);
    }
    outView["students"] = std::move(kept);
    // Marks are keyed by the student's id text.
    if (const auto marks = outView.find("attendance"); marks != outView.end() && marks->is_object())
        for (const QString& id : gone)
            marks->erase(toStd(id));
    return out;
}
