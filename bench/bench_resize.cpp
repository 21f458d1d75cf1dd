// Prints what one step of dragging the window edge costs: the signed-in window is widened and
// narrowed a few pixels at a time, each step laid out and painted at once. The baseline of the
// same run is a repaint at an unchanged size; the steps that cross into another text-scale step
// (a re-style of the whole application) are listed apart. Target: a step within 16 ms.
#include "app/SchoolApp.h"
#include "core/storage/LocalStorage.h"
#include "core/utils/Responsive.h"
#include "providers/AuthProvider.h"
#include "providers/FontScaleProvider.h"
#include "providers/SchoolDataProvider.h"
#include "screens/main_layout/MainLayoutScreen.h"
#include "services/SyncService.h"
#include "support/TestEnvironment.h"
#include "widgets/frame/AppContext.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kRuns = 5;
constexpr int kStep = 3; // pixels per step, about what one mouse move of a drag gives

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n == 0 ? 0.0 : (n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2);
}

double minimum(const std::vector<double>& values) {
    return values.empty() ? 0.0 : *std::min_element(values.begin(), values.end());
}

// Lays out and paints the window now, as the next frame would.
double frameMs(QWidget& window) {
    QElapsedTimer t;
    t.start();
    QApplication::sendPostedEvents();
    window.repaint();
    QApplication::processEvents();
    return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

struct Figures {
    std::vector<double> steps;    // one resize step within a text-scale step
    std::vector<double> restyles; // a step that crosses into another text-scale step
    std::vector<double> repaints; // baseline: a repaint at an unchanged size
};

void drag(QWidget& window, int from, int to, int height, Figures& figures) {
    const int direction = to > from ? kStep : -kStep;
    for (int w = from; direction > 0 ? w <= to : w >= to; w += direction) {
        const bool crosses = Responsive::scaleStep(w) != Responsive::scaleStep(window.width());
        QElapsedTimer t;
        t.start();
        window.resize(w, height);
        const double resizeMs = static_cast<double>(t.nsecsElapsed()) / 1e6 + frameMs(window);
        (crosses ? figures.restyles : figures.steps).push_back(resizeMs);
        figures.repaints.push_back(frameMs(window));
    }
}

void report(const char* page, const std::vector<Figures>& runs) {
    std::vector<double> stepMedians, stepMins, restyleMedians, repaintMedians;
    for (const Figures& f : runs) {
        stepMedians.push_back(median(f.steps));
        stepMins.push_back(minimum(f.steps));
        restyleMedians.push_back(median(f.restyles));
        repaintMedians.push_back(median(f.repaints));
    }
    const double base = median(repaintMedians);
    const double step = median(stepMedians);
    std::printf("%-22s resize step: min %6.2f ms  median %6.2f ms  (%.1f x repaint %5.2f ms)  %s\n", page,
                minimum(stepMins), step, base > 0 ? step / base : 0.0, base,
                step <= 16.0 ? "ok" : "OVER 16 ms");
    std::printf("%-22s crossing a text-scale step (re-style): min %6.2f ms  median %6.2f ms\n", "",
                minimum(restyleMedians), median(restyleMedians));
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TestEnvironment env;
    if (!env.isReady()) {
        std::fprintf(stderr, "bench_resize: the test environment did not come up\n");
        return 1;
    }
    env.server().setDefault(ScriptedResponse::json(503, Json{{"message", "busy"}}));
    LocalStorage::setToken(QStringLiteral("tok-1"));
    LocalStorage::setUser(Json{{"id", 1}, {"name", "Asha Rao"}, {"role", "admin"}});

    SyncService sync(SyncService::StartMode::Manual);
    AuthProvider auth;
    FontScaleProvider fontScale;
    SchoolDataProvider data(sync);
    const AppContext context{sync, auth, fontScale, data};

    std::printf("one resize step = %d px, laid out and painted; %d runs of a drag 980 -> 1500 -> 980 px\n",
                kStep, kRuns);
    struct Page {
        const char* route;
        const char* title;
    };
    for (const Page page : {Page{"dashboard", "Dashboard"}, Page{"academics_classes", "Classes"},
                            Page{"academics_schedules", "Class Schedule"}}) {
        SchoolApp window(context);
        window.resize(980, 800);
        window.show();
        if (auto* shell = qobject_cast<MainLayoutScreen*>(window.currentScreen()))
            shell->onRouteSelected(QString::fromLatin1(page.route), QString::fromLatin1(page.title));
        frameMs(window);
        std::vector<Figures> runs(kRuns);
        for (Figures& run : runs) {
            drag(window, 980, 1500, 800, run);
            drag(window, 1500, 980, 800, run);
        }
        report(page.route, runs);
    }
    LocalStorage::close();
    return 0;
}
