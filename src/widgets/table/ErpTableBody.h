#pragma once

#include "widgets/table/CellPainter.h"
#include "widgets/table/ErpTableModel.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <vector>

class QScrollBar;
class ErpTableBody;

// One painted part of the table body: the scrolling content columns or the pinned action columns.
// It paints only the rows inside its visible area; no widget per row or cell.
class ErpTablePane final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ErpTablePane)

public:
    ErpTablePane(ErpTableBody* body, bool pinned);

    // Column positions of this pane (in content coordinates, before horizontal scrolling).
    struct Slot {
        int column = -1;
        double x = 0;
        double width = 0;
    };
    const std::vector<Slot>& slots() const { return _slots; }
    void setSlots(std::vector<Slot> slots, double contentWidth);
    double contentWidth() const { return _contentWidth; }
    bool isPinned() const { return _pinned; }

    // Where a row and a column are drawn, in this pane's coordinates (empty when not shown here).
    QRect cellRect(int row, int column) const;
    int rowAt(double y) const;
    int slotAt(double x) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool event(QEvent* event) override;

private:
    struct Hit {
        int row = -1;
        int column = -1;
        int item = -1; // -2: the cell itself
        bool operator==(const Hit&) const = default;
    };
    Hit _hitAt(const QPointF& pos, CellPainter::Layout* layoutOut = nullptr,
               AppTableCell* cellOut = nullptr) const;
    double _xOffset() const;
    QRectF _cellBox(int row, const Slot& slot) const;

    ErpTableBody* _body;
    bool _pinned;
    std::vector<Slot> _slots;
    double _contentWidth = 0;
    Hit _hover;
    Hit _pressed;
};

// The table body: content pane, pinned pane and their scroll bars. It takes the keyboard: one
// row is current (arrows, Page Up/Down, Home, End move it); Enter runs the row's first action
// (or the row's own press), Delete its "delete" action; Tab and Shift+Tab step through the row's
// buttons before leaving the table.
class ErpTableBody final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ErpTableBody)

public:
    static constexpr int headerHeight = 44;
    static constexpr int rowHeight = 54;

    ErpTableBody(ErpTableModel* model, QWidget* parent);

    // The font of the column headings.
    static QFont headingFont();

    ErpTableModel* model() const { return _model; }

    // Arranges the given visible columns for a table width.
    void setColumns(const std::vector<int>& content, const std::vector<int>& actions, double tableWidth);
    // The width the content columns ask for (margins and one gap per column included) and the
    // width of the pinned area, as setColumns lays them out for a table width.
    static double contentEstimateFor(const std::vector<AppTableColumn>& columns,
                                     const std::vector<int>& content, double tableWidth);
    // The width at which the content columns' texts are whole (AppTableColumn::fitWidth, with the
    // least margins and gaps): the columns narrow to it first, then towards their least widths.
    static double contentFitFor(const std::vector<AppTableColumn>& columns, const std::vector<int>& content,
                                double tableWidth);
    // The least width the content columns take when narrowed (margins and gaps included).
    static double contentLeastFor(const std::vector<AppTableColumn>& columns, const std::vector<int>& content,
                                  double tableWidth);
    static double pinnedWidthFor(const std::vector<AppTableColumn>& columns, const std::vector<int>& actions,
                                 double tableWidth);
    void setFillHeight(bool fill);
    bool fillHeight() const { return _fill; }
    bool narrow() const { return _narrow; }
    double iconPx() const { return _iconPx; }
    void setIconPx(double px) { _iconPx = px; }

    ErpTablePane* contentPane() const { return _content; }
    ErpTablePane* pinnedPane() const { return _pinned; }
    QScrollBar* horizontalBar() const { return _hbar; }
    QScrollBar* verticalBar() const { return _vbar; }
    double contentEstimate() const { return _estimate; }
    double contentLeast() const { return _least; }
    double availableContentWidth() const { return _available; }
    double pinnedWidth() const { return _pinnedWidth; }

    int verticalOffset() const;
    int hoverRow() const { return _hoverRow; }
    void setHoverRow(int row);

    // Called for a press on an interactive item (item >= 0) or on the cell itself (item == -2).
    std::function<void(int row, int column, int item)> onActivate;

    // The keyboard's row (-1: none) and the button focused in it (-1: the row itself).
    int currentRow() const { return _currentRow; }
    // `reveal`: scroll the row into view.
    void setCurrentRow(int row, bool reveal = true);
    struct Button {
        int column = -1;
        int item = -1;
    };
    // The row's interactive items in the order shown (content columns, then pinned ones).
    std::vector<Button> buttons(int row) const;
    int focusedButton() const { return _focusedButton; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    void relayout();
    void scrollHorizontally(int delta);
    bool scrollVertically(int delta);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void _ensureRowVisible(int row);
    // Lays the content columns out in `room`, narrowing them down to their least widths.
    void _placeContent(double room);
    void _repaintPanes();

    ErpTableModel* _model;
    ErpTablePane* _content;
    ErpTablePane* _pinned;
    QScrollBar* _hbar;
    QScrollBar* _vbar;
    bool _fill = false;
    bool _narrow = false;
    std::vector<int> _contentColumns;
    double _estimate = 0;
    double _fit = 0;
    double _least = 0;
    double _available = 0;
    double _pinnedWidth = 0;
    double _iconPx = 16;
    int _hoverRow = -1;
    int _currentRow = -1;
    int _focusedButton = -1;
};
