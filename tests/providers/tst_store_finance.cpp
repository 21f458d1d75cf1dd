/*
 * Drives the finance parts of the data store against a scripted HTTP server and the local cache,
 * and checks both ends of every operation. A test usually seeds cached lists, scripts the server's
 * answers, runs a store task to its end and then compares the cache, the recorded requests, the
 * sync queue and the store's error message. Handlers often copy the cache at the moment a request
 * arrives, since the later answer either undoes the local change or triggers a fresh fetch. Entry,
 * category and account changes must leave the queue empty, while payment decisions may wait in it.
 */
#include "tst_store_modules_fixture.h"

#include "core/finance/FinanceRecordId.h"
#include "core/storage/LocalStorage.h"
#include "providers/SchoolDataProvider.h"
#include "providers/school_data/FinanceStore.h"
#include "providers/school_data/FinanceViewStore.h"
#include "services/SyncService.h"
#include "support/TestSupport.h"

#include <QDate>
#include <QTest>

#include <QCoroTask>

#include <memory>
#include <optional>

namespace {

using store_test::cached;
using store_test::parsed;

// The local calendar date in the same text form the dashboard view uses for date_from and date_to,
// so dashboardDefaults can compare the two directly.
std::string today() {
    return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")).toStdString();
}

// A dashboard answer of a period: the totals its cards read, and a mark of the period.
Json dashboardOf(const std::string& period) {
    // The totals are the same for any period, so two answers differ in "period" alone. Comparing
    // the whole cached object with dashboardOf("second") therefore tells which of several answers
    // was stored.
    return Json{{"period", period}, {"total_income", 10}, {"total_expenses", 0}, {"net_balance", 10}};
}

} // namespace

// Income and expense entries, categories and accounts, the ledger, the finance dashboard and
// payment request decisions.
class StoreFinanceTest : public QObject {
    Q_OBJECT

private:
    // Shared by the tests and set up again by init() for each data row, because Qt Test runs
    // init() and cleanup() around every row and not just around every function. Cached lists,
    // scripted answers and the chosen dashboard period are therefore arranged inside the test that
    // needs them.
    StoreFixture f;

    // The finance store operation `name`, started with `payload` on the record `id`.
    QCoro::Task<StoreResult> operationNamed(const QString& name, const Json& payload, qint64 id = 4) {
        // Maps the names used in the data tables to store calls, so one test body can run many
        // operations. This is a plain function and not a coroutine: it hands on the task it gets
        // from startNamed. A name in a data row must match a key here exactly. Category updates
        // and deletes pass the fixed type "Expense", which together with the default id 4 points
        // at the expense category that seedFinance() stores.
        FinanceStore& s = f.store->finance();
        const StoreFixture::Operations operations{
            {"createIncome", [&] { return s.createIncome(payload); }},
            {"updateIncome", [&] { return s.updateIncome(id, payload); }},
            {"deleteIncome", [&] { return s.deleteIncome(id); }},
            {"createExpense", [&] { return s.createExpense(payload); }},
            {"updateExpense", [&] { return s.updateExpense(id, payload); }},
            {"deleteExpense", [&] { return s.deleteExpense(id); }},
            {"createFinanceCategory", [&] { return s.createFinanceCategory(payload); }},
            {"updateFinanceCategory",
             [&] { return s.updateFinanceCategory(QStringLiteral("Expense"), id, payload); }},
            {"deleteFinanceCategory", [&] { return s.deleteFinanceCategory(QStringLiteral("Expense"), id); }},
            {"createBankAccount", [&] { return s.createBankAccount(payload); }},
            {"updateBankAccount", [&] { return s.updateBankAccount(id, payload); }},
        };
        return StoreFixture::startNamed(name, operations);
    }
    // Runs the operation to its end and reduces the result to ok(). Tests that expect a failure
    // check for false here and then read the reason from the store's errorMessage(), since the
    // result itself is dropped.
    bool run(const QString& operation, const Json& payload, qint64 id = 4) {
        return QCoro::waitFor(operationNamed(operation, payload, id)).ok();
    }

    // Gives the entry lists, the expense categories and the accounts a record with id 4, the
    // default id of operationNamed(), so update and delete find a target under any of the four
    // keys. The extra pair of braces around a record makes a one-element array; without it the
    // member would become a single object. The function returns void because the QVERIFY macro
    // leaves with a plain return.
    void seedFinance() {
        QVERIFY(LocalStorage::setCachedData(
            "finance_incomes", Json{{"incomes", {{{"id", 4}, {"title", "Grant"}, {"amount", 10.0}}}},
                                    {"fee_collections", {{{"id", 70}, {"paid_amount", 500}}}}}));
        QVERIFY(LocalStorage::setCachedData(
            "finance_expenses", Json{{"expenses", {{{"id", 4}, {"title", "Power"}, {"amount", 20.0}}}},
                                     {"salary_payouts", Json::array()}}));
        QVERIFY(LocalStorage::setCachedData(
            "finance_categories",
            Json{{"income_categories", {{{"id", 1}, {"name", "Donations"}}}},
                 {"expense_categories", {{{"id", 4}, {"name", "Utilities"}, {"status", "Active"}}}}}));
        QVERIFY(
            LocalStorage::setCachedData("finance_accounts", Json::array({Json{{"id", 4},
                                                                              {"account_number", "111"},
                                                                              {"bank_name", "State Bank"},
                                                                              {"current_balance", 900.0}}})));
    }

private Q_SLOTS:
    void init() { QVERIFY(f.setUp()); }
    void cleanup() { f.tearDown(); }

    // ---- Finance entries, categories and accounts ----

    // Each change is sent at once with the change already in the cache, fetches the finance lists
    // again once accepted, is undone on a refusal and is refused offline (never queued).
    void requests_data() {
        // The values of a row must follow the order of the columns: operation and key first, then
        // those that operationColumns() adds. Qt Test stores a bare string literal as a QString,
        // so a body has to be written as a QByteArray to fit its column.
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("key");
        StoreFixture::operationColumns();
        // One body serves entries, categories and accounts, because it carries a title, a name and
        // a bank name. Its values must differ from the seeded ones ("T" against "Power", "N"
        // against "Utilities", "B" against "State Bank"), or an update would leave the cache equal
        // to its old state and the check in requests() would fail.
        const QByteArray payload = R"({"title":"T","name":"N","bank_name":"B"})";
        QTest::newRow("create income") << "createIncome"
                                       << "finance_incomes"
                                       << "POST"
                                       << "/finance/incomes" << payload << QString();
        QTest::newRow("update income") << "updateIncome"
                                       << "finance_incomes"
                                       << "PUT"
                                       << "/finance/incomes/4" << payload << QString();
        QTest::newRow("delete income") << "deleteIncome"
                                       << "finance_incomes"
                                       << "DELETE"
                                       << "/finance/incomes/4" << QByteArray() << QString();
        QTest::newRow("create expense") << "createExpense"
                                        << "finance_expenses"
                                        << "POST"
                                        << "/finance/expenses" << payload << QString();
        QTest::newRow("update expense") << "updateExpense"
                                        << "finance_expenses"
                                        << "PUT"
                                        << "/finance/expenses/4" << payload << QString();
        QTest::newRow("delete expense") << "deleteExpense"
                                        << "finance_expenses"
                                        << "DELETE"
                                        << "/finance/expenses/4" << QByteArray() << QString();
        QTest::newRow("create category") << "createFinanceCategory"
                                         << "finance_categories"
                                         << "POST"
                                         << "/finance/categories" << payload << QString();
        // The type goes into the path with the capital letter it was passed with: "Expense" gives
        // /finance/categories/Expense/4, not a lower-cased segment.
        QTest::newRow("update category, type as given")
            << "updateFinanceCategory"
            << "finance_categories"
            << "PUT"
            << "/finance/categories/Expense/4" << payload << QString();
        QTest::newRow("delete category") << "deleteFinanceCategory"
                                         << "finance_categories"
                                         << "DELETE"
                                         << "/finance/categories/Expense/4" << QByteArray() << QString();
        QTest::newRow("create account") << "createBankAccount"
                                        << "finance_accounts"
                                        << "POST"
                                        << "/finance/accounts" << payload << QString();
        QTest::newRow("update account") << "updateBankAccount"
                                        << "finance_accounts"
                                        << "PUT"
                                        << "/finance/accounts/4" << payload << QString();
    }
    void requests() {
        QFETCH(QString, operation);
        QFETCH(QString, key);
        const StoreFixture::OperationCase c = StoreFixture::currentOperation();
        // A delete has no payload, so its row carries an empty body and the operation gets a null
        // JSON value in its place.
        const Json payload = c.method == "DELETE" ? Json() : c.body;
        Json before;
        std::optional<Json> atRequest;
        // Puts the cache back to the seeded lists and clears the snapshot, so that a copy left by
        // an earlier run cannot satisfy the check in `accepted`. The lambdas hold references to
        // `before` and `atRequest`, which is why both are declared outside them and live until
        // verifyOperation has finished.
        const auto prepare = [&] {
            seedFinance();
            before = cached(key);
            atRequest.reset();
            // The handler is used as a probe. It copies the cached list when the expected request
            // arrives and returns nullopt, which leaves the answer to whatever else is scripted
            // for that path.
            f.server().setHandler([&](const RecordedRequest& request) -> std::optional<ScriptedResponse> {
                if (request.method == c.method.toLatin1() && request.path == c.path)
                    atRequest = cached(key);
                return std::nullopt;
            });
        };
        const auto accepted = [&] {
            // The change was in the cache before the request went out, and the answer fetched the
            // finance lists again.
            QVERIFY(atRequest.has_value());
            // A difference from the seeded list at request time proves that the local change came
            // before the send. It does not check what the change looks like; newEntry() and
            // mergeRules() do that.
            QVERIFY(*atRequest != before);
            QCOMPARE(f.server().requests("GET", "/finance/incomes").size(), 1);
            QVERIFY(f.store->errorMessage().isEmpty());
            if (c.method == "DELETE")
                QVERIFY(f.server().requests("DELETE", c.path).first().body.isEmpty());
        };
        // Used for both the refused and the offline outcome: in either case the cached list must
        // end up equal to the seeded one.
        const auto unchanged = [&] { QCOMPARE_JSON(cached(key), before); };
        f.verifyOperation([&] { return operationNamed(operation, payload); }, {.prepare = prepare,
                                                                               .afterDone = accepted,
                                                                               .afterRefused = unchanged,
                                                                               .afterOffline = unchanged});
    }

    // A change the server did not take is undone and reported.
    void failureUndoesTheChange_data() {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("answered");
        // Five operations, each run once with a refusal and once with a dropped connection, make
        // ten rows. Together they touch the four finance cache keys and cover creating, updating
        // and deleting.
        for (const bool answered : {true, false}) {
            const char* how = answered ? "refused" : "no answer";
            QTest::addRow("create income, %s", how) << "createIncome"
                                                    << "POST"
                                                    << "/finance/incomes"
                                                    << "finance_incomes" << answered;
            QTest::addRow("update expense, %s", how) << "updateExpense"
                                                     << "PUT"
                                                     << "/finance/expenses/4"
                                                     << "finance_expenses" << answered;
            QTest::addRow("delete category, %s", how) << "deleteFinanceCategory"
                                                      << "DELETE"
                                                      << "/finance/categories/Expense/4"
                                                      << "finance_categories" << answered;
            QTest::addRow("create account, %s", how) << "createBankAccount"
                                                     << "POST"
                                                     << "/finance/accounts"
                                                     << "finance_accounts" << answered;
            QTest::addRow("update account, %s", how) << "updateBankAccount"
                                                     << "PUT"
                                                     << "/finance/accounts/4"
                                                     << "finance_accounts" << answered;
        }
    }
    void failureUndoesTheChange() {
        QFETCH(QString, operation);
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(QString, key);
        QFETCH(bool, answered);
        seedFinance();
        const Json before = cached(key);
        // The two failures reach the store differently. A 422 carries a message that must be shown
        // to the user word for word, while a dropped connection gives no answer, so the store has
        // to supply its own text.
        f.server().on(method.toLatin1(), path,
                      answered ? ScriptedResponse::json(422, Json{{"message", "The amount is invalid."}})
                               : ScriptedResponse::dropped());
        QVERIFY(!run(operation, Json{{"title", "Changed"}, {"bank_name", "Other"}, {"amount", 5}}));
        if (answered)
            QCOMPARE(f.store->errorMessage(), QStringLiteral("The amount is invalid."));
        else // no answer: said so, and that nothing was kept or queued
            QVERIFY2(f.store->errorMessage().startsWith(QStringLiteral("The server could not be reached")) &&
                         f.store->errorMessage().contains(QStringLiteral("not queued")),
                     qPrintable(f.store->errorMessage()));
        QCOMPARE_JSON(cached(key), before);
        QCOMPARE(f.sync->queueCount(), 0);
        // With no GET sent, the match with `before` above comes from the undo itself and not from
        // a fresh copy of the list. A failed change must not trigger the fetch that follows an
        // accepted one.
        QCOMPARE(f.server().requests("GET", "/finance/incomes").size(), 0);
    }

    // Fixes the text shown offline and that the refusal leaves no trace: no request, no queue
    // entry and an unchanged list. This differs from payment decisions, which are queued when
    // offline.
    void offlineSendsNothing() {
        seedFinance();
        f.setOnline(false);
        const Json before = cached("finance_incomes");
        QVERIFY(!run("createIncome", Json{{"title", "Grant"}}));
        QCOMPARE(f.store->errorMessage(), FinanceStore::financeOfflineText);
        QCOMPARE_JSON(cached("finance_incomes"), before);
        QCOMPARE(f.server().requestCount(), 0);
        QCOMPARE(f.sync->queueCount(), 0);
    }

    // The rows give a payload and the record that the store builds from it for the cache while the
    // server has not answered. An empty payload shows the defaults: empty text for title,
    // reference and notes, 0.0 as amount, null for date, payment mode and category id.
    void newEntry_data() {
        QTest::addColumn<bool>("income");
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("empty income")
            << true << QByteArray("{}")
            << QByteArray::fromStdString(
                   R"({"title":"","amount":0.0,"transaction_date":null,)"
                   R"("payment_mode":null,"reference_number":"","notes":"","income_category_id":null,)"
                   R"("category_name":"Income Category","recorded_by_name":"Current User","is_offline_pending":true})");
        // The amount arrives as the text "12.5" and is stored as the number 12.5. Category id 4 is
        // looked up in the cached expense categories, which gives the name "Utilities".
        QTest::newRow("expense, text amount, known category")
            << false
            << QByteArray(
                   R"({"title":"Bulbs","amount":"12.5","expense_category_id":4,"transaction_date":"2026-02-01",)"
                   R"("payment_mode":"UPI","reference_number":"R1","notes":"n"})")
            << QByteArray(
                   R"({"title":"Bulbs","amount":12.5,"transaction_date":"2026-02-01","payment_mode":"UPI",)"
                   R"("reference_number":"R1","notes":"n","expense_category_id":4,"category_name":"Utilities",)"
                   R"("recorded_by_name":"Current User","is_offline_pending":true})");
        // Text that is no number becomes the amount 0.0. Category 9 is in the cache by the time
        // this row runs, yet the record gets the general name "Operational Expense" and not
        // "Repairs".
        QTest::newRow("expense, letters as amount, seed category")
            << false << QByteArray(R"({"amount":"abc","expense_category_id":9})")
            << QByteArray::fromStdString(
                   R"({"title":"","amount":0.0,"transaction_date":null,)"
                   R"("payment_mode":null,"reference_number":"","notes":"","expense_category_id":9,)"
                   R"("category_name":"Operational Expense","recorded_by_name":"Current User","is_offline_pending":true})");
    }
    void newEntry() {
        QFETCH(bool, income);
        QFETCH(QByteArray, payload);
        QFETCH(QByteArray, expected);
        seedFinance();
        // A seed category is never found by its id.
        Json categories = cached("finance_categories");
        // The description is what marks this record as a seed category, so its text has to stay
        // exactly as it is. With an ordinary description, id 9 would be an ordinary category like
        // id 4, and the third row would no longer test the fallback name.
        categories["expense_categories"].push_back(Json{
            {"id", 9}, {"name", "Repairs"}, {"description", "Campus facility upkeep and equipment repairs"}});
        QVERIFY(LocalStorage::setCachedData("finance_categories", categories));
        const QString key = income ? "finance_incomes" : "finance_expenses";
        const QString path = income ? "/finance/incomes" : "/finance/expenses";
        std::optional<Json> created;
        f.server().setHandler([&](const RecordedRequest& request) -> std::optional<ScriptedResponse> {
            // A new entry is put at the front of its list, so index 0 is the record just made. It
            // is copied at request time because the accepted create is followed by a fetch that
            // may change the list.
            if (request.method == "POST" && request.path == path)
                created = cached(key)[income ? "incomes" : "expenses"][0];
            return std::nullopt;
        });
        f.server().on("POST", path, ScriptedResponse::json(201, Json::object()));
        QVERIFY(run(income ? "createIncome" : "createExpense", parsed(payload)));
        QVERIFY(created.has_value());
        QVERIFY((*created)["id"].is_number_integer());
        Json record = *created;
        // The local id is made at run time and cannot be written into the expected record. The
        // test checks that it is an integer and then compares the remaining members exactly.
        record.erase("id");
        QCOMPARE_JSON(record, parsed(expected));
    }

    // No request names id 0 or less, nor a record whose creation the server has not confirmed.
    void unaddressableRecordsSendNothing_data() {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("key");
        // The ids are 64-bit because a local id such as 1765700000001 is far beyond the 32-bit
        // limit of 2147483647. The rows spell out qint64(0) since Qt Test expects a value's type
        // to match its column, and a plain 0 would be an int.
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QString>("message");
        const QString noId = FinanceRecordId::noIdText();
        const QString pending = FinanceRecordId::pendingText();
        QTest::newRow("update income, id 0") << "updateIncome"
                                             << "finance_incomes" << qint64(0) << noId;
        QTest::newRow("delete expense, negative id") << "deleteExpense"
                                                     << "finance_expenses" << qint64(-3) << noId;
        QTest::newRow("delete category, id 0") << "deleteFinanceCategory"
                                               << "finance_categories" << qint64(0) << noId;
        QTest::newRow("update account, id 0") << "updateBankAccount"
                                              << "finance_accounts" << qint64(0) << noId;
        // The ids in the pending rows must equal those of the records that the test body adds to
        // the lists. Otherwise the store would see an unknown id and not one that waits for
        // confirmation.
        QTest::newRow("update pending income") << "updateIncome"
                                               << "finance_incomes" << qint64(1765700000001) << pending;
        QTest::newRow("delete pending income") << "deleteIncome"
                                               << "finance_incomes" << qint64(1765700000001) << pending;
        QTest::newRow("update pending category") << "updateFinanceCategory"
                                                 << "finance_categories" << qint64(1765700000002) << pending;
        QTest::newRow("update pending account") << "updateBankAccount"
                                                << "finance_accounts" << qint64(1765700000003) << pending;
    }
    void unaddressableRecordsSendNothing() {
        QFETCH(QString, operation);
        QFETCH(QString, key);
        QFETCH(qint64, id);
        QFETCH(QString, message);
        seedFinance();
        // Adds a pending record to three lists whatever the row is, so the rows with id 0 or -3
        // run against the same cache as the others. `before` is read after these writes; taken
        // earlier, it would lack the pending records and the final comparison would fail.
        Json incomes = cached("finance_incomes");
        incomes["incomes"].push_back(
            Json{{"id", 1765700000001}, {"title", "Local"}, {"is_offline_pending", true}});
        QVERIFY(LocalStorage::setCachedData("finance_incomes", incomes));
        Json categories = cached("finance_categories");
        categories["expense_categories"].push_back(Json{{"id", 1765700000002}, {"is_offline_pending", true}});
        QVERIFY(LocalStorage::setCachedData("finance_categories", categories));
        Json accounts = cached("finance_accounts");
        accounts.push_back(Json{{"id", 1765700000003}, {"is_offline_pending", true}});
        QVERIFY(LocalStorage::setCachedData("finance_accounts", accounts));
        const Json before = cached(key);

        QVERIFY(!run(operation, Json{{"title", "Changed"}}, id));
        QCOMPARE(f.store->errorMessage(), message);
        // Zero requests show that the id is checked before sending, and the unchanged cache shows
        // that no local change is left behind either. The message tells the two reasons apart: no
        // usable id, or a record that is still pending.
        QCOMPARE(f.server().requestCount(), 0);
        QCOMPARE_JSON(cached(key), before);
    }

    // A record made here is pending until the server's copy (with its id) takes its place.
    void createdRecordTakesTheServersCopy_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("replaced");
        QTest::newRow("answer with an id") << QByteArray(R"({"data":{"id":88,"title":"Grant"}})") << true;
        QTest::newRow("answer without an id") << QByteArray(R"({"message":"Saved"})") << false;
    }
    void createdRecordTakesTheServersCopy() {
        QFETCH(QByteArray, answer);
        QFETCH(bool, replaced);
        seedFinance();
        f.server().on("POST", "/finance/incomes", ScriptedResponse::json(201, parsed(answer)));
        // The fetch afterwards fails, so the cache keeps what the create left there.
        f.server().setDefault(ScriptedResponse::json(500, Json{{"message", "down"}}));
        // The create counts as successful although the fetch after it fails with a 500: the result
        // tells whether the server took the change, not whether the lists could be refreshed.
        QVERIFY(run("createIncome", Json{{"title", "Grant"}, {"amount", 5}}));
        const Json first = cached("finance_incomes")["incomes"][0];
        if (replaced) {
            // The server's copy replaces the local record as a whole and is not merged into it.
            // The amount 5 from the payload is gone because the answer has no amount, and the
            // pending mark is set to false.
            QCOMPARE_JSON(first, Json({{"id", 88}, {"title", "Grant"}, {"is_offline_pending", false}}));
            return;
        }
        QCOMPARE_JSON(first["is_offline_pending"], Json(true));
        // Its local id is never sent.
        const qint64 localId = first["id"].get<qint64>();
        // The count is taken here because the create and its fetch have already sent requests.
        // Comparing with it afterwards shows that neither the update nor the delete added one.
        const int requests = f.server().requestCount();
        QVERIFY(!run("updateIncome", Json{{"title", "Changed"}}, localId));
        QVERIFY(!run("deleteIncome", Json(), localId));
        QCOMPARE(f.store->errorMessage(), FinanceRecordId::pendingText());
        QCOMPARE(f.server().requestCount(), requests);
    }

    // A finance list cached as a plain list keeps its entries.
    void plainListKeepsItsEntries() {
        // The cached value is an array with no "incomes" member around it. The create must insert
        // into that array and keep its form: two elements at request time, the new one first, and
        // the old single element again after the 422.
        QVERIFY(
            LocalStorage::setCachedData("finance_incomes", Json::array({Json{{"id", 1}, {"title", "Old"}}})));
        std::optional<Json> atRequest;
        f.server().setHandler([&](const RecordedRequest& request) -> std::optional<ScriptedResponse> {
            if (request.method == "POST")
                atRequest = cached("finance_incomes");
            return std::nullopt;
        });
        f.server().on("POST", "/finance/incomes", ScriptedResponse::json(422, Json{{"message", "No."}}));
        QVERIFY(!run("createIncome", Json{{"title", "New"}}));
        QVERIFY(atRequest.has_value());
        QVERIFY(atRequest->is_array());
        QCOMPARE(atRequest->size(), std::size_t(2));
        QCOMPARE_JSON((*atRequest)[0]["title"], Json("New"));
        QCOMPARE_JSON((*atRequest)[1], Json({{"id", 1}, {"title", "Old"}}));
        QCOMPARE_JSON(cached("finance_incomes"), Json::array({Json{{"id", 1}, {"title", "Old"}}}));
        // The getter must cope with the same form: for a plain list it returns the entries
        // themselves and does not look for a member.
        QCOMPARE_JSON(*f.store->finance().financeIncomes(), Json::array({Json{{"id", 1}, {"title", "Old"}}}));
    }

    // Checks how an update is merged into the cached record. The handler copies the record when
    // the request arrives and answers with a 500, so every change is undone and the next call
    // starts from the seeded record again. The runs therefore return false by design, and the
    // copies are what is tested.
    void mergeRules() {
        seedFinance();
        std::optional<Json> expense;
        std::optional<Json> account;
        f.server().setHandler([&](const RecordedRequest& request) -> std::optional<ScriptedResponse> {
            if (request.path == "/finance/expenses/4")
                expense = cached("finance_expenses")["expenses"][0];
            if (request.path == "/finance/accounts/4")
                account = cached("finance_accounts")[0];
            return ScriptedResponse::json(500, Json{{"message", "later"}});
        });
        // A value that cannot be used leaves the old one in place: "many" is no number, so the
        // amount stays 20.0, and a null title keeps "Power". The valid notes are added.
        QVERIFY(!run("updateExpense", Json{{"amount", "many"}, {"notes", "x"}, {"title", nullptr}}));
        QCOMPARE_JSON(*expense, Json({{"id", 4}, {"title", "Power"}, {"amount", 20.0}, {"notes", "x"}}));
        // A null amount also keeps 20.0, and the new category id 4 brings the name "Utilities"
        // with it. That the notes from the first update are missing here shows that it was undone.
        QVERIFY(!run("updateExpense", Json{{"amount", nullptr}, {"expense_category_id", 4}}));
        QCOMPARE_JSON(*expense, Json({{"id", 4},
                                      {"title", "Power"},
                                      {"amount", 20.0},
                                      {"expense_category_id", 4},
                                      {"category_name", "Utilities"}}));
        // The account number and the balance are not taken from an update: the cached record keeps
        // "111" and 900.0 although the payload holds "999" and 1.0. The bank name alone changes.
        QVERIFY(!run("updateBankAccount",
                     Json{{"account_number", "999"}, {"bank_name", "City Bank"}, {"current_balance", 1.0}}));
        QCOMPARE_JSON(*account, Json({{"id", 4},
                                      {"account_number", "111"},
                                      {"bank_name", "City Bank"},
                                      {"current_balance", 900.0}}));
    }

    // The delete uses the default id 4 as a number, while the cached entry holds the text "4". The
    // request must go out once all the same and count as a success. The scripted GET returns the
    // seeded list itself, so the fetch after the delete leaves the cache as it was.
    void updateOfAnUnknownIdStillSends() {
        seedFinance();
        QVERIFY(LocalStorage::setCachedData(
            "finance_incomes", Json{{"incomes", {{{"id", "4"}}}}, {"fee_collections", Json::array()}}));
        const Json before = cached("finance_incomes");
        f.server().on("DELETE", "/finance/incomes/4", ScriptedResponse::json(200, Json::object()));
        f.server().on("GET", "/finance/incomes", ScriptedResponse::json(200, Json{{"data", before}}));
        QVERIFY(run("deleteIncome", Json()));
        QCOMPARE(f.server().requests("DELETE", "/finance/incomes/4").size(), 1);
        QCOMPARE_JSON(cached("finance_incomes"), before);
    }

    // The type chooses the list a new category joins. "EXPENSE" matches whatever its letter case,
    // while a missing type or an unknown one such as "misc" falls back to the income list.
    void categoryMembers_data() {
        QTest::addColumn<QByteArray>("type");
        QTest::addColumn<QString>("member");
        QTest::newRow("upper-case expense") << QByteArray(R"("EXPENSE")") << "expense_categories";
        QTest::newRow("no type") << QByteArray() << "income_categories";
        QTest::newRow("other") << QByteArray(R"("misc")") << "income_categories";
    }
    void categoryMembers() {
        QFETCH(QByteArray, type);
        QFETCH(QString, member);
        seedFinance();
        Json payload = Json{{"name", "Fuel"}};
        // An empty column means that the payload has no "type" member at all, which is a different
        // case from a type with empty text. The other rows hold quoted JSON text, so parsing them
        // gives a JSON string.
        if (!type.isEmpty())
            payload["type"] = parsed(type);
        std::optional<Json> atRequest;
        f.server().setHandler([&](const RecordedRequest& request) -> std::optional<ScriptedResponse> {
            if (request.method != "POST")
                return std::nullopt;
            atRequest = cached("finance_categories");
            return ScriptedResponse::json(201, Json::object());
        });
        QVERIFY(run("createFinanceCategory", payload));
        // Unlike entries, a new category goes to the end of its list. Size 2 is the one seeded
        // category plus the new one, which also proves that it joined the expected list.
        // Description and status are not in the payload and get their defaults, "" and "Active".
        const Json& list = (*atRequest)[toStd(member)];
        QCOMPARE_JSON(list.back()["name"], Json("Fuel"));
        QCOMPARE_JSON(list.back()["description"], Json(""));
        QCOMPARE_JSON(list.back()["status"], Json("Active"));
        QCOMPARE(list.size(), std::size_t(2));
    }

    // With a plain list in the cache, the description decides which getter leaves a record out.
    // Record 1 is missing from the income categories and record 2 from the expense categories.
    // Record 3 differs from record 1 by a small "b" alone and appears in both, so the comparison
    // depends on letter case. The element that is no object is skipped by both getters.
    void categoryGetters() {
        QVERIFY(LocalStorage::setCachedData(
            "finance_categories",
            Json::array({Json{{"id", 1}, {"description", "Bus transport route charges"}},
                         Json{{"id", 2}, {"description", "Power, water, heating and sanitation bills"}},
                         Json{{"id", 3}, {"description", "bus transport route charges"}},
                         Json("not a record")})));
        QCOMPARE_JSON(
            *f.store->finance().incomeCategories(),
            Json::array({Json{{"id", 2}, {"description", "Power, water, heating and sanitation bills"}},
                         Json{{"id", 3}, {"description", "bus transport route charges"}}}));
        QCOMPARE_JSON(*f.store->finance().expenseCategories(),
                      Json::array({Json{{"id", 1}, {"description", "Bus transport route charges"}},
                                   Json{{"id", 3}, {"description", "bus transport route charges"}}}));
    }

    void entryGetters() {
        seedFinance();
        QCOMPARE(f.store->finance().financeIncomes()->size(), std::size_t(1));
        QCOMPARE_JSON(f.store->finance().feeCollectionsAsIncome()->at(0)["id"], Json(70));
        QCOMPARE_JSON(f.store->finance().financeExpenses()->at(0)["id"], Json(4));
        QVERIFY(f.store->finance().salaryPayouts()->empty());
        // Compares pointers, not contents: the accounts getter must hand out the cached object
        // itself and make no copy.
        QCOMPARE(f.store->finance().financeAccounts().get(),
                 LocalStorage::getCachedData("finance_accounts").get());
        // A plain list counts as expenses in full. It has no place for salary payouts, so that
        // getter must return an empty list and not fail.
        QVERIFY(LocalStorage::setCachedData("finance_expenses", Json::array({Json{{"id", 1}}})));
        QCOMPARE(f.store->finance().financeExpenses()->size(), std::size_t(1));
        QVERIFY(f.store->finance().salaryPayouts()->empty());
    }

    // ---- Ledger ----

    void ledger_data() {
        // The rows give the forms a cached ledger may have and the flat list the view makes of
        // them. A plain list and a "transactions" member pass through as they are; separate
        // incomes and expenses are joined and completed.
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("plain list unchanged") << QByteArray(R"([{"id":1}])") << QByteArray(R"([{"id":1}])");
        QTest::newRow("transactions member")
            << QByteArray(R"({"transactions":[{"id":2}]})") << QByteArray(R"([{"id":2}])");
        // The part of transaction_date before the "T" becomes the date, so "2026-03-04T10:00:00Z"
        // gives "2026-03-04" while the original member stays. Title and amount are missing and get
        // "Income Entry" and 0.
        QTest::newRow("income with a timestamp")
            << QByteArray(R"({"incomes":[{"id":3,"transaction_date":"2026-03-04T10:00:00Z"}]})")
            << QByteArray(R"([{"id":3,"transaction_date":"2026-03-04T10:00:00Z","type":"income",)"
                          R"("title":"Income Entry","amount":0,"date":"2026-03-04"}])");
        // The title comes from "source" for an income and from "purpose" for an expense. An
        // existing date, here "d", is kept unchecked, and the expense without one gets no date
        // member. The bare 7 is dropped.
        QTest::newRow("incomes before expenses, non-records skipped")
            << QByteArray(
                   R"({"expenses":[{"purpose":"Fuel","amount":5},7],"incomes":[{"source":"Fees","date":"d"}]})")
            << QByteArray(R"([{"source":"Fees","date":"d","type":"income","title":"Fees","amount":0},)"
                          R"({"purpose":"Fuel","amount":5,"type":"expense","title":"Fuel"}])");
        // A value that is neither a list nor an object gives an empty ledger and no error.
        QTest::newRow("nothing fits") << QByteArray(R"("text")") << QByteArray("[]");
    }
    void ledger() {
        QFETCH(QByteArray, value);
        QFETCH(QByteArray, expected);
        QVERIFY(LocalStorage::setCachedData("finance_transactions", parsed(value)));
        QCOMPARE_JSON(*f.store->financeViews().financeTransactions(), parsed(expected));
    }

    // ---- Finance dashboard ----

    void dashboardDefaults() {
        // An empty cached object makes the view return a full set of 22 default members, with
        // today at both ends of the range. A member added to the defaults changes that count.
        QVERIFY(LocalStorage::setCachedData("finance_dashboard", Json::object()));
        const JsonPtr view = f.store->financeViews().financeDashboardData();
        QCOMPARE_JSON((*view)["date_from"], Json(today()));
        QCOMPARE_JSON((*view)["date_to"], Json(today()));
        QCOMPARE_JSON((*view)["preset"], Json("this_month"));
        QCOMPARE_JSON((*view)["net_balance"], Json(0.0));
        // The type is checked separately because the JSON library treats 0 and 0.0 as equal, so
        // the comparison alone would accept an integer.
        QVERIFY((*view)["net_balance"].is_number_float());
        QCOMPARE_JSON((*view)["is_profit"], Json(true));
        QCOMPARE_JSON((*view)["recent_transactions"], Json::array());
        QCOMPARE(view->size(), std::size_t(22));
        // As soon as the cached object has content it is returned as it is, by the same pointer.
        // No defaults are filled in, so readers must expect absent members.
        QVERIFY(LocalStorage::setCachedData("finance_dashboard", Json{{"total_income", 5}}));
        QCOMPARE(f.store->financeViews().financeDashboardData().get(),
                 LocalStorage::getCachedData("finance_dashboard").get());
    }

    void dashboardQuery_data() {
        QTest::addColumn<QString>("preset");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<bool>("hasQuery");
        QTest::addColumn<QByteArray>("query");
        QTest::newRow("custom range")
            << "custom"
            << "2026-01-01"
            << "2026-01-31" << true << QByteArray("preset=custom&date_from=2026-01-01&date_to=2026-01-31");
        QTest::newRow("preset only") << "this_year"
                                     << ""
                                     << "" << true << QByteArray("preset=this_year");
        // Empty arguments are left out of the query. With none set, the request has no query part
        // at all, which hasQuery tells apart from an empty one.
        QTest::newRow("nothing") << ""
                                 << ""
                                 << "" << false << QByteArray();
        // Space, "&" and "=" are percent-encoded as %20, %26 and %3D. Left as they are, "&" and
        // "=" would split the preset into a second parameter.
        QTest::newRow("values encoded") << "a b&c=d"
                                        << ""
                                        << "" << true << QByteArray("preset=a%20b%26c%3Dd");
    }
    void dashboardQuery() {
        QFETCH(QString, preset);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(bool, hasQuery);
        QFETCH(QByteArray, query);
        // The answer wraps the totals in "data", while the cache must hold the inner object. The
        // tests with late answers below send it without the wrapper, so both forms have to be
        // accepted.
        f.server().on("GET", "/finance/dashboard",
                      ScriptedResponse::json(200, Json{{"data", dashboardOf("this")}}));
        QVERIFY(QCoro::waitFor(f.store->financeViews().fetchFinanceDashboard(preset, from, to)).result.ok());
        const RecordedRequest request = f.server().lastRequest();
        QCOMPARE(request.path, QStringLiteral("/finance/dashboard"));
        QCOMPARE(request.hasQuery, hasQuery);
        QCOMPARE(request.query, query);
        QCOMPARE_JSON(cached("finance_dashboard"), dashboardOf("this"));
    }

    // Apart from the first, these rows have status 200, so the status alone does not make an
    // answer usable. The store must also find an object with the totals in it, or the fetch counts
    // as refused.
    void dashboardKeepsOnlySuccessfulAnswers_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("error status with an object") << 500 << QByteArray(R"({"message":"down"})");
        QTest::newRow("list") << 200 << QByteArray("[1]");
        QTest::newRow("data is a list") << 200 << QByteArray(R"({"data":[1]})");
        // Without its totals the cards would show ₹0.00 and a healthy balance.
        QTest::newRow("empty object") << 200 << QByteArray("{}");
        QTest::newRow("empty data") << 200 << QByteArray(R"({"data":{}})");
        QTest::newRow("filters only") << 200 << QByteArray(R"({"data":{"preset":"this_month"}})");
        QTest::newRow("paging object") << 200 << QByteArray(R"({"data":{"meta":{"total":0}}})");
    }
    void dashboardKeepsOnlySuccessfulAnswers() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        // The earlier total of 1 stands for a dashboard fetched before. It must survive an
        // unusable answer, so that the view keeps showing the last good totals.
        QVERIFY(LocalStorage::setCachedData("finance_dashboard", Json{{"total_income", 1}}));
        f.server().on("GET", "/finance/dashboard", ScriptedResponse::json(status, parsed(body)));
        QVERIFY(QCoro::waitFor(f.store->financeViews().fetchFinanceDashboard(QStringLiteral("this_month")))
                    .result.isRefused());
        QCOMPARE_JSON(cached("finance_dashboard"), Json({{"total_income", 1}}));
    }

    void dashboardDropsAnswersForAnEarlierPeriod() {
        // The two queued answers are given out in the order the requests arrive. Waiting for the
        // held count of 1 before starting the second fetch makes sure that the first request took
        // the held answer; otherwise the two could change places.
        f.server().enqueue(
            "GET", "/finance/dashboard",
            ScriptedResponse::heldUntilReleased(ScriptedResponse::json(200, dashboardOf("first"))));
        f.server().enqueue("GET", "/finance/dashboard", ScriptedResponse::json(200, dashboardOf("second")));
        auto first = f.store->financeViews().fetchFinanceDashboard(QStringLiteral("this_month"));
        QTRY_COMPARE(f.server().heldCount(), 1);
        auto second = f.store->financeViews().fetchFinanceDashboard(QStringLiteral("last_month"));
        QVERIFY(QCoro::waitFor(std::move(second)).result.ok());
        QCOMPARE_JSON(cached("finance_dashboard"), dashboardOf("second"));
        f.server().releaseHeld();
        // The late fetch still reports success, since the server did answer it. What is withheld
        // is the write to the cache, which keeps the totals of the period asked for last.
        QVERIFY(QCoro::waitFor(std::move(first)).result.ok());
        QCOMPARE_JSON(cached("finance_dashboard"), dashboardOf("second"));
    }

    void dashboardAnsweredAfterSignOutIsNotKept() {
        f.server().on("GET", "/finance/dashboard",
                      ScriptedResponse::heldUntilReleased(ScriptedResponse::json(200, dashboardOf("old"))));
        auto fetch = f.store->financeViews().fetchFinanceDashboard(QStringLiteral("this_month"));
        QTRY_COMPARE(f.server().heldCount(), 1);
        // The cache is cleared while the request is still held by the server, as signing out would
        // do. The answer then arrives for data that no longer belongs here: the fetch succeeds,
        // but the key must remain absent.
        QVERIFY(LocalStorage::clearCache());
        f.server().releaseHeld();
        const StoreView answer = QCoro::waitFor(std::move(fetch));
        QVERIFY(answer.result.ok());
        QVERIFY(!LocalStorage::getCachedData(QStringLiteral("finance_dashboard")));
    }

    // A fees fetch keeps to the chosen period: it asks for that period, and an answer for the default
    // period asked before the choice is not stored.
    void dashboardKeepsTheChosenPeriod() {
        f.server().setHandler([](const RecordedRequest& request) -> std::optional<ScriptedResponse> {
            if (request.path != QLatin1String("/finance/dashboard"))
                return std::nullopt;
            // A null preset means that the request named no period. Just those answers are held,
            // so the default-period request of the first fetchFees() is still open when the custom
            // period is chosen, while the custom request is answered at once.
            const QString period = request.queryValue("preset");
            const ScriptedResponse answer = ScriptedResponse::json(
                200, Json{{"data", dashboardOf(period.isNull() ? "default" : toStd(period))}});
            return period.isNull() ? ScriptedResponse::heldUntilReleased(answer) : answer;
        });
        auto fees = f.store->fetchFees();
        QVERIFY(f.server().waitForRequests(6));
        QTRY_COMPARE(f.server().heldCount(), 1);
        QVERIFY(QCoro::waitFor(
                    f.store->financeViews().fetchFinanceDashboard("custom", "2026-01-01", "2026-01-31"))
                    .result.ok());
        QCOMPARE_JSON(cached("finance_dashboard"), dashboardOf("custom"));
        f.server().releaseHeld();
        QCoro::waitFor(std::move(fees));
        QCOMPARE_JSON(cached("finance_dashboard"), dashboardOf("custom"));

        // This fetch has to ask for the remembered custom period. Its dashboard request carries a
        // preset and is therefore not held, so the wait can end without another releaseHeld().
        QCoro::waitFor(f.store->fetchFees());
        QCOMPARE(f.server().lastRequest().path, QStringLiteral("/finance/incomes"));
        // The list also holds the earlier dashboard requests, so the last element is the one sent
        // by the second fetchFees(). Both dates must be there again, not just the preset.
        const auto asked = f.server().requests("GET", "/finance/dashboard");
        QCOMPARE(asked.last().query, QByteArray("preset=custom&date_from=2026-01-01&date_to=2026-01-31"));
        QCOMPARE_JSON(cached("finance_dashboard"), dashboardOf("custom"));
        QCOMPARE_JSON(f.store->financeViews().financeDashboardData()->at("period"), Json("custom"));
    }

    // ---- Payment requests ----

    void paymentDecisionOnline_data() {
        // An approval sends an empty object, while a rejection sends a default remark, as the test
        // passes no remark of its own.
        QTest::addColumn<bool>("approve");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("approve") << true << "/fees/payment-requests/15/approve" << QByteArray("{}");
        QTest::newRow("reject") << false << "/fees/payment-requests/15/reject"
                                << QByteArray(R"({"remarks":"Rejected by administrator"})");
    }
    void paymentDecisionOnline() {
        QFETCH(bool, approve);
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        f.server().on("POST", path, ScriptedResponse::json(200, Json{{"message", "Done"}}));
        // The list returned after the decision says "Approved" in the reject row too. The status
        // check below therefore proves that the list was fetched again, not that the decision was
        // reflected in it.
        f.server().on("GET", "/fees/payment-requests",
                      ScriptedResponse::json(200, Json{{"data", {{{"id", 15}, {"status", "Approved"}}}}}));
        const bool ok = QCoro::waitFor(approve ? f.store->financeViews().approvePaymentRequest(15)
                                               : f.store->financeViews().rejectPaymentRequest(15))
                            .ok();
        QVERIFY(ok);
        QCOMPARE_JSON(f.server().requests("POST", path).first().json(), parsed(body));
        QCOMPARE_JSON(f.store->financeViews().paymentRequests()->at(0)["status"], Json("Approved"));
        QCOMPARE(f.sync->queueCount(), 0);
    }

    void paymentDecisionFailsOnline_data() {
        QTest::addColumn<bool>("answered");
        QTest::newRow("refused") << true;
        QTest::newRow("no answer") << false;
    }
    // Unlike the changes to entries and accounts, a decision without an answer is kept in the
    // queue. A 409 is a definite answer, so nothing is queued and its message is shown.
    void paymentDecisionFailsOnline() {
        QFETCH(bool, answered);
        f.server().on("POST", "/fees/payment-requests/15/approve",
                      answered ? ScriptedResponse::json(409, Json{{"message", "Already decided."}})
                               : ScriptedResponse::dropped());
        const StoreResult result = QCoro::waitFor(f.store->financeViews().approvePaymentRequest(15));
        if (answered) {
            QVERIFY(result.isRefused());
            QCOMPARE(f.store->errorMessage(), QStringLiteral("Already decided."));
        } else {
            // Sent without an answer: kept under its key, not confirmed yet, and not offered again.
            QVERIFY(result.isQueued());
            QVERIFY(result.unconfirmed);
            QVERIFY(FinanceViewStore::queuedPaymentDecisions().contains(15));
        }
        QCOMPARE(f.sync->queueCount(), answered ? 0 : 1);
    }

    void paymentDecisionOffline_data() {
        QTest::addColumn<bool>("approve");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("description");
        QTest::newRow("approve") << true << "/fees/payment-requests/15/approve" << QByteArray("{}")
                                 << "Approved payment request #15";
        QTest::newRow("reject") << false << "/fees/payment-requests/15/reject"
                                << QByteArray(R"({"remarks":"Rejected by administrator"})")
                                << "Rejected payment request #15";
    }
    void paymentDecisionOffline() {
        QFETCH(bool, approve);
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        QFETCH(QString, description);
        f.setOnline(false);
        // The result converts to true although nothing was sent, so a queued decision counts as
        // accepted for the caller. The checks below then look at the stored entry, which must hold
        // all that a later send needs: endpoint, method and the same body as online.
        QVERIFY(QCoro::waitFor(approve ? f.store->financeViews().approvePaymentRequest(15)
                                       : f.store->financeViews().rejectPaymentRequest(15)));
        QCOMPARE(f.server().requestCount(), 0);
        const auto queue = LocalStorage::getSyncQueue();
        QCOMPARE(int(queue.size()), 1);
        QCOMPARE_JSON(queue.front()["endpoint"], Json(toStd(path)));
        QCOMPARE_JSON(queue.front()["method"], Json("POST"));
        QCOMPARE_JSON(queue.front()["payload"], parsed(body));
        QCOMPARE_JSON(queue.front()["description"], Json(toStd(description)));
    }

    // A request whose decision waits in the queue takes no other; other requests still do.
    void queuedPaymentDecisionTakesNoOther() {
        f.setOnline(false);
        QVERIFY(QCoro::waitFor(f.store->financeViews().approvePaymentRequest(15)).isQueued());
        const StoreResult second = QCoro::waitFor(f.store->financeViews().rejectPaymentRequest(15));
        QVERIFY(second.isRefused());
        // The refusal is decided from the queue alone, as the request count of 0 below confirms.
        // The check goes by request id, so the rejection of request 16 is still queued.
        QCOMPARE(second.message,
                 QStringLiteral("A decision on payment request #15 is already waiting to be sent."));
        QVERIFY(QCoro::waitFor(f.store->financeViews().rejectPaymentRequest(16)).isQueued());
        QCOMPARE(f.sync->queueCount(), 2);
        const QHash<qint64, bool> queued = FinanceViewStore::queuedPaymentDecisions();
        QCOMPARE(queued.size(), 2);
        // The value in the map is the decision itself: true for an approval, false for a
        // rejection. The first decision on request 15 has to stay as it was.
        QCOMPARE(queued.value(15), true);
        QCOMPARE(queued.value(16), false);
        QCOMPARE(f.server().requestCount(), 0);
    }

    // Another user's decisions wait for that user: they neither show nor block the signed-in
    // user's Approve and Reject.
    void otherUsersDecisionsBlockNothing() {
        f.setOnline(false);
        QVERIFY(QCoro::waitFor(f.store->financeViews().approvePaymentRequest(15)).isQueued());
        // Switches the signed-in user while the first user's approval stays in the queue. The
        // decisions shown must follow the current user, so the map becomes empty without any entry
        // being removed.
        QVERIFY(LocalStorage::setUser(Json{{"id", 6}, {"role", "ADMIN"}, {"school_id", 7}}));
        QVERIFY(FinanceViewStore::queuedPaymentDecisions().isEmpty());
        const StoreResult mine = QCoro::waitFor(f.store->financeViews().rejectPaymentRequest(15));
        QVERIFY(mine.isQueued());
        QCOMPARE(FinanceViewStore::queuedPaymentDecisions(), (QHash<qint64, bool>{{15, false}}));
        // Both decisions on request 15 are stored side by side, the other user's approval and this
        // user's rejection, while the map above shows the second alone.
        QCOMPARE(LocalStorage::syncQueueCount(), 2);
    }
};

// Creates an application without a GUI, which still gives the event processing that the waits and
// network requests need. The .moc file is included below because a class with Q_OBJECT is defined
// in this source file and not in a header.
QTEST_GUILESS_MAIN(StoreFinanceTest)
#include "tst_store_finance.moc"
