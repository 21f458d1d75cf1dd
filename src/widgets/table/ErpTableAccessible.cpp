/*
 * Presents a table body to assistive technology as a grid whose cells are made on demand and
 * addressed by shown position, not by model column. The factory wraps a body in the table
 * interface; cellAt then creates, registers and caches a cell object for each position asked for.
 * Cells store no text or geometry: they go back to the table, which reads the body's panes and
 * model at the time of the call. Cached cells hold a plain pointer to the table, so they are
 * dropped with it, and also on a model change.
 */
#include "widgets/table/ErpTableAccessible.h"

#include "widgets/table/ErpTableBody.h"

namespace {

// One cell: its text as shown and its place in the table.
class CellAccessible final : public QAccessibleInterface, public QAccessibleTableCellInterface {
public:
    // The column is a shown position, so after the columns are rearranged the same cell reports
    // whatever column now stands there.
    CellAccessible(ErpTableAccessible* table, int row, int column)
        : _table(table)
        , _row(row)
        , _column(column) {}

    // Asks for the body each time, because the widget can go away while this interface still
    // exists.
    bool isValid() const override { return _table && _table->body(); }
    QObject* object() const override { return nullptr; }
    QAccessibleInterface* parent() const override { return _table; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override {
        if (t != QAccessible::Name || !isValid())
            return {};
        ErpTableBody* body = _table->body();
        // The model may have lost rows since this cell was cached, so the row is checked again
        // before the model is asked.
        if (_row >= body->model()->rowCount())
            return {};
        return body->model()->cell(_row, _table->modelColumn(_column)).plainText();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override { return isValid() ? _table->cellRect(_row, _column) : QRect(); }
    QAccessible::Role role() const override { return QAccessible::Cell; }
    QAccessible::State state() const override {
        QAccessible::State s;
        s.selectable = true;
        s.selected = isSelected();
        return s;
    }
    // Without this cast neither clients nor the table's indexOfChild could read the cell's row and
    // column.
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::TableCellInterface ? static_cast<QAccessibleTableCellInterface*>(this)
                                                       : nullptr;
    }

    int columnExtent() const override { return 1; }
    QList<QAccessibleInterface*> columnHeaderCells() const override { return {}; }
    int columnIndex() const override { return _column; }
    int rowExtent() const override { return 1; }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int rowIndex() const override { return _row; }
    bool isSelected() const override { return isValid() && _table->body()->currentRow() == _row; }
    QAccessibleInterface* table() const override { return _table; }

private:
    ErpTableAccessible* _table;
    int _row;
    int _column;
};

} // namespace

ErpTableAccessible::ErpTableAccessible(ErpTableBody* body)
    : QAccessibleWidget(body, QAccessible::Table) {}

ErpTableAccessible::~ErpTableAccessible() {
    // The cells are registered with Qt separately and would otherwise outlive the table they point
    // to.
    _clearCells();
}

QAccessibleInterface* ErpTableAccessible::factory(const QString& className, QObject* object) {
    // Qt passes the factory class names of other objects too, and null lets it look elsewhere. The
    // name must match first, because the static cast checks nothing itself.
    if (className == QLatin1String("ErpTableBody") && object && object->isWidgetType())
        return new ErpTableAccessible(static_cast<ErpTableBody*>(object));
    return nullptr;
}

ErpTableBody* ErpTableAccessible::body() const {
    // Null once the widget is gone, so callers test the result before using it.
    return qobject_cast<ErpTableBody*>(object());
}

// Rebuilt from the panes on each call, so positions follow the current arrangement. With content
// columns 4 and 1 and pinned column 6 the result is 4, 1, 6, and shown position 2 means model
// column 6.
std::vector<int> ErpTableAccessible::_shownColumns() const {
    std::vector<int> out;
    if (ErpTableBody* b = body())
        for (const ErpTablePane* pane : {b->contentPane(), b->pinnedPane()})
            for (const ErpTablePane::Slot& slot : pane->slots())
                out.push_back(slot.column);
    return out;
}

int ErpTableAccessible::modelColumn(int shown) const {
    const auto columns = _shownColumns();
    return shown >= 0 && static_cast<size_t>(shown) < columns.size() ? columns[static_cast<size_t>(shown)]
                                                                     : -1;
}

QRect ErpTableAccessible::cellRect(int row, int shown) const {
    ErpTableBody* b = body();
    const int column = modelColumn(shown);
    if (!b || column < 0)
        return {};
    // A pane that lacks the column gives an empty rectangle, and the search moves on to the other.
    // The result is not cut to the visible part: a row scrolled away gets a place outside the
    // pane.
    for (const ErpTablePane* pane : {b->contentPane(), b->pinnedPane()}) {
        const QRect local = pane->cellRect(row, column);
        if (!local.isEmpty())
            return QRect(pane->mapToGlobal(local.topLeft()), local.size());
    }
    return {};
}

void ErpTableAccessible::_clearCells() {
    // Registration handed the cell objects to Qt, so deleting by id also destroys them.
    for (const auto& [key, id] : _cells)
        QAccessible::deleteAccessibleInterface(id);
    _cells.clear();
}

int ErpTableAccessible::columnCount() const {
    return static_cast<int>(_shownColumns().size());
}

int ErpTableAccessible::rowCount() const {
    ErpTableBody* b = body();
    return b ? b->model()->rowCount() : 0;
}

int ErpTableAccessible::childCount() const {
    return rowCount() * columnCount();
}

QAccessibleInterface* ErpTableAccessible::cellAt(int row, int column) const {
    // Bounds are tested before the cache, so a cell cached for a row that has since gone is not
    // handed out.
    if (row < 0 || column < 0 || row >= rowCount() || column >= columnCount())
        return nullptr;
    const auto key = std::make_pair(row, column);
    if (auto it = _cells.find(key); it != _cells.end())
        return QAccessible::accessibleInterface(it->second);
    auto* cell = new CellAccessible(const_cast<ErpTableAccessible*>(this), row, column);
    _cells[key] = QAccessible::registerAccessibleInterface(cell);
    return cell;
}

QAccessibleInterface* ErpTableAccessible::child(int index) const {
    const int columns = columnCount();
    if (columns == 0 || index < 0)
        return nullptr;
    // Children are numbered row by row: with 5 columns, index 12 is row 2, column 2, and
    // indexOfChild turns that back into 2 * 5 + 2 = 12. The test for no columns above prevents a
    // division by zero.
    return cellAt(index / columns, index % columns);
}

int ErpTableAccessible::indexOfChild(const QAccessibleInterface* child) const {
    if (!child || child->role() != QAccessible::Cell)
        return -1;
    auto* cell = const_cast<QAccessibleInterface*>(child)->tableCellInterface();
    return cell ? cell->rowIndex() * columnCount() + cell->columnIndex() : -1;
}

void* ErpTableAccessible::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::TableInterface)
        return static_cast<QAccessibleTableInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QString ErpTableAccessible::text(QAccessible::Text t) const {
    if (t == QAccessible::Name)
        return QStringLiteral("%1 rows").arg(rowCount());
    return QAccessibleWidget::text(t);
}

QString ErpTableAccessible::columnDescription(int column) const {
    ErpTableBody* b = body();
    const int index = modelColumn(column);
    return b && index >= 0 ? b->model()->columns()[static_cast<size_t>(index)].label : QString();
}

QString ErpTableAccessible::rowDescription(int row) const {
    return QString::number(row + 1);
}

int ErpTableAccessible::selectedRowCount() const {
    ErpTableBody* b = body();
    return b && b->currentRow() >= 0 ? 1 : 0;
}

QList<int> ErpTableAccessible::selectedRows() const {
    ErpTableBody* b = body();
    return b && b->currentRow() >= 0 ? QList<int>{b->currentRow()} : QList<int>{};
}

bool ErpTableAccessible::isRowSelected(int row) const {
    ErpTableBody* b = body();
    return b && b->currentRow() == row;
}

bool ErpTableAccessible::selectRow(int row) {
    ErpTableBody* b = body();
    // Refused here because setCurrentRow would clamp the number and select a different row.
    if (!b || row < 0 || row >= rowCount())
        return false;
    b->setCurrentRow(row);
    return true;
}

int ErpTableAccessible::selectedCellCount() const {
    return selectedRowCount() * columnCount();
}

QList<QAccessibleInterface*> ErpTableAccessible::selectedCells() const {
    QList<QAccessibleInterface*> out;
    for (int row : selectedRows())
        for (int c = 0; c < columnCount(); ++c)
            out << cellAt(row, c);
    return out;
}

void ErpTableAccessible::modelChange(QAccessibleTableModelChangeEvent*) {
    // Positions may now stand for other rows or columns, so the cells are made afresh when next
    // asked for.
    _clearCells();
}
