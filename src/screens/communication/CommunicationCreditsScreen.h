#pragma once

#include "app/AppContext.h"
#include "app/ModuleScreen.h"

#include <QString>

class PlaceholderPanel;

// The messaging credits screen. "Back to Send" is shown only with its callback.
class CommunicationCreditsScreen final : public ModuleScreen {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CommunicationCreditsScreen)
public:
    explicit CommunicationCreditsScreen(const AppContext& context, VoidCallback onOpenSend = {},
                                        QWidget* parent = nullptr);

private:
    AppContext _context;
    VoidCallback _onOpenSend;
    PlaceholderPanel* _panel = nullptr;
};
