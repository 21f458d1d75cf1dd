/*
 * Checks the exact user-facing sentences built from a store result, from two joined sentences and
 * from a number with its noun. The data slots fill tables whose rows are then run one at a time by
 * the slot of the same name, while two slots compare fixed cases directly. Refusals for an
 * unreachable server depend on process-wide state: the reason must be noted with ServerReach
 * before the text is asked for, and the tests do not clear it between rows.
 */
#include "core/network/ServerReach.h"
#include "core/result/OutcomeText.h"
#include "core/utils/CountText.h"

#include <QTest>

// Lets QTest store a StoreResult in a data column and fetch it again; the macro has to stand at
// global scope, ahead of the column that uses the type.
Q_DECLARE_METATYPE(StoreResult)

namespace {

// A refusal carrying the reason the API client gave for a request left without a reply.
StoreResult unanswered(const QString& reason) {
    // The note is made while the table is being filled, so every reason noted there is already
    // known when the first row runs. It is filed under the current generation, read at the moment
    // of the call.
    ServerReach::instance().noteUnanswered(reason, ServerReach::instance().generation());
    // No status is passed, which sets this refusal apart from one the server answered.
    return StoreResult::refused(reason);
}

// A 2xx status drops the message: 200 with "ok" becomes done(200), whereas 422 keeps both its
// message and its status.
StoreResult answered(int status, const QString& message) {
    return status >= 200 && status < 300 ? StoreResult::done(status) : StoreResult::refused(message, status);
}

// Shared by the table and by the default-texts check, so the built-in opening words must stay "Not
// saved".
const QString kUnreached = QStringLiteral(
    "Not saved: the server could not be reached (Connection refused). Try again when it can be reached.");

} // namespace

// How a store action's outcome is worded from its result, and counts that agree with their number.
class TestOutcomeText final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void outcome_data() {
        QTest::addColumn<StoreResult>("result");
        QTest::addColumn<QString>("queued");
        QTest::addColumn<QString>("expected");
        // Must match the first text given in outcome(), since the success rows expect it back
        // unchanged.
        const QString done = QStringLiteral("Exam created successfully.");
        QTest::newRow("sent") << StoreResult::done(201) << QString() << done;
        QTest::newRow("answered by the server") << answered(200, QStringLiteral("ok")) << QString() << done;
        QTest::newRow("queued")
            << StoreResult::queued() << QString()
            << QStringLiteral("Saved on this computer; it will be sent when the server can be reached.");
        // A caller's own queued text replaces the standard sentence; the row before leaves it
        // empty and gets the standard one.
        QTest::newRow("queued, own offline text")
            << StoreResult::queued() << QStringLiteral("Admission queued.")
            << QStringLiteral("Admission queued.");
        // Sent, but its answer was lost: not confirmed yet, never told as failed nor as only queued.
        QTest::newRow("sent without an answer")
            << StoreResult::queuedUnconfirmed(0) << QStringLiteral("Admission queued.")
            << OutcomeText::unconfirmedText;
        // A 503 reads the same as no status at all (0), with or without a queued text of the
        // caller's own.
        QTest::newRow("sent, answered 503")
            << StoreResult::queuedUnconfirmed(503) << QString() << OutcomeText::unconfirmedText;
        QTest::newRow("server unreachable")
            << unanswered(QStringLiteral("Connection refused")) << QString() << kUnreached;
        // The reason's final stop is dropped inside the brackets, so the sentence does not read
        // "(15 s).). Try again".
        QTest::newRow("reason with its own stop")
            << unanswered(QStringLiteral("The server did not answer in time (15 s).")) << QString()
            << QStringLiteral("Not saved: the server could not be reached (The server did not answer in time "
                              "(15 s)). Try again when it can be reached.");
        QTest::newRow("refused by the server") << answered(422, QStringLiteral("Name is taken")) << QString()
                                               << QStringLiteral("Failed: Name is taken");
        // With no reason to append, the complete failure sentence is used instead of the "Failed:
        // " prefix, which would otherwise end in nothing.
        QTest::newRow("refused without a message")
            << StoreResult::refused(QString()) << QString() << QStringLiteral("Failed to create examination");
        QTest::newRow("refused here")
            << StoreResult::refused(QStringLiteral("Sample data cannot be changed.")) << QString()
            << QStringLiteral("Failed: Sample data cannot be changed.");
        // The server answered with the words of a network failure: its answer, not "not saved".
        QTest::newRow("answered with a network reason")
            << answered(502, QStringLiteral("Connection refused")) << QString()
            << QStringLiteral("Failed: Connection refused");
        // This reason sounds like a network failure but was never noted, so it is worded as an
        // ordinary refusal: the noted reasons decide, not the look of the text.
        QTest::newRow("refused here with an unknown reason")
            << StoreResult::refused(QStringLiteral("Connection lost somewhere")) << QString()
            << QStringLiteral("Failed: Connection lost somewhere");
    }
    void outcome() {
        QFETCH(StoreResult, result);
        QFETCH(QString, queued);
        QFETCH(QString, expected);
        // The texts are matched by position: success, queued, failure without a reason, prefix
        // before a reason. All are strings, so swapping two still compiles and shows only in the
        // compared wording.
        const OutcomeText::Texts texts{QStringLiteral("Exam created successfully."), queued,
                                       QStringLiteral("Failed to create examination"),
                                       QStringLiteral("Failed: ")};
        QCOMPARE(OutcomeText::of(result, texts), expected);
    }

    // A refusal of a send opens with its own words; a bare network reason is never the whole text.
    void notKeptOpening() {
        OutcomeText::Texts texts;
        // Replaces the opening words alone; the reason in brackets and the advice to try again
        // stay as they are.
        texts.notKept = QStringLiteral("Not sent");
        QCOMPARE(OutcomeText::of(unanswered(QStringLiteral("Connection refused")), texts),
                 QStringLiteral(
                     "Not sent: the server could not be reached (Connection refused). Try again when it "
                     "can be reached."));
        QCOMPARE(OutcomeText::of(unanswered(QStringLiteral("Connection refused")), {}), kUnreached);
    }

    void joined_data() {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("expected");
        QTest::newRow("stop added")
            << "The list could not be refreshed: Connection refused"
            << "It shows what the server sent earlier."
            << "The list could not be refreshed: Connection refused. It shows what the "
               "server sent earlier.";
        QTest::newRow("own stop kept") << "Refused!"
                                       << "Try again."
                                       << "Refused! Try again.";
        // The last character is a quote mark, but the stop just inside it already ends the
        // sentence, so none is added.
        QTest::newRow("stop inside a quote") << "Saved \"A.\""
                                             << "Next."
                                             << "Saved \"A.\" Next.";
        // A lone first part still gets its stop, without a trailing space.
        QTest::newRow("nothing to follow") << "Connection refused"
                                           << ""
                                           << "Connection refused.";
        // An empty first part adds neither a stop nor a leading space.
        QTest::newRow("nothing before") << ""
                                        << "It shows what was loaded."
                                        << "It shows what was loaded.";
    }
    void joined() {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, expected);
        QCOMPARE(OutcomeText::joined(first, second), expected);
    }

    void counts_data() {
        QTest::addColumn<qint64>("count");
        QTest::addColumn<QString>("singular");
        QTest::addColumn<QString>("plural");
        QTest::addColumn<QString>("expected");
        // The cast is needed because QTest insists that a value has exactly its column's type, and
        // a plain 1 is an int. The empty plural means the singular plus "s".
        QTest::newRow("one") << qint64(1) << "log"
                             << ""
                             << "1 log";
        // Zero takes the plural; only one is singular.
        QTest::newRow("none") << qint64(0) << "log"
                              << ""
                              << "0 logs";
        QTest::newRow("many") << qint64(12) << "student"
                              << ""
                              << "12 students";
        // Adding "s" would give "entrys", so the plural is passed in.
        QTest::newRow("own plural") << qint64(3) << "entry"
                                    << "entries"
                                    << "3 entries";
    }
    void counts() {
        QFETCH(qint64, count);
        QFETCH(QString, singular);
        QFETCH(QString, plural);
        QFETCH(QString, expected);
        QCOMPARE(CountText::of(count, singular, plural), expected);
    }

    // A table's footer "<n> <plural>" agrees with a count of one.
    void agreeing_data() {
        QTest::addColumn<QString>("worded");
        QTest::addColumn<QString>("expected");
        QTest::newRow("logs") << "1 logs"
                              << "1 log";
        // Only the last word changes.
        QTest::newRow("two words") << "1 Total Sessions"
                                   << "1 Total Session";
        QTest::newRow("ies") << "1 Categories"
                             << "1 Category";
        // Here "es" has to go, as dropping the "s" alone would leave "Classe".
        QTest::newRow("es") << "1 Classes"
                            << "1 Class";
        QTest::newRow("not plural") << "1 Staff"
                                    << "1 Staff";
        // Starts with the digit 1 but counts eleven, so the whole number must be read, not its
        // first character.
        QTest::newRow("more than one") << "11 logs"
                                       << "11 logs";
        // The plural belongs to the 5, so a leading 1 is not enough to change the last word.
        QTest::newRow("not a count of words") << "1 of 5 Students"
                                              << "1 of 5 Students";
    }
    void agreeing() {
        QFETCH(QString, worded);
        QFETCH(QString, expected);
        QCOMPARE(CountText::agreeing(worded), expected);
    }

    // Verb and pronoun must follow the count along with the noun: "was" and "it" for 1, "were" and
    // "they" for 3.
    void queuedCount() {
        QCOMPARE(
            OutcomeText::queuedCount(1, QStringLiteral("attendance mark")),
            QStringLiteral("1 attendance mark was saved on this computer; it will be sent when the server "
                           "can be reached."));
        QCOMPARE(
            OutcomeText::queuedCount(3, QStringLiteral("template")),
            QStringLiteral("3 templates were saved on this computer; they will be sent when the server can "
                           "be reached."));
    }
};

// Runs the slots under a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestOutcomeText)
#include "tst_outcome_text.moc"
