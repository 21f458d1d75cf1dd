#pragma once

#include "core/json/Json.h"
#include "core/utils/RowFilter.h"
#include "widgets/frame/ModulePage.h"

#include <QString>

#include <QCoroTask>

#include <vector>

class AppErpTable;
class AppModalDialog;
class CommunicationScreen;
class JsonComboBox;
class LoadFailureBanner;
class QVBoxLayout;

// The delivery logs: type, category and status filters (asked of the server by "Filter" and
// narrowing the shown list at once), a local search over subject, message, category, type and
// sender, the detail dialog of a log and the CSV export of the shown logs. Object names:
// commLogs<Part>.
class LogsPage final : public ModulePage<CommunicationScreen> {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LogsPage)
public:
    explicit LogsPage(CommunicationScreen& screen);

    void reload() override {}
    void setFillHeight(bool fill) override;
    // GET the logs with the chosen filters.
    QCoro::Task<void> load();
    void resetFilters();

    AppErpTable* table() const { return _table; }
    LoadFailureBanner* failureBanner() const { return _failure; }
    const std::vector<int>& shownRows() const { return _rows; }
    const Json& logs() const;

    AppModalDialog* showDetail(const Json& record);
    AppModalDialog* exportCsv();

private:
    void _filter();
    // Shows `list` once its search keys are ready (at once for a short list).
    void _show(const JsonPtr& list);

    LoadFailureBanner* _failure = nullptr;
    JsonComboBox* _type = nullptr;
    JsonComboBox* _category = nullptr;
    JsonComboBox* _status = nullptr;
    AppErpTable* _table = nullptr;
    QVBoxLayout* _column = nullptr;
    RowFilter _search; // moves to a new list once its keys are made
    QString _searchText;
    std::vector<int> _rows;
    int _loads = 0;
};
