#pragma once

#include "widgets/frame/AppContext.h"
#include "widgets/frame/PillModuleScreen.h"

#include <QString>

class SchoolDataProvider;
class SendMessagePage;

// The message sending screen: one page with the send form, loaded from the server's send data
// after the first frame and on the refresh button. A control whose callback is absent does nothing.
class CommunicationSendScreen final : public PillModuleScreen {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CommunicationSendScreen)
public:
    explicit CommunicationSendScreen(const AppContext& context, VoidCallback onOpenLogs = {},
                                     VoidCallback onOpenTemplates = {}, VoidCallback onOpenCredits = {},
                                     QWidget* parent = nullptr);
    ~CommunicationSendScreen() override;

    SchoolDataProvider& store() const { return _context.data; }
    SendMessagePage* sendPage();

    void openLogs() const { _call(_onOpenLogs); }
    void openTemplates() const { _call(_onOpenTemplates); }
    void openCredits() const { _call(_onOpenCredits); }

protected:
    QCoro::Task<void> fetch() override;

private:
    static void _call(const VoidCallback& callback) {
        if (callback)
            callback();
    }

    AppContext _context;
    VoidCallback _onOpenLogs;
    VoidCallback _onOpenTemplates;
    VoidCallback _onOpenCredits;
};
