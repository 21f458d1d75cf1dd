/*
 * Installs itself as the handler of a FakeSchoolServer and plays a small REST backend over JSON
 * arrays in memory: requests to a collection path read or extend its list, requests one segment
 * deeper change or delete a record. One-shot answers come first, then the extra callback, then the
 * collections. Returning nothing passes the request on to the queued, fixed and default responses
 * of the server. The handler holds a pointer to this object, so it must not be called after the
 * object is gone.
 */
#include "support/ListServer.h"

#include "core/json/Record.h"
#include "core/storage/LocalStorage.h"

#include <QHash>
#include <QUrl>

namespace {

// Prefix "finance" with collection "fees" gives the path "/finance/fees" and the cache key
// "finance_fees".
ListServer::Collections underPrefix(const QString& prefix, const QStringList& collections) {
    ListServer::Collections served;
    for (const QString& name : collections)
        served.push_back({u'/' + prefix + u'/' + name, prefix + u'_' + name});
    return served;
}

} // namespace

ListServer::ListServer(FakeSchoolServer& server, Collections collections)
    : _server(server) {
    for (auto& [path, key] : collections)
        _collections[path] = Collection{key};
    _server.setHandler([this](const RecordedRequest& r) { return _answer(r); });
}

ListServer::ListServer(FakeSchoolServer& server, QString prefix, const QStringList& collections)
    : ListServer(server, underPrefix(prefix, collections)) {
    // Set after the delegated constructor has run, since underPrefix needs the prefix before it is
    // moved.
    _prefix = std::move(prefix);
}

// With the prefix "finance", "fees" becomes "/finance/fees", while a name that starts with a slash
// is taken as the whole path.
QString ListServer::_pathOf(const QString& name) const {
    if (name.startsWith(u'/') || _prefix.isEmpty())
        return name;
    return u'/' + _prefix + u'/' + name;
}

// An unknown name adds a collection, which is then served as well.
Json& ListServer::list(const QString& name) {
    return _collections[_pathOf(name)].list;
}

// Fills the server's list and the local cache with the same data, so both start out equal. Later
// requests change only the server's list.
void ListServer::seed(const QString& name, const Json& list) {
    Collection& collection = _collections[_pathOf(name)];
    collection.list = list;
    LocalStorage::setCachedData(collection.key, list);
}

void ListServer::refuseNext(const QByteArray& method, const QString& path, int status,
                            const QString& message) {
    answerNext(method, path, ScriptedResponse::json(status, Json{{"message", toStd(message)}}));
}

// The key is compared with the request as it arrives: the method must be in the same case, and the
// path is the full one below "/api/v1", without the prefix being added.
void ListServer::answerNext(const QByteArray& method, const QString& path, const ScriptedResponse& response) {
    _overrides[QString::fromLatin1(method) + u' ' + path].push_back(response);
}

std::optional<ScriptedResponse> ListServer::_answer(const RecordedRequest& r) {
    const QString key = QString::fromLatin1(r.method) + u' ' + r.path;
    // Goes before the collections and leaves them alone, so a refused POST adds no record.
    if (auto it = _overrides.find(key); it != _overrides.end() && !it->second.empty()) {
        ScriptedResponse response = it->second.front();
        it->second.pop_front();
        return response;
    }
    const QStringList parts = r.path.split(u'/', Qt::SkipEmptyParts);
    // With a prefix set, the callback sees only paths below it: "/finance/fees" for "finance", but
    // not "/finance" itself.
    const bool underPrefix = _prefix.isEmpty() || (parts.size() >= 2 && parts[0] == _prefix);
    if (_extra && underPrefix)
        if (auto extra = _extra(r, parts))
            return extra;
    if (const auto found = _collections.find(r.path); found != _collections.end()) {
        Json& list = found->second.list;
        if (r.method == "GET")
            return ScriptedResponse::json(200, Json{{"data", list}});
        if (r.method != "POST")
            return std::nullopt;
        Json record = Json::object();
        // The body is copied over the new id, so a record sent with its own id keeps that one. The
        // counter moves on either way.
        record["id"] = _nextId++;
        const Json body = r.json();
        for (const auto& [k, v] : body.items())
            record[k] = v;
        // New records go to the front, so a following GET lists the newest first.
        list.insert(list.begin(), record);
        return ScriptedResponse::json(201, Json{{"data", record}});
    }
    // "/finance/fees/7" splits into the collection "/finance/fees" and the id "7". A path whose
    // only slash is the first has no parent collection.
    const qsizetype slash = r.path.lastIndexOf(u'/');
    if (slash <= 0)
        return std::nullopt;
    const auto parent = _collections.find(r.path.left(slash));
    if (parent == _collections.end())
        return std::nullopt;
    return _answerRecord(r, parent->second.list, QUrl::fromPercentEncoding(r.path.mid(slash + 1).toUtf8()));
}

std::optional<ScriptedResponse> ListServer::_answerRecord(const RecordedRequest& r, Json& list,
                                                          const QString& id) {
    if (r.method != "PUT" && r.method != "DELETE")
        return std::nullopt;
    for (std::size_t i = 0; i < list.size(); ++i) {
        // A record without an id is compared through a null value instead of making the lookup
        // throw.
        if (Record::id(list[i].value("id", Json())) != id)
            continue;
        if (r.method == "PUT") {
            const Json body = r.json();
            // Fields missing from the body keep their old values, so a PUT merges rather than
            // replaces.
            for (const auto& [k, v] : body.items())
                list[i][k] = v;
            return ScriptedResponse::json(200, Json{{"data", list[i]}});
        }
        // Erasing shifts the later records, which does no harm because the loop is left right
        // after it.
        list.erase(list.begin() + static_cast<long>(i));
        return ScriptedResponse::json(200, Json{{"message", "deleted"}});
    }
    return ScriptedResponse::json(404, Json{{"message", "Not found"}});
}

const QStringList& ListServer::viewPaths() {
    static const QStringList paths = {"/dashboard/stats",       "/finance/dashboard", "/portal/dashboard",
                                      "/communication/credits", "/system/settings",   "/system/bin",
                                      "/reports/meta"};
    return paths;
}

void ListServer::serveEmptyViews(FakeSchoolServer& server) {
    // A school without records still sends the parts each view reads, empty: the finance dashboard of
    // a period without entries its totals, the dashboard its metrics, the portal its student, the
    // report filters their lists.
    const QHash<QString, Json> views = {
        {QStringLiteral("/dashboard/stats"), Json{{"metrics", Json::object()}}},
        {QStringLiteral("/finance/dashboard"),
         Json{{"total_income", 0}, {"total_expenses", 0}, {"net_balance", 0}}},
        {QStringLiteral("/portal/dashboard"), Json{{"student", Json::object()}}},
        {QStringLiteral("/communication/credits"), Json{{"credits", Json::object()}}},
        {QStringLiteral("/system/settings"), Json{{"school", Json::object()}}},
        {QStringLiteral("/reports/meta"), Json{{"classes", Json::array()}}},
    };
    // A path without an entry above, such as "/system/bin", gets an empty object. These are fixed
    // responses, so a handler or a queued response still goes first.
    for (const QString& path : viewPaths())
        server.on("GET", path,
                  ScriptedResponse::json(200, Json{{"data", views.value(path, Json::object())}}));
}
