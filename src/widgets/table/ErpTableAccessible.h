#pragma once

#include <QAccessibleWidget>

#include <map>
#include <utility>
#include <vector>

class ErpTableBody;

// What assistive technology sees of a table body: a table of the shown rows and columns, each
// cell with its text as shown, and the keyboard's current row as the focused, selected one.
class ErpTableAccessible final : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit ErpTableAccessible(ErpTableBody* body);
    ~ErpTableAccessible() override;

    // Makes the interface for table bodies; installed once.
    static QAccessibleInterface* factory(const QString& className, QObject* object);

    // QAccessibleInterface
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    void* interface_cast(QAccessible::InterfaceType type) override;
    QString text(QAccessible::Text t) const override;

    // QAccessibleTableInterface
    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override;
    int columnCount() const override;
    int rowCount() const override;
    int selectedCellCount() const override;
    QList<QAccessibleInterface*> selectedCells() const override;
    QString columnDescription(int column) const override;
    QString rowDescription(int row) const override;
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override;
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override;
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int row) const override;
    bool selectRow(int row) override;
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent* event) override;

    ErpTableBody* body() const;
    // The model column shown at a position (content columns first, then the pinned ones).
    int modelColumn(int shown) const;
    QRect cellRect(int row, int shown) const;

private:
    std::vector<int> _shownColumns() const;
    void _clearCells();

    mutable std::map<std::pair<int, int>, QAccessible::Id> _cells;
};
