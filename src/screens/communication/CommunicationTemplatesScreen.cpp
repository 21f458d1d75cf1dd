/*
 * Sets up a one-page screen for message templates and hands the loading to that page. The page is
 * built by a factory registered before start(), and it gets the screen, through which it can reach
 * the store and the optional send callback.
 */
#include "screens/communication/CommunicationTemplatesScreen.h"

#include "providers/SchoolDataProvider.h"
#include "screens/communication/TemplatesPage.h"

namespace {

const QString kPage = QStringLiteral("templates");

} // namespace

CommunicationTemplatesScreen::CommunicationTemplatesScreen(const AppContext& context, VoidCallback onOpenSend,
                                                           QWidget* parent)
    : PillModuleScreen(QStringLiteral("commTemplates"),
                       {{kPage, QStringLiteral("Message Templates"), QStringLiteral("article")}}, kPage,
                       parent)
    , _context(context)
    , _onOpenSend(std::move(onOpenSend)) {
    setObjectName(QStringLiteral("CommunicationTemplatesScreen"));
    // Connected before start(), so a store change signalled from then on schedules a reload. The
    // store is held by reference in _context.
    connect(&_context.data, &SchoolDataProvider::changed, this,
            &CommunicationTemplatesScreen::scheduleReload);
    setPages({{kPage, [this] { return new TemplatesPage(*this); }}}, QStringLiteral("Communication"));
    start();
}

CommunicationTemplatesScreen::~CommunicationTemplatesScreen() = default;

TemplatesPage* CommunicationTemplatesScreen::templatesPage() {
    return qobject_cast<TemplatesPage*>(page(kPage));
}

QCoro::Task<void> CommunicationTemplatesScreen::fetch() {
    co_await templatesPage()->load();
}
