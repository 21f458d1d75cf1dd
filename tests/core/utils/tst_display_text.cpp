/*
 * Checks how DisplayText cuts text to size, flattens it to one line, keeps direction controls from
 * reordering what stands beside them, and adds break opportunities to long words. Qt Test fills a
 * table from a slot ending in _data, then runs the slot of the same name once per row, so column
 * names and types must match the QFETCH calls. The expected strings are built from the shared
 * control characters, because most of these are invisible when printed.
 */
#include "core/utils/DisplayText.h"

#include <QTest>

namespace {
const QChar kEllipsis(0x2026);
// An isolate opened by FSI or RLI ends at PDI, while an override (RLO) or embedding (RLE) ends at
// PDF. Mixing up the two closers changes which rows count as balanced.
const QString kFsi = QStringLiteral("\u2068");
const QString kPdi = QStringLiteral("\u2069");
const QString kRlo = QStringLiteral("\u202E");
const QString kRle = QStringLiteral("\u202B");
const QString kPdf = QStringLiteral("\u202C");
const QString kRli = QStringLiteral("\u2067");
const QString kZwsp = QStringLiteral("\u200B");
} // namespace

class TestDisplayText final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void excerpt_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("chars");
        QTest::addColumn<int>("lines");
        QTest::addColumn<QString>("expected");
        QTest::newRow("fits") << "Saved" << 10 << 2 << "Saved";
        QTest::newRow("exactly the cap") << "abcde" << 5 << 1 << "abcde";
        // The cap counts the kept text only: five characters stay and the ellipsis makes six.
        QTest::newRow("too long") << "abcdef" << 5 << 1 << QStringLiteral("abcde") + kEllipsis;
        // The cut falls before the CRLF that ends the second line, so no stray carriage return is
        // left in front of the ellipsis.
        QTest::newRow("too many lines") << "a\nb\r\nc\nd" << 50 << 2 << QStringLiteral("a\nb") + kEllipsis;
        // A closing line feed does not start a third line, so nothing is cut.
        QTest::newRow("lines within the cap") << "a\nb\n" << 50 << 2 << "a\nb\n";
        // The first five characters are "ab" and three spaces; the spaces go before the ellipsis
        // is added.
        QTest::newRow("trailing space dropped") << "ab   cdef" << 5 << 1 << QStringLiteral("ab") + kEllipsis;
        // The emoji takes UTF-16 units 3 and 4. A cap of 3 would keep half of it, so the whole
        // pair is dropped and two letters remain.
        QTest::newRow("surrogate pair kept whole")
            << QStringLiteral("ab\U0001F600cd") << 3 << 1 << QStringLiteral("ab") + kEllipsis;
        QTest::newRow("empty") << "" << 5 << 1 << "";
    }
    void excerpt() {
        QFETCH(QString, text);
        QFETCH(int, chars);
        QFETCH(int, lines);
        QFETCH(QString, expected);
        QCOMPARE(DisplayText::excerpt(text, chars, lines), expected);
    }

    // A server message of megabytes becomes a notice of a few hundred characters.
    void hugeNotice() {
        const QString huge = QStringLiteral("Error ") + QString(10 * 1024 * 1024, QLatin1Char('x'));
        const QString shown = DisplayText::notice(huge);
        // The extra one is the ellipsis, which comes on top of the cap.
        QCOMPARE(shown.size(), DisplayText::noticeChars + 1);
        QVERIFY(shown.startsWith(QStringLiteral("Error x")));
        QVERIFY(shown.endsWith(kEllipsis));
        const QString manyLines = QStringLiteral("line\n").repeated(100000);
        // N lines have N - 1 line feeds between them. At five characters a line, this holds only
        // while noticeChars leaves room for noticeLines such lines.
        QCOMPARE(DisplayText::notice(manyLines).count(QLatin1Char('\n')), DisplayText::noticeLines - 1);
    }

    void oneLine_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "Asha Rao"
                               << "Asha Rao";
        // Right-to-left letters alone need no isolate; the rows below get one because they hold
        // direction controls.
        QTest::newRow("arabic letters alone")
            << QStringLiteral("\u0639\u0644\u064A") << QStringLiteral("\u0639\u0644\u064A");
        QTest::newRow("line feed") << "Asha\nRao"
                                   << "Asha Rao";
        QTest::newRow("crlf is one space") << "Asha\r\nRao"
                                           << "Asha Rao";
        QTest::newRow("tab and paragraph separator") << QStringLiteral("A\tB\u2029C") << "A B C";
        // The override is kept, but the closing PDI of the surrounding isolate also ends it, so
        // text after the name is not reversed.
        QTest::newRow("right-to-left override")
            << QStringLiteral("Asha") + kRlo + QStringLiteral("gnp.exe")
            << kFsi + QStringLiteral("Asha") + kRlo + QStringLiteral("gnp.exe") + kPdi;
        QTest::newRow("override and break")
            << kRlo + QStringLiteral("ab\ncd") << kFsi + kRlo + QStringLiteral("ab cd") + kPdi;
        // Left in place, the leading PDI could close an isolate opened before this text.
        QTest::newRow("stray closing isolate dropped")
            << kPdi + kRlo + QStringLiteral("x") << kFsi + kRlo + QStringLiteral("x") + kPdi;
        // Two closers are needed: the first ends the text's own isolate, the second the one put
        // around it.
        QTest::newRow("open isolate closed")
            << QStringLiteral("\u2067x") << kFsi + QStringLiteral("\u2067x") + kPdi + kPdi;
        QTest::newRow("balanced isolate kept")
            << QStringLiteral("a\u2066b") + kPdi + QStringLiteral("c")
            << kFsi + QStringLiteral("a\u2066b") + kPdi + QStringLiteral("c") + kPdi;
    }
    void oneLine() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(DisplayText::oneLine(text), expected);
    }

    // A notice's own words are never reordered by a text put into it: direction controls left open
    // (or closing nothing) are left out, whole isolates and the marks stay.
    void contained_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        const QString done = QStringLiteral("\" created successfully!");
        QTest::newRow("plain") << "Fee type \"Lab\"" + done << "Fee type \"Lab\"" + done;
        QTest::newRow("override left open")
            << "Fee type \"" + kRlo + "evil" + done << "Fee type \"evil" + done;
        // Embeddings are removed even when properly closed, together with their PDF; only whole
        // isolates survive.
        QTest::newRow("embedding closed") << "a " + kRle + "b" + kPdf + " c" << QStringLiteral("a b c");
        QTest::newRow("isolate left open")
            << "Fee type \"" + kRli + "evil" + done << "Fee type \"evil" + done;
        QTest::newRow("stray closing isolate") << "a" + kPdi + "b" << QStringLiteral("ab");
        // Output of isolated() must pass through unchanged, including its embedding without a PDF,
        // since the PDI ends that too.
        QTest::newRow("isolated name kept whole")
            << "Fee type \"" + DisplayText::isolated(kRlo + "evil") + done
            << "Fee type \"" + kFsi + kRle + "evil" + kPdi + done;
        // A PDI closes the innermost open isolate, here the RLI, so the outer FSI is the one left
        // open and dropped.
        QTest::newRow("open isolate inside a whole one") << "x " + kFsi + "a" + kRli + "b" + kPdi + " y"
                                                         << "x a" + kRli + "b" + kPdi + " y";
        QTest::newRow("marks kept") << QStringLiteral("a\u200Fb\u200Ec") << QStringLiteral("a\u200Fb\u200Ec");
    }
    void contained() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(DisplayText::contained(text), expected);
        // notice() matches contained() only for text within its size caps, so rows here must stay
        // short.
        QCOMPARE(DisplayText::notice(text), expected);
    }

    // A label's text keeps its letters in their own order and reorders nothing beside it.
    void isolated_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "Asha Rao"
                               << "Asha Rao";
        // An override would show the letters reversed; an embedding sets the direction but leaves
        // Latin letters in reading order.
        QTest::newRow("override taken as embedding") << kRlo + "evil" << kFsi + kRle + "evil" + kPdi;
        QTest::newRow("line break kept")
            << QStringLiteral("a\n") + kRlo + "b" << kFsi + QStringLiteral("a\n") + kRle + "b" + kPdi;
        QTest::newRow("stray closing isolate dropped")
            << QStringLiteral("a\u2069b\u2067c") << kFsi + QStringLiteral("ab\u2067c") + kPdi + kPdi;
    }
    void isolated() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(DisplayText::isolated(text), expected);
    }

    // A long word gets a break opportunity every few characters; words with room stay as they are.
    void breakable_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("chunk");
        QTest::addColumn<QString>("expected");
        QTest::newRow("short words") << "Head of Science" << 8 << "Head of Science";
        // Breaks come after letters 4 and 8, and none follows the last piece.
        QTest::newRow("long word") << "abcdefghij" << 4 << "abcd" + kZwsp + "efgh" + kZwsp + "ij";
        QTest::newRow("run starts again after a space") << "abc defgh" << 4 << "abc defg" + kZwsp + "h";
        // The break waits until after the pair, so the first piece is five UTF-16 units long
        // although the chunk is 4.
        QTest::newRow("surrogate pair kept whole")
            << QStringLiteral("abc\U0001F600d") << 4 << QStringLiteral("abc\U0001F600") + kZwsp + "d";
    }
    void breakable() {
        QFETCH(QString, text);
        QFETCH(int, chunk);
        QFETCH(QString, expected);
        const QString shown = DisplayText::breakable(text, chunk);
        QCOMPARE(shown, expected);
        // Taking the breaks out must give back the input, so no row may itself contain a
        // zero-width space. The copy is needed because remove() edits in place.
        QCOMPARE(QString(shown).remove(kZwsp), text);
    }
};

QTEST_GUILESS_MAIN(TestDisplayText)
#include "tst_display_text.moc"
