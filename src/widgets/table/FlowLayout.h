#pragma once

#include <QLayout>
#include <QList>

// Lays items out in rows that wrap when the width runs out; rows are aligned left or right and
// items are centred vertically within their row.
class FlowLayout final : public QLayout {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FlowLayout)

public:
    explicit FlowLayout(QWidget* parent = nullptr, int spacing = 8, int runSpacing = 8,
                        Qt::Alignment rowAlignment = Qt::AlignLeft);
    ~FlowLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

    void setRowAlignment(Qt::Alignment alignment);

private:
    int _doLayout(const QRect& rect, bool apply) const;
    // An item's size in a row `width` wide.
    static QSize _itemSize(const QLayoutItem* item, int width);

    QList<QLayoutItem*> _items;
    int _spacing;
    int _runSpacing;
    Qt::Alignment _rowAlignment;
};
