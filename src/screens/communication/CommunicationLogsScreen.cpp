/*
 * Wraps a single logs page in the pill screen frame, with fetch() delegating to the page's load().
 * This class connects no store signal, so it does not itself schedule a reload when the store
 * changes.
 */
#include "screens/communication/CommunicationLogsScreen.h"

#include "screens/communication/LogsPage.h"

namespace {

const QString kPage = QStringLiteral("logs");

} // namespace

CommunicationLogsScreen::CommunicationLogsScreen(const AppContext& context, VoidCallback onOpenSend,
                                                 QWidget* parent)
    : PillModuleScreen(QStringLiteral("commLogs"),
                       {{kPage, QStringLiteral("Message Logs"), QStringLiteral("speaker_notes")}}, kPage,
                       parent)
    , _context(context)
    , _onOpenSend(std::move(onOpenSend)) {
    setObjectName(QStringLiteral("CommunicationLogsScreen"));
    setPages({{kPage, [this] { return new LogsPage(*this); }}}, QStringLiteral("Communication"));
    start();
}

CommunicationLogsScreen::~CommunicationLogsScreen() = default;

// The cast gives null if the page under this key is not a LogsPage, so the key and the factory
// type must stay paired.
LogsPage* CommunicationLogsScreen::logsPage() {
    return qobject_cast<LogsPage*>(page(kPage));
}

QCoro::Task<void> CommunicationLogsScreen::fetch() {
    co_await logsPage()->load();
}
