#pragma once

#include "core/json/Json.h"

#include <QHash>
#include <QString>

#include <functional>
#include <optional>

// Students who left their class from this computer: deleted, or promoted to another class and
// section. A day's attendance of a class they left never lists them, whatever view it comes from
// (a kept day, the server's while the change waits, one built from the cached students).
// Ids and groups are compared by their text form (7 and "7" are one student).
class RosterDepartures final {
public:
    void deleted(const Json& studentId);
    void moved(const Json& studentId, const Json& classId, const Json& sectionId);
    void clear();
    bool isEmpty() const { return _left.isEmpty(); }
    // Grows with every departure recorded.
    int revision() const { return _revision; }

    // True when the student is known to be out of the class and section (a section of none: out
    // of the class) now.
    bool hasLeft(const Json& studentId, const Json& classId, const Json& sectionId) const;
    // `day` (a day view, or an object holding it under "data") without the roster entries and
    // marks of the students who left its class and section; none when nobody did.
    std::optional<Json> pruned(const Json& day, const Json& classId, const Json& sectionId) const;

    // `day` without the roster entries and marks of the students `left` names by id text; none
    // when it lists none of them.
    static std::optional<Json> without(const Json& day,
                                       const std::function<bool(const QString& studentId)>& left);

private:
    bool _hasLeft(const QString& studentId, const QString& classId, const QString& sectionId) const;

    struct Place {
        bool deleted = false;
        QString classId;
        QString sectionId;
    };
    QHash<QString, Place> _left;
    int _revision = 0;
};
