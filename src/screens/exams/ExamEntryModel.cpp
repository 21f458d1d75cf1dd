/*
 * Answers a table view's questions by calling the functions stored in each column with the row
 * number. Edits take the opposite way: setData() checks that the cell takes input, hands the value
 * to the column's callback and then announces the change so that the view reads the cells again.
 * Since no values are kept here, an owner whose data changes by another route has to call
 * refreshRow() or setGrid() itself.
 */
#include "screens/exams/ExamEntryModel.h"

#include "theme/AppTheme.h"

#include <QFont>

ExamEntryModel::ExamEntryModel(QObject* parent)
    : QAbstractTableModel(parent) {}

void ExamEntryModel::setGrid(std::vector<ExamEntryColumn> columns, int rows) {
    beginResetModel();
    _columns = std::move(columns);
    // A negative count is taken as an empty grid.
    _rows = std::max(0, rows);
    endResetModel();
}

int ExamEntryModel::columnOf(const QString& key) const {
    // With duplicate keys the first column wins.
    for (size_t i = 0; i < _columns.size(); ++i)
        if (_columns[i].key == key)
            return static_cast<int>(i);
    return -1;
}

void ExamEntryModel::refreshRow(int row) {
    if (row < 0 || row >= _rows || _columns.empty())
        return;
    Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
}

int ExamEntryModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : _rows;
}

int ExamEntryModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(_columns.size());
}

// A column without an enabled function takes input in all rows.
bool ExamEntryModel::_enabled(const ExamEntryColumn& column, int row) const {
    return !column.enabled || column.enabled(row);
}

QVariant ExamEntryModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= _rows || index.column() >= columnCount())
        return {};
    const ExamEntryColumn& c = column(index.column());
    const int row = index.row();
    switch (role) {
    case Qt::DisplayRole:
    // Display and edit text are the same, so a field opens with exactly the text that was painted.
    case Qt::EditRole:
        return c.text ? c.text(row) : QString();
    case Qt::CheckStateRole:
        if (c.kind != ExamEntryColumn::Kind::check)
            return {};
        return c.checked && c.checked(row) ? Qt::Checked : Qt::Unchecked;
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(c.alignment);
    case Qt::ForegroundRole:
        if (c.kind == ExamEntryColumn::Kind::field && !_enabled(c, row))
            return QColor(AppColors::slate400);
        // A column with no colour of its own falls back to slate900.
        return c.color.isValid() ? c.color : QColor(AppColors::slate900);
    case Qt::FontRole:
        return AppTheme::font(13, c.weight);
    case hintRole:
        return c.hint;
    case invalidRole:
        return c.invalid && c.invalid(row);
    case kindRole:
        return static_cast<int>(c.kind);
    default:
        return {};
    }
}

bool ExamEntryModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || index.row() >= _rows || index.column() >= columnCount())
        return false;
    // This reference points into _columns, so a callback must not call setGrid() while it runs:
    // that would replace the column, and the callback with it.
    const ExamEntryColumn& c = column(index.column());
    if (!_enabled(c, index.row()))
        return false;
    if (role == Qt::EditRole && c.kind == ExamEntryColumn::Kind::field && c.edited) {
        const QString text = value.toString();
        // Leaving a field commits it once more. After typing 85 the owner has already been given 8
        // and then 85, so the closing commit of 85 finds the same text and ends here without a
        // second callback.
        if (c.text && c.text(index.row()) == text)
            return true;
        c.edited(index.row(), text);
        // The whole row is announced, because other columns may show figures that depend on the
        // edited one.
        refreshRow(index.row());
        // A cell of its own: the view hands it to the field open over it.
        Q_EMIT dataChanged(index, index);
        return true;
    }
    if (role == Qt::CheckStateRole && c.kind == ExamEntryColumn::Kind::check && c.toggled) {
        c.toggled(index.row(), value.toInt() == Qt::Checked);
        refreshRow(index.row());
        return true;
    }
    return false;
}

Qt::ItemFlags ExamEntryModel::flags(const QModelIndex& index) const {
    if (!index.isValid() || index.column() >= columnCount())
        return Qt::NoItemFlags;
    const ExamEntryColumn& c = column(index.column());
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // A disabled text cell stays enabled for the view, since it never takes input anyway. A
    // disabled field or check loses ItemIsEnabled and its edit flag, which is what stops
    // moveRows() and the check box toggle there.
    if (!_enabled(c, index.row()))
        return c.kind == ExamEntryColumn::Kind::text ? flags : Qt::ItemIsSelectable;
    if (c.kind == ExamEntryColumn::Kind::field)
        flags |= Qt::ItemIsEditable;
    else if (c.kind == ExamEntryColumn::Kind::check)
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

QVariant ExamEntryModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return column(section).heading;
    // The heading follows its column's alignment, so it stands over the values.
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(column(section).alignment);
    return {};
}
