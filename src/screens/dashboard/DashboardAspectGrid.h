#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

// A grid of equally sized cells whose column count and width-to-height ratio follow the grid's
// own width. It is exactly as tall as its rows (height for width) and never scrolls by itself.
// With a limit on spare height, a row is never shorter than its tallest cell's content needs and
// never more than the limit taller: the ratio gives way rather than cut or leave an empty band.
class DashboardAspectGrid final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DashboardAspectGrid)
public:
    using Columns = std::function<int(double width)>;
    using Ratio = std::function<double(double width)>;

    DashboardAspectGrid(Columns columns, Ratio ratio, int spacing, QWidget* parent = nullptr);

    // The grid takes ownership.
    void addWidget(QWidget* widget);
    // At most `px` of a cell's height left over its content (-1: the ratio alone, the default).
    void setMostSpareHeight(int px);
    int columnCount() const { return _columns(width()); }
    int columnsFor(int width) const { return _columns(width); }
    QSize cellSize(int width) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    void _place();
    // The height the tallest cell's content needs at a cell width.
    int _contentHeight(int cellWidth) const;

    Columns _columns;
    Ratio _ratio;
    int _spacing = 0;
    int _mostSpare = -1;
    QList<QPointer<QWidget>> _cells;
};
