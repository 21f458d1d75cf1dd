#pragma once

#include "core/json/Json.h"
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
#include "providers/school_data/StoreResult.h"
#include "providers/school_data/StudentsStore.h"
#include "providers/school_data/SystemStore.h"
#include "services/SyncService.h"

#include <QObject>
#include <QString>

#include <optional>

#include <QCoroTask>

// The central data store every module screen reads and changes. It keeps no lists of its own:
// getters read the cache through the sync service on every call, and changes are applied to the
// cached list at once, then sent to the server or queued for the sync service to push.
//
// It hands out one store per module (`store.academics().createClass(...)`); every operation
// answers a StoreResult (done, queued or refused, with the message and status) that the caller
// reads from the awaited value. All of them go through one engine, which screens never see.
class SchoolDataProvider final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SchoolDataProvider)
public:
    explicit SchoolDataProvider(SyncService& syncService, QObject* parent = nullptr);
    ~SchoolDataProvider() override;

    SyncService& syncService() const { return _engine.syncService(); }
    // Text of the last refused operation; empty when none. Read the awaited result instead.
    QString errorMessage() const { return _engine.errorMessage(); }
    // Asks the network watch afresh.
    bool isOnline() const { return _engine.isOnline(); }

    // The school's record and its name as the sign-in stored them.
    std::optional<Json> school() const { return StoreEngine::school(); }
    std::optional<QString> schoolName() const { return StoreEngine::schoolName(); }

    // The cached "dashboard_stats" when it is an object (shared), else nullptr.
    JsonPtr dashboardStats() const;

    // Notify; full sync; notify.
    QCoro::Task<void> refreshAll();
    // Each runs its sync-service fetcher to its end, then notifies.
    QCoro::Task<void> fetchDashboard();
    QCoro::Task<void> fetchAcademics();
    QCoro::Task<void> fetchStudents();
    QCoro::Task<void> fetchStaff();
    QCoro::Task<void> fetchFees();
    QCoro::Task<void> fetchExams();
    QCoro::Task<void> fetchLibrary();
    QCoro::Task<void> fetchPortal();

    AcademicsStore& academics() { return _academics; }
    StudentsStore& students() { return _students; }
    StaffStore& staff() { return _staff; }
    LibraryStore& library() { return _library; }
    PortalStore& portal() { return _portal; }
    FeesStore& fees() { return _fees; }
    FinanceStore& finance() { return _finance; }
    ExamsStore& exams() { return _exams; }
    MarksheetStore& marksheets() { return _marksheets; }
    FinanceViewStore& financeViews() { return _financeViews; }
    CommunicationStore& communication() { return _communication; }
    ReportsStore& reports() { return _reports; }
    SystemStore& system() { return _system; }
    const AcademicsStore& academics() const { return _academics; }
    const StudentsStore& students() const { return _students; }
    const StaffStore& staff() const { return _staff; }
    const LibraryStore& library() const { return _library; }
    const PortalStore& portal() const { return _portal; }
    const FeesStore& fees() const { return _fees; }
    const FinanceStore& finance() const { return _finance; }
    const ExamsStore& exams() const { return _exams; }
    const MarksheetStore& marksheets() const { return _marksheets; }
    const FinanceViewStore& financeViews() const { return _financeViews; }
    const CommunicationStore& communication() const { return _communication; }
    const ReportsStore& reports() const { return _reports; }
    const SystemStore& system() const { return _system; }

Q_SIGNALS:
    void changed();

private:
    mutable StoreEngine _engine;
    AcademicsStore _academics{_engine};
    StudentsStore _students{_engine};
    StaffStore _staff{_engine};
    LibraryStore _library{_engine};
    PortalStore _portal{_engine};
    FeesStore _fees{_engine};
    FinanceStore _finance{_engine};
    ExamsStore _exams{_engine};
    MarksheetStore _marksheets{_engine, _exams};
    FinanceViewStore _financeViews{_engine};
    CommunicationStore _communication{_engine};
    ReportsStore _reports{_engine};
    SystemStore _system{_engine};
};
