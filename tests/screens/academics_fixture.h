#pragma once

// Shared by the academics screen tests: a signed-in store over the per-test environment, a fake
// school server that keeps the academics lists like a real one, and an academics screen in a
// window, with small drivers for its tables and dialogs.

#include "app/AppContext.h"
#include "core/json/Record.h"
#include "core/storage/LocalStorage.h"
#include "providers/AuthProvider.h"
#include "providers/FontScaleProvider.h"
#include "providers/SchoolDataProvider.h"
#include "screens/academics/AcademicsScreen.h"
#include "services/SyncService.h"
#include "support/TestSupport.h"
#include "widgets/AppErpTable.h"
#include "widgets/AppModalDialog.h"
#include "widgets/AppToast.h"
#include "widgets/table/ErpTableBody.h"
#include "widgets/table/ErpTableModel.h"

#include "widgets/AppPageHeader.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <QtCore/qfloat16.h>

#include <deque>
#include <map>
#include <memory>

namespace academics_test {

inline Json cached(const QString& key) {
    const JsonPtr value = LocalStorage::getCachedData(key);
    return value ? *value : Json();
}

// Requests other than GET, as "METHOD path".
inline QStringList changesSent(FakeSchoolServer& server) {
    QStringList result;
    for (const auto& request : server.requests())
        if (request.method != "GET")
            result << QString::fromLatin1(request.method) + u' ' + request.path;
    return result;
}

inline QByteArray bodyOf(FakeSchoolServer& server, const QByteArray& method, const QString& path) {
    const auto list = server.requests(method, path);
    return list.isEmpty() ? QByteArray() : list.last().body;
}

struct Fixture {
    std::unique_ptr<TestEnvironment> env;
    std::unique_ptr<SyncService> sync;
    std::unique_ptr<AuthProvider> auth;
    std::unique_ptr<FontScaleProvider> fontScale;
    std::unique_ptr<SchoolDataProvider> store;
    std::unique_ptr<QWidget> window;
    AcademicsScreen* screen = nullptr;

    // The server's lists by collection ("sessions", "classes", ...), and answers that replace the
    // next change to "METHOD path".
    std::map<QString, Json> db;
    std::map<QString, std::deque<ScriptedResponse>> overrides;
    int nextId = 100;

    bool setUp() {
        nextId = 100;
        overrides.clear();
        db.clear();
        env = std::make_unique<TestEnvironment>();
        if (!env->isReady())
            return false;
        if (!LocalStorage::setToken(QStringLiteral("token-1")) ||
            !LocalStorage::setUser(Json{{"id", 5}, {"role", "ADMIN"}, {"school_id", 7}}))
            return false;
        for (const char* name : {"sessions", "classes", "sections", "subjects", "schedules"})
            db[QString::fromLatin1(name)] = Json::array();
        env->server().setDefault(ScriptedResponse::json(200, Json{{"data", Json::array()}}));
        env->server().setHandler([this](const RecordedRequest& r) { return answer(r); });
        sync = std::make_unique<SyncService>(SyncService::StartMode::Manual);
        auth = std::make_unique<AuthProvider>();
        fontScale = std::make_unique<FontScaleProvider>();
        store = std::make_unique<SchoolDataProvider>(*sync);
        return true;
    }

    void tearDown() {
        if (window) {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w != window.get() && w->isVisible())
                    w->close();
        }
        window.reset();
        store.reset();
        fontScale.reset();
        auth.reset();
        sync.reset();
        env.reset();
    }

    FakeSchoolServer& server() { return env->server(); }

    // Puts a list in the cache and on the server.
    void seed(const QString& collection, const Json& list) {
        db[collection] = list;
        LocalStorage::setCachedData(QStringLiteral("academics_") + collection, list);
    }

    void refuseNext(const QByteArray& method, const QString& path, int status, const QString& message) {
        overrides[QString::fromLatin1(method) + u' ' + path].push_back(
            ScriptedResponse::json(status, Json{{"message", toStd(message)}}));
    }

    // Offline as the machine sees it: no connection and no server reachable.
    void cutNetwork() {
        env->connectivity().setOnline(false);
        server().setHandler({});
        server().setDefault(ScriptedResponse::dropped());
    }

    std::optional<ScriptedResponse> answer(const RecordedRequest& r) {
        const QString key = QString::fromLatin1(r.method) + u' ' + r.path;
        if (auto it = overrides.find(key); it != overrides.end() && !it->second.empty()) {
            ScriptedResponse response = it->second.front();
            it->second.pop_front();
            return response;
        }
        const QStringList parts = r.path.split(u'/', Qt::SkipEmptyParts);
        if (parts.size() < 2 || parts[0] != QLatin1String("academics"))
            return std::nullopt;
        const QString collection = parts[1];
        if (!db.count(collection))
            return std::nullopt;
        Json& list = db[collection];
        if (r.method == "GET" && parts.size() == 2)
            return ScriptedResponse::json(200, Json{{"data", list}});
        if (r.method == "POST" && parts.size() == 2) {
            Json record = Json::object();
            record["id"] = nextId++;
            const Json body = r.json();
            for (const auto& [k, v] : body.items())
                record[k] = v;
            list.insert(list.begin(), record);
            return ScriptedResponse::json(201, Json{{"data", record}});
        }
        if (r.method == "POST" && collection == QLatin1String("sessions") && parts.size() == 3 &&
            parts[2] == QLatin1String("switch"))
            return ScriptedResponse::json(200, Json{{"message", "ok"}});
        if (r.method == "POST" && collection == QLatin1String("sessions") && parts.size() == 4) {
            for (Json& s : list) {
                const bool match = Record::id(s.value("id", Json())) == parts[2];
                s["is_current_session"] = match;
                if (match)
                    s["status"] = "Active";
            }
            return ScriptedResponse::json(200, Json{{"message", "ok"}});
        }
        if (parts.size() == 3) {
            for (std::size_t i = 0; i < list.size(); ++i) {
                if (Record::id(list[i].value("id", Json())) != parts[2])
                    continue;
                if (r.method == "PUT") {
                    const Json body = r.json();
                    for (const auto& [k, v] : body.items())
                        list[i][k] = v;
                    return ScriptedResponse::json(200, Json{{"data", list[i]}});
                }
                if (r.method == "DELETE") {
                    list.erase(list.begin() + static_cast<long>(i));
                    return ScriptedResponse::json(200, Json{{"message", "deleted"}});
                }
            }
            return ScriptedResponse::json(404, Json{{"message", "Not found"}});
        }
        return std::nullopt;
    }

    // Opens the screen in a window of the given size and waits for its first fetch.
    bool open(const QString& subpage, int width = 1280, int height = 860) {
        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        screen = new AcademicsScreen(AppContext{*sync, *auth, *fontScale, *store}, subpage, window.get());
        layout->addWidget(screen);
        window->resize(width, height);
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get()))
            return false;
        return server().waitForRequests(5, 30000);
    }

    template <typename T> T* find(const QString& name) const { return window->findChild<T*>(name); }

    // The visible academics dialog (AppModalDialog) named by its "academicsDialog" property.
    AppModalDialog* dialog(const QString& name) const {
        for (AppModalDialog* d : window->findChildren<AppModalDialog*>())
            if (d->isVisible() && d->property("academicsDialog").toString() == name)
                return d;
        return nullptr;
    }
    bool anyDialogOpen() const {
        for (AppModalDialog* d : window->findChildren<AppModalDialog*>())
            if (d->isVisible())
                return true;
        return false;
    }

    // The last notification shown (it stays readable after it hides, so a slow machine cannot
    // miss it).
    QString toast() const {
        AppToast* t = AppToast::current(window.get());
        return t ? t->text() : QString();
    }
    bool toastIsError() const {
        AppToast* t = AppToast::current(window.get());
        return t && t->kind() == AppToast::Kind::Error;
    }
};

// Presses the n-th item of a table cell.
inline void clickItem(AppErpTable* table, int row, int column, int item) {
    QWidget* pane = reinterpret_cast<QWidget*>(table->paneForColumn(column));
    QTest::mouseClick(pane, Qt::LeftButton, {}, table->itemRect(row, column, item).center());
}

inline AppTableCell cell(AppErpTable* table, int row, int column) {
    return table->model()->cell(row, column);
}

// The cell's items in order (leading first, then the lines).
inline std::vector<AppCellItem> items(AppErpTable* table, int row, int column) {
    const AppTableCell c = cell(table, row, column);
    std::vector<AppCellItem> out(c.leading.begin(), c.leading.end());
    for (const auto& line : c.lines)
        out.insert(out.end(), line.begin(), line.end());
    return out;
}

inline int itemIndex(AppErpTable* table, int row, int column, const QString& textOrTooltip) {
    const auto list = items(table, row, column);
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].text == textOrTooltip || list[i].tooltip == textOrTooltip || list[i].id == textOrTooltip)
            return static_cast<int>(i);
    return -1;
}

inline void clickNamed(AppErpTable* table, int row, int column, const QString& textOrTooltip) {
    clickItem(table, row, column, itemIndex(table, row, column, textOrTooltip));
}

inline QString cellText(AppErpTable* table, int row, int column) {
    return cell(table, row, column).plainText();
}

inline void typeInto(QLineEdit* edit, const QString& text) {
    edit->clear();
    QTest::keyClicks(edit, text);
}

inline void confirm(AppModalDialog* dialog) {
    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
}

} // namespace academics_test
