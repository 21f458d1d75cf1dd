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
        const std::optional<double> most = Record::number(Record::value(Record::value(effect, "most"), name));
        const std::optional<double> now =
            held.is_null() ? (capValue ? capValue : start) : Record::number(held);
        if (!now)
            continue;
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

bool applyToList(Json& records, const Json& effect, bool pending) {
    const Json& id = Record::value(effect, "id");
    bool changed = false;
    for (Json& record : records) {
        if (!record.is_object() || !Record::sameId(Record::value(record, "id"), id))
            continue;
        bool touched = layOver(record, Record::value(effect, "set"));
        touched = addTo(record, effect) || touched;
        if (touched)
            record["is_offline_pending"] = pending;
        changed = touched || changed;
    }
    return changed;
}

} // namespace

Json ChangeEffects::onRecord(const QString& key, const Json& id, Json set, Json add) {
    Json effect = Json::object();
    effect["cache_key"] = toStd(key);
    effect["id"] = id;
    effect["set"] = std::move(set);
    if (add.is_object() && !add.empty())
        effect["add"] = std::move(add);
    return effect;
}

Json ChangeEffects::rowsOnView(const QString& key, const QString& member, Json rows) {
    Json effect = Json::object();
    effect["cache_key"] = toStd(key);
    effect["member"] = toStd(member);
    effect["rows"] = std::move(rows);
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

bool ChangeEffects::apply(Json& value, const Json& effects, const QString& key, bool pending) {
    if (!effects.is_array())
        return false;
    bool changed = false;
    for (const Json& effect : effects) {
        if (!effect.is_object() || keyOf(effect) != key)
            continue;
        if (effect.contains("id")) {
            if (value.is_array()) {
                changed = applyToList(value, effect, pending) || changed;
            } else if (value.is_object()) {
                const auto data = value.find("data");
                if (data != value.end() && data->is_array())
                    changed = applyToList(*data, effect, pending) || changed;
            }
            continue;
        }
        const Json& member = Record::value(effect, "member");
        const Json& rows = Record::value(effect, "rows");
        if (value.is_object() && member.is_string() && rows.is_array() && !rows.empty()) {
            Json& list = value[member.get<std::string>()];
            if (!list.is_array())
                list = Json::array();
            for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
                Json shown = *row;
                if (pending && shown.is_object())
                    shown["is_offline_pending"] = true;
                list.insert(list.begin(), std::move(shown));
            }
            changed = true;
        }
        const Json& set = Record::value(effect, "set");
        if (!value.is_object() || !set.is_object() || set.empty())
            continue;
        if (member.is_string())
            changed = layOver(value[member.get<std::string>()], set) || changed;
        else
            changed = layOver(value, set) || changed;
    }
    return changed;
}
