#include "core/utils/CsvReader.h"
#include "core/utils/CsvWriter.h"
#include "core/utils/TextFile.h"

#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <QTest>

namespace {
const QString kBom = QStringLiteral("\uFEFF");

Json parse(const char* text) {
    return Json::parse(text);
}
} // namespace

class TestCsv final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void jsonField_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("expected");
        QTest::newRow("text") << R"("Asha")"
                              << R"("Asha")";
        QTest::newRow("comma") << R"("Rao, Asha")"
                               << R"("Rao, Asha")";
        QTest::newRow("quotes") << "\"say \\\"hi\\\"\""
                                << R"("say ""hi""")";
        QTest::newRow("newline") << R"("a\nb")"
                                 << "\"a\nb\"";
        QTest::newRow("numeric text") << R"("0123")"
                                      << R"("0123")";
        QTest::newRow("phone") << R"("+91 98450 12345")"
                               << R"("+91 98450 12345")";
        QTest::newRow("formula-like") << "\"=SUM(A1)\""
                                      << "\"=SUM(A1)\"";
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
        QTest::newRow("null") << "null"
                              << "";
        QTest::newRow("list") << R"([1,"a"])"
                              << R"("[1,""a""]")";
    }
    void jsonField() {
        QFETCH(QString, json);
        QFETCH(QString, expected);
        QCOMPARE(CsvWriter::field(Json::parse(json.toStdString())), expected);
    }

    void textCell_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("number");
        QTest::addColumn<QString>("expected");
        QTest::newRow("number flagged") << "1500.00" << true << "1500.00";
        QTest::newRow("exponent flagged") << "1e3" << true << "1e3";
        QTest::newRow("leading zero flagged") << "007" << true << R"("007")";
        QTest::newRow("plus flagged") << "+91" << true << R"("+91")";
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
        QTest::newRow("bom") << kBom + "\"a\",b\n" << QList<QStringList>{{"a", "b"}};
        QTest::newRow("bom only") << kBom << QList<QStringList>{};
        QTest::newRow("empty") << "" << QList<QStringList>{};
        QTest::newRow("blank lines") << "a\n\n\r\nb\n" << QList<QStringList>{{"a"}, {"b"}};
        QTest::newRow("empty fields") << ",,\n" << QList<QStringList>{{"", "", ""}};
        QTest::newRow("quoted comma") << "\"a,b\",c\n" << QList<QStringList>{{"a,b", "c"}};
        QTest::newRow("doubled quotes") << "\"say \"\"hi\"\"\"\n" << QList<QStringList>{{"say \"hi\""}};
        QTest::newRow("quoted newlines") << "\"a\nb\",\"c\r\nd\"\n" << QList<QStringList>{{"a\nb", "c\r\nd"}};
        QTest::newRow("quoted empty line") << "\"\"\n" << QList<QStringList>{{""}};
        QTest::newRow("quote inside bare") << "5\" screen,x\n" << QList<QStringList>{{"5\" screen", "x"}};
        QTest::newRow("text after quote") << "\"a\"b,c\n" << QList<QStringList>{{"ab", "c"}};
        QTest::newRow("unclosed quote") << "\"a,b\nc" << QList<QStringList>{{"a,b\nc"}};
        QTest::newRow("spaces kept") << " a , b \n" << QList<QStringList>{{" a ", " b "}};
    }
    void read() {
        QFETCH(QString, csv);
        QFETCH(QList<QStringList>, expected);
        const auto rows = CsvReader::readTexts(csv);
        QCOMPARE(QList<QStringList>(rows.begin(), rows.end()), expected);
    }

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
        QCOMPARE(got.type(), expected.type());
    }

    void roundTripJson() {
        const QStringList header{QStringLiteral("Name, full"), QStringLiteral("Say \"x\""),
                                 QStringLiteral("Amount"),     QStringLiteral("Phone"),
                                 QStringLiteral("Note"),       QStringLiteral("Paid")};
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

        const auto read = CsvReader::read(QString::fromUtf8(writer.toUtf8()));
        QCOMPARE(read.size(), rows.size() + 1);
        QCOMPARE(read[0].size(), std::size_t(header.size()));
        for (int c = 0; c < header.size(); ++c)
            QCOMPARE(read[0][std::size_t(c)].text, header[c]);
        for (std::size_t r = 0; r < rows.size(); ++r) {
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
        QStringEncoder le(QStringEncoder::Utf16LE);
        QStringEncoder be(QStringEncoder::Utf16BE);
        const QByteArray utf16le = QByteArray("\xFF\xFE") + QByteArray(le(cafe));
        const QByteArray utf16be = QByteArray("\xFE\xFF") + QByteArray(be(cafe));
        QTest::newRow("utf-8") << cafe.toUtf8() << cafe << QString();
        QTest::newRow("utf-8 with mark") << QByteArray("\xEF\xBB\xBF") + cafe.toUtf8() << cafe << QString();
        QTest::newRow("utf-16 le with mark") << utf16le << cafe << QString();
        QTest::newRow("utf-16 be with mark") << utf16be << cafe << QString();
        QTest::newRow("empty") << QByteArray() << QString(QLatin1String("")) << QString();
        QTest::newRow("latin-1") << QByteArray("Name\nCaf\xE9\n") << QString() << notText;
        QTest::newRow("utf-16 odd length") << utf16le + 'x' << QString() << notText;
        QTest::newRow("utf-16 without mark") << QByteArray(le(cafe)) << QString() << notText;
        QTest::newRow("nul bytes") << QByteArrayLiteral("a,b\n\0\0\0\n") << QString() << binary;
        QByteArray noise;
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
        file.close();
        const TextFile::Result read = TextFile::read(file.fileName());
        QCOMPARE(read.ok, !text.isNull());
        QCOMPARE(read.error, error);
        if (read.ok) {
            QCOMPARE(read.text, text);
            QVERIFY(!read.text.contains(QChar(0xFFFD)));
        }
    }

    void firstLongLine_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("max");
        QTest::addColumn<int>("line");
        QTest::newRow("all fit") << "ab\ncd\r\nef\rgh" << 2 << 0;
        QTest::newRow("last line") << "ab\ncde" << 2 << 2;
        QTest::newRow("first line") << "abc\nd" << 2 << 1;
        QTest::newRow("after crlf") << "ab\r\ncd\r\nefg\r\n" << 2 << 3;
        QTest::newRow("after lone cr") << "ab\rabc" << 2 << 2;
        QTest::newRow("blank lines count") << "\n\n\nabc" << 2 << 4;
        QTest::newRow("empty") << "" << 0 << 0;
        QTest::newRow("one huge line")
            << QString(1 << 20, QLatin1Char('x')) << int(CsvReader::maxLineLength) << 1;
    }
    void firstLongLine() {
        QFETCH(QString, text);
        QFETCH(int, max);
        QFETCH(int, line);
        QCOMPARE(CsvReader::firstLongLine(text, max), qsizetype(line));
    }
};

QTEST_GUILESS_MAIN(TestCsv)
#include "tst_csv.moc"
