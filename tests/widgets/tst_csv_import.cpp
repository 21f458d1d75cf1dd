/*
 * Drives the CSV import dialog through its real widgets and checks three things: the text in its
 * area, the notice in the toast and the text handed to onImport. Each test starts with open(),
 * which builds a new host window and empties the captured import. Input then arrives through the
 * file button, the clipboard or setPlainText, and confirm() tries to import it. Refusals are
 * judged by unchanged text or an empty capture as well as by the notice wording.
 */
#include "core/utils/CsvReader.h"
#include "support/screen/ScreenDrivers.h"
#include "widgets/dialogs/AppModalDialog.h"
#include "widgets/forms/CsvImportDialog.h"
#include "widgets/shell/AppToast.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>

using namespace ScreenDrivers;

namespace {

const QString kSample = QStringLiteral("Name,Code\nChalk,CH\nBoard,BD\n");
const QString kNotText = QStringLiteral("The file is not UTF-8 or UTF-16 text and was not read. "
                                        "Save it as \"CSV UTF-8\" and open it again.");

} // namespace

// The shared import dialog with hostile input: files in other encodings or binary, a huge line in a
// file, a paste or the text, and sample rows that must never be imported by themselves.
class CsvImportTest final : public QObject {
    Q_OBJECT

    std::unique_ptr<QWidget> window;
    QTemporaryDir dir;
    std::optional<QString> imported; // the text onImport got, if any

    // Returns null when the window is not exposed in time, so callers check the result before
    // using it.
    AppModalDialog* open() {
        window = std::make_unique<QWidget>();
        window->resize(1100, 760);
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get()))
            return nullptr;
        // One test object serves all tests and data rows, so a text captured earlier would
        // otherwise break the later checks that nothing was imported.
        imported.reset();
        CsvImportDialog::Options o;
        o.context = window.get();
        o.title = QStringLiteral("Import Things");
        o.confirmText = QStringLiteral("Import");
        o.sampleRows = kSample;
        o.onImport = [this](QString text, bool) { imported = text; };
        return CsvImportDialog::show(o);
    }

    // Returns an empty path on failure. Each call overwrites the same things.csv, and the QFile
    // closes on return, so the bytes are flushed before the dialog reads them.
    QString writeFile(const QByteArray& bytes) {
        const QString path = dir.filePath(QStringLiteral("things.csv"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
            return QString();
        return path;
    }

    static QPlainTextEdit* area(AppModalDialog* d) {
        return d->findChild<QPlainTextEdit*>(QStringLiteral("csvTextArea"));
    }

    // The chooser stands in for the file picker and is shared by all dialogs, so it is cleared
    // after the click; the dialog must therefore call it before mouseClick returns. This overload
    // is not a slot, so Qt Test runs only the one without arguments.
    static void openFile(AppModalDialog* d, const QString& path) {
        CsvImportDialog::setFileChooser([path](QWidget*) { return path; });
        QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("csvOpenFileButton")), Qt::LeftButton);
        CsvImportDialog::setFileChooser({});
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(dir.isValid()); }
    void cleanup() { window.reset(); }

    // The area opens with the sample rows in its text: left as they are, they are imported; a
    // refused file leaves them; an emptied area imports nothing.
    void samplesAreTheAreasText() {
        AppModalDialog* d = open();
        QVERIFY(d);
        QCOMPARE(area(d)->toPlainText(), kSample);
        // 0xE9 opens a three-byte sequence in UTF-8, but a comma follows it, so the bytes are
        // invalid there.
        openFile(d, writeFile("Name,Code\nCaf\xE9,CF\n"));
        QTRY_COMPARE(toast(d), kNotText);
        QCOMPARE(area(d)->toPlainText(), kSample);

        QTest::mouseClick(AppToast::current(d), Qt::LeftButton); // read: the next notice follows
        area(d)->clear();
        confirm(d);
        QVERIFY(d->isVisible());
        QVERIFY(!imported);
        QTRY_COMPARE(toast(d), QStringLiteral("Please paste CSV data before importing."));

        area(d)->setPlainText(kSample);
        confirm(d);
        QTRY_VERIFY(!d->isVisible());
        QCOMPARE(imported.value_or(QString()), kSample);
    }

    void openFile_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("shown"); // the area's text afterwards (empty: refused)
        QTest::addColumn<QString>("notice");
        const QString cafe = QStringLiteral("Name,Code\nCaf\u00E9,CF\n");
        // The encoder writes no byte order mark by default, so the UTF-16 row puts FF FE in front
        // by hand.
        QStringEncoder utf16(QStringEncoder::Utf16LE);
        // The rows follow the constant, but the expected notices spell out 10000; changing the cap
        // means changing those texts too.
        const QByteArray line(CsvReader::maxLineLength, 'x');
        QTest::newRow("utf-8") << cafe.toUtf8() << cafe << QString();
        QTest::newRow("utf-8 with mark") << QByteArray("\xEF\xBB\xBF") + cafe.toUtf8() << cafe << QString();
        QTest::newRow("utf-16 with mark")
            << QByteArray("\xFF\xFE") + QByteArray(utf16(cafe)) << cafe << QString();
        QTest::newRow("latin-1") << QByteArray("Name,Code\nCaf\xE9,CF\n") << QString() << kNotText;
        // The explicit length keeps the zero bytes; without it the array would end after four.
        QTest::newRow("binary") << QByteArray("PK\x03\x04\0\0\x08\0", 8) << QString()
                                << QStringLiteral("The file is not a text file and was not read.");
        QTest::newRow("longest line") << "Name\n" + line + "\n"
                                      << "Name\n" + QString::fromLatin1(line) + "\n"
                                      << QString();
        QTest::newRow("line over the cap") << "Name\n" + line + "x\n"
                                           << QString()
                                           << QStringLiteral("Line 2 has more than 10000 characters; the "
                                                             "file was not read.");
        QTest::newRow("one 1 MB line") << QByteArray(1 << 20, 'x') << QString()
                                       << QStringLiteral("Line 1 has more than 10000 characters; the "
                                                         "file was not read.");
    }
    void openFile() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, shown);
        QFETCH(QString, notice);
        AppModalDialog* d = open();
        QVERIFY(d);
        const QString path = writeFile(bytes);
        QVERIFY(!path.isEmpty());
        openFile(d, path);
        // A refused file leaves the sample the area opened with.
        QCOMPARE(area(d)->toPlainText(), shown.isEmpty() ? kSample : shown);
        if (!notice.isEmpty()) {
            QCOMPARE(toast(d), notice);
            QVERIFY(toastIsError(d));
        }
    }

    // A big file goes into the area in pieces: the dialog is busy, confirms nothing and opens no
    // other file until the whole text is in.
    void bigFileGoesInPieces() {
        AppModalDialog* d = open();
        QVERIFY(d);
        QByteArray bytes = "Name,Code\r\n";
        // Stops at the first row that reaches 524288 bytes, which stays under the 1024 KB cap.
        for (int i = 0; bytes.size() < 512 * 1024; ++i)
            bytes += "Item " + QByteArray::number(i) + ",C" + QByteArray::number(i) + "\r\n";
        openFile(d, writeFile(bytes));
        // Checked straight after the click, before any wait lets the remaining pieces in.
        QVERIFY(d->isBusy());
        QVERIFY(area(d)->isReadOnly());
        confirm(d);
        QVERIFY(!imported);
        QTRY_VERIFY(!d->isBusy());
        QVERIFY(!area(d)->isReadOnly());
        // The area holds bare line feeds, so the expected text is converted first. Comparing all
        // of it catches a piece lost, doubled or out of order.
        QCOMPARE(area(d)->toPlainText(),
                 QString::fromLatin1(bytes).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        confirm(d);
        QTRY_VERIFY(imported);
    }

    // A paste or drop over the caps is refused and leaves the text as it was.
    void paste_data() {
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("notice");
        QTest::newRow("rows") << QStringLiteral("Name\nChalk") << QString();
        QTest::newRow("one 1 MB line") << QString(1 << 20, QLatin1Char('x'))
                                       << QStringLiteral("Line 1 has more than 10000 characters; it was "
                                                         "not pasted.");
        // Each row has 59 characters and is repeated maxTextLength / 50 times, about 1.18 times
        // the cap, while every line stays short.
        QTest::newRow("over the size cap")
            << QStringLiteral("Chalk,CH,a stick of chalk for the board, white, box of 100\n")
                   .repeated(CsvImportDialog::maxTextLength / 50)
            << QStringLiteral("The pasted text is larger than 1024 KB; it was not pasted.");
    }
    void paste() {
        QFETCH(QString, pasted);
        QFETCH(QString, notice);
        AppModalDialog* d = open();
        QVERIFY(d);
        area(d)->setPlainText(QStringLiteral("Name\n"));
        // setPlainText leaves the cursor at the start; moved to the end, the paste lands after the
        // header, giving "Name\nName\nChalk" for the first row.
        area(d)->moveCursor(QTextCursor::End);
        QApplication::clipboard()->setText(pasted);
        area(d)->paste();
        QCOMPARE(area(d)->toPlainText(),
                 notice.isEmpty() ? QStringLiteral("Name\n") + pasted : QStringLiteral("Name\n"));
        if (!notice.isEmpty())
            QCOMPARE(toast(d), notice);
    }

    // Text put in the area some other way is held to the same caps when confirmed.
    void confirmHoldsTheLineCap() {
        AppModalDialog* d = open();
        QVERIFY(d);
        // setPlainText bypasses the file and paste checks, so only confirming can catch this line
        // of 10001 characters.
        area(d)->setPlainText(QStringLiteral("Name\n") +
                              QString(CsvReader::maxLineLength + 1, QLatin1Char('x')));
        confirm(d);
        QVERIFY(d->isVisible());
        QVERIFY(!imported);
        QCOMPARE(toast(d), QStringLiteral("Line 2 has more than 10000 characters; nothing was imported."));
    }
};

// The moc include below is needed because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(CsvImportTest)
#include "tst_csv_import.moc"
