#pragma once

#include "BenchTiming.h"
#include "core/json/Json.h"
#include "core/json/Record.h"
#include "core/storage/LocalStorage.h"
#include "support/SignedInStore.h"

#include <QApplication>
#include <QString>

#include <cstdio>
#include <functional>
#include <memory>

namespace bench {

// The scaffold of a screen benchmark: a signed-in store with a large list in the cache, and the
// real module screen opened on it in a 1440 x 900 window.
template <typename Screen> class ScreenBench final {
public:
    // Signs in and caches `count` records made by `make` under `cacheKey`; false (with a line
    // printed) when the environment did not come up.
    bool setUp(const QString& cacheKey, int count, const std::function<Json(int)>& make) {
        if (!_signedIn.setUp()) {
            std::printf("the test environment did not come up\n");
            return false;
        }
        Json list = Json::array();
        for (int i = 0; i < count; ++i)
            list.push_back(make(i));
        _records = std::make_shared<const Json>(std::move(list));
        LocalStorage::setCachedData(cacheKey, _records);
        return true;
    }

    // Opens the screen on `subpage`, shown and laid out.
    Screen& open(const QString& subpage) {
        _screen = std::make_unique<Screen>(_signedIn.context(), subpage);
        _screen->resize(1440, 900);
        _screen->show();
        QApplication::processEvents();
        return *_screen;
    }

    const JsonPtr& records() const { return _records; }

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
