#pragma once

#include "BenchScreen.h"
#include "BenchTiming.h"
#include "core/json/Json.h"
#include "core/storage/LocalStorage.h"
#include "widgets/frame/SubPage.h"
#include "widgets/table/AppErpTable.h"
#include "widgets/table/AppTableColumn.h"

#include <QApplication>
#include <QLineEdit>
#include <QString>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace bench {

// The baseline of a screen run, printed: a plain table of text columns (one per key of `keys`)
// reset to `rows`.
inline Figures plainTableReset(int runs, const JsonPtr& rows, const std::vector<const char*>& keys,
                               const char* label) {
    std::vector<AppTableColumn> columns;
    for (const char* key : keys)
        columns.push_back(AppTableColumn(QString::fromLatin1(key), 140).withKey(QString::fromLatin1(key)));
    AppErpTable plain(QStringLiteral("Plain"), std::move(columns));
    plain.setFillHeight(true);
    plain.resize(1400, 800);
    plain.show();
    QApplication::processEvents();
    const Figures base = measure(
        runs, [] {}, [&] { plain.setRows(rows); });
    printBaseline(label, static_cast<int>(rows->size()), base);
    return base;
}

// The page table a figure is about: the page's first table.
inline AppErpTable* tableOf(QWidget* page) {
    return page ? page->findChild<AppErpTable*>() : nullptr;
}

// A keystroke in `table`'s search box: `typed` is entered one more letter at a time (the box
// holding the letters before it when the run starts).
inline Figures keystrokes(int runs, AppErpTable* table, const QString& typed) {
    QLineEdit* search = table->searchBox();
    int at = 1;
    const Figures f = measure(
        runs,
        [&] {
            at = 1 + at % (static_cast<int>(typed.size()) - 1);
            search->setText(typed.left(at - 1));
        },
        [&] { search->setText(typed.left(at)); });
    search->setText(QString());
    QApplication::processEvents();
    return f;
}

// One page of a screen whose lists come from the cache: `key` is its sub-page, `cacheKey` the list
// a sync hands it (empty: none) and `typed` what its search box is given (empty: no search).
struct CachedPage {
    const char* name;
    QString key;
    QString cacheKey;
    QString typed;
};

// The figures of a cached page: opening a fresh screen on it, a keystroke in its table's search
// and the page given a new list (an equal copy) by a sync.
template <typename Screen>
void cachedPageFigures(ScreenBench<Screen>& bench, const CachedPage& page, const Figures& base, int runs,
                       double targetMs) {
    Screen* screen = nullptr;
    const Figures open = measure(
        runs, [&] { bench.close(); }, [&] { screen = &bench.open(page.key); });
    SubPage* shown = screen->currentPage();
    AppErpTable* table = tableOf(shown);
    const auto rows = [&] { return table ? table->rowCount() : 0; };
    print(("open the " + std::string(page.name) + " page").c_str(), open, base, rows(), targetMs);

    if (table && !page.typed.isEmpty() && table->searchBox() && table->searchBox()->isVisible()) {
        const Figures typed = keystrokes(runs, table, page.typed);
        print(("keystroke in the " + std::string(page.name) + " search").c_str(), typed, base, rows(),
              targetMs);
    }
    if (!page.cacheKey.isEmpty()) {
        const JsonPtr list = LocalStorage::getCachedData(page.cacheKey);
        const Figures fresh = measure(
            runs, [&] { LocalStorage::setCachedData(page.cacheKey, std::make_shared<const Json>(*list)); },
            [&] { shown->reload(); });
        print(("new list from a sync: " + std::string(page.name)).c_str(), fresh, base, rows(), targetMs);
    }
}

} // namespace bench
