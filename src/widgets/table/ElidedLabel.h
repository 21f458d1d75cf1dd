#pragma once

#include <QLabel>

// A one-line plain-text label that cuts its text with an ellipsis when it does not fit, and then
// offers the whole text as its tooltip (unless it was given a tooltip of its own).
class ElidedLabel final : public QLabel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ElidedLabel)

public:
    explicit ElidedLabel(const QString& text = {}, QWidget* parent = nullptr);

    QSize minimumSizeHint() const override;
    bool isElided() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Offers the whole text as the tooltip while it is cut.
    void _offerWholeText(bool cut);

    bool _tipIsText = false; // the tooltip is the cut text, set here
};
