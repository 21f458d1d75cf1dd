#pragma once

#include "core/json/Json.h"

#include <QObject>
#include <QString>

#include <memory>
#include <optional>

#include <QCoroTask>

class AcademicsStore;
class CommunicationStore;
class ExamsStore;
class FeesStore;
class FinanceStore;
class FinanceViewStore;
class LibraryStore;
class MarksheetStore;
class PortalStore;
class ReportsStore;
class StaffStore;
class StudentsStore;
class SystemStore;
class SyncService;

// The central data store every module screen reads and changes. It keeps no lists of its own:
// getters read the cache through the sync service on every call, and changes are applied to the
// cached list at once, then sent to the server or queued for the sync service to push.
//
// It hands out one store per module (`store.academics().createClass(...)`); a page includes the
// header of its module's store (`providers/school_data/AcademicsStore.h`). Every operation answers
// a StoreResult (done, queued or refused, with the message and status) and every view fetch a
// StoreView, which the caller reads from the awaited value. All of them go through one engine,
// which screens never see.
class SchoolDataProvider final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SchoolDataProvider)
public:
    explicit SchoolDataProvider(SyncService& syncService, QObject* parent = nullptr);
    ~SchoolDataProvider() override;

    SyncService& syncService() const;
    // Text of the last refused operation; empty when none. Read the awaited result instead.
    QString errorMessage() const;
    // Asks the network watch afresh.
    bool isOnline() const;

    // The school's record and its name as the sign-in stored them.
    std::optional<Json> school() const;
    std::optional<QString> schoolName() const;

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

    AcademicsStore& academics();
    StudentsStore& students();
    StaffStore& staff();
    LibraryStore& library();
    PortalStore& portal();
    FeesStore& fees();
    FinanceStore& finance();
    ExamsStore& exams();
    MarksheetStore& marksheets();
    FinanceViewStore& financeViews();
    CommunicationStore& communication();
    ReportsStore& reports();
    SystemStore& system();
    const AcademicsStore& academics() const;
    const StudentsStore& students() const;
    const StaffStore& staff() const;
    const LibraryStore& library() const;
    const PortalStore& portal() const;
    const FeesStore& fees() const;
    const FinanceStore& finance() const;
    const ExamsStore& exams() const;
    const MarksheetStore& marksheets() const;
    const FinanceViewStore& financeViews() const;
    const CommunicationStore& communication() const;
    const ReportsStore& reports() const;
    const SystemStore& system() const;

Q_SIGNALS:
    void changed();

private:
    // The engine and the module stores over it.
    struct Parts;
    const std::unique_ptr<Parts> _parts;
};
