#include "core/storage/CacheKeys.h"
#include "core/storage/CacheShapes.h"

#include <QFloat16>
#include <QList>
#include <QPair>

#include <QTest>

// Which answers each key of the sync table takes: a list key a list of records or its rows under
// a known member, a list the client edits by id only rows with ids, a view an object carrying what
// it reads; an empty list where one object belongs is the empty object.
class TestCacheShapes final : public QObject {
    Q_OBJECT

private:
    // Every list key, and whether the client edits its rows by id.
    static QList<QPair<QString, bool>> listKeys() {
        using namespace CacheKeys;
        QList<QPair<QString, bool>> keys;
        for (const QString& key :
             {academicsSessions, academicsClasses, academicsSections, academicsSubjects, academicsSchedules,
              studentsList, staffList, staffRoles, staffLeaves, feeStructures, feeTypes, feeDurations,
              feeCollections, feePaymentRequests, financeAccounts, examsList, libraryBooks, libraryCategories,
              libraryIssues})
            keys.append({key, true});
        for (const QString& key : {portalTimetable, portalAttendance, portalExams})
            keys.append({key, false});
        return keys;
    }
    static QStringList viewKeys() {
        using namespace CacheKeys;
        return {dashboardStats, financeDashboard, portalDashboard, communicationCredits,
                systemSettings, systemBin,        reportsMeta};
    }
    static bool accepts(const QString& key, Json value) {
        const std::optional<DataShape> shape = CacheKeys::shapeOf(key);
        if (!shape)
            return false;
        CacheKeys::settleShape(key, value);
        return shape->accepts(value);
    }

private Q_SLOTS:
    void lists_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("withIds");    // taken by a list edited by id
        QTest::addColumn<bool>("withoutIds"); // taken by a list of the portal
        const auto row = [](const char* name, const char* answer, bool withIds, bool withoutIds) {
            QTest::newRow(name) << QByteArray(answer) << withIds << withoutIds;
        };
        row("rows", R"([{"id":1,"name":"A"}])", true, true);
        row("no rows", "[]", true, true);
        row("rows under data", R"({"data":[{"id":"s-1"}],"total":1})", true, true);
        row("rows under items", R"({"items":[{"id":2}],"meta":{"total":1}})", true, true);
        row("empty page", R"({"data":[],"meta":{"total":0}})", true, true);
        row("a stray row among records", R"([{"id":null},{"id":3}])", true, true);
        row("paging object without rows", R"({"meta":{"total":0}})", false, false);
        row("paging object with rows elsewhere", R"({"meta":{"total":1},"rows":[{"id":1}]})", false, false);
        row("records by key", R"({"4":{"id":4},"5":{"id":5}})", false, false);
        row("lists by key", R"({"open":[{"id":1}],"late":[]})", false, false);
        row("empty object", "{}", false, false);
        row("row with a null id", R"([{"id":null,"x":0}])", false, true);
        row("row without id", R"([{"date":"2026-04-01","status":"Present"}])", false, true);
        row("row with an empty id", R"([{"id":"","name":"A"}])", false, true);
        row("rows not records", R"([1,"x",null,[],{}])", false, false);
        row("text", R"("students")", false, false);
    }
    void lists() {
        QFETCH(QByteArray, answer);
        QFETCH(bool, withIds);
        QFETCH(bool, withoutIds);
        const Json value = Json::parse(answer.toStdString());
        for (const auto& [key, edited] : listKeys())
            QVERIFY2(accepts(key, value) == (edited ? withIds : withoutIds), qPrintable(key));
    }

    void views_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("taken");
        const auto row = [](const char* name, const QString& key, const char* answer, bool taken) {
            QTest::newRow(name) << key << QByteArray(answer) << taken;
        };
        using namespace CacheKeys;
        row("dashboard", dashboardStats, R"({"metrics":{"total_students":4}})", true);
        row("dashboard of a message", dashboardStats, R"({"message":"ok"})", false);
        row("dashboard paging", dashboardStats, R"({"meta":{"total":0}})", false);
        row("finance figures", financeDashboard, R"({"total_income":6750.5,"net_balance":-20})", true);
        row("finance filters only", financeDashboard, R"({"date_from":"2026-04-01","preset":"this_month"})",
            false);
        row("portal overview", portalDashboard, R"({"pending_fee":6750})", true);
        row("portal of another object", portalDashboard, R"({"id":null,"x":0})", false);
        row("credits", communicationCredits, R"({"credits":{"sms_balance":10}})", true);
        row("settings", systemSettings, R"({"school":{"name":"A"}})", true);
        row("settings of a null member", systemSettings, R"({"school":null})", false);
        row("bin", systemBin, R"({"deleted_students":[],"deleted_staff":[]})", true);
        row("report filters", reportsMeta, R"({"classes":[{"id":1}]})", true);
        // An empty object is a view with nothing to show, however the server wrote it.
        row("empty bin", systemBin, "{}", true);
        row("empty bin as a list", systemBin, "[]", true);
        row("empty dashboard as a list", dashboardStats, "[]", true);
        row("empty finance as a list", financeDashboard, "[]", true);
        row("a bin of rows", systemBin, R"([{"id":1}])", false);
        row("a bin of one empty row", systemBin, "[{}]", false);
        row("text", reportsMeta, R"("meta")", false);
    }
    void views() {
        QFETCH(QString, key);
        QFETCH(QByteArray, answer);
        QFETCH(bool, taken);
        QCOMPARE(accepts(key, Json::parse(answer.toStdString())), taken);
    }

    // An empty list stays a list for the keys that hold lists.
    void emptyListStaysAList() {
        Json value = Json::array();
        CacheKeys::settleShape(CacheKeys::studentsList, value);
        QCOMPARE(value, Json::array());
        for (const QString& key : viewKeys()) {
            Json empty = Json::array();
            CacheKeys::settleShape(key, empty);
            QCOMPARE(empty, Json::object());
        }
    }
};

QTEST_GUILESS_MAIN(TestCacheShapes)
#include "tst_cache_shapes.moc"
