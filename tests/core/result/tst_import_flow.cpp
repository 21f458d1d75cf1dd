/*
 * Runs the whole import flow without a file or a server. Fixture supplies the steps: a reader that
 * returns prepared rows and a send step that records its arguments and returns a prepared answer.
 * Each test fills the fixture, waits for ImportFlow::run to finish, then compares the outcome's
 * text and kind with what was sent. The cases are nothing to send, an answer with refusals by row,
 * and a request refused as a whole.
 */
#include "core/result/ImportFlow.h"

#include <QTest>

#include <QCoroTask>

Q_DECLARE_METATYPE(ImportOutcome::Kind)

namespace {

// Wraps a ready value as a task, which is the form the send step must return. The parameter is
// taken by value so that the coroutine holds its own copy.
QCoro::Task<ImportResult> answered(ImportResult result) {
    co_return result;
}

// The staff import's steps over a reader that gives `rows` and a store call that answers `answer`,
// noting what it was sent.
struct Fixture {
    ImportRows rows;
    ImportResult answer;
    // Tells "not sent" from "sent once"; the flow must put all rows into a single request.
    int calls = 0;
    Json sent;
    bool sentUpdate = false;

    // The lambdas capture this, so the fixture has to stay in place until the task made from these
    // steps has finished.
    ImportFlow::Steps steps() {
        ImportFlow::Steps s;
        // Text and flag are ignored, so the "x" that the tests pass to run has no influence on the
        // rows.
        s.read = [this](const QString&, bool) { return rows; };
        s.send = ImportFlow::counted([this](Json records, bool update) {
            ++calls;
            sent = std::move(records);
            sentUpdate = update;
            return answered(answer);
        });
        // The third entry is empty because the success sentence comes from done below, which is
        // given the count.
        s.words = {QStringLiteral("staff record"),
                   QStringLiteral("staff records"),
                   {},
                   QStringLiteral("Staff import failed")};
        s.done = [](int count) -> QString {
            return QStringLiteral("Successfully imported ") + QString::number(count) +
                   QStringLiteral(" staff records!");
        };
        s.noRows = QStringLiteral("No valid staff rows.");
        return s;
    }
};

ImportRows twoRows() {
    ImportRows rows;
    rows.records = Json::array({Json{{"name", "A"}}, Json{{"name", "B"}}});
    rows.lines = {2, 5};
    rows.skipped = {{3, QStringLiteral("Name is required")}};
    return rows;
}

} // namespace

class TestImportFlow final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A refused text, or one without a row to send, sends nothing and is told in its own words.
    void unsentIsToldWithoutSending_data() {
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("skipped");
        QTest::addColumn<QString>("leftOutWords");
        QTest::addColumn<QString>("message");
        // A line is marked as skipped here as well, but the reader's error wins and the message
        // does not mention that line.
        QTest::newRow("refused text")
            << "The header line lacks the column Name. Nothing was imported." << true << ""
            << "The header line lacks the column Name. Nothing was imported.";
        // The special words are set but not used, because they apply when lines were left out and
        // here none were. Compare the last row, where they replace the usual sentence.
        QTest::newRow("no row") << "" << false << "Nothing was imported."
                                << "No valid staff rows.";
        QTest::newRow("rows left out") << "" << true << ""
                                       << "No valid staff rows. 1 line left out: line 3 (Name is required).";
        QTest::newRow("rows left out, own words")
            << "" << true << "Nothing was imported."
            << "Nothing was imported. 1 line left out: line 3 (Name is required).";
    }
    void unsentIsToldWithoutSending() {
        QFETCH(QString, error);
        QFETCH(bool, skipped);
        QFETCH(QString, leftOutWords);
        QFETCH(QString, message);
        Fixture f;
        f.rows.error = error;
        if (skipped)
            f.rows.skipped = {{3, QStringLiteral("Name is required")}};
        ImportFlow::Steps steps = f.steps();
        steps.noRowsLeftOut = leftOutWords;
        // waitFor runs an event loop until the task is done, which lets a plain test function call
        // a coroutine.
        const ImportFlow::Result result = QCoro::waitFor(ImportFlow::run(steps, QStringLiteral("x"), true));
        QVERIFY(!result.sent);
        QCOMPARE(f.calls, 0);
        QCOMPARE(result.outcome.text, message);
        QCOMPARE(result.outcome.kind, ImportOutcome::Kind::Failure);
    }

    // The rows go in one request; the server's "Row N" and the lines refused before sending are
    // told by their line in the file, and the success words only when every row went in.
    void sentRowsAreToldByFileLine_data() {
        QTest::addColumn<bool>("refusedHere");
        QTest::addColumn<QString>("serverErrors"); // "row:reason;…"
        QTest::addColumn<int>("accepted");
        QTest::addColumn<QString>("message");
        QTest::addColumn<ImportOutcome::Kind>("kind");
        QTest::newRow("all in") << false << "" << 2 << "Successfully imported 2 staff records!"
                                << ImportOutcome::Kind::Success;
        QTest::newRow("one refused here, one by the server")
            << true << "2:mobile taken" << 1
            << "Imported 1 staff record. 2 lines left out: line 3 (Name is required), line 5 (mobile taken)."
            << ImportOutcome::Kind::Partial;
        // The request itself succeeded with 200, but no row went in, so the outcome is a Failure.
        QTest::newRow("server took none")
            << false << "1:exists;2:exists" << 0
            << "Nothing was imported. 2 lines left out: line 2 (exists), line 5 "
               "(exists)."
            << ImportOutcome::Kind::Failure;
    }
    void sentRowsAreToldByFileLine() {
        QFETCH(bool, refusedHere);
        QFETCH(QString, serverErrors);
        QFETCH(int, accepted);
        QFETCH(QString, message);
        QFETCH(ImportOutcome::Kind, kind);
        Fixture f;
        f.rows = twoRows();
        if (!refusedHere)
            f.rows.skipped.clear();
        f.answer.result = StoreResult::done(200);
        f.answer.accepted = accepted;
        // "2:mobile taken" becomes row 2 with the reason "mobile taken". The second section runs
        // to the end, so a reason may contain colons, and an empty string yields no entries.
        for (const QString& part : serverErrors.split(u';', Qt::SkipEmptyParts))
            f.answer.errors.push_back({part.section(u':', 0, 0).toInt(), part.section(u':', 1)});
        const ImportFlow::Result result =
            QCoro::waitFor(ImportFlow::run(f.steps(), QStringLiteral("x"), false));
        QVERIFY(result.sent);
        // Refusals of single rows do not count as a refused request, even if the server took none
        // of them.
        QVERIFY(!result.refused);
        QCOMPARE(f.calls, 1);
        // The exact text shows that both records went out together, in file order and without the
        // refused line.
        QCOMPARE(f.sent.dump(), std::string(R"([{"name":"A"},{"name":"B"}])"));
        QVERIFY(!f.sentUpdate);
        QCOMPARE(result.outcome.text, message);
        QCOMPARE(result.outcome.kind, kind);
    }

    // A request refused as a whole is told as refused, with the lines refused before sending.
    void refusedRequest() {
        Fixture f;
        f.rows = twoRows();
        f.answer.result = StoreResult::refused(QStringLiteral("The mobile 98… is taken"), 422);
        const ImportFlow::Result result =
            QCoro::waitFor(ImportFlow::run(f.steps(), QStringLiteral("x"), true));
        QVERIFY(result.sent);
        QVERIFY(result.refused);
        // The update flag given to run must reach the send step unchanged; the test above checks
        // the same for false.
        QVERIFY(f.sentUpdate);
        QCOMPARE(result.outcome.kind, ImportOutcome::Kind::Failure);
        // The server's reason has no full stop of its own, so one is added before the next
        // sentence.
        QCOMPARE(result.outcome.text,
                 QStringLiteral("The mobile 98… is taken. Nothing was imported. 1 line left "
                                "out: line 3 (Name is required)."));
    }
};

QTEST_GUILESS_MAIN(TestImportFlow)
#include "tst_import_flow.moc"
