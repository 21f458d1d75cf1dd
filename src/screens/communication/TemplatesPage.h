#pragma once

#include "core/json/Json.h"
#include "core/result/ImportFlow.h"
#include "core/utils/RowFilter.h"
#include "widgets/frame/ModulePage.h"

#include <QMap>
#include <QString>

#include <QCoroTask>

#include <vector>

class AppErpTable;
class AppModalDialog;
class ChipGroup;
class CommunicationScreen;
class JsonComboBox;
class LoadFailureBanner;
class QPushButton;
class QVBoxLayout;

// The templates list: filters by channel, category and status, a search over name, subject,
// category, message and type, the add and edit form, delete, and CSV import and export. The list
// is the server's (through the store); it changes only when the server accepted a change. Object
// names: commTemplates<Part>.
class TemplatesPage final : public ModulePage<CommunicationScreen> {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TemplatesPage)
public:
    explicit TemplatesPage(CommunicationScreen& screen);

    void reload() override;
    void setFillHeight(bool fill) override;
    // GET the templates; a failure is said in the banner with Retry.
    QCoro::Task<void> load();

    AppErpTable* table() const { return _table; }
    LoadFailureBanner* failureBanner() const { return _failure; }
    // The positions in the store's list of the rows shown.
    const std::vector<int>& shownRows() const { return _rows; }
    void setChannelFilter(const QString& type);

    AppModalDialog* showForm(const Json& record = Json());
    AppModalDialog* confirmDelete(const Json& record);
    AppModalDialog* showImport();
    AppModalDialog* exportCsv();
    // Sends each template of the pasted CSV to the server (created, or updated when `update` and a
    // template of that name exists) and reports the rows the server refused.
    QCoro::Task<void> importCsv(QString csv, bool update);

private:
    // The filters and the table, built at once or after the page's first frame.
    void _buildBody();
    ImportFlow::Steps _importSteps();
    void _filter();
    // Shows `list` once its search keys are ready (at once for a short list).
    void _show(const JsonPtr& list);

    AppErpTable* _table = nullptr;
    QVBoxLayout* _column = nullptr;
    LoadFailureBanner* _failure = nullptr;
    JsonComboBox* _category = nullptr;
    JsonComboBox* _status = nullptr;
    ChipGroup* _channels = nullptr;
    RowFilter _search; // moves to a new list once its keys are made
    QString _searchText;
    QString _type = QStringLiteral("All");
    std::vector<int> _rows;
};
