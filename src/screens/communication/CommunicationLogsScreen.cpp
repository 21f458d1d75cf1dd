#include "screens/communication/CommunicationLogsScreen.h"

#include "widgets/PlaceholderPanel.h"

#include <QPushButton>
#include <QVBoxLayout>

CommunicationLogsScreen::CommunicationLogsScreen(const AppContext& context, VoidCallback onOpenSend,
                                                 QWidget* parent)
    : ModuleScreen(parent)
    , _context(context)
    , _onOpenSend(std::move(onOpenSend)) {
    setObjectName(QStringLiteral("CommunicationLogsScreen"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _panel = new PlaceholderPanel(QStringLiteral("Message Logs"), this);
    layout->addWidget(_panel);
    auto* send = _panel->addLink(QStringLiteral("sendNew"), QStringLiteral("Send New Message"), [this] {
        if (_onOpenSend)
            _onOpenSend();
    });
    send->setEnabled(static_cast<bool>(_onOpenSend));
}
