#pragma once

#include "core/json/Json.h"
#include "core/network/ApiResponse.h"
#include "core/result/StoreResult.h"
#include "core/result/StoreView.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <QCoroTask>

#include <optional>
#include <utility>

class StoreEngine;

// The requests of modules whose screens work only with the server at hand: changes are sent once
// and never queued, and views are read network-first with the cached view as the fallback.
namespace DirectRequests {

// Known offline: refused with `offlineText` and nothing is sent. Otherwise sent once (a POST with an
// Idempotency-Key); an error status or no answer is refused with the answer's message and status.
// `answer` receives the server's reply when one came. The refusal is also the engine's error
// message; the engine notifies before sending and after the answer.
QCoro::Task<StoreResult> send(StoreEngine& engine, QByteArray method, QString path, std::optional<Json> body,
                              QString offlineText, ApiResponse* answer = nullptr);

// GETs `path` unless known offline; a JSON object (its "data" member when that is an object) is the
// view, stored under `key`. Otherwise the view cached under `key` answers, refused with the reason
// (the server's, or the engine's offline and no-view texts).
QCoro::Task<StoreView> view(StoreEngine& engine, QString key, QString path);

// `path` with the query `pairs` (name, value; in order) percent-encoded as UTF-8; a space as "%20",
// or as "+" when `spaceAsPlus`. No pairs: the path alone.
QString withQuery(const QString& path, const QList<std::pair<QString, QString>>& pairs,
                  bool spaceAsPlus = false);

// The cached view under `key` (its "data" object when it has one), or an empty object; shared.
JsonPtr cachedObject(const QString& key);
// The list under `member` of the cached view under `key` (a cached list itself also counts), or an
// empty list; shared.
JsonPtr cachedList(const QString& key, const char* member);

} // namespace DirectRequests
