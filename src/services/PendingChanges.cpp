/*
 * Lays one owner's queued changes over a freshly fetched value and returns the result; storing it
 * is left to the caller. overFetched first collects the queue entries that concern the key, in
 * queue order. With none the value goes back untouched, with effects alone it is changed in its
 * own form, and otherwise it becomes a list of records to which each entry is applied in turn.
 * Order matters, because a later update or deletion may name a record that an earlier creation has
 * just added.
 */
#include "services/PendingChanges.h"

#include "core/json/Record.h"
#include "core/json/RecordList.h"
#include "core/storage/ChangeEffects.h"
#include "core/storage/LocalStorage.h"

#include <QUrl>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// The id of the record an update or deletion names.
Json targetId(const Json& entry, const Json& payload) {
    const Json& id = Record::value(payload, "id");
    if (!Record::id(id).isEmpty())
        return id;
    QString path = Record::idOf(entry, {"endpoint"});
    // "/staff/12?x=1" becomes "/staff/12", then "12". Without a question mark indexOf gives -1 and
    // left(-1) keeps the whole path. Decoding comes after the split, so an encoded slash stays
    // inside the id.
    path = path.left(path.indexOf(u'?'));
    const QString last = path.mid(path.lastIndexOf(u'/') + 1);
    return toStd(QUrl::fromPercentEncoding(last.toUtf8()));
}

// The queued body as it may be shown: without the members kept encrypted.
Json shownBody(const Json& entry) {
    Json body = Record::value(entry, "payload");
    if (!body.is_object())
        return Json::object();
    const Json& secrets = Record::value(entry, "secret_fields");
    if (secrets.is_array())
        for (const Json& name : secrets)
            if (name.is_string())
                body.erase(name.get<std::string>());
    return body;
}

bool holds(const Json& record, const Json& id) {
    return record.is_object() && Record::sameId(Record::value(record, "id"), id);
}

} // namespace

Json PendingChanges::overFetched(const QString& key, Json fetched, const QString& user,
                                 const QString& school) {
    std::vector<Json> changes;
    bool ofList = false;
    for (auto& queued : LocalStorage::getSyncQueueEntries()) {
        const Json& entry = queued.entry;
        if (Record::idOf(entry, {"user_id"}) != user || Record::idOf(entry, {"school_id"}) != school)
            continue;
        const bool names = Record::idOf(entry, {"cache_key"}) == key;
        if (names || ChangeEffects::keys(Record::value(entry, "effects")).contains(key)) {
            ofList = ofList || names;
            // The move empties what `entry` refers to, so it comes after the last read of it.
            changes.push_back(std::move(queued.entry));
        }
    }
    if (changes.empty())
        return fetched;
    // Only effects: the value keeps its form (a view stays a view).
    if (!ofList) {
        for (const Json& entry : changes)
            ChangeEffects::apply(fetched, Record::value(entry, "effects"), key, true);
        return fetched;
    }

    Json records = fetched.is_array()
                       ? std::move(fetched)
                       : Json(*RecordList::of(std::make_shared<const Json>(std::move(fetched))));
    for (const Json& entry : changes) {
        ChangeEffects::apply(records, Record::value(entry, "effects"), key, true);
        // An entry that matched by its effects alone is done here; its body belongs to another
        // list.
        if (Record::idOf(entry, {"cache_key"}) != key)
            continue;
        const QString method = Record::idOf(entry, {"method"}).toUpper();
        const QString localId = Record::idOf(entry, {"local_id"});
        Json body = shownBody(entry);
        if (method == QLatin1String("POST") && !localId.isEmpty()) {
            const Json id = toStd(localId);
            // A record already in the list under this local id is not added twice.
            if (std::any_of(records.begin(), records.end(), [&](const Json& r) { return holds(r, id); }))
                continue;
            body["id"] = id;
            body["is_offline_pending"] = true;
            // Each creation goes to the front, so A queued before B gives B, A, then the fetched
            // records.
            records.insert(records.begin(), std::move(body));
        } else if (method == QLatin1String("PUT")) {
            const Json id = targetId(entry, body);
            for (Json& record : records) {
                if (!holds(record, id))
                    continue;
                // Members the body lacks keep the fetched value: {name: A, phone: 1} under {name:
                // B} gives {name: B, phone: 1}.
                for (const auto& [name, value] : body.items())
                    record[name] = value;
                record["is_offline_pending"] = true;
            }
        } else if (method == QLatin1String("DELETE")) {
            // No body is passed, so a deletion finds its record by the path alone.
            const Json id = targetId(entry, Json());
            records.erase(std::remove_if(records.begin(), records.end(),
                                         [&](const Json& record) { return holds(record, id); }),
                          records.end());
        }
    }
    return records;
}
