#pragma once

// Shared by the fees screen tests: a signed-in store, a list server that keeps the fee lists like a
// real one, and a fees screen in a window; the table and dialog drivers come from tests/support.

#include "screens/fees/FeesScreen.h"
#include "support/TestSupport.h"
#include "support/screen/ScreenDrivers.h"
#include "support/screen/ScreenFixture.h"
#include "widgets/dialogs/AppModalDialog.h"
#include "widgets/page/AppPageHeader.h"
#include "widgets/table/AppErpTable.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <QtCore/qfloat16.h>

#include <memory>

namespace fees_test {

using namespace ScreenDrivers;

struct Fixture : ScreenFixture<FeesScreen> {
    bool setUp() {
        return setUpLists(QStringLiteral("fees"), QStringList{"types", "durations", "structures",
                                                              "collections", "collect", "payment-requests"});
    }

    // Opens the screen in a window of the given size and waits for its first fetches (the fees
    // and finance lists, and the finance dashboard of the period).
    bool open(const QString& subpage, int width = 1280, int height = 860) {
        return openScreen(subpage, width, height, [this] { return server().requestCount() >= 12; });
    }
};

} // namespace fees_test
