// The communication screen over 50,000 delivery logs, 50,000 templates and 50,000 credit requests
// served by the in-process school server, in a window: opening it on each page until the page shows the
// server's list, a keystroke in each table's search, and each page given a new list (the page's own
// refresh and, for the templates and credits, the list a sync caches). The server answers from its
// own thread, so that its writing does not count as the client's. Opening, refreshing and a sync's
// list are timed as the longest hold of the event loop until the page shows the new list; a keystroke
// as the time of the call and the events it posts. Each figure is the min and median of several
// runs, and its ratio to a baseline measured in the same run: a plain table reset of the same number
// of rows.
#include "BenchPages.h"
#include "BenchRecords.h"
#include "BenchScreen.h"
#include "BenchServerThread.h"
#include "BlockMeter.h"
#include "core/network/ApiClient.h"
#include "core/storage/LocalStorage.h"
#include "screens/communication/CommunicationScreen.h"
#include "screens/communication/CreditsPage.h"
#include "screens/communication/LogsPage.h"
#include "screens/communication/SendMessagePage.h"
#include "screens/communication/TemplatesPage.h"
#include "support/FakeSchoolServer.h"
#include "support/screen/SignedInStore.h"
#include "widgets/forms/JsonComboBox.h"

#include <QApplication>
#include <QElapsedTimer>

#include <QCoroTask>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kRows = 50000;
constexpr int kRuns = 7;
constexpr double kTargetMs = 50.0;

const char* const kTypes[] = {"Internal", "Email", "SMS", "WhatsApp"};

Json log(int i) {
    return Json{{"id", i + 1},
                {"date_formatted", std::to_string(1 + i % 28) + " Sep 2026"},
                {"time_formatted", "09:15 AM"},
                {"type", kTypes[i % 4]},
                {"category", i % 3 ? "General" : "Fee Reminder"},
                {"subject", "Notice " + std::to_string(i) + " " + bench::text(12, i)},
                {"message", "Dear parent, " + bench::text(60, i)},
                {"total_recipients", 40 + i % 400},
                {"successful", 38 + i % 400},
                {"failed", i % 7 == 0 ? 2 : 0},
                {"status", i % 11 == 0 ? "Failed" : "Completed"},
                {"sent_by", "Staff " + std::to_string(i % 40)}};
}

Json messageTemplate(int i) {
    return Json{{"id", i + 1},
                {"name", "Template " + std::to_string(i)},
                {"type", kTypes[i % 4]},
                {"category", i % 3 ? "General" : "Fee Reminder"},
                {"subject", "Subject " + bench::text(14, i)},
                {"message", "Dear {{student_name}}, " + bench::text(50, i)},
                {"status", i % 9 == 0 ? "Inactive" : "Active"},
                {"is_global", i % 2 == 0}};
}

Json creditRequest(int i) {
    return Json{{"id", i + 1},
                {"channel", kTypes[1 + i % 3]},
                {"requested_credits", 1000 + i % 50 * 100},
                {"approved_credits", i % 3 ? Json(1000) : Json()},
                {"reason", "Reason " + bench::text(20, i)},
                {"admin_note", i % 5 ? Json("Approved") : Json()},
                {"status", i % 3 ? "Approved" : "Pending"},
                {"date", "Sep " + std::to_string(1 + i % 28) + ", 2026"}};
}

// The page's table shows at least `rows` rows.
template <typename Page> std::function<bool(Page&)> showsRows(int rows) {
    return [rows](Page& page) {
        AppErpTable* table = bench::tableOf(&page);
        return table && table->rowCount() >= rows;
    };
}

Json listOf(int count, Json (*make)(int)) {
    return *bench::listOf(count, make);
}

// Opens `screen` (made by `make`) until `loaded` holds; the longest hold of the event loop meanwhile.
double openBlock(bench::BlockMeter& meter, const std::function<void()>& make,
                 const std::function<bool()>& loaded) {
    meter.start();
    make();
    bench::waitUntil(loaded);
    return meter.stopMs();
}

// A refresh of a page (`load`) until it has finished; the longest hold of the event loop meanwhile.
double refreshBlock(bench::BlockMeter& meter, const std::function<QCoro::Task<void>()>& load,
                    QObject* owner) {
    bool done = false;
    meter.start();
    QCoro::connect(load(), owner, [&done] { done = true; });
    bench::waitUntil([&] { return done; });
    QApplication::processEvents();
    return meter.stopMs();
}

// A list a sync caches: the cache key and the member of the cached view that holds the list.
struct SyncedList {
    QString key;
    const char* member = nullptr;
};

template <typename Page>
void servedScreen(SignedInStore& signedIn, const char* name, const QString& pageKey,
                  const std::function<Page*(CommunicationScreen&)>& pageOf, const bench::Figures& base,
                  const QString& typed, const std::function<bool(Page&)>& loaded,
                  const SyncedList& synced = {}) {
    bench::BlockMeter meter;
    std::unique_ptr<CommunicationScreen> screen;
    std::vector<double> opens;
    std::vector<double> made;
    for (int i = 0; i < kRuns; ++i) {
        screen.reset();
        QApplication::processEvents();
        QElapsedTimer clock;
        opens.push_back(openBlock(
            meter,
            [&] {
                clock.start();
                screen = std::make_unique<CommunicationScreen>(signedIn.context(), pageKey);
                screen->resize(1440, 900);
                screen->show();
                QApplication::processEvents();
                made.push_back(bench::msSince(clock));
            },
            [&] { return loaded(*pageOf(*screen)); }));
    }
    Page* page = pageOf(*screen);
    AppErpTable* table = bench::tableOf(page);
    const int rows = table ? table->rowCount() : 0;
    bench::print(("open the " + std::string(name) + " screen: first frame").c_str(), bench::figuresOf(made),
                 base, rows, kTargetMs);
    bench::print(("open the " + std::string(name) + " screen: longest hold until shown").c_str(),
                 bench::figuresOf(opens), base, rows, kTargetMs);

    if (table && !typed.isEmpty()) {
        const bench::Figures keys = bench::keystrokes(kRuns, table, typed);
        bench::print(("keystroke in the " + std::string(name) + " search").c_str(), keys, base,
                     table->rowCount(), kTargetMs);
    }

    std::vector<double> refreshes;
    for (int i = 0; i < kRuns; ++i)
        refreshes.push_back(refreshBlock(
            meter, [page] { return page->load(); }, page));
    bench::print(("new list from the server: " + std::string(name)).c_str(), bench::figuresOf(refreshes),
                 base, rows, kTargetMs);

    if (!synced.key.isEmpty() && table) {
        // A sync caches an equal copy of the list; the page takes it on its reload and shows it.
        std::vector<double> syncs;
        for (int i = 0; i < kRuns; ++i) {
            const JsonPtr cached = LocalStorage::getCachedData(synced.key);
            const JsonPtr copy = bench::syncedCopy(cached);
            const Json* first = &(*copy)[synced.member][0];
            LocalStorage::setCachedData(synced.key, copy);
            QApplication::processEvents();
            meter.start();
            page->reload();
            bench::waitUntil([&] { return table->rowCount() > 0 && &table->record(0) == first; });
            QApplication::processEvents();
            syncs.push_back(meter.stopMs());
        }
        bench::print(("new list from a sync: " + std::string(name)).c_str(), bench::figuresOf(syncs), base,
                     rows, kTargetMs);
    }
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    SignedInStore signedIn;
    if (!signedIn.setUp()) {
        std::printf("the test environment did not come up\n");
        return 1;
    }
    const Json logs = listOf(kRows, log);
    const Json templates = listOf(kRows, messageTemplate);
    const Json requests = listOf(kRows, creditRequest);
    Json classes = Json::array();
    Json sections = Json::array();
    for (int i = 0; i < 60; ++i) {
        classes.push_back(Json{{"id", i + 1}, {"class_name", "Class " + std::to_string(i + 1)}});
        for (int s = 0; s < 4; ++s)
            sections.push_back(Json{
                {"id", i * 4 + s + 1}, {"class_id", i + 1}, {"section_name", std::string(1, char('A' + s))}});
    }
    const auto script = [&](FakeSchoolServer& server) {
        server.on("GET", QStringLiteral("/communication/logs"),
                  ScriptedResponse::json(200, Json{{"logs", logs}}));
        server.on("GET", QStringLiteral("/communication/templates"),
                  ScriptedResponse::json(200, Json{{"templates", templates}}));
        server.on(
            "GET", QStringLiteral("/communication/credits"),
            ScriptedResponse::json(
                200, Json{{"credits",
                           Json{{"sms_balance", 1450}, {"whatsapp_balance", 0}, {"email_balance", 100000}}},
                          {"channels",
                           Json{{"sms_enabled", true}, {"whatsapp_enabled", true}, {"email_enabled", 1}}},
                          {"pending_requests", Json::array()},
                          {"recent_requests", requests}}));
        server.on(
            "GET", QStringLiteral("/communication/send-data"),
            ScriptedResponse::json(200, Json{{"data", Json{{"classes", classes},
                                                           {"sections", sections},
                                                           {"templates", templates},
                                                           {"channels", Json{{"email_configured", 1},
                                                                             {"sms_configured", true},
                                                                             {"whatsapp_configured", true}}},
                                                           {"credits", Json{{"sms_balance", 99.9}}}}}}));
    };
    // The server answers from its own thread, so its writing does not count as the client's blocking;
    // it is scripted there too, before the first request.
    bench::ServerThread server;
    ApiClient::setBaseUrl(server.url());
    server.withServer(script);
    std::printf("%d logs, %d templates, %d credit requests; %d runs each; window 1440 x 900\n", kRows, kRows,
                kRows, kRuns);

    const JsonPtr shared = std::make_shared<const Json>(logs);
    const bench::Figures base =
        bench::plainTableReset(kRuns, shared, {"date_formatted", "type", "category", "subject", "sent_by"},
                               "baseline: plain table reset of the same rows");

    servedScreen<LogsPage>(
        signedIn, "delivery logs", QStringLiteral("logs"),
        [](CommunicationScreen& s) { return s.logsPage(); }, base, QStringLiteral("notice 4999"),
        showsRows<LogsPage>(kRows));
    servedScreen<TemplatesPage>(signedIn, "templates", QStringLiteral("templates"),
                                [](CommunicationScreen& s) { return s.templatesPage(); }, base,
                                QStringLiteral("template 4999"), showsRows<TemplatesPage>(kRows),
                                {QStringLiteral("communication_templates"), "templates"});
    servedScreen<CreditsPage>(signedIn, "credits", QStringLiteral("credits"),
                              [](CommunicationScreen& s) { return s.creditsPage(); }, base,
                              QStringLiteral("reason ab"), showsRows<CreditsPage>(kRows),
                              {QStringLiteral("communication_credits"), "recent_requests"});
    servedScreen<SendMessagePage>(
        signedIn, "send message", QStringLiteral("send"), [](CommunicationScreen& s) { return s.sendPage(); },
        base, QString(),
        [](SendMessagePage& page) {
            auto* templates = page.findChild<JsonComboBox*>(QStringLiteral("commSendTemplate"));
            return templates && templates->count() > kRows;
        });
    return 0;
}
