#pragma once

#include "core/dashboard/DashboardFigures.h"
#include "core/json/Json.h"
#include "core/utils/PreparedValue.h"
#include "services/SyncStatus.h"
#include "widgets/frame/AppContext.h"
#include "widgets/frame/ModuleScreen.h"

#include <QColor>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

class AppModalDialog;
class AppPageHeader;
class DashboardChartCanvas;
class QLabel;
class QPushButton;
class ProgressRing;
class QScrollArea;
class QTimer;
class QVBoxLayout;

// The staff user's home page: key figures, the income and bank charts, quick actions, the most
// recent admissions and fee collections and, while changes wait or the client is offline, the
// change-queue card. Every rebuild reads the cached statistics and the store's lists afresh (big
// lists on a worker); the page is built once and a rebuild changes only the cards whose figures
// changed.
// Its cards, links and quick actions ask the main layout for their routes (`requestRoute`).
class DashboardScreen final : public ModuleScreen {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DashboardScreen)
public:
    static constexpr int syncRebuildIntervalMs = 200;

    explicit DashboardScreen(const AppContext& context, QWidget* parent = nullptr);
    ~DashboardScreen() override;

    // Rupees with Indian digit grouping (see DashboardSummary::formatCurrency).
    static QString formatCurrency(const Json& value, bool showDecimals = true);

    // The figures as the cache and the store give them now.
    DashboardFigures currentFigures() const;
    // Rebuilds the page from the cache now (store notifications rebuild it on the next turn).
    void rebuild();
    // Pull-to-refresh: fetches the dashboard; the indicator stays until the fetch has completed.
    void refresh();
    bool isRefreshing() const { return _refreshing; }
    // Whether store notifications wait to be merged into one rebuild.
    bool rebuildPending() const;

    // Builds the CSV summary of these figures and opens its preview.
    void exportDashboardSummaryCsv(const DashboardFigures& figures);
    AppModalDialog* showCsvExportPreview(int itemCount, const QString& csv);

    QScrollArea* scrollArea() const { return _scroll; }
    AppPageHeader* pageHeader() const { return _header; }
    // The width the page content gets (inside the page padding).
    int availableWidth() const;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Everything a rebuild shows; a notification that leaves it unchanged rebuilds nothing.
    struct View {
        DashboardFigures figures;
        QString userName;
        int queued = 0;
        int unsent = 0; // the user's changes not sent and not yet read
        bool queueCard = false;
        SyncStatus status = SyncStatus::onlineSynced;
        bool signInNeeded = false;
        bool operator==(const View&) const = default;
    };
    View _currentView() const;
    // The cached value `read` answers when it is ready, else `meanwhile` (an empty list by default)
    // and a rebuild once a worker has made it ready.
    JsonPtr _listWhenReady(const QString& key, const std::function<JsonPtr()>& read,
                           const JsonPtr& meanwhile = emptyJsonList()) const;
    void _rebuildIfChanged();
    void _show(View view);
    void _buildBody(const View& view);
    // Brings the built cards to `view`, given what they show now (`shown`).
    void _update(const View& view, const View& shown);
    void _showQueueCard(const View& view);
    void _showUnsentButton(int unsent);

    void _scheduleRebuild();
    void _applyPadding();
    void _startFirstFetch();

    QWidget* _buildTopStatCard(const QString& subText, const QString& icon, const QColor& iconTint,
                               const QColor& accent, const QString& label, std::function<void()> onTap,
                               const QString& value, const QString& badgeIcon = {},
                               const QString& badgeText = {}, const QString& highlightSuffix = {});
    QWidget* _buildQuickActionsCard();
    QWidget* _buildRecentAdmissionsCard(const Json& rows);
    QWidget* _buildRecentFeesCard(const Json& rows);
    QWidget* _buildAdmissionRows(const Json& rows);
    QWidget* _buildFeeRows(const Json& rows);
    QWidget* _buildIncomeExpenseChartCard(const QStringList& months, const QList<double>& incomeData,
                                          const QList<double>& expenseData, std::optional<double> totalIncome,
                                          std::optional<double> totalExpense);
    QWidget* _buildBankTransactionsCard(const QStringList& months, const QList<double>& depositData,
                                        const QList<double>& withdrawalData);
    QWidget* _buildLegendItem(const QString& valueText, const QString& colorToken, const QString& label);
    QWidget* _buildQueueCard(const View& view);
    QWidget* _cardHeader(const QString& icon, const QColor& iconColor, const QString& title,
                         const QString& linkObjectName, std::function<void()> onLink);

    AppContext _context;
    QScrollArea* _scroll = nullptr;
    QWidget* _content = nullptr;
    QVBoxLayout* _contentLayout = nullptr;
    AppPageHeader* _header = nullptr;
    ProgressRing* _refreshIndicator = nullptr;
    QPointer<QWidget> _body;
    // The parts of the body a rebuild changes in place.
    struct Parts {
        QLabel* session = nullptr;
        QLabel* students = nullptr;
        QLabel* staff = nullptr;
        QLabel* todayFees = nullptr;
        QLabel* collectedFees = nullptr;
        QLabel* totalIncome = nullptr;
        QLabel* totalExpense = nullptr;
        DashboardChartCanvas* incomeChart = nullptr;
        DashboardChartCanvas* bankChart = nullptr;
        QWidget* admissionRows = nullptr;
        QWidget* feeRows = nullptr;
        QWidget* queueCard = nullptr;
        QLabel* queueIcon = nullptr;
        QLabel* queueText = nullptr;
        QPushButton* unsentButton = nullptr;
    };
    Parts _parts;
    // The figures read from the statistics, sessions, students, staff and fee collections; a big
    // list is read on a worker and a rebuild shows the figures once they are ready.
    mutable PreparedValue<DashboardFigures> _figures;
    QTimer* _rebuildTimer = nullptr;
    // The cached lists being made ready for the figures.
    mutable std::set<QString> _waitingFor;
    std::optional<View> _shown;
    bool _firstShown = false;
    bool _refreshing = false;
    int _pullDistance = 0;
};
