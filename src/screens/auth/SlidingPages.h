#pragma once

#include <QList>
#include <QWidget>

// Pages side by side in a clipped box. The position says where the view stands; a fraction
// shows the two neighbouring pages part way, so driving it from an animation slides them.
class SlidingPages final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SlidingPages)
public:
    explicit SlidingPages(QWidget* parent = nullptr);

    void addPage(QWidget* page);
    int count() const { return static_cast<int>(_pages.size()); }
    QWidget* page(int index) const { return _pages.value(index); }

    // The page that is or is becoming the one in view; it is always shown.
    int currentIndex() const { return _current; }
    void setCurrentIndex(int index);

    double position() const { return _position; }
    // Besides the current page, pages less than one page away from the position are shown.
    void setPosition(double position);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void _place();

    QList<QWidget*> _pages;
    int _current = 0;
    double _position = 0.0;
};
