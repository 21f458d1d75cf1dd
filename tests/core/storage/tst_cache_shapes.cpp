#include "core/storage/CacheKeys.h"
#include "core/storage/CacheShapes.h"

#include <QFile>
#include <QFloat16>
#include <QList>
#include <QPair>
#include <QRegularExpression>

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
    // A row of a table of (key, answer, taken).
    static void keyedRow(const char* name, const QString& key, const char* answer, bool taken) {
        QTest::newRow(name) << key << QByteArray(answer) << taken;
    }
    // The value as the sync caches it: the answer's "data" when it has one.
    static bool synced(const QString& key, Json answer) {
        if (answer.is_object() && answer.contains("data")) {
            Json data = std::move(answer["data"]);
            answer = std::move(data);
        }
        return accepts(key, std::move(answer));
    }
    // `value` whose records carry the first of the members that make a row of `key`'s list.
    static Json carryingMarks(const QString& key, Json value) {
        const std::optional<DataShape> shape = CacheKeys::shapeOf(key);
        if (!shape || shape->rowMarks().isEmpty())
            return value;
        const std::string mark = toStd(shape->rowMarks().front());
        const auto mend = [&mark](Json& rows) {
            if (rows.is_array())
                for (Json& row : rows)
                    if (DataShape::isRecord(row))
                        row[mark] = "x";
        };
        mend(value);
        if (value.is_object())
            for (Json& member : value)
                mend(member);
        return value;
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
            QVERIFY2(accepts(key, carryingMarks(key, value)) == (edited ? withIds : withoutIds),
                     qPrintable(key));
    }

    void views_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("taken");
        const auto row = keyedRow;
        using namespace CacheKeys;
        row("dashboard", dashboardStats, R"({"metrics":{"total_students":4}})", true);
        row("dashboard of a message", dashboardStats, R"({"message":"ok"})", false);
        row("dashboard paging", dashboardStats, R"({"meta":{"total":0}})", false);
        row("finance figures", financeDashboard,
            R"({"total_income":6750.5,"total_expenses":0,"net_balance":-20})", true);
        // The cards read the totals: without them they would show ₹0.00 and a healthy balance.
        row("finance without its totals", financeDashboard, R"({"total_income":6750.5,"net_balance":-20})",
            false);
        row("finance of an empty object", financeDashboard, "{}", false);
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
        // The dashboard's cards and charts read its metrics: an empty one would empty them.
        row("empty dashboard as a list", dashboardStats, "[]", false);
        row("empty finance as a list", financeDashboard, "[]", false);
        row("a bin of rows", systemBin, R"([{"id":1}])", false);
        row("a bin of one empty row", systemBin, "[{}]", false);
        // The bin's rows are restored and deleted by id: rows without one are no records.
        row("bin rows without ids", systemBin, R"({"deleted_students":[{"id":null,"name":"A"}]})", false);
        row("bin rows with ids", systemBin,
            R"({"deleted_students":[{"id":4,"name":"A"}],"deleted_staff":[]})", true);
        row("text", reportsMeta, R"("meta")", false);
    }
    void views() {
        QFETCH(QString, key);
        QFETCH(QByteArray, answer);
        QFETCH(bool, taken);
        QCOMPARE(accepts(key, Json::parse(answer.toStdString())), taken);
    }

    // Every key of the table is fed what is no list of its records: a paging object without rows
    // (bare, and under "data"), and rows without ids in every form a list is read from (a list,
    // under "data", under each member the list readers look for, and an object holding every one
    // of its named lists). None is taken where the client reads ids; only the lists that carry no
    // id (the portal's days, periods, results and payments, the delivery logs) take such rows.
    void everyKeyOfTheTable() {
        using namespace CacheKeys;
        const QStringList withoutIds = {portalTimetable, portalAttendance,  portalExams,
                                        portalFees,      communicationLogs, certificateLogs};
        const QStringList keys = shapedKeys();
        // The table holds every list, object of lists and view this test names elsewhere.
        for (const auto& [key, edited] : listKeys())
            QVERIFY2(keys.contains(key), qPrintable(key));
        for (const QString& key : viewKeys())
            QVERIFY2(keys.contains(key), qPrintable(key));
        for (const QString& key : withoutIds)
            QVERIFY2(keys.contains(key), qPrintable(key));
        for (const QString& key : {financeTransactions, financeCategories, financeExpenses, financeIncomes,
                                   communicationTemplates})
            QVERIFY2(keys.contains(key), qPrintable(key));

        const Json paging = Json::parse(R"({"meta":{"total":0},"links":{"next":null}})");
        for (const QString& key : keys) {
            const std::optional<DataShape> shape = shapeOf(key);
            QVERIFY(shape);
            // One kept value (an id, designs by name), not a list nor a view.
            if (shape->kind() == DataShape::Kind::value)
                continue;
            // Each row carries what makes it a row of its list.
            Json row = Json::parse(R"({"name":"Maths","status":"Active","amount":0})");
            for (const QString& mark : shape->rowMarks())
                row[toStd(mark)] = "x";
            const Json rows = Json::array({row, row});
            QVERIFY2(!synced(key, paging), qPrintable(key));
            QVERIFY2(!synced(key, Json{{"data", paging}}), qPrintable(key));
            QVERIFY2(!synced(key, Json{{"data", Json{{"data", paging}}}}), qPrintable(key));
            if (shape->kind() == DataShape::Kind::view) {
                // A view is one object: no list of rows is taken for it.
                QVERIFY2(!synced(key, rows), qPrintable(key));
                QVERIFY2(!synced(key, Json{{"data", rows}}), qPrintable(key));
                continue;
            }
            std::vector<Json> forms = {rows, Json{{"data", rows}}};
            for (const char* member : {"data", "transactions", "items", "records", "issues", "books",
                                       "categories", "payment_history", "fee_structures"})
                forms.push_back(Json{{"payload", 1}, {member, rows}});
            Json named = Json::object();
            for (const QString& member : shape->members()) {
                forms.push_back(Json{{toStd(member), rows}});
                named[toStd(member)] = rows;
            }
            if (!named.empty())
                forms.push_back(named);
            const bool idsRead = !withoutIds.contains(key);
            QCOMPARE(shape->rows() == DataShape::Rows::withId, idsRead);
            bool taken = false;
            for (const Json& form : forms) {
                const bool accepted = synced(key, form);
                QVERIFY2(!(accepted && idsRead), qPrintable(key + u' ' + toQString(form.dump())));
                taken = taken || accepted;
            }
            // The lists without ids still take their rows.
            QVERIFY2(taken == !idsRead, qPrintable(key));
        }
    }

    // An object of named lists holds the lists its page reads; with ids where rows are edited.
    void objectsOfLists_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("taken");
        const auto row = keyedRow;
        using namespace CacheKeys;
        row("incomes", financeIncomes, R"({"incomes":[{"id":1}],"fee_collections":[]})", true);
        row("incomes without incomes", financeIncomes, R"({"fee_collections":[{"id":1}]})", false);
        row("categories", financeCategories, R"({"income_categories":[],"expense_categories":[{"id":2}]})",
            true);
        row("categories half told", financeCategories, R"({"income_categories":[{"id":1}]})", false);
        row("transactions as a list", financeTransactions, R"([{"id":"fee-1","amount":5}])", true);
        row("transactions without ids", financeTransactions, R"({"transactions":[{"amount":5}]})", false);
        row("templates", communicationTemplates, R"({"templates":[{"id":3,"name":"Hi"}]})", true);
        row("templates without ids", communicationTemplates, R"({"templates":[{"name":"Hi"}]})", false);
        row("portal payments", portalFees, R"({"payment_history":[{"title":"Tuition","status":"Paid"}]})",
            true);
        row("portal without its payments", portalFees, R"({"fee_structures":[{"id":1}]})", false);
        row("portal of an empty object", portalFees, "{}", false);
        row("logs of a message", communicationLogs, R"({"message":"ok"})", false);
        row("filtered logs", communicationLogs + QStringLiteral("_type=SMS"), R"({"logs":[]})", true);
    }
    void objectsOfLists() {
        QFETCH(QString, key);
        QFETCH(QByteArray, answer);
        QFETCH(bool, taken);
        QCOMPARE(synced(key, Json::parse(answer.toStdString())), taken);
    }

    // Every key the client caches has a shape: each name of CacheKeys (a prefix by the keys made
    // from it), and every prefix the shapes know is one of them.
    void everyCachedKeyHasAShape() {
        const QString header = QFINDTESTDATA("../../../src/core/storage/CacheKeys.h");
        QFile file(header);
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(header));
        static const QRegularExpression named(
            QStringLiteral("inline const QString (\\w+) = QStringLiteral\\(\"([^\"]*)\"\\);"));
        QStringList prefixes;
        int count = 0;
        for (auto match = named.globalMatch(QString::fromUtf8(file.readAll())); match.hasNext();) {
            const QRegularExpressionMatch name = match.next();
            const bool prefix = name.captured(1).endsWith(QLatin1String("Prefix"));
            const QString key = name.captured(2) + (prefix ? QStringLiteral("4_12_all") : QString());
            QVERIFY2(CacheKeys::shapeOf(key), qPrintable(name.captured(1)));
            if (prefix)
                prefixes << name.captured(2);
            ++count;
        }
        QVERIFY(count > 40);
        for (const QString& prefix : CacheKeys::shapedPrefixes())
            QVERIFY2(prefixes.contains(prefix) || prefix == CacheKeys::communicationLogs + u'_',
                     qPrintable(prefix));
        // A key of one of the kept views takes that view's shape, not a shorter prefix's.
        const QString report =
            CacheKeys::attendanceReportPrefix + QStringLiteral("4_12_2026-04-01_2026-04-30");
        QVERIFY(accepts(report, Json::parse(R"({"summary":[{"student_id":1,"present":3}]})")));
        QVERIFY(!accepts(report, Json::parse(R"({"students":[{"id":1}]})")));
        QVERIFY(!CacheKeys::shapeOf(QStringLiteral("no_such_key")));
    }

    // Answers that carry none of a view's figures, or rows that are no rows of the list, never
    // replace what is cached; the answers the views read are taken.
    void answersWithoutTheFigures_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("taken");
        const auto row = keyedRow;
        using namespace CacheKeys;
        row("portal banner of text", portalDashboard, R"({"student":"x"})", false);
        row("portal overview", portalDashboard,
            R"({"student":{"name":"Asha"},"attendance_percentage":94.2,"pending_fee":"6750.00"})", true);
        row("portal fee of text", portalDashboard, R"({"pending_fee":"lots"})", false);
        row("portal figures as shown", portalDashboard,
            R"({"pending_fee":"₹4,500.00","attendance_percentage":"94.2%"})", true);
        row("portal of an empty object", portalDashboard, "{}", false);
        row("portal payments of junk", portalFees, R"({"payment_history":[{"junk":1}]})", false);
        row("portal payments", portalFees, R"({"payment_history":[{"title":"Tuition","amount":6750}]})",
            true);
        row("portal periods of junk", portalTimetable, R"([{"foo":"bar"}])", false);
        row("portal periods", portalTimetable, R"([{"period_name":"1","subject_name":"Maths"}])", true);
        row("portal days of junk", portalAttendance, R"([{"foo":"bar"}])", false);
        row("portal results of junk", portalExams, R"([{"foo":"bar"}])", false);
        row("portal results", portalExams, R"([{"exam_name":"Term 1","subjects":[]}])", true);
        row("finance totals of other types", financeDashboard,
            R"({"total_income":"lots","total_expenses":true,"net_balance":[]})", false);
        row("finance totals as text", financeDashboard,
            R"({"total_income":"6750.50","total_expenses":"0","net_balance":" -20 "})", true);
        row("finance trend of text", financeDashboard,
            R"({"total_income":1,"total_expenses":1,"net_balance":0,"trend_income":"up"})", false);
        row("finance flag of text", financeDashboard,
            R"({"total_income":1,"total_expenses":1,"net_balance":0,"is_profit":"maybe"})", false);
        row("staff dashboard of an empty object", dashboardStats, "{}", false);
        row("staff dashboard of text metrics", dashboardStats, R"({"metrics":"many"})", false);
        row("staff dashboard of text charts", dashboardStats, R"({"metrics":{},"charts":"pie"})", false);
        row("staff dashboard", dashboardStats, R"({"metrics":{"total_students":4},"charts":{}})", true);
        row("credits of text", communicationCredits, R"({"credits":"lots"})", false);
        row("credits of an empty object", communicationCredits, "{}", false);
        row("credit requests of junk", communicationCredits,
            R"({"credits":{"sms_balance":3},"recent_requests":[1,2]})", false);
        row("logs of junk rows", communicationLogs, R"({"logs":[{"bogus":1}]})", false);
        row("logs", communicationLogs, R"({"logs":[{"message":"Hello","status":"Completed"}]})", true);
        row("classes with an id of blanks", academicsClasses, R"([{"id":"  ","class_name":"Class 1"}])",
            false);
        row("classes with a blank id among ids", academicsClasses,
            R"([{"id":"  ","class_name":"Class 1"},{"id":2,"class_name":"Class 2"}])", true);
        row("settings of an empty object", systemSettings, "{}", false);
        row("settings of a text school", systemSettings, R"({"school":"A"})", false);
        row("report filters of text", reportsMeta, R"({"classes":"all"})", false);
        row("report filters of departments", reportsMeta, R"({"departments":["Science"]})", true);
        row("send data", communicationSendData, R"({"classes":[{"id":1}],"channels":{}})", true);
        row("send data with classes without ids", communicationSendData,
            R"({"classes":[{"class_name":"A"}]})", false);
        row("a working session", workingSession, "4", true);
        row("no working session", workingSession, "null", false);
        row("certificate designs", certificateTemplates, R"({"bonafide":{"title":"A"}})", true);
        row("certificate designs as a list", certificateTemplates, "[1]", false);
    }
    void answersWithoutTheFigures() {
        QFETCH(QString, key);
        QFETCH(QByteArray, answer);
        QFETCH(bool, taken);
        QCOMPARE(synced(key, Json::parse(answer.toStdString())), taken);
    }

    // The views kept per record or filter: each takes the view its page reads, never a message, a
    // list or another view.
    void keptViews_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("taken");
        const auto row = keyedRow;
        using namespace CacheKeys;
        const QString results = examResultsPrefix + QStringLiteral("3_4_all");
        row("results", results, R"({"results":[{"student":{"id":1},"percentage":90}],"stats":{}})", true);
        row("results of numbers", results, R"({"success":true,"data":[1,2,3]})", false);
        row("results of a message", results, R"({"success":true,"message":"ok"})", false);
        row("results of text stats", results, R"({"results":[],"stats":"good"})", false);
        const QString marks = examMarksPrefix + QStringLiteral("3_4_5_all");
        row("marks", marks, R"({"students":[{"id":1,"name":"A"}],"existing_marks":[]})", true);
        row("marks of students without ids", marks, R"({"students":[{"name":"A"}]})", false);
        row("marks without students", marks, R"({"subject":{"id":5}})", false);
        const QString schedule = examSchedulePrefix + QStringLiteral("3_4");
        row("timetable", schedule, R"({"exam":{"id":3},"subjects":[],"existing_schedules":{}})", true);
        row("timetable of a list", schedule, R"([{"id":1}])", false);
        const QString roster = examMarksheetsPrefix + QStringLiteral("3_4_all");
        row("mark sheet roster", roster, R"({"students":[{"id":1}],"selected_exam":{"id":3}})", true);
        row("mark sheet roster of junk", roster, R"({"students":[1,2]})", false);
        const QString preview = marksheetPreviewPrefix + QStringLiteral("3_1");
        row("mark sheet", preview, R"({"student":{"id":1},"subjects":[],"result":null})", true);
        row("mark sheet without subjects", preview, R"({"student":{"id":1}})", false);
        const QString bulk = marksheetBulkPrefix + QStringLiteral("3_4_all");
        row("mark sheets", bulk, R"({"marksheets":[{"student":{"id":1}}],"school":{}})", true);
        row("mark sheets of an empty object", bulk, "{}", false);
        const QString designs = marksheetTemplatesPrefix + QStringLiteral("all");
        row("designs", designs, R"({"active_template":{},"classes":[{"id":1}]})", true);
        row("designs of text", designs, R"({"active_template":"blue"})", false);
        const QString day = attendanceDayPrefix + QStringLiteral("4_12_2026-04-01");
        row("day", day, R"({"students":[{"id":1}],"attendance":{},"is_already_marked":false})", true);
        row("day of students without ids", day, R"({"students":[{"id":"  ","name":"A"}]})", false);
        row("day of text marks", day, R"({"students":[],"attendance":"all present"})", false);
        row("day without students", day, R"({"attendance":{}})", false);
        const QString report = attendanceReportPrefix + QStringLiteral("4_12_2026-04-01_2026-04-30");
        row("attendance report", report, R"({"summary":[],"stats":{"total_students":0}})", true);
        row("attendance report of a message", report, R"({"message":"ok"})", false);
        const QString generated = reportPrefix + QStringLiteral("type=students");
        row("student report", generated, R"({"students":[{"id":1}],"summary":{"total":1}})", true);
        row("salary report", generated,
            R"({"departments":[{"department":"Science"}],"grand_total":{"total_net":10}})", true);
        row("report of numbers", generated, R"({"students":[1,2]})", false);
        row("report of a text total", generated, R"({"departments":[],"grand_total":"lots"})", false);
        row("filtered logs of junk", communicationLogs + QStringLiteral("_type=SMS"), R"({"logs":[{"x":1}]})",
            false);
    }
    void keptViews() {
        QFETCH(QString, key);
        QFETCH(QByteArray, answer);
        QFETCH(bool, taken);
        QCOMPARE(synced(key, Json::parse(answer.toStdString())), taken);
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
