/*
 * Hosts four pages in one pill screen and loads only the page in view. Both ways of switching
 * pages are overridden to compare the current page before and after the base class acts, and a
 * real change on a visible screen starts fetch(). Store changes go through scheduleReload instead.
 */
#include "screens/communication/CommunicationScreen.h"

#include "providers/SchoolDataProvider.h"
#include "screens/communication/CreditsPage.h"
#include "screens/communication/LogsPage.h"
#include "screens/communication/SendMessagePage.h"
#include "screens/communication/TemplatesPage.h"

namespace {

const QString kSend = QStringLiteral("send");
const QString kLogs = QStringLiteral("logs");
const QString kTemplates = QStringLiteral("templates");
const QString kCredits = QStringLiteral("credits");

} // namespace

CommunicationScreen::CommunicationScreen(const AppContext& context, QString initialSubpage, QWidget* parent)
    : PillModuleScreen(QStringLiteral("comm"), pillsOf(ScreenId::communication), std::move(initialSubpage),
                       parent)
    , _context(context) {
    setObjectName(QStringLiteral("CommunicationScreen"));
    connect(&_context.data, &SchoolDataProvider::changed, this, &CommunicationScreen::scheduleReload);
    // Each key is paired with a page type here, and the typed accessors and fetch() rely on the
    // same pairing. A new page needs an entry in all three places.
    setPages({{kSend, [this] { return new SendMessagePage(*this); }},
              {kLogs, [this] { return new LogsPage(*this); }},
              {kTemplates, [this] { return new TemplatesPage(*this); }},
              {kCredits, [this] { return new CreditsPage(*this); }}},
             QStringLiteral("Communication"));
    start();
}

CommunicationScreen::~CommunicationScreen() = default;

SendMessagePage* CommunicationScreen::sendPage() {
    return qobject_cast<SendMessagePage*>(page(kSend));
}

LogsPage* CommunicationScreen::logsPage() {
    return qobject_cast<LogsPage*>(page(kLogs));
}

TemplatesPage* CommunicationScreen::templatesPage() {
    return qobject_cast<TemplatesPage*>(page(kTemplates));
}

CreditsPage* CommunicationScreen::creditsPage() {
    return qobject_cast<CreditsPage*>(page(kCredits));
}

void CommunicationScreen::setSubpage(const QString& subpage) {
    // Read before the base call, which may replace the current page. If the page stays the same,
    // the pointers match and no load starts.
    const SubPage* before = currentPage();
    PillModuleScreen::setSubpage(subpage);
    _loadWhenTaken(before);
}

void CommunicationScreen::showSubpage(const QString& key) {
    const SubPage* before = currentPage();
    PillModuleScreen::showSubpage(key);
    _loadWhenTaken(before);
}

void CommunicationScreen::_loadWhenTaken(const SubPage* before) {
    // QCoro::connect lets this ordinary function start the coroutine without waiting for it. The
    // empty callback is there because nothing has to follow the load.
    if (currentPage() != before && isVisible())
        QCoro::connect(fetch(), this, [] {});
}

QCoro::Task<void> CommunicationScreen::fetch() {
    // The key is read once, before any co_await, so a later page switch does not redirect a load
    // under way. With no current page the key is empty, no branch matches and the task ends
    // without loading.
    const QString key = currentPage() ? currentPage()->key() : QString();
    if (key == kSend)
        co_await sendPage()->load();
    else if (key == kLogs)
        co_await logsPage()->load();
    else if (key == kTemplates)
        co_await templatesPage()->load();
    else if (key == kCredits)
        co_await creditsPage()->load();
}
