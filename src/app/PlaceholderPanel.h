#pragma once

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

    // Shows the page's name (plain text); the label's objectName is "placeholderPage".
    void setPage(const QString& page);
    QString page() const;
    // A button under the text; `action` runs when it is pressed.
    QPushButton* addLink(const QString& objectName, const QString& text, std::function<void()> action);

protected:
    bool event(QEvent* event) override;

private:
    void applyFonts();

    QLabel* _heading = nullptr;
    QLabel* _page = nullptr;
    QGridLayout* _links = nullptr;
    int _linkCount = 0;
};
