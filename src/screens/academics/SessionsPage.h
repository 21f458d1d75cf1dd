#pragma once

#include "core/utils/PreparedValue.h"
#include "core/utils/RowFilter.h"

#include "core/json/Json.h"
#include "widgets/frame/ModulePage.h"
#include "widgets/table/AppTableColumn.h"

#include <QHash>
#include <QString>

#include <optional>
#include <vector>

class AcademicsScreen;
class AppBadge;
class AppErpTable;
class QBoxLayout;
class QFrame;
class QLabel;

// The sessions page: the current working session card above the sessions table, with the add and
// edit dialogs, Make Current, Switch / View and delete.
class SessionsPage final : public ModulePage<AcademicsScreen> {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SessionsPage)
public:
    explicit SessionsPage(AcademicsScreen& screen);

    void reload() override;
    void setFillHeight(bool fill) override;

    AppErpTable* table() const { return _table; }
    QFrame* currentSessionCard() const { return _card; }

    void showAddDialog();
    void showEditDialog(const Json& record);
    void askMakeCurrent(const Json& record, const QString& name);
    void switchTo(const Json& record, const QString& name);

    // A record's marks: default current ("is_current_session" true or 1), and working (its id,
    // as text, equals the working session id; without an id, when it is the default current).
    static bool isDefaultCurrent(const Json& record);
    static bool isWorking(const Json& record, const std::optional<qint64>& workingId);

private:
    void _buildCard(QWidget* parent);
    void _updateCard();
    void _buildTable(QWidget* parent);

    AppErpTable* _table = nullptr;
    QFrame* _card = nullptr;
    QLabel* _cardName = nullptr;
    AppBadge* _cardBadge = nullptr;
    QLabel* _cardInfo = nullptr;
    QBoxLayout* _cardText = nullptr;

    RowFilter _rows;
    std::optional<qint64> _workingId;
    // What the table shows: the same list, search and working session again rebuild nothing.
    JsonPtr _shownList;
    QString _shownSearch;
    std::optional<qint64> _shownWorkingId;
    // Where the card's session is found in a list: by id text, the first default current session
    // and the first record (-1: none); and the working session. A whole school's is made on a worker.
    struct CardIndex {
        JsonPtr list;
        std::optional<qint64> workingId;
        QHash<QString, int> byId;
        int firstDefault = -1;
        int firstRecord = -1;
    };
    PreparedValue<CardIndex> _cardIndex;
};
