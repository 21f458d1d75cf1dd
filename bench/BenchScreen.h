#pragma once

#include "BenchRecords.h"
#include "BenchTiming.h"
#include "core/json/Json.h"
#include "core/json/Record.h"
#include "core/storage/LocalStorage.h"
#include "providers/AuthProvider.h"
#include "providers/FontScaleProvider.h"
#include "providers/SchoolDataProvider.h"
#include "services/SyncService.h"
#include "support/screen/SignedInStore.h"
#include "widgets/frame/AppContext.h"

#include <QApplication>
#include <QString>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>
#include <functional>
#include <memory>
#include <utility>

namespace bench {

// The application's shared objects in their start-up order (the sync service started by hand) over
// the storage already set up, signed in or not as that storage says.
struct AppObjects {
    SyncService sync{SyncService::StartMode::Manual};
    AuthProvider auth;
    FontScaleProvider fontScale;
    SchoolDataProvider store{sync};

    AppContext context() { return AppContext{sync, auth, fontScale, store}; }
};

// Shows `content` filling `window` at the given size, laid out.
inline void showFilling(QWidget& window, QWidget* content, int width, int height) {
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    content->setParent(&window);
    layout->addWidget(content);
    window.resize(width, height);
    window.show();
    QApplication::processEvents();
}

// The scaffold of a screen benchmark: a signed-in store with a large list in the cache, and the
// real module screen opened on it in a 1440 x 900 window.
template <typename Screen> class ScreenBench final {
public:
    // Signs in; false (with a line printed) when the environment did not come up.
    bool signIn() {
        if (_signedIn.setUp())
            return true;
        std::printf("the test environment did not come up\n");
        return false;
    }

    // Signs in and caches `count` records made by `make` under `cacheKey`; false (with a line
    // printed) when the environment did not come up.
    bool setUp(const QString& cacheKey, int count, const std::function<Json(int)>& make) {
        if (!signIn())
            return false;
        _records = listOf(count, make);
        LocalStorage::setCachedData(cacheKey, _records);
        return true;
    }

    // Opens the screen on `subpage` (`more` are the screen's further constructor arguments), shown
    // and laid out.
    template <typename... More> Screen& open(const QString& subpage, More&&... more) {
        _screen = std::make_unique<Screen>(_signedIn.context(), subpage, std::forward<More>(more)...);
        _screen->resize(1440, 900);
        _screen->show();
        QApplication::processEvents();
        return *_screen;
    }

    // Makes the screen on `subpage` and shows it, handling no event: its first frame and what follows
    // are the caller's to measure.
    template <typename... More> Screen& create(const QString& subpage, More&&... more) {
        _screen = std::make_unique<Screen>(_signedIn.context(), subpage, std::forward<More>(more)...);
        _screen->resize(1440, 900);
        _screen->show();
        return *_screen;
    }

    // Closes the open screen, if any, and handles the events that follow.
    void close() {
        _screen.reset();
        QApplication::processEvents();
    }

    AppContext context() { return _signedIn.context(); }
    const JsonPtr& records() const { return _records; }
    FakeSchoolServer& server() { return _signedIn.server(); }

    // The baseline of the run, printed: one plain pass that reads `key` of every record.
    Figures baseline(int runs, const char* key, const char* label) {
        const Figures base = measure(
            runs, [] {},
            [this, key] {
                for (const Json& r : *_records)
                    _sink += Record::text(r, {key}).size();
            });
        printBaseline(label, static_cast<int>(_records->size()), base);
        return base;
    }

    // Keeps the baseline's reads from being optimised away.
    void printChecksum() const { std::printf("(checksum %zu)\n", _sink); }

private:
    SignedInStore _signedIn;
    JsonPtr _records;
    std::unique_ptr<Screen> _screen;
    std::size_t _sink = 0;
};

} // namespace bench
