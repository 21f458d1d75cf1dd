#pragma once

#include "BenchTiming.h"
#include "BlockMeter.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QTableView>

#include <algorithm>
#include <vector>

namespace bench {

// A plain table over a fixed number of rows, its texts made when asked: the baseline the route
// benchmarks print beside their figures.
class PlainModel final : public QAbstractTableModel {
public:
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : _rows; }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 6; }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole)
            return {};
        return QStringLiteral("row %1 col %2").arg(index.row()).arg(index.column());
    }
    void reset(int rows) {
        beginResetModel();
        _rows = rows;
        endResetModel();
    }

private:
    int _rows = 0;
};

// The longest block of a model reset of `rows` in a shown table view, its events handled.
inline double plainResetBlock(int rows) {
    QTableView view;
    PlainModel model;
    view.setModel(&model);
    view.resize(1100, 700);
    view.show();
    QApplication::processEvents();
    BlockMeter meter;
    meter.start();
    model.reset(rows);
    handleEventsFor(150);
    return meter.stopMs();
}

// The min, median and max of measured values.
struct Stats {
    double min = 0;
    double median = 0;
    double max = 0;
};

inline Stats statsOf(std::vector<double> values) {
    if (values.empty())
        return {};
    std::sort(values.begin(), values.end());
    return {values.front(), values[values.size() / 2], values.back()};
}

} // namespace bench
