#pragma once

#include "core/json/Json.h"

#include <QSet>
#include <QString>

#include <vector>

// The registry rows ticked for promotion: student ids kept as the records hold them (number or
// text), compared as text, in the order they were ticked. Only a record's "id" can be ticked.
class StudentSelection final {
public:
    bool contains(const Json& id) const;
    // Ticks or unticks one id; an id that is missing (null or "") is ignored.
    void set(const Json& id, bool ticked);
    void clear();
    int size() const { return static_cast<int>(_ids.size()); }
    bool isEmpty() const { return _ids.empty(); }

    // The select-all box is ticked when the listed ids are not empty and all are ticked.
    bool allTicked(const std::vector<Json>& listedIds) const;
    // Pressing select-all: when all listed ids are ticked the whole selection is emptied (ids not
    // listed included); otherwise every listed id is added.
    void pressSelectAll(const std::vector<Json>& listedIds);

    // The ticked ids in ticking order.
    Json ids() const;

private:
    std::vector<Json> _ids;
    QSet<QString> _texts;
};
