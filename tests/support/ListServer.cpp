#include "support/ListServer.h"

#include "core/json/Record.h"
#include "core/storage/LocalStorage.h"

ListServer::ListServer(FakeSchoolServer& server, QString prefix, const QStringList& collections)
    : _server(server)
    , _prefix(std::move(prefix)) {
    for (const QString& name : collections)
        _db[name] = Json::array();
    _server.setHandler([this](const RecordedRequest& r) { return answer(r); });
}

void ListServer::seed(const QString& collection, const Json& list) {
    _db[collection] = list;
    LocalStorage::setCachedData(_prefix + u'_' + collection, list);
}

void ListServer::refuseNext(const QByteArray& method, const QString& path, int status,
                            const QString& message) {
    answerNext(method, path, ScriptedResponse::json(status, Json{{"message", toStd(message)}}));
}

void ListServer::answerNext(const QByteArray& method, const QString& path, const ScriptedResponse& response) {
    _overrides[QString::fromLatin1(method) + u' ' + path].push_back(response);
}

std::optional<ScriptedResponse> ListServer::answer(const RecordedRequest& r) {
    const QString key = QString::fromLatin1(r.method) + u' ' + r.path;
    if (auto it = _overrides.find(key); it != _overrides.end() && !it->second.empty()) {
        ScriptedResponse response = it->second.front();
        it->second.pop_front();
        return response;
    }
    const QStringList parts = r.path.split(u'/', Qt::SkipEmptyParts);
    if (parts.size() < 2 || parts[0] != _prefix)
        return std::nullopt;
    if (_extra)
        if (auto extra = _extra(r, parts))
            return extra;
    const QString collection = parts[1];
    if (!_db.count(collection))
        return std::nullopt;
    Json& list = _db[collection];
    if (r.method == "GET" && parts.size() == 2)
        return ScriptedResponse::json(200, Json{{"data", list}});
    if (r.method == "POST" && parts.size() == 2) {
        Json record = Json::object();
        record["id"] = _nextId++;
        const Json body = r.json();
        for (const auto& [k, v] : body.items())
            record[k] = v;
        list.insert(list.begin(), record);
        return ScriptedResponse::json(201, Json{{"data", record}});
    }
    if (parts.size() == 3 && (r.method == "PUT" || r.method == "DELETE")) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (Record::id(list[i].value("id", Json())) != parts[2])
                continue;
            if (r.method == "PUT") {
                const Json body = r.json();
                for (const auto& [k, v] : body.items())
                    list[i][k] = v;
                return ScriptedResponse::json(200, Json{{"data", list[i]}});
            }
            list.erase(list.begin() + static_cast<long>(i));
            return ScriptedResponse::json(200, Json{{"message", "deleted"}});
        }
        return ScriptedResponse::json(404, Json{{"message", "Not found"}});
    }
    return std::nullopt;
}
