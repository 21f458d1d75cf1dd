#include "providers/SchoolDataProvider.h"

#include "core/storage/CacheKeys.h"
#include <QPointer>

SchoolDataProvider::SchoolDataProvider(SyncService& syncService, QObject* parent)
    : QObject(parent)
    , _engine(syncService) {
    connect(&_engine, &StoreEngine::changed, this, &SchoolDataProvider::changed);
}

SchoolDataProvider::~SchoolDataProvider() = default;

JsonPtr SchoolDataProvider::dashboardStats() const {
    JsonPtr stats = _engine.cached(CacheKeys::dashboardStats);
    return stats && stats->is_object() ? stats : nullptr;
}

QCoro::Task<void> SchoolDataProvider::refreshAll() {
    Q_EMIT changed();
    QPointer<SchoolDataProvider> self(this);
    co_await _engine.syncService().syncAll();
    if (self)
        Q_EMIT changed();
}

QCoro::Task<void> SchoolDataProvider::fetchDashboard() {
    return _engine.fetchModule(&SyncService::fetchDashboardData);
}
QCoro::Task<void> SchoolDataProvider::fetchAcademics() {
    return _engine.fetchModule(&SyncService::fetchAcademicsData);
}
QCoro::Task<void> SchoolDataProvider::fetchStudents() {
    return _engine.fetchModule(&SyncService::fetchStudentsData);
}
QCoro::Task<void> SchoolDataProvider::fetchStaff() {
    return _engine.fetchModule(&SyncService::fetchStaffData);
}
QCoro::Task<void> SchoolDataProvider::fetchFees() {
    return _engine.fetchModule(&SyncService::fetchFeesData);
}
QCoro::Task<void> SchoolDataProvider::fetchExams() {
    return _engine.fetchModule(&SyncService::fetchExamsData);
}
QCoro::Task<void> SchoolDataProvider::fetchLibrary() {
    return _engine.fetchModule(&SyncService::fetchLibraryData);
}
QCoro::Task<void> SchoolDataProvider::fetchPortal() {
    return _engine.fetchModule(&SyncService::fetchPortalData);
}
