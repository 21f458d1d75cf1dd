#pragma once

// Shared by the academics screen tests: a signed-in store, a list server that keeps the academics
// lists like a real one, and an academics screen in a window; the table and dialog drivers come
// from tests/support.

#include "core/json/Record.h"
#include "core/storage/LocalStorage.h"
#include "screens/academics/AcademicsScreen.h"
#include "support/TestSupport.h"
#include "support/screen/ScreenDrivers.h"
#include "support/screen/ScreenFixture.h"
#include "widgets/dialogs/AppModalDialog.h"
#include "widgets/page/AppPageHeader.h"
#include "widgets/shell/AppToast.h"
#include "widgets/table/AppErpTable.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <QtCore/qfloat16.h>

#include <memory>

namespace academics_test {

using namespace ScreenDrivers;

inline Json cached(const QString& key) {
    const JsonPtr value = LocalStorage::getCachedData(key);
    return value ? *value : Json();
}

struct Fixture : ScreenFixture<AcademicsScreen> {
    bool setUp() {
        if (!setUpLists(QStringLiteral("academics"),
                        QStringList{"sessions", "classes", "sections", "subjects", "schedules"}))
            return false;
        // Switching the working session, and making a session the school's current one.
        lists->setExtra(
            [this](const RecordedRequest& r, const QStringList& parts) -> std::optional<ScriptedResponse> {
                if (r.method != "POST" || parts.size() < 3 || parts[1] != QLatin1String("sessions"))
                    return std::nullopt;
                if (parts.size() == 3 && parts[2] == QLatin1String("switch"))
                    return ScriptedResponse::json(200, Json{{"message", "ok"}});
                if (parts.size() != 4)
                    return std::nullopt;
                for (Json& s : lists->list(QStringLiteral("sessions"))) {
                    const bool match = Record::id(s.value("id", Json())) == parts[2];
                    s["is_current_session"] = match;
                    if (match)
                        s["status"] = "Active";
                }
                return ScriptedResponse::json(200, Json{{"message", "ok"}});
            });
        return true;
    }

    // Opens the screen in a window of the given size and waits for its first fetch.
    bool open(const QString& subpage, int width = 1280, int height = 860) {
        return openScreen(subpage, width, height, [this] { return server().requestCount() >= 5; });
    }
};

} // namespace academics_test
