#include "screens/communication/CommunicationCreditsScreen.h"

#include "widgets/PlaceholderPanel.h"

#include <QPushButton>
#include <QVBoxLayout>

CommunicationCreditsScreen::CommunicationCreditsScreen(const AppContext& context, VoidCallback onOpenSend,
                                                       QWidget* parent)
    : ModuleScreen(parent)
    , _context(context)
    , _onOpenSend(std::move(onOpenSend)) {
    setObjectName(QStringLiteral("CommunicationCreditsScreen"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _panel = new PlaceholderPanel(QStringLiteral("Communication Credits"), this);
    layout->addWidget(_panel);
    if (_onOpenSend)
        _panel->addLink(QStringLiteral("backToSend"), QStringLiteral("Back to Send"),
                        [this] { _onOpenSend(); });
}
