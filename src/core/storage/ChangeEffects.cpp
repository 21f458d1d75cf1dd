/*
 * Describes changes to cached values as small JSON effects and applies them. The builders only
 * assemble an effect; apply later picks those whose cache_key fits and edits the value in place.
 * An effect with an id goes to the matching records of a list, one without goes to the view or to
 * one of its members. No state is kept between calls, and the effects run in array order, so a
 * later one sees the result of an earlier one.
 */
#include "core/storage/ChangeEffects.h"

#include "core/json/Record.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

QString keyOf(const Json& effect) {
    const Json& key = Record::value(effect, "cache_key");
    return key.is_string() ? toQString(key.get<std::string>()) : QString();
}

// Merges `set` into `target` and returns true once it was laid over, even if the values were equal
// already. {"a": {"x": 1, "y": 2}} with {"a": {"x": 5}} becomes {"a": {"x": 5, "y": 2}}. Arrays,
// plain values and null replace what was held, and so does an empty object, which is how a member
// can be emptied.
bool layOver(Json& target, const Json& set) {
    if (!set.is_object() || set.empty())
        return false;
    if (!target.is_object())
        target = Json::object();
    for (const auto& [name, value] : set.items()) {
        // An object laid over an object keeps the members it does not name.
        const auto held = target.find(name);
        if (held != target.end() && held->is_object() && value.is_object() && !value.empty())
            layOver(*held, value);
        else
            target[name] = value;
    }
    return true;
}

// A whole number held as one stays one (a count); anything else is a decimal amount.
Json numberLike(double value, bool whole) {
    if (whole && std::floor(value) == value)
        return Json(static_cast<std::int64_t>(value));
    // Rounding to two decimals keeps binary remainders out of the cache: 0.1 + 0.2 is stored as
    // 0.3.
    return Json(std::round(value * 100.0) / 100.0);
}

// The first number among the record's members `names` names (a name or a list of names).
std::optional<double> firstNumber(const Json& record, const Json& names) {
    if (names.is_string())
        return Record::number(Record::value(record, names.get<std::string>()));
    if (names.is_array())
        for (const Json& name : names)
            if (name.is_string())
                if (const auto found = Record::number(Record::value(record, name.get<std::string>())))
                    return found;
    return std::nullopt;
}

// Adds the effect's steps to the record's numbers within bounds. With {"due": 100, "total": 500}
// and a cap naming total for due, a step of 450 is cut to 500 and a step of -150 stops at 0. If
// due is missing it counts as 500, so a step of -100 leaves 400.
bool addTo(Json& record, const Json& effect) {
    const Json& add = Record::value(effect, "add");
    if (!add.is_object())
        return false;
    bool changed = false;
    for (const auto& [name, step] : add.items()) {
        const auto delta = Record::number(step);
        if (!delta)
            continue;
        const Json& held = Record::value(record, name);
        // A record without the number holds its cap, else the effect's start.
        const std::optional<double> capValue =
            firstNumber(record, Record::value(Record::value(effect, "cap"), name));
        const std::optional<double> start =
            Record::number(Record::value(Record::value(effect, "start"), name));
        // most and start hold the limit itself, whereas cap names the members of the record to
        // read it from.
        const std::optional<double> most = Record::number(Record::value(Record::value(effect, "most"), name));
        const std::optional<double> now =
            held.is_null() ? (capValue ? capValue : start) : Record::number(held);
        if (!now)
            continue;
        // When the member is missing and no cap is found, its start is also the upper limit: from
        // a start of 5, a step of -1 gives 4 and a step of 2 stays at 5.
        const std::optional<double> upper = capValue ? capValue : (held.is_null() ? start : std::nullopt);
        double after = std::max(0.0, *now + *delta);
        if (upper)
            after = std::min(after, std::max(0.0, *upper));
        if (most)
            after = std::min(after, *most);
        record[name] = numberLike(after, held.is_null() || held.is_number_integer());
        changed = true;
    }
    return changed;
}

// Ids of one kind compare as they are (a whole school's list is walked for one record); others as text.
bool sameRecordId(const Json& a, const Json& b) {
    if (a.is_number_integer() && b.is_number_integer())
        return a == b;
    if (a.is_string() && b.is_string())
        return !a.get_ref<const std::string&>().empty() && a == b;
    return Record::sameId(a, b);
}

// Edits every record with the effect's id, not just the first. The pending mark is written both
// ways, so applying with pending false overwrites an earlier true.
bool applyToList(Json& records, const Json& effect, bool pending, std::vector<std::size_t>* touched) {
    const Json& id = Record::value(effect, "id");
    bool changed = false;
    for (std::size_t i = 0; i < records.size(); ++i) {
        Json& record = records[i];
        if (!record.is_object())
            continue;
        const auto held = record.find("id");
        if (held == record.end() || !sameRecordId(*held, id))
            continue;
        bool edited = layOver(record, Record::value(effect, "set"));
        // addTo stands first so that it runs even when layOver has changed something; it counts on
        // from the value just set.
        edited = addTo(record, effect) || edited;
        if (!edited)
            continue;
        record["is_offline_pending"] = pending;
        changed = true;
        if (touched)
            touched->push_back(i);
    }
    return changed;
}

// The value of a row that `by` keys it by, as text ("" when it has none).
QString rowKey(const Json& row, const std::string& by) {
    return Record::id(Record::value(row, by));
}

// Puts each row of `rows` in place of the row of `target` with the same value under `by`.
bool replaceRows(Json& target, const Json& rows, const std::string& by, bool pending) {
    // A target that is neither object nor array becomes an object keyed by `by`. In an array the
    // row is replaced where it stands, or appended. Rows are swapped whole, not merged, and one
    // without a key is skipped.
    if (!target.is_object() && !target.is_array())
        target = Json::object();
    bool changed = false;
    for (const Json& row : rows) {
        const QString key = rowKey(row, by);
        if (key.isEmpty())
            continue;
        Json shown = row;
        if (pending && shown.is_object())
            shown["is_offline_pending"] = true;
        if (target.is_object()) {
            target[toStd(key)] = std::move(shown);
        } else {
            const auto same = std::find_if(target.begin(), target.end(),
                                           [&](const Json& held) { return rowKey(held, by) == key; });
            if (same != target.end())
                *same = std::move(shown);
            else
                target.push_back(std::move(shown));
        }
        changed = true;
    }
    return changed;
}

// Removes the first row of `list` holding every member of `match` (one change made it).
bool dropRows(Json& list, const Json& match) {
    // An empty match would fit any object row and remove the first one, so it is turned away here.
    if (!list.is_array() || !match.is_object() || match.empty())
        return false;
    const auto matches = [&match](const Json& row) {
        if (!row.is_object())
            return false;
        for (const auto& [name, value] : match.items()) {
            const Json& held = Record::value(row, name);
            if (held.is_null() || !(held == value || Record::sameId(held, value)))
                return false;
        }
        return true;
    };
    const auto found = std::find_if(list.begin(), list.end(), matches);
    if (found == list.end())
        return false;
    list.erase(found);
    return true;
}

// Applies one effect naming no record to the view `value`.
bool applyToView(Json& value, const Json& effect, bool pending) {
    if (!value.is_object())
        return false;
    const Json& member = Record::value(effect, "member");
    Json* target = &value;
    if (member.is_string()) {
        const std::string name = member.get<std::string>();
        const auto held = value.find(name);
        // Only what the effect puts there makes a member that is missing.
        const bool makes =
            Record::value(effect, "set").is_object() ||
            (Record::value(effect, "rows").is_array() && !Record::flag(effect, {"existing_only"}));
        // A drop, an add or rows marked existing_only leave a missing member missing; going on
        // would create it as null.
        if (held == value.end() && !makes)
            return false;
        target = &value[name];
    }
    bool changed = false;
    const Json& rows = Record::value(effect, "rows");
    const Json& by = Record::value(effect, "by");
    if (rows.is_array() && !rows.empty()) {
        if (by.is_string()) {
            changed = replaceRows(*target, rows, by.get<std::string>(), pending) || changed;
        } else {
            if (!target->is_array())
                *target = Json::array();
            // Walking backwards while inserting at the front keeps the order: [A, B] put on [C]
            // gives [A, B, C].
            for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
                Json shown = *row;
                if (pending && shown.is_object())
                    shown["is_offline_pending"] = true;
                target->insert(target->begin(), std::move(shown));
            }
            changed = true;
        }
    }
    // The order matters when an effect has several parts: rows go in first, the drop then searches
    // them too, add counts next and set has the last word.
    changed = dropRows(*target, Record::value(effect, "drop")) || changed;
    if (target->is_object())
        changed = addTo(*target, effect) || changed;
    const Json& set = Record::value(effect, "set");
    if (set.is_object() && !set.empty())
        changed = layOver(*target, set) || changed;
    return changed;
}

} // namespace

// The id member is what makes apply treat this as a record effect, even if its value is null. set
// is stored even when empty, add only when it has members.
Json ChangeEffects::onRecord(const QString& key, const Json& id, Json set, Json add) {
    Json effect = Json::object();
    effect["cache_key"] = toStd(key);
    effect["id"] = id;
    effect["set"] = std::move(set);
    if (add.is_object() && !add.empty())
        effect["add"] = std::move(add);
    return effect;
}

Json ChangeEffects::rowsOnView(const QString& key, const QString& member, Json rows, bool existingOnly) {
    Json effect = Json::object();
    effect["cache_key"] = toStd(key);
    effect["member"] = toStd(member);
    effect["rows"] = std::move(rows);
    if (existingOnly)
        effect["existing_only"] = true;
    return effect;
}

Json ChangeEffects::rowsByKeyOnView(const QString& key, const QString& member, const QString& by, Json rows) {
    Json effect = rowsOnView(key, member, std::move(rows));
    effect["by"] = toStd(by);
    return effect;
}

// Writes no cap, start or most, so as built the sum is bounded only by 0, and a number the view
// does not hold yet is skipped.
Json ChangeEffects::addOnView(const QString& key, const QString& member, Json add) {
    Json effect = Json::object();
    effect["cache_key"] = toStd(key);
    if (!member.isEmpty())
        effect["member"] = toStd(member);
    effect["add"] = std::move(add);
    return effect;
}

Json ChangeEffects::dropFromView(const QString& key, const QString& member, Json match) {
    Json effect = Json::object();
    effect["cache_key"] = toStd(key);
    effect["member"] = toStd(member);
    effect["drop"] = std::move(match);
    return effect;
}

Json ChangeEffects::onView(const QString& key, const QString& member, Json set) {
    Json effect = Json::object();
    effect["cache_key"] = toStd(key);
    if (!member.isEmpty())
        effect["member"] = toStd(member);
    effect["set"] = std::move(set);
    return effect;
}

QStringList ChangeEffects::keys(const Json& effects) {
    QStringList found;
    if (!effects.is_array())
        return found;
    for (const Json& effect : effects) {
        const QString key = keyOf(effect);
        if (!key.isEmpty() && !found.contains(key))
            found << key;
    }
    return found;
}

// Uses the same test as apply, the presence of an id, and so tells whether apply would look for
// records under this key.
bool ChangeEffects::namesRecords(const Json& effects, const QString& key) {
    if (!effects.is_array())
        return false;
    return std::any_of(effects.begin(), effects.end(), [&key](const Json& effect) {
        return effect.is_object() && effect.contains("id") && keyOf(effect) == key;
    });
}

// `touched` may be null and is not cleared first: indexes already in it are sorted in with the new
// ones. They count within the list itself, which is the value or its "data" member. Effects on
// views add none.
bool ChangeEffects::apply(Json& value, const Json& effects, const QString& key, bool pending,
                          std::vector<std::size_t>* touched) {
    if (!effects.is_array())
        return false;
    bool changed = false;
    for (const Json& effect : effects) {
        if (!effect.is_object() || keyOf(effect) != key)
            continue;
        if (!effect.contains("id")) {
            changed = applyToView(value, effect, pending) || changed;
            continue;
        }
        Json* records = &value;
        if (value.is_object()) {
            const auto data = value.find("data");
            records = data != value.end() ? &*data : nullptr;
        }
        if (records && records->is_array())
            changed = applyToList(*records, effect, pending, touched) || changed;
    }
    if (touched) {
        std::sort(touched->begin(), touched->end());
        touched->erase(std::unique(touched->begin(), touched->end()), touched->end());
    }
    return changed;
}
