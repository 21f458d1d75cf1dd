#include "services/SyncService.h"

// Stub bodies; the full implementation follows.
SyncService::SyncService(StartMode, QObject* parent)
    : QObject(parent) {}
SyncService::~SyncService() = default;
int SyncService::queueCount() const {
    return LocalStorage::syncQueueCount();
}
QCoro::Task<void> SyncService::syncAll() {
    co_return;
}
QCoro::Task<void> SyncService::fetchAllData() {
    co_return;
}
QCoro::Task<void> SyncService::fetchDashboardData() {
    co_return;
}
QCoro::Task<void> SyncService::fetchAcademicsData() {
    co_return;
}
QCoro::Task<void> SyncService::fetchStudentsData() {
    co_return;
}
QCoro::Task<void> SyncService::fetchStaffData() {
    co_return;
}
QCoro::Task<void> SyncService::fetchFeesData() {
    co_return;
}
QCoro::Task<void> SyncService::fetchExamsData() {
    co_return;
}
QCoro::Task<void> SyncService::fetchLibraryData() {
    co_return;
}
QCoro::Task<void> SyncService::fetchPortalData() {
    co_return;
}
QCoro::Task<void> SyncService::fetchCommunicationData() {
    co_return;
}
QCoro::Task<void> SyncService::fetchSystemData() {
    co_return;
}
QCoro::Task<void> SyncService::fetchReportsData() {
    co_return;
}
QCoro::Task<bool> SyncService::recordMutation(QString, QString, QString, Json, MutationOptions) {
    co_return false;
}
QCoro::Task<bool> SyncService::flushPushQueue() {
    co_return true;
}
JsonPtr SyncService::getCached(const QString& key, JsonPtr fallback) const {
    auto v = LocalStorage::getCachedData(key);
    return v && !v->is_null() ? v : fallback;
}
bool SyncService::setCached(const QString& key, Json value) {
    const bool ok = LocalStorage::setCachedData(key, std::move(value));
    Q_EMIT changed();
    return ok;
}
std::optional<LocalStorage::QueuedAction> SyncService::findQueuedCreation(const QString&) const {
    return {};
}
QString SyncService::newIdempotencyKey() {
    return {};
}
HttpHeaders SyncService::idempotencyHeaders(const QString&) {
    return {};
}
QString SyncService::currentUserKey() {
    return {};
}
QString SyncService::currentSchoolKey() {
    return {};
}
QString SyncService::userKeyOf(const Json&) {
    return {};
}
QString SyncService::schoolKeyOf(const Json&) {
    return {};
}
void SyncService::_init() {}
void SyncService::_setStatus(SyncStatus) {}
void SyncService::_onConnectivityChanged(bool) {}
QCoro::Task<void> SyncService::_fetchAndCache(QString, QString) {
    co_return;
}
QCoro::Task<void> SyncService::_fetchSteps(std::vector<std::pair<QString, QString>>) {
    co_return;
}
