/*
 * Presents a held JSON record array through Qt's table model interface, building a cell from its
 * column whenever one is asked for. A shown row goes through sourceRow, which turns it into a
 * position in the array when an index list is in use; record, cell and rowColor depend on that
 * step. setColumns and setRows swap their data inside a model reset, whereas refresh keeps the
 * data and only announces changed cells.
 */
#include "widgets/table/ErpTableModel.h"

#include "core/json/TreeRelease.h"

#include <algorithm>

namespace {

// Static, so the reference that record hands out for a row without a record stays valid.
const Json& emptyRecord() {
    static const Json empty = Json::object();
    return empty;
}

} // namespace

ErpTableModel::ErpTableModel(QObject* parent)
    : QAbstractTableModel(parent) {}

void ErpTableModel::setColumns(std::vector<AppTableColumn> columns) {
    beginResetModel();
    _columns = std::move(columns);
    endResetModel();
}

// Emits no signal, so attached views are not told of the new width; a column out of range is
// ignored.
void ErpTableModel::setFittedWidth(int column, double width) {
    if (column >= 0 && static_cast<size_t>(column) < _columns.size())
        _columns[static_cast<size_t>(column)].fitted = width;
}

void ErpTableModel::setMeasuredWidth(int column, double width) {
    if (column >= 0 && static_cast<size_t>(column) < _columns.size())
        _columns[static_cast<size_t>(column)].measured = width;
}

void ErpTableModel::setRows(JsonPtr rows, std::optional<std::vector<int>> indices) {
    beginResetModel();
    replaceTree(_rows, (rows && rows->is_array()) ? std::move(rows) : JsonPtr{});
    // Kept apart from _indices because an empty list shows no rows, while no list at all shows the
    // whole array.
    _mapped = indices.has_value();
    if (_mapped) {
        // Positions outside the list are dropped; the given vector is kept rather than copied.
        const int n = _rows ? static_cast<int>(_rows->size()) : 0;
        std::vector<int>& kept = *indices;
        // With 3 records, {2, 5, 0, -1, 2} becomes {2, 0, 2}: order and duplicates survive, and
        // sourceRow's results stay inside the array.
        kept.erase(std::remove_if(kept.begin(), kept.end(), [n](int i) { return i < 0 || i >= n; }),
                   kept.end());
        _indices = std::move(kept);
    } else {
        _indices.clear();
    }
    endResetModel();
}

void ErpTableModel::refresh() {
    // An empty model has no valid corner indexes to announce.
    if (rowCount() > 0 && columnCount() > 0) {
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    }
}

int ErpTableModel::rowCount(const QModelIndex& parent) const {
    // The table is flat, so a valid parent, which is a cell, has no children.
    if (parent.isValid()) {
        return 0;
    }
    if (_mapped) {
        return static_cast<int>(_indices.size());
    }
    return _rows ? static_cast<int>(_rows->size()) : 0;
}

int ErpTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(_columns.size());
}

int ErpTableModel::sourceRow(int row) const {
    if (row < 0 || row >= rowCount()) {
        return -1;
    }
    return _mapped ? _indices[static_cast<size_t>(row)] : row;
}

// The reference points into the held array, so do not keep it across setRows.
const Json& ErpTableModel::record(int row) const {
    const int source = sourceRow(row);
    if (source < 0 || !_rows) {
        return emptyRecord();
    }
    return (*_rows)[static_cast<size_t>(source)];
}

AppTableCell ErpTableModel::cell(int row, int column) const {
    if (column < 0 || column >= columnCount() || row < 0 || row >= rowCount()) {
        return AppTableCell(QStringLiteral("-"));
    }
    // The column gets both positions: with indices {2, 0}, shown row 0 passes 0 and 2.
    return _columns[static_cast<size_t>(column)].cellFor(record(row), {row, sourceRow(row)}, column);
}

QVariant ErpTableModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
    case Qt::AccessibleTextRole:
        return cell(index.row(), index.column()).plainText();
    case Qt::TextAlignmentRole:
        return static_cast<int>(_columns[static_cast<size_t>(index.column())].alignment);
    default:
        return {};
    }
}

QVariant ErpTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) {
        return {};
    }
    if (orientation == Qt::Horizontal) {
        if (section < 0 || section >= columnCount()) {
            return {};
        }
        return _columns[static_cast<size_t>(section)].label.toUpper();
    }
    if (section < 0 || section >= rowCount()) {
        return {};
    }
    // Numbers follow the shown order and start at 1, whatever the source position.
    return section + 1;
}

QColor ErpTableModel::rowColor(int row, bool hovered) const {
    if (!_rowColors || row < 0 || row >= rowCount())
        return {};
    return _rowColors(record(row), AppTableRowInfo{row, sourceRow(row)}, hovered);
}
