#pragma once

#include <QFrame>
#include <QString>

#include "core/result/StoreView.h"

#include <functional>

class QLabel;
class QPushButton;

// The red line a page that fetches its own view shows when that view could not be loaded: the
// reason (plain text) and a "Retry" button that runs the page's load again. Hidden until
// `showFailure` or a failed `showView`. Object names: <name>, <name>Text, <name>Retry.
class LoadFailureBanner final : public QFrame {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LoadFailureBanner)
public:
    LoadFailureBanner(const QString& name, std::function<void()> retry, QWidget* parent = nullptr);

    // Shows `text` (and the banner); `hideFailure` hides it again.
    void showFailure(const QString& text);
    void hideFailure();
    // Tells how fetching `what` ("the delivery logs") went: hidden when the server answered;
    // "<What> could not be loaded: <reason>." when there is no view; "<What> could not be
    // refreshed: <reason>." and `earlier` when a view kept from before is shown. Answers whether
    // there is a view to show.
    bool showView(const StoreView& view, const QString& what,
                  const QString& earlier = QStringLiteral("The page shows what was loaded earlier."));
    // The text `showView` shows; empty when the server answered.
    static QString
    failureText(const StoreView& view, const QString& what,
                const QString& earlier = QStringLiteral("The page shows what was loaded earlier."));
    QString text() const;
    QPushButton* retryButton() const { return _retry; }

private:
    QLabel* _text = nullptr;
    QPushButton* _retry = nullptr;
};
