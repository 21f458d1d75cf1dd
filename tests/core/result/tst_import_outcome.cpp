/*
 * Checks how ImportOutcome turns a server answer into the sentence and kind shown to the user. The
 * path runs in three steps: readAnswer takes counts and row errors out of the JSON, tally joins
 * them with the lines sent and the lines refused earlier, and of chooses the words and the kind.
 * Some tests go through all three, while others enter at a later step or look at one step alone.
 * Most of them are tables of answers and the exact text expected.
 */
#include "core/result/ImportOutcome.h"

#include <QTest>

// Needed so that the kind can be a test column; the macro must stand at global scope.
Q_DECLARE_METATYPE(ImportOutcome::Kind)

namespace {

// "3:Name is required;9:Mobile …" → the lines refused before sending.
std::vector<CsvImportTable::Skipped> refusedLines(const QString& text) {
    // The text before the first colon is the line number and the rest is the reason. Empty text
    // gives an empty list, which stands for "no line refused here".
    std::vector<CsvImportTable::Skipped> lines;
    for (const QString& part : text.split(u';', Qt::SkipEmptyParts))
        lines.push_back({part.section(u':', 0, 0).toInt(), part.section(u':', 1)});
    return lines;
}

// Singular, plural, success sentence and failure words, in that order. The success sentence can
// name a fixed 2 because the tests that expect it send two rows.
const ImportOutcome::Words kStaff{QStringLiteral("staff record"), QStringLiteral("staff records"),
                                  QStringLiteral("Successfully imported 2 staff records!"),
                                  QStringLiteral("Staff import failed")};

} // namespace

class TestImportOutcome final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A 200 answer is told by the server's own counts and reasons, the refused rows by the line of
    // the file they came from; green only when every row went in.
    void serverAnswers_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("refusedHere");
        QTest::addColumn<QString>("text");
        QTest::addColumn<ImportOutcome::Kind>("kind");
        QTest::newRow("every row in")
            << R"({"data":{"imported_count":2,"skipped_count":0,"errors":[]}})"
            << ""
            << "Successfully imported 2 staff records!" << ImportOutcome::Kind::Success;
        // Without counts or errors, a successful answer is taken to mean that all rows sent went
        // in, here 2.
        QTest::newRow("no counts: the rows sent")
            << R"({"success":true})"
            << ""
            << "Successfully imported 2 staff records!" << ImportOutcome::Kind::Success;
        QTest::newRow("the server refused both")
            << R"({"data":{"imported_count":0,"skipped_count":2,)"
               R"("errors":["Row 1: the name and the mobile number are required","Row 2: duplicate"]}})"
            << ""
            << "Nothing was imported. 2 lines left out: line 4 (the name and the mobile number are "
               "required), "
               "line 7 (duplicate)."
            << ImportOutcome::Kind::Failure;
        QTest::newRow("one of two, with a line refused here")
            << R"({"data":{"imported_count":1,"skipped_count":1,"errors":[{"row":2,"message":"Bad e-mail."}]}})"
            << "5:Mobile must have at least 10 digits"
            << "Imported 1 staff record. 2 lines left out: line 5 (Mobile must have at least 10 digits), "
               "line 7 (Bad e-mail)."
            << ImportOutcome::Kind::Partial;
        // The skip count is trusted even when no errors explain it; the lines are then given as a
        // number, since nothing tells which ones they were.
        QTest::newRow("skipped without a reason")
            << R"({"data":{"imported_count":0,"skipped_count":2,"errors":[]}})"
            << ""
            << "Nothing was imported. 2 lines left out by the server, which gave no reason."
            << ImportOutcome::Kind::Failure;
        // The missing skip count is worked out from the rows sent: 2 sent less 1 imported leaves 1
        // without a reason.
        QTest::newRow("fewer imported than sent, no skip count")
            << R"({"data":{"imported_count":1}})"
            << ""
            << "Imported 1 staff record. 1 line left out by the server, which gave no reason."
            << ImportOutcome::Kind::Partial;
        QTest::newRow("ten named, then a count")
            << R"({"data":{"imported_count":2}})"
            << "20:r;19:r;18:r;17:r;16:r;15:r;14:r;13:r;12:r;11:r;10:r;9:r"
            << "Imported 2 staff records. 12 lines left out: line 9 (r), line 10 (r), line 11 (r), line 12 "
               "(r), "
               "line 13 (r), line 14 (r), line 15 (r), line 16 (r), line 17 (r), line 18 (r) and 2 more."
            << ImportOutcome::Kind::Partial;
    }

    void serverAnswers() {
        QFETCH(QString, answer);
        QFETCH(QString, refusedHere);
        QFETCH(QString, text);
        QFETCH(ImportOutcome::Kind, kind);
        ImportResult result;
        // The request status is set first, because readAnswer is checked for the counts and errors
        // and the outcome also depends on whether the request succeeded.
        result.result = StoreResult::done(200);
        ImportOutcome::readAnswer(Json::parse(answer.toStdString()), result);
        // {4, 7} are the file lines of the two rows sent. Their number also serves as the count of
        // rows sent when the answer gives none.
        const ImportOutcome outcome =
            ImportOutcome::of(ImportOutcome::tally(result, {4, 7}, refusedLines(refusedHere)), kStaff);
        QCOMPARE(outcome.text, text);
        QCOMPARE(outcome.kind, kind);
        QCOMPARE(outcome.green(), kind == ImportOutcome::Kind::Success);
    }

    // Queued work is told as queued, never as imported; a refused request gives the server's reason;
    // an answer that could not be read is told so, neither imported nor refused.
    void notDone_data() {
        QTest::addColumn<int>("outcome"); // 0 queued, 1 refused, 2 answered unreadably, 3 sent unconfirmed
        QTest::addColumn<QString>("text");
        QTest::addColumn<ImportOutcome::Kind>("kind");
        QTest::newRow("queued") << 0
                                << "2 staff records were saved on this computer; they will be sent when the "
                                   "server can be reached. 1 line left out: line 9 (r)."
                                << ImportOutcome::Kind::Partial;
        // This reason already ends in a full stop and must not get a second one.
        QTest::newRow("refused")
            << 1 << "The staff list is locked. Nothing was imported. 1 line left out: line 9 (r)."
            << ImportOutcome::Kind::Failure;
        // No number of records is given here, because the answer that would have told it could not
        // be read.
        QTest::newRow("answer unread")
            << 2
            << "The server answered, but its answer could not be read. It is not sent again: the list shows "
               "whether the record was saved once it is fetched again. 1 line left out: line 9 (r)."
            << ImportOutcome::Kind::Partial;
        QTest::newRow("sent, not confirmed")
            << 3
            << "2 staff records were sent, but the server's answer did not come, so they are not confirmed "
               "yet. They are kept on this computer and sent again until the server confirms them; do not "
               "enter them again. 1 line left out: line 9 (r)."
            << ImportOutcome::Kind::Partial;
    }

    void notDone() {
        QFETCH(int, outcome);
        QFETCH(QString, text);
        QFETCH(ImportOutcome::Kind, kind);
        ImportResult result;
        // The number selects the store result; whatever is not 0, 1 or 2 ends up as sent but
        // unconfirmed.
        result.result = outcome == 0 ? StoreResult::queued()
                        : outcome == 1
                            ? StoreResult::refused(QStringLiteral("The staff list is locked."), 422)
                        : outcome == 2 ? StoreResult::doneUnread(200)
                                       : StoreResult::queuedUnconfirmed(503);
        const ImportOutcome told =
            ImportOutcome::of(ImportOutcome::tally(result, {4, 7}, {{9, "r"}}), kStaff);
        QCOMPARE(told.text, text);
        QCOMPARE(told.kind, kind);
        // The comparison is case-sensitive: "Nothing was imported" in the refused text passes,
        // while a sentence starting with "Imported 2" would fail.
        QVERIFY(!told.text.contains(QStringLiteral("Imported")));
    }

    // Rows saved one by one (an import made of several saves) may end apart: imported, sent but not
    // confirmed (not to be entered again), and saved here to be sent; each is told by its count.
    void waitingRowsAreToldApart_data() {
        QTest::addColumn<int>("imported");
        QTest::addColumn<int>("unconfirmed");
        QTest::addColumn<int>("queued");
        QTest::addColumn<QString>("text");
        QTest::addColumn<ImportOutcome::Kind>("kind");
        // The parts come in a fixed order: imported, unconfirmed, queued. Each picks singular or
        // plural by its own count, down to "it" and "them". Waiting rows make the kind Queued even
        // though one record is already in.
        QTest::newRow("one of each")
            << 1 << 1 << 2
            << "Imported 1 staff record. 1 staff record was sent, but the server's answer did not come, so "
               "it "
               "is not confirmed yet. It is kept on this computer and sent again until the server confirms "
               "it; do not enter it again. 2 staff records were saved on this computer; they will be sent "
               "when the server can be reached."
            << ImportOutcome::Kind::Queued;
        QTest::newRow("only unconfirmed")
            << 0 << 3 << 0
            << "3 staff records were sent, but the server's answer did not come, so they are not confirmed "
               "yet. They are kept on this computer and sent again until the server confirms them; do not "
               "enter them again."
            << ImportOutcome::Kind::Queued;
        QTest::newRow("only queued") << 0 << 0 << 1
                                     << "1 staff record was saved on this computer; it will be sent when the "
                                        "server can be reached."
                                     << ImportOutcome::Kind::Queued;
    }
    void waitingRowsAreToldApart() {
        QFETCH(int, imported);
        QFETCH(int, unconfirmed);
        QFETCH(int, queued);
        QFETCH(QString, text);
        QFETCH(ImportOutcome::Kind, kind);
        // The tally is filled by hand, without an answer or file lines, so these rows test the
        // wording alone. Fields not set here keep their defaults, and no lines are told as left
        // out.
        ImportOutcome::Tally tally;
        tally.imported = imported;
        tally.unconfirmed = unconfirmed;
        tally.queued = queued;
        const ImportOutcome told = ImportOutcome::of(tally, kStaff);
        QCOMPARE(told.text, text);
        QCOMPARE(told.kind, kind);
    }

    // In the expected values -1 stands for "the answer gave no such count", which has to stay
    // distinct from a real 0.
    void readAnswer_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("accepted");
        QTest::addColumn<int>("skipped");
        QTest::addColumn<QString>("errors"); // "row:reason|…"
        QTest::newRow("data record")
            << R"({"data":{"imported_count":3,"skipped_count":1,"errors":["Row 4: x"]}})" << 3 << 1 << "4:x";
        QTest::newRow("top level, other names")
            << R"({"imported":[{},{}],"failed_count":2,"errors":["line 3 - y","plain"]})" << 2 << 2
            << "3:y|0:plain";
        // The index is used as the row number without a shift, so 2 stays 2. An object with a
        // reason but no number gets row 0, like a plain text.
        QTest::newRow("records") << R"({"count":1,"errors":[{"index":2,"error":"z"},{"reason":"w"}]})" << 1
                                 << -1 << "2:z|0:w";
        // An answer without known members leaves both counts unset, and serverAnswers relies on
        // this for its fallback to the rows sent.
        QTest::newRow("none") << R"({"message":"ok"})" << -1 << -1 << "";
    }

    void readAnswer() {
        QFETCH(QString, answer);
        QFETCH(int, accepted);
        QFETCH(int, skipped);
        QFETCH(QString, errors);
        ImportResult result;
        ImportOutcome::readAnswer(Json::parse(answer.toStdString()), result);
        QCOMPARE(result.accepted.value_or(-1), accepted);
        QCOMPARE(result.skipped.value_or(-1), skipped);
        // The errors are joined into one string, so a single comparison covers their number,
        // order, rows and reasons.
        QStringList read;
        for (const ImportResult::RowRefusal& e : result.errors)
            read << QString::number(e.row) + u':' + e.reason;
        QCOMPARE(read.join(u'|'), errors);
    }

    // A long server reason is cut, so that ten lines stay readable whole in one notice.
    void longReasonsAreCut() {
        // The lines are passed as 3, then 2, and must come out sorted, with the full stop of
        // "short." removed. The thousand characters have to be cut hard enough for the whole text
        // to stay below 300.
        const QString text =
            ImportOutcome::leftText({{3, QString(1000, u'x')}, {2, QStringLiteral("short.")}}, 0);
        QVERIFY(text.startsWith(QStringLiteral("2 lines left out: line 2 (short), line 3 (xxx")));
        QVERIFY(text.size() < 300);
        // The reading time is derived from the text, and for a notice of this length it must
        // exceed 4000.
        QVERIFY(ImportOutcome::readingMs(text) > 4000);
    }
};

QTEST_GUILESS_MAIN(TestImportOutcome)
#include "tst_import_outcome.moc"
