#pragma once

#include "app/AppContext.h"
#include "app/ModuleScreen.h"

#include <QString>

class PlaceholderPanel;

// The message sending screen. A control whose callback is absent does nothing.
class CommunicationSendScreen final : public ModuleScreen {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CommunicationSendScreen)
public:
    explicit CommunicationSendScreen(const AppContext& context, VoidCallback onOpenLogs = {},
                                     VoidCallback onOpenTemplates = {}, VoidCallback onOpenCredits = {},
                                     QWidget* parent = nullptr);

private:
    AppContext _context;
    VoidCallback _onOpenLogs;
    VoidCallback _onOpenTemplates;
    VoidCallback _onOpenCredits;
    PlaceholderPanel* _panel = nullptr;
};
