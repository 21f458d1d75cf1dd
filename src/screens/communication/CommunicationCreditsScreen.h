#pragma once

#include "widgets/frame/AppContext.h"
#include "widgets/frame/PillModuleScreen.h"

#include <QString>

class CreditsPage;
class SchoolDataProvider;

// The messaging credits screen: balances per channel, pending requests, the request history and
// the credit request dialog. "Back to Send" is shown only with its callback.
class CommunicationCreditsScreen final : public PillModuleScreen {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CommunicationCreditsScreen)
public:
    explicit CommunicationCreditsScreen(const AppContext& context, VoidCallback onOpenSend = {},
                                        QWidget* parent = nullptr);
    ~CommunicationCreditsScreen() override;

    SchoolDataProvider& store() const { return _context.data; }
    CreditsPage* creditsPage();
    bool canOpenSend() const { return static_cast<bool>(_onOpenSend); }
    void openSend() const {
        if (_onOpenSend)
            _onOpenSend();
    }

protected:
    QCoro::Task<void> fetch() override;

private:
    AppContext _context;
    VoidCallback _onOpenSend;
};
