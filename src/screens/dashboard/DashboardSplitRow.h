#pragma once

#include <QPointer>
#include <QWidget>

// Two widgets side by side, their widths in the given shares and 16 apart, tops aligned, when the
// row is at least 992 wide; otherwise the first above the second, 16 apart. As tall as it needs.
class DashboardSplitRow final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DashboardSplitRow)
public:
    // The row takes ownership of both widgets.
    DashboardSplitRow(QWidget* first, QWidget* second, int firstShare, int secondShare,
                      QWidget* parent = nullptr);

    bool isSideBySide() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    void _place();
    int _firstWidth(int width) const;
    static int _heightOf(const QWidget* widget, int width);

    QPointer<QWidget> _first;
    QPointer<QWidget> _second;
    int _firstShare = 1;
    int _secondShare = 1;
};
