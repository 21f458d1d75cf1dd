#pragma once

#include "app/AppContext.h"
#include "app/ModuleScreen.h"

#include <QString>

class PlaceholderPanel;

// The message templates screen. "Send Message" is shown only with its callback.
class CommunicationTemplatesScreen final : public ModuleScreen {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CommunicationTemplatesScreen)
public:
    explicit CommunicationTemplatesScreen(const AppContext& context, VoidCallback onOpenSend = {},
                                          QWidget* parent = nullptr);

private:
    AppContext _context;
    VoidCallback _onOpenSend;
    PlaceholderPanel* _panel = nullptr;
};
