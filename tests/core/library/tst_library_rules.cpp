/*
 * Checks the rules that turn library records into text for display. Each row calls its rule while
 * the table is being built and stores the result, so recordRules itself only compares two texts.
 */
#include "core/library/LibraryRecords.h"

#include <QDate>
#include <QTest>

namespace LR = LibraryRecords;

// The library's record rules without a window.
class LibraryRulesTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void recordRules_data() {
        QTest::addColumn<QString>("got");
        QTest::addColumn<QString>("expected");
        // A student gets 14 days: 10 January plus 14 is 24 January.
        QTest::newRow("student due") << LR::dueDate(QDate(2026, 1, 10), "Student") << "2026-01-24";
        // Staff get 30 days: 21 reach 31 January and the other 9 reach 9 February.
        QTest::newRow("staff due") << LR::dueDate(QDate(2026, 1, 10), "Staff") << "2026-02-09";
        QTest::newRow("split") << LR::splitMember(" ADM-2024-001 - Eskil Torvan ").first << "ADM-2024-001";
        QTest::newRow("split name") << LR::splitMember("ADM-2024-001 - Eskil Torvan").second
                                    << "Eskil Torvan";
        // Without the separator the whole text serves as the name.
        QTest::newRow("no split") << LR::splitMember("EMP-7").second << "EMP-7";
        QTest::newRow("fine") << LR::returnFinePrefill(Json::parse(R"({"calculated_fine":25})")) << "25.00";
        // A fine that is not a number counts as zero instead of failing.
        QTest::newRow("no fine") << LR::returnFinePrefill(Json::parse(R"({"calculated_fine":"x"})"))
                                 << "0.00";
        // The lower-case prefix still counts and the record without a number is skipped: 1200 plus
        // 1 gives BK-1201.
        QTest::newRow("next number") << LR::nextBookNumber(Json::parse(R"([{"book_number":"bk-1200"},{}])"))
                                     << "BK-1201";
        QTest::newRow("first number") << LR::nextBookNumber(Json::array()) << "BK-1001";
        QTest::newRow("pill from category_name")
            << LR::categoryPill(Json::parse(R"({"category_name":"Fiction"})")) << "Fiction";
        QTest::newRow("pill prefers category")
            << LR::categoryPill(Json::parse(R"({"category":"Maps","category_name":"Fiction"})")) << "Maps";
        QTest::newRow("pill without either")
            << LR::categoryPill(Json::parse(R"({"title":"A"})")) << "General";
        QTest::newRow("staff entry") << LR::staffEntry(Json::parse(R"({"id":5,"first_name":"Dovrin"})"))
                                     << "EMP-5 - Dovrin";
    }

    void recordRules() {
        QFETCH(QString, got);
        QFETCH(QString, expected);
        QCOMPARE(got, expected);
    }
};

QTEST_GUILESS_MAIN(LibraryRulesTest)
#include "tst_library_rules.moc"
