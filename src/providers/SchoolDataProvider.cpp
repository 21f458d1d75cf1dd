#include "providers/SchoolDataProvider.h"

#include "core/network/NetworkInfo.h"

// Stub bodies; the full implementation follows.
const QString SchoolDataProvider::notOnServerYetText =
    QStringLiteral("This record has not reached the server yet. Try again after the next sync.");
const QString SchoolDataProvider::noIdText =
    QStringLiteral("This record has no server id, so the change cannot be sent.");

SchoolDataProvider::SchoolDataProvider(SyncService& syncService, QObject* parent)
    : QObject(parent)
    , _syncService(syncService) {
    connect(&_syncService, &SyncService::changed, this, &SchoolDataProvider::_onSyncServiceUpdated);
}
SchoolDataProvider::~SchoolDataProvider() = default;
bool SchoolDataProvider::isOnline() const {
    return NetworkInfo::instance().isConnected();
}
JsonPtr SchoolDataProvider::dashboardStats() const {
    return nullptr;
}
QCoro::Task<void> SchoolDataProvider::refreshAll() {
    co_return;
}
QCoro::Task<void> SchoolDataProvider::fetchDashboard() {
    co_return;
}
QCoro::Task<void> SchoolDataProvider::fetchAcademics() {
    co_return;
}
QCoro::Task<void> SchoolDataProvider::fetchStudents() {
    co_return;
}
QCoro::Task<void> SchoolDataProvider::fetchStaff() {
    co_return;
}
QCoro::Task<void> SchoolDataProvider::fetchFees() {
    co_return;
}
QCoro::Task<void> SchoolDataProvider::fetchExams() {
    co_return;
}
QCoro::Task<void> SchoolDataProvider::fetchLibrary() {
    co_return;
}
QCoro::Task<void> SchoolDataProvider::fetchPortal() {
    co_return;
}
QCoro::Task<bool> SchoolDataProvider::_genericCreate(QString, QString, QString, Json, QStringList) {
    co_return false;
}
QCoro::Task<bool> SchoolDataProvider::_genericUpdate(QString, QString, QString, int, Json, QStringList) {
    co_return false;
}
QCoro::Task<bool> SchoolDataProvider::_genericDelete(QString, QString, QString, int) {
    co_return false;
}
QCoro::Task<bool> SchoolDataProvider::_queueChange(QString, QString, QString, Json, QStringList) {
    co_return false;
}
void SchoolDataProvider::_triggerModuleRefresh(const QString&) {}
JsonPtr SchoolDataProvider::_safeList(const JsonPtr&) {
    return std::make_shared<const Json>(Json::array());
}
JsonPtr SchoolDataProvider::_list(const QString& key) const {
    return _safeList(_cached(key));
}
bool SchoolDataProvider::_writeList(const QString& key, Json value) {
    return _syncService.setCached(key, std::move(value));
}
bool SchoolDataProvider::_idEquals(const Json&, const Json&) {
    return false;
}
QString SchoolDataProvider::_idText(const Json&) {
    return {};
}
QString SchoolDataProvider::_encodedId(const Json&) {
    return {};
}
QString SchoolDataProvider::_recordPath(const QString& c, const Json& id) {
    return c + u'/' + _encodedId(id);
}
bool SchoolDataProvider::_isLocalId(const Json&) {
    return false;
}
bool SchoolDataProvider::_isLocalRecord(const Json&) {
    return false;
}
QCoro::Task<void> SchoolDataProvider::_refreshModule(QString) {
    co_return;
}
void SchoolDataProvider::_applyCurrentSessionRule(const QString&, Json&, std::size_t) {}
QCoro::Task<bool> SchoolDataProvider::_foldIntoQueuedCreation(QString, Json, std::size_t, Json, QStringList) {
    co_return false;
}
