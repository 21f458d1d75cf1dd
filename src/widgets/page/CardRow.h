#pragma once

#include <QList>
#include <QWidget>

#include <functional>

class QBoxLayout;

// Cards side by side with equal widths (tops aligned) while `sideBySide` holds for the row's own
// width and its window's width, else one under another. Asked again on every resize.
class CardRow final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CardRow)
public:
    using Rule = std::function<bool(int ownWidth, int windowWidth)>;

    CardRow(const QString& objectName, int spacing, Rule sideBySide, QWidget* parent = nullptr);

    // The cards, in order (the row takes ownership); `stretch` per card, 1 when not given.
    void addCard(QWidget* card, int stretch = 1);
    // Side by side only where that cuts none of the cards' one-line texts; else the cards stand
    // one under another although the rule holds (until the row is wider than where they were cut).
    void setKeepCardsWhole(bool whole) { _whole = whole; }
    bool isSideBySide() const { return _side; }

    // A desktop-wide window (1024 or more).
    static Rule desktopWindow();
    // The row's own width of at least `width`.
    static Rule ownWidthAtLeast(int width);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void _arrange();
    void _checkCut();

    QBoxLayout* _layout = nullptr;
    Rule _rule;
    QList<QWidget*> _cards;
    bool _side = false;
    bool _whole = false;
    bool _checkQueued = false;
    int _cutWidth = 0; // the widest row that cut a text side by side
};
