/*
 * Sets up a one-page screen for sending messages and hands the loading to that page. The context
 * and the three callbacks are stored before the page factory is registered, since the page is
 * built with the screen itself and can ask it for them. start() comes last, once the factory is in
 * place; fetch() then awaits the page's own load().
 */
#include "screens/communication/CommunicationSendScreen.h"

#include "screens/communication/SendMessagePage.h"

namespace {

const QString kPage = QStringLiteral("send");

} // namespace

CommunicationSendScreen::CommunicationSendScreen(const AppContext& context, VoidCallback onOpenLogs,
                                                 VoidCallback onOpenTemplates, VoidCallback onOpenCredits,
                                                 QWidget* parent)
    : PillModuleScreen(QStringLiteral("commSend"),
                       {{kPage, QStringLiteral("Send Messages"), QStringLiteral("send")}}, kPage, parent)
    , _context(context)
    , _onOpenLogs(std::move(onOpenLogs))
    , _onOpenTemplates(std::move(onOpenTemplates))
    , _onOpenCredits(std::move(onOpenCredits)) {
    setObjectName(QStringLiteral("CommunicationSendScreen"));
    setPages({{kPage, [this] { return new SendMessagePage(*this); }}}, QStringLiteral("Communication"));
    start();
}

CommunicationSendScreen::~CommunicationSendScreen() = default;

SendMessagePage* CommunicationSendScreen::sendPage() {
    return qobject_cast<SendMessagePage*>(page(kPage));
}

QCoro::Task<void> CommunicationSendScreen::fetch() {
    co_await sendPage()->load();
}
