#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QString>

#include <functional>
#include <vector>

// One column of an entry grid: texts, typed fields or a check box, read from and written to the
// owner's state by row position.
struct ExamEntryColumn {
    enum class Kind { text, field, check };

    QString key; // names the column for lookups
    QString heading;
    int width = 100;
    Kind kind = Kind::text;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    // Text columns: the colour and weight of their text (invalid: the table's own).
    QColor color;
    int weight = 400;
    // Fields: the grey text shown while empty.
    QString hint;
    std::function<QString(int row)> text;
    std::function<bool(int row)> checked;
    // Fields and checks: whether the row takes input (none: always).
    std::function<bool(int row)> enabled;
    // Fields: whether the typed text is out of bounds (shown in red).
    std::function<bool(int row)> invalid;
    std::function<void(int row, const QString& text)> edited;
    std::function<void(int row, bool on)> toggled;
};

// The rows of an entry grid. It holds no values of its own: every cell is read through its column
// when painted, and every edit is handed to the column's callback, so a grid of any length costs
// one model and one view.
class ExamEntryModel final : public QAbstractTableModel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ExamEntryModel)
public:
    static constexpr int hintRole = Qt::UserRole + 1;
    static constexpr int invalidRole = Qt::UserRole + 2;
    static constexpr int kindRole = Qt::UserRole + 3;

    explicit ExamEntryModel(QObject* parent = nullptr);

    // Shows `rows` rows of these columns (a reset: open editors close).
    void setGrid(std::vector<ExamEntryColumn> columns, int rows);
    const ExamEntryColumn& column(int index) const { return _columns[static_cast<size_t>(index)]; }
    // The position of the column with this key, or -1.
    int columnOf(const QString& key) const;
    // Announces that a row's cells may read differently.
    void refreshRow(int row);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    bool _enabled(const ExamEntryColumn& column, int row) const;

    std::vector<ExamEntryColumn> _columns;
    int _rows = 0;
};
