#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class QGridLayout;
class QLabel;
class QPushButton;

// The body of a module screen that is not built yet: the module's name, the page it was asked to
// show and the links the screen offers.
class PlaceholderPanel final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PlaceholderPanel)
public:
    explicit PlaceholderPanel(const QString& title, QWidget* parent = nullptr);

    // Shows the page key in words ("leave_balances" as "Leave Balances"); the label's objectName
    // is "placeholderPage".
    void setPage(const QString& page);
    QString page() const;
    static QString readable(const QString& key);
    // A button under the text; `action` runs when it is pressed.
    QPushButton* addLink(const QString& objectName, const QString& text, std::function<void()> action);

    // Link buttons per row at a panel width.
    static int columnsFor(int width);

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void _applyFonts();
    void _arrangeLinks();

    QLabel* _heading = nullptr;
    QLabel* _page = nullptr;
    QGridLayout* _links = nullptr;
    QList<QPushButton*> _buttons;
    QString _pageKey;
    int _linkCount = 0;
    int _columns = 0;
};
