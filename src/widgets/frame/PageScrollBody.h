#pragma once

#include <QScrollArea>

class QVBoxLayout;

// The body of a page made of cards: one column of them. In the fixed layout it fills the height it is
// given and scrolls inside itself; otherwise it is as high as its column and the screen scrolls.
// It never scrolls sideways: the cards follow its width.
class PageScrollBody final : public QScrollArea {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PageScrollBody)
public:
    explicit PageScrollBody(const QString& objectName, QWidget* parent = nullptr);

    QVBoxLayout* column() const { return _column; }
    void setFillHeight(bool fill);
    bool fillsHeight() const { return _fill; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int _contentHeight(int width) const;
    void _sync();

    QWidget* _inner = nullptr;
    QVBoxLayout* _column = nullptr;
    bool _fill = false;
    bool _syncing = false;
};
