/*
 * Checks CSV writing and reading, text file decoding, typed cell parsing and table import by exact
 * expected values, mostly one table row per case. The central contract is a round trip: what the
 * writer emits, including its quotes and the apostrophe before formula-like text, must come back
 * from the reader with the same text and the same kind of JSON value. Quoting carries that kind,
 * so a quoted cell reads as a string and a bare one may read as a number, boolean or null. The
 * later tests cover what comes before and after the reader: encodings, overlong lines, cell
 * values, header matching and the report of skipped lines.
 */
#include "core/utils/CsvCell.h"
#include "core/utils/CsvImportTable.h"
#include "core/utils/CsvReader.h"
#include "core/utils/CsvWriter.h"
#include "core/utils/TextFile.h"

#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <QTest>

namespace {
// The writer puts this mark before the header, so expected documents start with it. As UTF-8 it
// becomes the three bytes EF BB BF.
const QString kBom = QStringLiteral("\uFEFF");

// Parsing keeps the JSON kind written in the source: parse("1500") is a number, while Json("1500")
// would be a string holding the same digits.
Json parse(const char* text) {
    return Json::parse(text);
}

// Comparing the serialised form shows a number and a string apart, 5 against "5" with its quotes,
// and gives readable output when a comparison fails.
QString dumped(const Json& value) {
    return QString::fromStdString(value.dump());
}
} // namespace

// Qt Test runs the private slots as tests. A slot named like another plus "_data" is not a test of
// its own: it fills the table, and its partner then runs once per row, fetching the columns by
// name. Column names and types must therefore match the QFETCH lines exactly.
class TestCsv final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Strings are always expected in quotes, while numbers and booleans are bare. That difference
    // is what lets the reader tell the text "0123" from a number.
    void jsonField_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("expected");
        QTest::newRow("text") << R"("Asha")"
                              << R"("Asha")";
        QTest::newRow("comma") << R"("Rao, Asha")"
                               << R"("Rao, Asha")";
        QTest::newRow("quotes") << "\"say \\\"hi\\\"\""
                                << R"("say ""hi""")";
        // The raw literal holds a backslash and an n, which the JSON parser turns into a line
        // feed. The expected side holds the real line feed, kept inside the quotes.
        QTest::newRow("newline") << R"("a\nb")"
                                 << "\"a\nb\"";
        QTest::newRow("numeric text") << R"("0123")"
                                      << R"("0123")";
        QTest::newRow("phone") << R"("+91 98450 12345")"
                               << "\"'+91 98450 12345\"";
        QTest::newRow("formula-like") << "\"=SUM(A1)\""
                                      << "\"'=SUM(A1)\"";
        QTest::newRow("empty text") << R"("")"
                                    << R"("")";
        QTest::newRow("integer") << "1500"
                                 << "1500";
        QTest::newRow("negative") << "-7"
                                  << "-7";
        QTest::newRow("whole real") << "5.0"
                                    << "5.0";
        QTest::newRow("real") << "1500.75"
                              << "1500.75";
        QTest::newRow("true") << "true"
                              << "true";
        // Null becomes a field with nothing in it, whereas empty text above becomes a pair of
        // quotes, so the two stay distinct when read back.
        QTest::newRow("null") << "null"
                              << "";
        // A list is written as its JSON text inside one quoted field. Its inner quotes are
        // doubled, so [1,"a"] becomes "[1,""a""]".
        QTest::newRow("list") << R"([1,"a"])"
                              << R"("[1,""a""]")";
    }
    void jsonField() {
        QFETCH(QString, json);
        QFETCH(QString, expected);
        QCOMPARE(CsvWriter::field(Json::parse(json.toStdString())), expected);
    }

    // The number flag is a request, not an order: the text goes out bare only if it also has the
    // form of a number. 007, 1,000, n/a and empty text carry the flag and are still quoted, which
    // keeps their characters as typed.
    void textCell_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("number");
        QTest::addColumn<QString>("expected");
        QTest::newRow("number flagged") << "1500.00" << true << "1500.00";
        QTest::newRow("exponent flagged") << "1e3" << true << "1e3";
        QTest::newRow("leading zero flagged") << "007" << true << R"("007")";
        // A leading plus is not accepted as part of a number, so the cell falls back to text and
        // then also gets the apostrophe.
        QTest::newRow("plus flagged") << "+91" << true << "\"'+91\"";
        QTest::newRow("negative flagged") << "-5" << true << "-5";
        // Without the flag the value is quoted, but it needs no apostrophe because a plain
        // negative number is not taken for a formula.
        QTest::newRow("negative as text") << "-5" << false << R"("-5")";
        QTest::newRow("grouped flagged") << "1,000" << true << R"("1,000")";
        QTest::newRow("empty flagged") << "" << true << R"("")";
        QTest::newRow("word flagged") << "n/a" << true << R"("n/a")";
        QTest::newRow("number as text") << "1500" << false << R"("1500")";
    }
    void textCell() {
        QFETCH(QString, text);
        QFETCH(bool, number);
        QFETCH(QString, expected);
        QCOMPARE(CsvWriter::field(CsvWriter::Cell{text, number}), expected);
    }

    // A text a spreadsheet would run as a formula is written behind an apostrophe; numbers, and
    // texts that only hold such characters later, are written as they are.
    void formulaGuard_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("field");
        QTest::newRow("command") << "=cmd|' /C calc'!A0"
                                 << "\"'=cmd|' /C calc'!A0\"";
        QTest::newRow("link") << "=HYPERLINK(\"http://x\",\"y\")"
                              << "\"'=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\"";
        QTest::newRow("at sign") << "@SUM(A1)"
                                 << "\"'@SUM(A1)\"";
        QTest::newRow("plus") << "+1+1"
                              << "\"'+1+1\"";
        // A leading minus is decided by the whole text: -2+3 is not a number and is guarded, while
        // -5 and -0.125 further down are numbers and are not.
        QTest::newRow("minus") << "-2+3"
                               << "\"'-2+3\"";
        QTest::newRow("lone minus") << "-"
                                    << "\"'-\"";
        // A tab or carriage return in first place counts as a formula start too, even though the
        // equals sign comes second.
        QTest::newRow("leading tab") << "\t=1"
                                     << "\"'\t=1\"";
        QTest::newRow("leading CR") << "\r=1"
                                    << "\"'\r=1\"";
        QTest::newRow("phone") << "+91 98450 12345"
                               << "\"'+91 98450 12345\"";
        // Text that already looks guarded gets one more apostrophe. The reader takes off one, so
        // '=1 is written as ''=1 and returns as '=1; without the extra one it would come back as
        // =1.
        QTest::newRow("guard before a formula") << "'=1"
                                                << "\"''=1\"";
        QTest::newRow("two guards before a formula") << "''@x"
                                                     << "\"'''@x\"";
        // Here the apostrophe belongs to the text. No formula start follows it, so the writer adds
        // nothing and the reader must remove nothing.
        QTest::newRow("apostrophe before a word") << "'hello"
                                                  << "\"'hello\"";
        QTest::newRow("apostrophe alone") << "'"
                                          << "\"'\"";
        // The writer never guards -5, so an apostrophe before it can only be the text's own. A
        // reader that stripped it would turn '-5 into -5.
        QTest::newRow("apostrophe before a number") << "'-5"
                                                    << "\"'-5\"";
        QTest::newRow("negative number") << "-5"
                                         << "\"-5\"";
        QTest::newRow("negative real") << "-0.125"
                                       << "\"-0.125\"";
        QTest::newRow("later sign") << "a=b+c"
                                    << "\"a=b+c\"";
        // The first character decides: a space before the equals sign is enough to leave the text
        // unguarded.
        QTest::newRow("leading space") << " =1"
                                       << "\" =1\"";
    }
    void formulaGuard() {
        QFETCH(QString, text);
        QFETCH(QString, field);
        QCOMPARE(CsvWriter::quote(text), field);
        // A JSON string must take the same path as plain text, so both entry points have to give
        // the identical field.
        QCOMPARE(CsvWriter::field(Json(text.toStdString())), field);
        // Read back, quoted or as a spreadsheet saves it without quotes, the text comes whole.
        CsvWriter writer({QStringLiteral("A"), QStringLiteral("B")});
        writer.addRow(QStringList{text, QStringLiteral("x")});
        const auto read = CsvReader::read(writer.text());
        // Two rows, the header and the data, even when the text holds a carriage return, since a
        // line ending inside quotes does not end the row.
        QCOMPARE(read.size(), std::size_t(2));
        QCOMPARE(read[1][0].text, text);
        // The cell was quoted, so it must become a JSON string even when its text is a number such
        // as -5.
        QCOMPARE(dumped(read[1][0].toJson()), dumped(Json(text.toStdString())));
        // Without quotes around it, a carriage return would end the row, and quotes in the text
        // would still be doubled in the field, so those rows are left out of the bare form.
        if (!text.contains(u'\r') && !text.contains(u'"')) {
            // Cutting the first and last character removes the outer quotes but keeps the guard:
            // "'-2+3" in quotes becomes '-2+3. The reader must drop that apostrophe in a bare
            // field too.
            const QString bare = field.mid(1, field.size() - 2) + QStringLiteral(",x\n");
            QCOMPARE(CsvReader::readTexts(bare).at(0).at(0), text);
        }
    }

    // Numbers written bare stay numbers, signs and all.
    void numbersAreNotGuarded() {
        CsvWriter csv({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
        csv.addRow(std::vector<Json>{Json(-5), Json(-0.5), Json(-1500)});
        // Flagged cells keep their digits as given, so -0.50 stays -0.50 in the file, while the
        // JSON number -0.5 above is written in its own shortest form. +5 does not qualify as a
        // number and ends up quoted and guarded.
        csv.addRow(std::vector<CsvWriter::Cell>{
            {QStringLiteral("-5"), true}, {QStringLiteral("-0.50"), true}, {QStringLiteral("+5"), true}});
        QCOMPARE(csv.text(), kBom + "\"A\",\"B\",\"C\"\n-5,-0.5,-1500\n-5,-0.50,\"'+5\"\n");
        const auto read = CsvReader::read(csv.text());
        QCOMPARE(dumped(read[1][0].toJson()), QStringLiteral("-5"));
        // Row 0 is the header, so this is the second data row. Converted to a number, -0.50 loses
        // its trailing zero, which the cell's text would still have.
        QCOMPARE(dumped(read[2][1].toJson()), QStringLiteral("-0.5"));
        QCOMPARE(dumped(read[2][2].toJson()), QStringLiteral("\"+5\""));
    }

    // Covers the three kinds of row one document may mix: JSON values, flagged cells and plain
    // strings. Plain strings are always text, so the last 1 is quoted while 1500 and 20.50 are
    // not. Rows end in a single line feed, the last one included.
    void document() {
        CsvWriter csv({QStringLiteral("Name"), QStringLiteral("Amount")});
        csv.addRow(std::vector<Json>{Json("Asha"), Json(1500)});
        csv.addRow(
            std::vector<CsvWriter::Cell>{{QStringLiteral("Ravi"), false}, {QStringLiteral("20.50"), true}});
        csv.addRow(QStringList{QStringLiteral("x"), QStringLiteral("1")});
        const QString expected = kBom + "\"Name\",\"Amount\"\n\"Asha\",1500\n\"Ravi\",20.50\n\"x\",\"1\"\n";
        QCOMPARE(csv.text(), expected);
        QCOMPARE(csv.toUtf8().left(3), QByteArray("\xEF\xBB\xBF"));
    }

    // With a plain header the names are written without quotes. addFields takes fields already in
    // their written form and only joins them, so the caller quotes the text first, and the empty
    // string leaves nothing after the comma.
    void plainHeader() {
        CsvWriter csv({QStringLiteral("Branch / IFSC"), QStringLiteral("Amount")}, CsvWriter::Header::Plain);
        csv.addFields({CsvWriter::quote(QStringLiteral("a\"b")), QString()});
        QCOMPARE(csv.text(), kBom + "Branch / IFSC,Amount\n\"a\"\"b\",\n");
    }

    void read_data() {
        QTest::addColumn<QString>("csv");
        QTest::addColumn<QList<QStringList>>("expected");
        QTest::newRow("lf") << "a,b\n1,2\n" << QList<QStringList>{{"a", "b"}, {"1", "2"}};
        QTest::newRow("crlf") << "a,b\r\n1,2\r\n" << QList<QStringList>{{"a", "b"}, {"1", "2"}};
        QTest::newRow("cr") << "a,b\r1,2" << QList<QStringList>{{"a", "b"}, {"1", "2"}};
        QTest::newRow("no final newline") << "a,b\n1,2" << QList<QStringList>{{"a", "b"}, {"1", "2"}};
        // The mark has to be dropped before the fields are split; otherwise the quote would not be
        // the first character of its field and would be kept as text.
        QTest::newRow("bom") << kBom + "\"a\",b\n" << QList<QStringList>{{"a", "b"}};
        QTest::newRow("bom only") << kBom << QList<QStringList>{};
        QTest::newRow("empty") << "" << QList<QStringList>{};
        // Empty lines give no row at all, whichever line ending they use, so four lines leave two
        // rows.
        QTest::newRow("blank lines") << "a\n\n\r\nb\n" << QList<QStringList>{{"a"}, {"b"}};
        QTest::newRow("empty fields") << ",,\n" << QList<QStringList>{{"", "", ""}};
        QTest::newRow("quoted comma") << "\"a,b\",c\n" << QList<QStringList>{{"a,b", "c"}};
        QTest::newRow("doubled quotes") << "\"say \"\"hi\"\"\"\n" << QList<QStringList>{{"say \"hi\""}};
        // Line endings inside quotes are data and are not normalised: the CR LF pair stays a pair.
        QTest::newRow("quoted newlines") << "\"a\nb\",\"c\r\nd\"\n" << QList<QStringList>{{"a\nb", "c\r\nd"}};
        // A line holding just a pair of quotes is a row with one empty cell, unlike a blank line,
        // which is skipped.
        QTest::newRow("quoted empty line") << "\"\"\n" << QList<QStringList>{{""}};
        // A quote opens a quoted field only at its start. Later in a bare field it is an ordinary
        // character.
        QTest::newRow("quote inside bare") << "5\" screen,x\n" << QList<QStringList>{{"5\" screen", "x"}};
        // Text between the closing quote and the next comma is joined to the cell, so nothing is
        // lost.
        QTest::newRow("text after quote") << "\"a\"b,c\n" << QList<QStringList>{{"ab", "c"}};
        // A quote that is never closed takes in the rest of the input, commas and line breaks
        // included, as one cell and without an error.
        QTest::newRow("unclosed quote") << "\"a,b\nc" << QList<QStringList>{{"a,b\nc"}};
        QTest::newRow("spaces kept") << " a , b \n" << QList<QStringList>{{" a ", " b "}};
    }
    void read() {
        QFETCH(QString, csv);
        QFETCH(QList<QStringList>, expected);
        const auto rows = CsvReader::readTexts(csv);
        QCOMPARE(QList<QStringList>(rows.begin(), rows.end()), expected);
    }

    // Whether the cell was quoted decides first: quoted cells are strings whatever they hold. Bare
    // cells become a number, boolean or null where the text fits, and a string otherwise, as with
    // 007 and its leading zeros.
    void fieldToJson_data() {
        QTest::addColumn<QString>("csv");
        QTest::addColumn<QString>("json");
        QTest::newRow("quoted number") << R"("12")"
                                       << R"("12")";
        QTest::newRow("bare integer") << "12"
                                      << "12";
        QTest::newRow("bare real") << "5.0"
                                   << "5.0";
        QTest::newRow("bare exponent") << "1e+21"
                                       << "1e+21";
        QTest::newRow("bare leading zero") << "007"
                                           << R"("007")";
        // The comma is needed to get a row, since an empty line would be skipped. It gives two
        // empty cells, of which the first is checked.
        QTest::newRow("bare empty") << ","
                                    << "null";
        QTest::newRow("quoted empty") << R"("",)"
                                      << R"("")";
        QTest::newRow("bare bool") << "false"
                                   << "false";
        QTest::newRow("bare word") << "Asha"
                                   << R"("Asha")";
    }
    void fieldToJson() {
        QFETCH(QString, csv);
        QFETCH(QString, json);
        const auto rows = CsvReader::read(csv);
        QCOMPARE(rows.size(), std::size_t(1));
        const Json got = rows[0][0].toJson();
        const Json expected = Json::parse(json.toStdString());
        QCOMPARE(QString::fromStdString(got.dump()), QString::fromStdString(expected.dump()));
        // The type is compared as well, because different kinds of number can print as the same
        // digits.
        QCOMPARE(got.type(), expected.type());
    }

    void roundTripJson() {
        const QStringList header{QStringLiteral("Name, full"), QStringLiteral("Say \"x\""),
                                 QStringLiteral("Amount"),     QStringLiteral("Phone"),
                                 QStringLiteral("Note"),       QStringLiteral("Paid")};
        // The values sit where a kind or a character is easily lost: digits that are strings
        // ("0042", "12", "1e3"), a whole real (5.0), empty text beside null, mixed line endings,
        // padding, non-Latin letters and a formula. 18446744073709551615 is the largest unsigned
        // 64-bit integer, which a signed integer or a double could not hold exactly.
        const std::vector<std::vector<Json>> rows{
            {parse(R"("Rao, Asha")"), Json("He said \"ok\""), parse("1500"), parse(R"("+91 98450 12345")"),
             parse(R"("line one\nline two\r\nthree")"), parse("true")},
            {parse(R"("₹ नमस्ते")"), parse(R"("")"), parse("-0.125"), parse(R"("0042")"), parse("null"),
             parse("false")},
            {parse(R"("=1+1")"), parse(R"("1e3")"), parse("5.0"), parse(R"("12")"), parse(R"("  padded  ")"),
             parse("18446744073709551615")},
        };
        CsvWriter writer(header);
        for (const auto& row : rows)
            writer.addRow(row);

        // Going through the UTF-8 bytes instead of the writer's text makes the encoding part of
        // the round trip.
        const auto read = CsvReader::read(QString::fromUtf8(writer.toUtf8()));
        QCOMPARE(read.size(), rows.size() + 1);
        QCOMPARE(read[0].size(), std::size_t(header.size()));
        for (int c = 0; c < header.size(); ++c)
            QCOMPARE(read[0][std::size_t(c)].text, header[c]);
        for (std::size_t r = 0; r < rows.size(); ++r) {
            // Data row r is read row r + 1, because the header comes first.
            QCOMPARE(read[r + 1].size(), rows[r].size());
            for (std::size_t c = 0; c < rows[r].size(); ++c) {
                const Json got = read[r + 1][c].toJson();
                QCOMPARE(QString::fromStdString(got.dump()), QString::fromStdString(rows[r][c].dump()));
                QCOMPARE(got.type(), rows[r][c].type());
            }
        }
    }

    void roundTripTextCells() {
        const std::vector<std::vector<CsvWriter::Cell>> rows{
            {{QStringLiteral("a,\"b\"\nc"), false},
             {QStringLiteral("1500.00"), true},
             {QStringLiteral("007"), true}},
            {{QString(), false}, {QString(), true}, {QStringLiteral("-3"), true}},
        };
        CsvWriter writer({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
        for (const auto& row : rows)
            writer.addRow(row);
        const auto read = CsvReader::read(writer.text());
        QCOMPARE(read.size(), rows.size() + 1);
        for (std::size_t r = 0; r < rows.size(); ++r) {
            for (std::size_t c = 0; c < rows[r].size(); ++c) {
                const auto& cell = rows[r][c];
                QCOMPARE(read[r + 1][c].text, cell.text);
                // A cell comes back unquoted only if it was flagged and its text is a number:
                // 1500.00 and -3 do, while 007 and the flagged empty text were quoted despite the
                // flag.
                QCOMPARE(read[r + 1][c].quoted, !(cell.number && CsvWriter::isNumber(cell.text)));
            }
        }
    }

    // A file is read as UTF-8 (with or without a byte-order mark) or UTF-16 with one; any other
    // encoding or binary data is refused, never read with replacement characters.
    void fileEncodings_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text"); // expected text; null when refused
        QTest::addColumn<QString>("error");
        const QString cafe = QStringLiteral("Name\nCaf\u00E9 \u20B9\n");
        const QString notText = QStringLiteral("The file is not UTF-8 or UTF-16 text and was not read. "
                                               "Save it as \"CSV UTF-8\" and open it again.");
        const QString binary = QStringLiteral("The file is not a text file and was not read.");
        // These encoders write no byte-order mark by default, so the marks are put in front by
        // hand, and the row without a mark can use the same encoder.
        QStringEncoder le(QStringEncoder::Utf16LE);
        QStringEncoder be(QStringEncoder::Utf16BE);
        const QByteArray utf16le = QByteArray("\xFF\xFE") + QByteArray(le(cafe));
        const QByteArray utf16be = QByteArray("\xFE\xFF") + QByteArray(be(cafe));
        QTest::newRow("utf-8") << cafe.toUtf8() << cafe << QString();
        QTest::newRow("utf-8 with mark") << QByteArray("\xEF\xBB\xBF") + cafe.toUtf8() << cafe << QString();
        QTest::newRow("utf-16 le with mark") << utf16le << cafe << QString();
        QTest::newRow("utf-16 be with mark") << utf16be << cafe << QString();
        // The expected text must be empty but not null, since null stands for a refusal. An empty
        // file is a valid, empty text.
        QTest::newRow("empty") << QByteArray() << QString(QLatin1String("")) << QString();
        // In UTF-8 the byte E9 starts a three-byte sequence, but a line feed follows, so the
        // decoding fails.
        QTest::newRow("latin-1") << QByteArray("Name\nCaf\xE9\n") << QString() << notText;
        // One extra byte leaves half a UTF-16 code unit at the end, and the whole file is refused
        // rather than cut short.
        QTest::newRow("utf-16 odd length") << utf16le + 'x' << QString() << notText;
        QTest::newRow("utf-16 without mark") << QByteArray(le(cafe)) << QString() << notText;
        // Zero bytes are valid UTF-8, so this input gets past the decoding and is refused with the
        // other message. The literal macro keeps the zeros, where a plain C string would end at
        // the first one.
        QTest::newRow("nul bytes") << QByteArrayLiteral("a,b\n\0\0\0\n") << QString() << binary;
        QByteArray noise;
        // A fixed formula gives the same bytes on each run. The first two are 13 and 7932 % 256 =
        // 252, and 252 (FC) cannot occur in UTF-8, so the encoding message is the expected one.
        for (int i = 0; i < 4096; ++i)
            noise += char((i * 7919 + 13) % 256);
        QTest::newRow("random bytes") << noise << QString() << notText;
    }
    void fileEncodings() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QFETCH(QString, error);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QFile file(dir.filePath(QStringLiteral("in.csv")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), bytes.size());
        // Closing flushes the bytes to disk before the file is opened again by name.
        file.close();
        const TextFile::Result read = TextFile::read(file.fileName());
        QCOMPARE(read.ok, !text.isNull());
        QCOMPARE(read.error, error);
        if (read.ok) {
            QCOMPARE(read.text, text);
            QVERIFY(!read.text.contains(QChar(0xFFFD)));
        }
    }

    // The result is the number, counted from 1, of the first line longer than max, or 0 if all
    // fit. Line endings do not count towards the length: with a max of 2, "cd" followed by CR LF
    // still fits, and the pair counts as one break.
    void firstLongLine_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("max");
        QTest::addColumn<int>("line");
        QTest::newRow("all fit") << "ab\ncd\r\nef\rgh" << 2 << 0;
        QTest::newRow("last line") << "ab\ncde" << 2 << 2;
        QTest::newRow("first line") << "abc\nd" << 2 << 1;
        QTest::newRow("after crlf") << "ab\r\ncd\r\nefg\r\n" << 2 << 3;
        QTest::newRow("after lone cr") << "ab\rabc" << 2 << 2;
        // Blank lines count here although the row reader drops them, so the number matches what an
        // editor shows.
        QTest::newRow("blank lines count") << "\n\n\nabc" << 2 << 4;
        QTest::newRow("empty") << "" << 0 << 0;
        // One line of 1,048,576 characters without a break must be over the reader's own limit, so
        // this row holds only while maxLineLength is smaller than that.
        QTest::newRow("one huge line")
            << QString(1 << 20, QLatin1Char('x')) << int(CsvReader::maxLineLength) << 1;
    }
    void firstLongLine() {
        QFETCH(QString, text);
        QFETCH(int, max);
        QFETCH(int, line);
        QCOMPARE(CsvReader::firstLongLine(text, max), qsizetype(line));
    }

    // Every kind of cell reader against what the form that edits the field refuses.
    void cellReaders_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("cell");
        QTest::addColumn<qint64>("value"); // -1 when refused; paise for amounts, 1 for a taken mobile or date
        QTest::newRow("amount whole") << "amount"
                                      << "35000" << qint64(3500000);
        // A single decimal digit means tenths of a rupee: 35000.5 is 35000 × 100 + 50 = 3500050
        // paise.
        QTest::newRow("amount paise") << "amount"
                                      << "35000.5" << qint64(3500050);
        // Indian grouping is accepted, with two digits per group above the last three: 1,20,000.25
        // is 120000.25 rupees, or 12000025 paise.
        QTest::newRow("amount grouped") << "amount"
                                        << "1,20,000.25" << qint64(12000025);
        QTest::newRow("amount zero") << "amount"
                                     << "0" << qint64(0);
        QTest::newRow("amount k") << "amount"
                                  << "35k" << qint64(-1);
        QTest::newRow("amount exponent") << "amount"
                                         << "1e5" << qint64(-1);
        QTest::newRow("amount slash") << "amount"
                                      << "12/03" << qint64(-1);
        QTest::newRow("amount letters") << "amount"
                                        << "abc" << qint64(-1);
        QTest::newRow("amount negative") << "amount"
                                         << "-5000" << qint64(-1);
        QTest::newRow("amount rupees text") << "amount"
                                            << "Rs. 35000" << qint64(-1);
        QTest::newRow("amount rupee sign") << "amount"
                                           << "₹35000" << qint64(-1);
        // A third decimal is refused instead of rounded, because it has no exact value in paise.
        QTest::newRow("amount three decimals") << "amount"
                                               << "0.105" << qint64(-1);
        QTest::newRow("amount bad grouping") << "amount"
                                             << "1,0000" << qint64(-1);
        // The comma is only a group separator and must stand in a valid place, so 12,50 is neither
        // 12.50 nor 1250.
        QTest::newRow("amount decimal comma") << "amount"
                                              << "12,50" << qint64(-1);
        QTest::newRow("count") << "count"
                               << "10" << qint64(10);
        QTest::newRow("count leading zeros") << "count"
                                             << "00042" << qint64(42);
        QTest::newRow("count letters") << "count"
                                       << "abc" << qint64(-1);
        QTest::newRow("count negative") << "count"
                                        << "-3" << qint64(-1);
        QTest::newRow("count fraction") << "count"
                                        << "2.5" << qint64(-1);
        QTest::newRow("mobile") << "mobile"
                                << "9876543210" << qint64(1);
        QTest::newRow("mobile with code") << "mobile"
                                          << "+91 98765-43210" << qint64(1);
        QTest::newRow("mobile letters") << "mobile"
                                        << "abc" << qint64(-1);
        QTest::newRow("mobile short") << "mobile"
                                      << "98765" << qint64(-1);
        // Ten characters are not enough to pass; they have to be digits.
        QTest::newRow("mobile ten letters") << "mobile"
                                            << "abcdefghij" << qint64(-1);
        QTest::newRow("date") << "date"
                              << "2024-04-01" << qint64(1);
        QTest::newRow("date first day") << "date"
                                        << "1970-01-01" << qint64(1);
        QTest::newRow("date last day") << "date"
                                       << "2100-01-01" << qint64(1);
        // The shape is right, but February 2026 has 28 days, so the calendar is checked as well as
        // the pattern.
        QTest::newRow("date no such day") << "date"
                                          << "2026-02-30" << qint64(-1);
        QTest::newRow("date zeros") << "date"
                                    << "0000-00-00" << qint64(-1);
        QTest::newRow("date day first") << "date"
                                        << "01-04-2024" << qint64(-1);
        QTest::newRow("date year one") << "date"
                                       << "0001-01-01" << qint64(-1);
        // With the row for 2100-01-01 this fixes the upper limit: that day is still taken and the
        // next one is not.
        QTest::newRow("date after range") << "date"
                                          << "2100-01-02" << qint64(-1);
    }
    void cellReaders() {
        QFETCH(QString, kind);
        QFETCH(QString, cell);
        QFETCH(qint64, value);
        std::optional<qint64> got;
        // Amounts and counts give a value or nothing. Mobiles and dates only give yes or no, which
        // is stored as 1. Any kind other than the first three is checked as a date, so a misspelt
        // kind in the table would land there.
        if (kind == QLatin1String("amount"))
            got = CsvCell::paise(cell);
        else if (kind == QLatin1String("count"))
            got = CsvCell::count(cell);
        else if (kind == QLatin1String("mobile") ? CsvCell::mobile(cell) : CsvCell::date(cell))
            got = 1;
        // A refusal shows as -1, which cannot be mistaken for a result here since the accepted
        // rows all expect zero or more.
        QCOMPARE(got.value_or(-1), value);
    }

    // Columns are found by the header's names, however written; others are ignored.
    void importTableByNames_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("first"); // the first row's cells in the columns' order; "-" for none
        QTest::addColumn<int>("line");
        QTest::newRow("template order") << "Name,Father / Husband Name,Mobile\nAsha,Ravi,98\n"
                                        << QStringList{"Asha", "Ravi", "98"} << 2;
        QTest::newRow("other order, other spelling, unknown column")
            << "\uFEFFEmployee ID,MOBILE,father/husband name,Name\n\nE-1,98,Ravi,Asha"
            << QStringList{"Asha", "Ravi", "98"} << 3;
        QTest::newRow("other name of a column")
            << "Phone,Name\n98,Asha" << QStringList{"Asha", "-", "98"} << 2;
        // No name matches, so the first line is taken as data: its cells go to the columns by
        // position, and its own line number is 1.
        QTest::newRow("no header: the template's order") << "Asha,Ravi\n"
                                                         << QStringList{"Asha", "Ravi", "-"} << 1;
        // The separator follows the file. Once it is a semicolon, a comma is ordinary text, and a
        // semicolon inside quotes does not split the cell.
        QTest::newRow("semicolons") << "Mobile;Name\n\"98;7\";\"Rao, Asha\""
                                    << QStringList{"Rao, Asha", "-", "98;7"} << 2;
        QTest::newRow("tabs") << "Name\tMobile\nAsha\t98" << QStringList{"Asha", "-", "98"} << 2;
        QTest::newRow("quoted line break counts its lines")
            << "Name,Mobile\n\"a\nb\",1\nC,2" << QStringList{"a\nb", "-", "1"} << 2;
    }
    void importTableByNames() {
        QFETCH(QString, text);
        QFETCH(QStringList, first);
        QFETCH(int, line);
        // Each column has its name, other accepted names and whether it must be present. The
        // second is optional, which is why a file without it still imports.
        const CsvImportTable table = CsvImportTable::read(
            text, {{"Name", {}, true}, {"Father / Husband Name"}, {"Mobile", {"Phone"}, true}});
        QCOMPARE(table.error, QString());
        // Checked before front() is used below; a failed QVERIFY leaves the function, so an empty
        // table is never accessed.
        QVERIFY(!table.rows.empty());
        QStringList got;
        // The index is the column's place in the list passed to read, not in the file. The second
        // argument is returned when the file has no such cell.
        for (int c = 0; c < 3; ++c)
            got << table.rows.front().text(c, QStringLiteral("-"));
        QCOMPARE(got, first);
        QCOMPARE(table.rows.front().line, line);
    }

    // A first line of other columns is a header all the same, refused with the names it lacks.
    void importTableRefusesOtherHeaders_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("error");
        QTest::newRow("other list")
            << "Type,Code,Desc\nA,B,C"
            << "The header line lacks the columns Name, Mobile. Nothing was imported.";
        // Only the missing required columns are named, and the wording turns singular for one. The
        // unknown Address column is no reason for refusal by itself.
        QTest::newRow("one of two") << "Name,Address\nAsha,Lane"
                                    << "The header line lacks the column Mobile. Nothing was imported.";
        // The header is checked even when no data line follows it.
        QTest::newRow("header only of other columns")
            << "Title;Author"
            << "The header line lacks the columns Name, Mobile. Nothing was "
               "imported.";
    }
    void importTableRefusesOtherHeaders() {
        QFETCH(QString, text);
        const CsvImportTable table = CsvImportTable::read(
            text, {{"Name", {}, true}, {"Father / Husband Name"}, {"Mobile", {"Phone"}, true}});
        // QTEST compares with the table column of that name directly, so it needs no QFETCH.
        QTEST(table.error, "error");
        QVERIFY(table.rows.empty());
    }

    void skippedText() {
        std::vector<CsvImportTable::Skipped> skipped;
        QCOMPARE(CsvImportTable::skippedText(skipped), QString());
        skipped.push_back({3, QStringLiteral("Name is required")});
        QCOMPARE(CsvImportTable::skippedText(skipped),
                 QStringLiteral("Skipped 1 line: line 3 (Name is required)."));
        for (int line = 4; line < 15; ++line)
            skipped.push_back({line, QStringLiteral("x")});
        const QString text = CsvImportTable::skippedText(skipped);
        QVERIFY(text.startsWith(QStringLiteral("Skipped 12 lines: line 3 (Name is required), line 4 (x)")));
        QVERIFY(text.endsWith(QStringLiteral("line 12 (x) and 2 more.")));
    }
};

// Generates a main function without a GUI application, so the tests need no display. The moc file
// is included after the class because Q_OBJECT is used in a source file, and its generated code
// needs the full class definition.
QTEST_GUILESS_MAIN(TestCsv)
#include "tst_csv.moc"
