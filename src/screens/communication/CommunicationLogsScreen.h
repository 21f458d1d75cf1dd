#pragma once

#include "app/AppContext.h"
#include "app/ModuleScreen.h"

#include <QString>

class PlaceholderPanel;

// The delivery logs screen. "Send New Message" is disabled without its callback.
class CommunicationLogsScreen final : public ModuleScreen {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CommunicationLogsScreen)
public:
    explicit CommunicationLogsScreen(const AppContext& context, VoidCallback onOpenSend = {},
                                     QWidget* parent = nullptr);

private:
    AppContext _context;
    VoidCallback _onOpenSend;
    PlaceholderPanel* _panel = nullptr;
};
