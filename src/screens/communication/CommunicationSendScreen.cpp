#include "screens/communication/CommunicationSendScreen.h"

#include "widgets/PlaceholderPanel.h"

#include <QPushButton>
#include <QVBoxLayout>

CommunicationSendScreen::CommunicationSendScreen(const AppContext& context, VoidCallback onOpenLogs,
                                                 VoidCallback onOpenTemplates, VoidCallback onOpenCredits,
                                                 QWidget* parent)
    : ModuleScreen(parent)
    , _context(context)
    , _onOpenLogs(std::move(onOpenLogs))
    , _onOpenTemplates(std::move(onOpenTemplates))
    , _onOpenCredits(std::move(onOpenCredits)) {
    setObjectName(QStringLiteral("CommunicationSendScreen"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _panel = new PlaceholderPanel(QStringLiteral("Send Messages"), this);
    layout->addWidget(_panel);
    _panel->addLink(QStringLiteral("viewLogs"), QStringLiteral("View Logs"), [this] {
        if (_onOpenLogs)
            _onOpenLogs();
    });
    _panel->addLink(QStringLiteral("openTemplates"), QStringLiteral("Templates"), [this] {
        if (_onOpenTemplates)
            _onOpenTemplates();
    });
    _panel->addLink(QStringLiteral("openCredits"), QStringLiteral("Credits"), [this] {
        if (_onOpenCredits)
            _onOpenCredits();
    });
}
