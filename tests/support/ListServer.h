#pragma once

#include "core/json/Json.h"
#include "core/storage/CacheKeys.h"
#include "support/FakeSchoolServer.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <vector>

// A fake school server that keeps lists like a real one, for screen and store tests. Each
// collection is a path with the cache key the sync keeps it under ("/staff" in "staff_list",
// "/library/books" in "library_books"):
//   GET <path>         {"data": list}
//   POST <path>        adds the body with the next id (from 100) at the front; 201 {"data": record}
//   PUT <path>/<id>    merges the body into the record; 200 {"data": record}
//   DELETE <path>/<id> removes it; 200
// An unknown id answers 404 "Not found"; a path that is itself a collection is never read as an id of
// a shorter one ("/staff/leaves" is not the record "leaves" of "/staff"). `refuseNext` replaces the
// next answer to one request; `extra` answers other paths (return nullopt to fall through). Any
// other request goes to the server's own script.
class ListServer final {
public:
    using Collections = std::vector<CacheKeys::SyncedView>;

    // Serves each collection's path; a list is named by its path ("/staff").
    ListServer(FakeSchoolServer& server, Collections collections);
    // A module's collections under one prefix: "academics" and "classes" serve "/academics/classes"
    // cached under "academics_classes"; such a list is also named by its collection ("classes").
    // `extra` is asked only for paths under the prefix.
    ListServer(FakeSchoolServer& server, QString prefix, const QStringList& collections);
    ListServer(const ListServer&) = delete;
    ListServer& operator=(const ListServer&) = delete;

    // The server's list of a collection, named by its path or, under a prefix, its collection.
    Json& list(const QString& name);
    // Puts a list on the server and in the cache under the collection's key.
    // The sync table's paths whose key holds one object (a view) rather than a list.
    static const QStringList& viewPaths();
    // Answers each of those paths with an empty view (the parts a view reads, empty) until the script
    // changes, so that a default answer of an empty list serves the whole table in its own forms.
    static void serveEmptyViews(FakeSchoolServer& server);

    void seed(const QString& name, const Json& list);
    void refuseNext(const QByteArray& method, const QString& path, int status, const QString& message);
    void answerNext(const QByteArray& method, const QString& path, const ScriptedResponse& response);

    using Extra =
        std::function<std::optional<ScriptedResponse>(const RecordedRequest&, const QStringList& parts)>;
    void setExtra(Extra extra) { _extra = std::move(extra); }

private:
    struct Collection {
        QString key;
        Json list = Json::array();
    };

    std::optional<ScriptedResponse> _answer(const RecordedRequest& r);
    std::optional<ScriptedResponse> _answerRecord(const RecordedRequest& r, Json& list, const QString& id);
    QString _pathOf(const QString& name) const;

    FakeSchoolServer& _server;
    QString _prefix;
    std::map<QString, Collection> _collections; // by path
    std::map<QString, std::deque<ScriptedResponse>> _overrides;
    Extra _extra;
    int _nextId = 100;
};
