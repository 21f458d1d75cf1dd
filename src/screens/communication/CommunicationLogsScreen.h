#pragma once

#include "widgets/frame/AppContext.h"
#include "widgets/frame/PillModuleScreen.h"

#include <QString>

class LogsPage;
class SchoolDataProvider;

// The delivery logs screen: server-side filters, a local search, log details and the CSV export.
// "Send New Message" is disabled without its callback.
class CommunicationLogsScreen final : public PillModuleScreen {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CommunicationLogsScreen)
public:
    explicit CommunicationLogsScreen(const AppContext& context, VoidCallback onOpenSend = {},
                                     QWidget* parent = nullptr);
    ~CommunicationLogsScreen() override;

    SchoolDataProvider& store() const { return _context.data; }
    LogsPage* logsPage();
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
