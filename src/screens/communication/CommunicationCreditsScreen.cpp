/*
 * Wraps a single credits page in the pill screen frame and ties it to the shared data store. A
 * change in the store schedules a reload, and fetch() hands the work to the page's own load().
 */
#include "screens/communication/CommunicationCreditsScreen.h"

#include "providers/SchoolDataProvider.h"
#include "screens/communication/CreditsPage.h"

namespace {

const QString kPage = QStringLiteral("credits");

} // namespace

CommunicationCreditsScreen::CommunicationCreditsScreen(const AppContext& context, VoidCallback onOpenSend,
                                                       QWidget* parent)
    : PillModuleScreen(QStringLiteral("commCredits"),
                       {{kPage, QStringLiteral("Communication Credits"), QStringLiteral("toll")}}, kPage,
                       parent)
    , _context(context)
    , _onOpenSend(std::move(onOpenSend)) {
    setObjectName(QStringLiteral("CommunicationCreditsScreen"));
    connect(&_context.data, &SchoolDataProvider::changed, this, &CommunicationCreditsScreen::scheduleReload);
    // The factory captures this and passes the screen to the page, which can reach the store and
    // the send callback through it. It must therefore not run after the screen is gone.
    setPages({{kPage, [this] { return new CreditsPage(*this); }}}, QStringLiteral("Communication"));
    start();
}

CommunicationCreditsScreen::~CommunicationCreditsScreen() = default;

CreditsPage* CommunicationCreditsScreen::creditsPage() {
    return qobject_cast<CreditsPage*>(page(kPage));
}

QCoro::Task<void> CommunicationCreditsScreen::fetch() {
    co_await creditsPage()->load();
}
