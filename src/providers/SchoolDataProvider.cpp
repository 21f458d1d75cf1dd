/*
 * Ties one engine and the module stores built over it into a single object for the screens. Reads
 * and fetches are forwarded to the engine, and module work goes to the store handed out by its
 * accessor. Changes signalled by the engine are passed on as this object's own signal, so a
 * listener needs just one connection. A full refresh is the exception: it awaits the sync service
 * directly and sends its own notifications around it.
 */
#include "providers/SchoolDataProvider.h"

#include "core/storage/CacheKeys.h"
#include "providers/school_data/AcademicsStore.h"
#include "providers/school_data/CommunicationStore.h"
#include "providers/school_data/ExamsStore.h"
#include "providers/school_data/FeesStore.h"
#include "providers/school_data/FinanceStore.h"
#include "providers/school_data/FinanceViewStore.h"
#include "providers/school_data/LibraryStore.h"
#include "providers/school_data/MarksheetStore.h"
#include "providers/school_data/PortalStore.h"
#include "providers/school_data/ReportsStore.h"
#include "providers/school_data/StaffStore.h"
#include "providers/school_data/StoreEngine.h"
#include "providers/school_data/StudentsStore.h"
#include "providers/school_data/SystemStore.h"
#include "services/SyncService.h"

#include <QPointer>

// Declaration order matters here. Members are built from top to bottom, so the engine exists
// before the stores that take a reference to it, and they are destroyed in reverse, so the stores
// go before the engine.
struct SchoolDataProvider::Parts final {
    explicit Parts(SyncService& syncService)
        : engine(syncService) {}

    StoreEngine engine;
    AcademicsStore academics{engine};
    StudentsStore students{engine};
    StaffStore staff{engine};
    LibraryStore library{engine};
    PortalStore portal{engine};
    FeesStore fees{engine};
    FinanceStore finance{engine};
    ExamsStore exams{engine};
    // Takes the exams store as well as the engine, so it must stay declared below exams.
    MarksheetStore marksheets{engine, exams};
    FinanceViewStore financeViews{engine};
    CommunicationStore communication{engine};
    ReportsStore reports{engine};
    SystemStore system{engine};
};

SchoolDataProvider::SchoolDataProvider(SyncService& syncService, QObject* parent)
    : QObject(parent)
    , _parts(std::make_unique<Parts>(syncService)) {
    // Signal to signal: whatever makes the engine report a change is repeated to this object's
    // listeners without a slot in between.
    connect(&_parts->engine, &StoreEngine::changed, this, &SchoolDataProvider::changed);
}

// Defined here rather than in the header because deleting the parts needs their complete type,
// which the header only declares.
SchoolDataProvider::~SchoolDataProvider() = default;

SyncService& SchoolDataProvider::syncService() const {
    return _parts->engine.syncService();
}

QString SchoolDataProvider::errorMessage() const {
    return _parts->engine.errorMessage();
}

bool SchoolDataProvider::isOnline() const {
    return _parts->engine.isOnline();
}

std::optional<Json> SchoolDataProvider::school() const {
    // A static call, so unlike the cached data this does not depend on the engine instance.
    return StoreEngine::school();
}

std::optional<QString> SchoolDataProvider::schoolName() const {
    return StoreEngine::schoolName();
}

JsonPtr SchoolDataProvider::dashboardStats() const {
    // The shared pointer is held while its type is checked, then returned without copying the
    // JSON. Callers need a single null test, which covers both a missing entry and one that is not
    // an object, such as a list.
    JsonPtr stats = _parts->engine.cached(CacheKeys::dashboardStats);
    return stats && stats->is_object() ? stats : nullptr;
}

QCoro::Task<void> SchoolDataProvider::refreshAll() {
    // Sent before the sync is started, so listeners can redraw from the present cache without
    // waiting for the network.
    Q_EMIT changed();
    QPointer<SchoolDataProvider> self(this);
    co_await _parts->engine.syncService().syncAll();
    // The sync may outlast this object, for example when the window closes during it; the guard
    // keeps the signal from being emitted on a destroyed sender.
    if (self)
        Q_EMIT changed();
}

QCoro::Task<void> SchoolDataProvider::fetchDashboard() {
    // Not a coroutine itself: the member pointer tells the engine which fetcher to run, and the
    // engine's task is handed straight to the caller. No code of this object runs after the fetch,
    // so no lifetime guard is needed here; the fetchers below follow the same pattern.
    return _parts->engine.fetchModule(&SyncService::fetchDashboardData);
}
QCoro::Task<void> SchoolDataProvider::fetchAcademics() {
    return _parts->engine.fetchModule(&SyncService::fetchAcademicsData);
}
QCoro::Task<void> SchoolDataProvider::fetchStudents() {
    return _parts->engine.fetchModule(&SyncService::fetchStudentsData);
}
QCoro::Task<void> SchoolDataProvider::fetchStaff() {
    return _parts->engine.fetchModule(&SyncService::fetchStaffData);
}
QCoro::Task<void> SchoolDataProvider::fetchFees() {
    return _parts->engine.fetchModule(&SyncService::fetchFeesData);
}
QCoro::Task<void> SchoolDataProvider::fetchExams() {
    return _parts->engine.fetchModule(&SyncService::fetchExamsData);
}
QCoro::Task<void> SchoolDataProvider::fetchLibrary() {
    return _parts->engine.fetchModule(&SyncService::fetchLibraryData);
}
QCoro::Task<void> SchoolDataProvider::fetchPortal() {
    return _parts->engine.fetchModule(&SyncService::fetchPortalData);
}

// clang-format off
AcademicsStore& SchoolDataProvider::academics() { return _parts->academics; }
// The accessors return references into the parts, which are created once and never replaced. A
// reference may therefore be kept as long as this provider lives, but no longer.
StudentsStore& SchoolDataProvider::students() { return _parts->students; }
StaffStore& SchoolDataProvider::staff() { return _parts->staff; }
LibraryStore& SchoolDataProvider::library() { return _parts->library; }
PortalStore& SchoolDataProvider::portal() { return _parts->portal; }
FeesStore& SchoolDataProvider::fees() { return _parts->fees; }
FinanceStore& SchoolDataProvider::finance() { return _parts->finance; }
ExamsStore& SchoolDataProvider::exams() { return _parts->exams; }
MarksheetStore& SchoolDataProvider::marksheets() { return _parts->marksheets; }
FinanceViewStore& SchoolDataProvider::financeViews() { return _parts->financeViews; }
CommunicationStore& SchoolDataProvider::communication() { return _parts->communication; }
ReportsStore& SchoolDataProvider::reports() { return _parts->reports; }
SystemStore& SchoolDataProvider::system() { return _parts->system; }
const AcademicsStore& SchoolDataProvider::academics() const { return _parts->academics; }
// The const overloads get their constness from the return type alone, since a const unique_ptr
// still gives access to a mutable object.
const StudentsStore& SchoolDataProvider::students() const { return _parts->students; }
const StaffStore& SchoolDataProvider::staff() const { return _parts->staff; }
const LibraryStore& SchoolDataProvider::library() const { return _parts->library; }
const PortalStore& SchoolDataProvider::portal() const { return _parts->portal; }
const FeesStore& SchoolDataProvider::fees() const { return _parts->fees; }
const FinanceStore& SchoolDataProvider::finance() const { return _parts->finance; }
const ExamsStore& SchoolDataProvider::exams() const { return _parts->exams; }
const MarksheetStore& SchoolDataProvider::marksheets() const { return _parts->marksheets; }
const FinanceViewStore& SchoolDataProvider::financeViews() const { return _parts->financeViews; }
const CommunicationStore& SchoolDataProvider::communication() const { return _parts->communication; }
const ReportsStore& SchoolDataProvider::reports() const { return _parts->reports; }
const SystemStore& SchoolDataProvider::system() const { return _parts->system; }
// clang-format on
