// Temporary in-memory stand-in; replaced by the box-backed implementation.
#include "core/storage/LocalStorage.h"

#include <QDateTime>
#include <map>

namespace {
std::map<QString, JsonPtr> g_cache;
std::vector<LocalStorage::QueuedAction> g_queue;
qint64 g_nextKey = 0;
std::optional<QString> g_token;
std::optional<Json> g_user, g_school;
double g_font = 1.0;
QString g_dir;
bool g_open = false;
} // namespace

void LocalStorage::setStorageDirectory(const QString& d) { g_dir = d; }
QString LocalStorage::storageDirectory() { return g_dir; }
void LocalStorage::setPreferencesFile(const QString&) {}
bool LocalStorage::init() { return g_open = true; }
bool LocalStorage::isOpen() { return g_open; }
void LocalStorage::close() { g_open = false; }
QString LocalStorage::lastError() { return {}; }
std::optional<QString> LocalStorage::getToken() { return g_token; }
bool LocalStorage::setToken(const QString& t) { g_token = t; return true; }
std::optional<Json> LocalStorage::getUser() { return g_user; }
bool LocalStorage::setUser(const Json& u) { g_user = u; return true; }
std::optional<Json> LocalStorage::getSchool() { return g_school; }
bool LocalStorage::setSchool(const Json& s) { g_school = s; return true; }
std::optional<QString> LocalStorage::getSchoolName() { return std::nullopt; }
bool LocalStorage::clearAuth() { g_token.reset(); g_user.reset(); g_school.reset(); return true; }
JsonPtr LocalStorage::getCachedData(const QString& k) { auto it = g_cache.find(k); return it == g_cache.end() ? nullptr : it->second; }
bool LocalStorage::setCachedData(const QString& k, Json v) { g_cache[k] = std::make_shared<const Json>(std::move(v)); return true; }
bool LocalStorage::setCachedData(const QString& k, JsonPtr v) { g_cache[k] = std::move(v); return true; }
bool LocalStorage::removeCachedData(const QString& k) { g_cache.erase(k); return true; }
bool LocalStorage::removeCachedDataWhere(const std::function<bool(const QString&)>& p) { std::erase_if(g_cache, [&](auto& e) { return p(e.first); }); return true; }
QStringList LocalStorage::cachedKeys() { QStringList l; for (auto& e : g_cache) l << e.first; return l; }
bool LocalStorage::clearCache() { g_cache.clear(); return true; }
bool LocalStorage::enqueueSyncAction(const QString& d, const QString& e, const QString& m, const Json& p, const Json& x) {
    Json j = Json::object();
    j["id"] = std::to_string(QDateTime::currentMSecsSinceEpoch());
    j["endpoint"] = e.toStdString(); j["method"] = m.toStdString(); j["payload"] = p; j["description"] = d.toStdString();
    j["created_at"] = QDateTime::currentDateTime().toString(Qt::ISODateWithMs).toStdString();
    for (auto& [k, v] : x.items()) j[k] = v;
    g_queue.push_back({g_nextKey++, j});
    return true;
}
std::vector<Json> LocalStorage::getSyncQueue() { std::vector<Json> r; for (auto& q : g_queue) if (q.entry.is_object()) r.push_back(q.entry); return r; }
std::vector<LocalStorage::QueuedAction> LocalStorage::getSyncQueueEntries() { return g_queue; }
bool LocalStorage::removeSyncActionAt(int i) { if (i >= 0 && i < int(g_queue.size())) g_queue.erase(g_queue.begin() + i); return true; }
bool LocalStorage::removeSyncAction(qint64 k) { std::erase_if(g_queue, [&](auto& q) { return q.boxKey == k; }); return true; }
bool LocalStorage::replaceSyncAction(qint64 k, const Json& e) { for (auto& q : g_queue) if (q.boxKey == k) q.entry = e; return true; }
int LocalStorage::syncQueueCount() { return int(g_queue.size()); }
double LocalStorage::getFontScaleModifier() { return g_font; }
bool LocalStorage::setFontScaleModifier(double v) { g_font = v; return true; }
std::optional<QString> LocalStorage::getPreference(const QString&) { return std::nullopt; }
