#include "screens/communication/CommunicationTemplatesScreen.h"

#include "widgets/PlaceholderPanel.h"

#include <QPushButton>
#include <QVBoxLayout>

CommunicationTemplatesScreen::CommunicationTemplatesScreen(const AppContext& context, VoidCallback onOpenSend,
                                                           QWidget* parent)
    : ModuleScreen(parent)
    , _context(context)
    , _onOpenSend(std::move(onOpenSend)) {
    setObjectName(QStringLiteral("CommunicationTemplatesScreen"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _panel = new PlaceholderPanel(QStringLiteral("Message Templates"), this);
    layout->addWidget(_panel);
    if (_onOpenSend)
        _panel->addLink(QStringLiteral("sendMessage"), QStringLiteral("Send Message"),
                        [this] { _onOpenSend(); });
}
