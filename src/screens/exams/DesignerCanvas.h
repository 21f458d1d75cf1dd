#pragma once

#include "core/exams/MarksheetDesign.h"

#include <QStringList>
#include <QWidget>

#include <functional>

class QPainter;
class QPagedPaintDevice;

// The designer's live sample sheet: draws a MarksheetCanvas, scaled by the zoom about its top
// centre while it keeps the room of the unscaled sheet. The print preview draws the same sheet at
// full size without the margin guide.
class DesignerCanvas final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DesignerCanvas)
public:
    // `source` gives the canvas to draw, the zoom and whether the margin guide shows.
    struct Frame {
        MarksheetCanvas canvas;
        double zoom = 1.0;
        bool guides = true;
    };
    explicit DesignerCanvas(std::function<Frame()> source, QWidget* parent = nullptr);

    // Paints the sheet `canvas.width` wide from the painter's origin; answers its height.
    static double paint(QPainter* painter, const MarksheetCanvas& canvas, bool guides);
    // The texts a painting of `canvas` cuts with an ellipsis (after drawing them smaller).
    static QStringList cutTexts(const MarksheetCanvas& canvas);
    // The sheet on one page, scaled to the page's width (and shrunk to fit its height).
    static void print(QPagedPaintDevice& device, const MarksheetCanvas& canvas);

    // Measures again after a change of the design.
    void refresh();
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::function<Frame()> _source;
    QSize _size;
};
