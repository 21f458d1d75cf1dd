/*
 * Keeps a set of ticked ids in two containers that must change together: a vector with the ids in
 * ticking order and a set of their text forms for lookup. Additions and removals go through set,
 * and clear empties both.
 */
#include "core/students/StudentSelection.h"

#include "core/json/Record.h"

#include <algorithm>

bool StudentSelection::contains(const Json& id) const {
    const QString text = Record::id(id);
    return !text.isEmpty() && _texts.contains(text);
}

void StudentSelection::set(const Json& id, bool ticked) {
    const QString text = Record::id(id);
    // Leaving when nothing changes also prevents duplicates, as the number 7 and the text "7"
    // share one text form.
    if (text.isEmpty() || ticked == _texts.contains(text))
        return;
    if (ticked) {
        _texts.insert(text);
        _ids.push_back(id);
        return;
    }
    _texts.remove(text);
    // The set held this text, so the vector has its entry and erase gets a real position, not
    // end().
    _ids.erase(
        std::find_if(_ids.begin(), _ids.end(), [&](const Json& kept) { return Record::id(kept) == text; }));
}

void StudentSelection::clear() {
    _ids.clear();
    _texts.clear();
}

bool StudentSelection::allTicked(const std::vector<Json>& listedIds) const {
    if (listedIds.empty())
        return false;
    return std::all_of(listedIds.begin(), listedIds.end(), [this](const Json& id) { return contains(id); });
}

void StudentSelection::pressSelectAll(const std::vector<Json>& listedIds) {
    if (allTicked(listedIds)) {
        clear();
        return;
    }
    for (const Json& id : listedIds)
        set(id, true);
}

Json StudentSelection::ids() const {
    Json list = Json::array();
    for (const Json& id : _ids)
        list.push_back(id);
    return list;
}
