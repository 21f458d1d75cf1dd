#pragma once

#include "core/json/Json.h"
#include "support/FakeSchoolServer.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <map>
#include <optional>

// A fake school server that keeps lists like a real one, for screen tests. Collections live under
// one path prefix ("academics" serves "academics/classes", ...):
//   GET <prefix>/<c>         {"data": list}
//   POST <prefix>/<c>        adds the body with the next id (from 100) at the front; 201 {"data": record}
//   PUT <prefix>/<c>/<id>    merges the body into the record; 200 {"data": record}
//   DELETE <prefix>/<c>/<id> removes it; 200
// An unknown id answers 404 "Not found". `refuseNext` replaces the next answer to one request;
// `extra` answers other paths of the module (return nullopt to fall through). Requests outside the
// prefix go to the server's default answer.
class ListServer final {
public:
    ListServer(FakeSchoolServer& server, QString prefix, const QStringList& collections);
    ListServer(const ListServer&) = delete;
    ListServer& operator=(const ListServer&) = delete;

    // The server's list of a collection.
    Json& list(const QString& collection) { return _db[collection]; }
    // Puts a list on the server and in the cache (under "<prefix>_<collection>").
    void seed(const QString& collection, const Json& list);
    void refuseNext(const QByteArray& method, const QString& path, int status, const QString& message);
    void answerNext(const QByteArray& method, const QString& path, const ScriptedResponse& response);

    using Extra =
        std::function<std::optional<ScriptedResponse>(const RecordedRequest&, const QStringList& parts)>;
    void setExtra(Extra extra) { _extra = std::move(extra); }

private:
    std::optional<ScriptedResponse> answer(const RecordedRequest& r);

    FakeSchoolServer& _server;
    QString _prefix;
    std::map<QString, Json> _db;
    std::map<QString, std::deque<ScriptedResponse>> _overrides;
    Extra _extra;
    int _nextId = 100;
};
