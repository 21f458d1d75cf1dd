#pragma once

#include <QFrame>
#include <QList>

class QPushButton;

// Tabs of equal width on a light strip. An indigo block lies under the selected tab and its
// label is white; setting a fractional position moves the block and blends the label colours.
class LoginTabBar final : public QFrame {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LoginTabBar)
public:
    explicit LoginTabBar(QWidget* parent = nullptr);

    // Adds a checkable tab; the first one added starts selected.
    QPushButton* addTab(const QString& objectName, const QString& text);
    QPushButton* tab(int index) const { return _tabs.value(index); }
    int count() const { return static_cast<int>(_tabs.size()); }

    // Marks the selected tab at once; the block and the labels follow setPosition.
    void setSelected(int index);
    double position() const { return _position; }
    void setPosition(double position);

Q_SIGNALS:
    void tabClicked(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void _applyLabelColours();

    QList<QPushButton*> _tabs;
    double _position = 0.0;
};
