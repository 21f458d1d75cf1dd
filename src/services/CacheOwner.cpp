/*
 * Hands the cache from one owner to the next. When the stored owner differs from the new one,
 * adopt packs the local-only data into one entry for the previous school, removes everything but
 * such entries, unpacks the new school's entry and writes the owner at the end. Packing has to
 * come before the removal, which would otherwise destroy data that exist only here. A failed
 * storage call ends the run there with false.
 */
#include "services/CacheOwner.h"

#include "core/storage/CacheKeys.h"
#include "core/storage/LocalIds.h"
#include "core/storage/LocalStorage.h"

QStringList CacheOwner::localOnlyKeys() {
    return {CacheKeys::certificateLogs, CacheKeys::certificateTemplates, CacheKeys::workingSession};
}

namespace {

// Keys that start with this survive the removal in adopt and are skipped by localOnlyData, so one
// school's kept data never end up inside another's entry.
const QString kKeptPrefix = QStringLiteral("local_only_");

bool isLocalRecord(const Json& record) {
    if (!record.is_object())
        return false;
    const auto id = record.find("id");
    return id != record.end() && LocalIds::isLocalId(*id);
}

// {"values": {key: value}, "records": {key: [records made here]}} of the cache as it is.
Json localOnlyData() {
    Json values = Json::object();
    Json records = Json::object();
    for (const QString& key : LocalStorage::cachedKeys()) {
        if (key.startsWith(kKeptPrefix) || key == CacheOwner::ownerKey())
            continue;
        const JsonPtr value = LocalStorage::getCachedData(key);
        if (!value)
            continue;
        if (CacheOwner::localOnlyKeys().contains(key)) {
            values[toStd(key)] = *value;
        } else if (value->is_array()) {
            // From other lists only records with a local id are taken: one such record among 200
            // leaves a list of one.
            Json made = Json::array();
            for (const Json& record : *value)
                if (isLocalRecord(record))
                    made.push_back(record);
            if (!made.empty())
                records[toStd(key)] = std::move(made);
        }
    }
    Json kept = Json::object();
    if (!values.empty())
        kept["values"] = std::move(values);
    if (!records.empty())
        kept["records"] = std::move(records);
    return kept;
}

} // namespace

QString CacheOwner::_keptKey(const QString& school) {
    return kKeptPrefix + school;
}

bool CacheOwner::adopt(const QString& user, const QString& school) {
    Json owner = Json::object();
    owner["user"] = toStd(user);
    owner["school"] = toStd(school);
    const JsonPtr previous = LocalStorage::getCachedData(ownerKey());
    if (previous && *previous == owner)
        return true;

    // The previous school's local-only data wait aside (a cache without owner has none to keep).
    if (previous && previous->is_object() && previous->contains("school")) {
        const Json& previousSchool = (*previous)["school"];
        const QString keptKey =
            _keptKey(previousSchool.is_string() ? toQString(previousSchool.get<std::string>())
                                                : toQString(previousSchool.dump()));
        // An empty result removes the entry, so that an older one cannot come back later.
        Json kept = localOnlyData();
        if (!(kept.empty() ? LocalStorage::removeCachedData(keptKey)
                           : LocalStorage::setCachedData(keptKey, std::move(kept))))
            return false;
    }
    if (!LocalStorage::removeCachedDataWhere([](const QString& key) { return !key.startsWith(kKeptPrefix); }))
        return false;

    // The new school's local-only data come back.
    const QString keptKey = _keptKey(school);
    // For another user of the same school this is the entry written above.
    const JsonPtr kept = LocalStorage::getCachedData(keptKey);
    if (kept && kept->is_object()) {
        for (const char* group : {"values", "records"}) {
            const auto it = kept->find(group);
            if (it == kept->end() || !it->is_object())
                continue;
            // The kept entry is removed only after these writes, so a failure among them leaves it
            // for the next call.
            for (const auto& [key, value] : it->items())
                if (!LocalStorage::setCachedData(toQString(key), value))
                    return false;
        }
        if (!LocalStorage::removeCachedData(keptKey))
            return false;
    }
    return LocalStorage::setCachedData(ownerKey(), std::move(owner));
}
