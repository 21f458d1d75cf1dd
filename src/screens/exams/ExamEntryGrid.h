#pragma once

#include "screens/exams/ExamEntryModel.h"

#include <QHash>
#include <QTableView>

class QLineEdit;

// The typed grid of the timetable and marks entry pages: one view over an ExamEntryModel that
// paints only the rows in sight and opens one text field at a time over the current cell. Moving
// to a field's cell (a click, Tab, the arrows) opens it; every keystroke is handed to the model at
// once; Enter or Down in a field goes to the same column of the next row, Up to the previous one,
// Tab to the next field.
class ExamEntryGrid final : public QTableView {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ExamEntryGrid)
public:
    // The height a page gives a grid of many rows (they scroll within it).
    static constexpr int mostHeight = 640;

    explicit ExamEntryGrid(const QString& objectName, QWidget* parent = nullptr);

    ExamEntryModel* entries() const { return _model; }
    // Shows `rows` rows of these columns at their widths (widened with the text scale).
    void setGrid(std::vector<ExamEntryColumn> columns, int rows);
    // Makes the cell current, scrolled into sight and focused, and answers its open field (nullptr
    // for a cell that takes no typing).
    QLineEdit* openField(int row, int column);
    // The cell of the row `rows` maps `rowKey` to, in the column keyed `column`; invalid when either
    // is unknown. openField(cell) opens it as above (nullptr for an invalid cell).
    QModelIndex cellOf(const QHash<QString, int>& rows, const QString& rowKey, const QString& column) const;
    QLineEdit* openField(const QModelIndex& cell);
    // The field open over a cell, if any.
    QLineEdit* openEditor() const;
    // Moves the current cell `rows` rows down (up when negative) in its column, when there is such
    // a row.
    void moveRows(int rows);
    // The grid asks for the height of its heading and rows, at most `most` (more rows scroll within
    // it), and is never taller than them: a few rows leave no empty band under them. It may be
    // squeezed to `least` (less when its rows need less).
    void setHeightFollowsRows(int least, int most);
    // The height of the heading, the rows and a sideways scroll bar while one is needed.
    int rowsHeight() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void changeEvent(QEvent* event) override;

private:
    // The columns' widths at the text scale of now.
    void _sizeColumns();
    // Bounds the height by the rows (setHeightFollowsRows).
    void _followRows();

    ExamEntryModel* _model = nullptr;
    std::vector<int> _widths; // at a text scale of 1
    int _least = -1;          // the rows bound the height when not negative
    int _most = 0;
};
