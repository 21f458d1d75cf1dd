#pragma once

#include "widgets/frame/AppContext.h"
#include "widgets/frame/PillModuleScreen.h"

#include <QString>

#include <QCoroTask>

class CreditsPage;
class LogsPage;
class SchoolDataProvider;
class SendMessagePage;
class TemplatesPage;

// The communication screen: one pill per page of the navigation table's communication routes: the
// send form ("send"), the delivery logs ("logs"), the message templates ("templates") and the
// messaging credits ("credits"). Each page reads the server when it is taken (a pill, a header
// button or a route of the main layout), when the screen is shown again, and on the refresh button
// and F5; the templates and credits pages follow the store's notifications.
class CommunicationScreen final : public PillModuleScreen {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CommunicationScreen)
public:
    CommunicationScreen(const AppContext& context, QString initialSubpage, QWidget* parent = nullptr);
    ~CommunicationScreen() override;

    SchoolDataProvider& store() const { return _context.data; }

    void setSubpage(const QString& subpage) override;
    void showSubpage(const QString& key) override;

    // The pages, built on first use.
    SendMessagePage* sendPage();
    LogsPage* logsPage();
    TemplatesPage* templatesPage();
    CreditsPage* creditsPage();

protected:
    // Loads the shown page's data.
    QCoro::Task<void> fetch() override;

private:
    // Loads the page shown now when it is not the page shown before and the screen is on view (a
    // screen being shown loads it with its first fetch).
    void _loadWhenTaken(const SubPage* before);

    AppContext _context;
};
