#pragma once

#include <QFrame>
#include <QString>

#include <functional>

class QLabel;
class QPushButton;

// The red line a page shows when its data could not be loaded: the reason (plain text) and a
// "Retry" button that runs the page's load again. Hidden until `showFailure`. Object names:
// <name>, <name>Text, <name>Retry.
class LoadFailureBanner final : public QFrame {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LoadFailureBanner)
public:
    LoadFailureBanner(const QString& name, std::function<void()> retry, QWidget* parent = nullptr);

    // Shows `text` (and the banner); `hideFailure` hides it again.
    void showFailure(const QString& text);
    void hideFailure();
    QString text() const;
    QPushButton* retryButton() const { return _retry; }

private:
    QLabel* _text = nullptr;
    QPushButton* _retry = nullptr;
};
