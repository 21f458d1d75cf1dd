#pragma once

#include "core/json/Json.h"
#include "widgets/table/AppTableColumn.h"

#include <QAbstractTableModel>
#include <QColor>

#include <functional>
#include <optional>
#include <vector>

// The rows of AppErpTable: a shared record list, optionally seen through a list of positions, and
// the columns that turn a record into cells. Cells are made on demand, only for what is painted.
class ErpTableModel final : public QAbstractTableModel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ErpTableModel)

public:
    explicit ErpTableModel(QObject* parent = nullptr);

    void setColumns(std::vector<AppTableColumn> columns);
    const std::vector<AppTableColumn>& columns() const { return _columns; }
    // Sets what a column's texts need (AppTableColumn::fitted); the cells read the same.
    void setFittedWidth(int column, double width);
    void setMeasuredWidth(int column, double width);

    // rows must hold a JSON array (anything else counts as empty); indices, when given, pick and
    // order the shown records (positions outside the list are skipped).
    void setRows(JsonPtr rows, std::optional<std::vector<int>> indices = std::nullopt);

    // Announces that cells may read differently (the owner's state changed).
    void refresh();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The background of a row (invalid: the table's own striping and hover shade).
    using RowColorFn = std::function<QColor(const Json& record, const AppTableRowInfo& at, bool hovered)>;
    void setRowColors(RowColorFn fn) { _rowColors = std::move(fn); }
    QColor rowColor(int row, bool hovered) const;

    int sourceRow(int row) const;
    const Json& record(int row) const;
    AppTableCell cell(int row, int column) const;

private:
    std::vector<AppTableColumn> _columns;
    JsonPtr _rows;
    std::vector<int> _indices;
    RowColorFn _rowColors;
    bool _mapped = false;
};
