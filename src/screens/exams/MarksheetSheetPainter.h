#pragma once

#include "core/exams/MarksheetSheet.h"

#include <QWidget>

#include <vector>

class QPagedPaintDevice;
class QPainter;

// Draws a mark sheet (its texts composed by MarksheetSheet) in sheet units: the same drawing on
// the screen and on paper. `paint` with a null painter only measures.
class MarksheetSheetPainter final {
public:
    MarksheetSheetPainter() = delete;

    // The sheet's natural width, in sheet units.
    static constexpr double naturalWidth = 760;
    // The smallest text the sheet draws, in sheet units.
    static constexpr double smallestPixels = 10;

    // Paints the sheet `width` wide from the top-left of the painter; answers its height.
    static double paint(QPainter* painter, const MarksheetSheet::Sheet& sheet, double width);
    // Each sheet from the top of a new page, filling the page's width at a scale that prints its
    // smallest text at the paper's smallest size; a taller sheet goes on over the next page.
    static void print(QPagedPaintDevice& device, const std::vector<MarksheetSheet::Sheet>& sheets);
};

// A mark sheet shown on screen at the width it is given (at most the natural width).
class MarksheetSheetView final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MarksheetSheetView)
public:
    explicit MarksheetSheetView(MarksheetSheet::Sheet sheet, QWidget* parent = nullptr);

    const MarksheetSheet::Sheet& sheet() const { return _sheet; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    MarksheetSheet::Sheet _sheet;
};
