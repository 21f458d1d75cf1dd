#pragma once

#include "core/json/Json.h"
#include "core/utils/RowFilter.h"
#include "widgets/frame/ModulePage.h"

#include <QMap>
#include <QString>

#include <QCoroTask>

#include <memory>

class AppErpTable;
class AppModalDialog;
class CommunicationScreen;
class LoadFailureBanner;
class QLabel;
class QPushButton;
class QVBoxLayout;
class QWidget;

// The credits page: a balance card per outside channel, the pending requests, the searchable
// request history with its CSV export, and the credit request dialog. Figures read "—" until the
// credits loaded; a failed load is said in the banner with Retry. Object names: commCredits<Part>.
class CreditsPage final : public ModulePage<CommunicationScreen> {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CreditsPage)
public:
    explicit CreditsPage(CommunicationScreen& screen);

    void reload() override;
    void setFillHeight(bool fill) override;
    QCoro::Task<void> load();
    bool isLoaded() const { return _loaded; }

    AppErpTable* table() const { return _table; }
    LoadFailureBanner* failureBanner() const { return _failure; }
    QString balanceText(const QString& channel) const;
    QString pendingText() const;

    // The request dialog, on `preset` or the first enabled channel after it.
    AppModalDialog* showRequestDialog(const QString& preset = QStringLiteral("SMS"));
    AppModalDialog* exportCsv();

private:
    struct Card {
        QWidget* frame = nullptr;
        QLabel* balance = nullptr;
        QPushButton* request = nullptr;
        QLabel* notConfigured = nullptr;
    };
    void _filter();
    // Shows the overview's figures at once and its request history once its search keys are ready.
    void _showOverview();
    bool _enabled(const QString& channel) const;

    LoadFailureBanner* _failure = nullptr;
    QMap<QString, Card> _cards;
    QWidget* _pendingBox = nullptr;
    QLabel* _pending = nullptr;
    QPushButton* _requestButton = nullptr;
    AppErpTable* _table = nullptr;
    QVBoxLayout* _column = nullptr;
    RowFilter _search; // moves to a new list once its keys are made
    QString _searchText;
    JsonPtr _overview = std::make_shared<const Json>(Json::object());
    bool _loaded = false;
};
