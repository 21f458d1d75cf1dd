/*
 * Checks how ChangeEffects lays the side effects of a change over cached JSON. A data table gives
 * each case a value, one effect, the value expected afterwards and the list positions to be
 * reported; one test body parses them, applies the effect in place and compares the texts. The
 * first rows work on list records found by id, the later ones on a named member of a view. A last
 * test covers an accepted change, where the waiting mark is cleared instead of set.
 */
#include "core/storage/ChangeEffects.h"

#include <QTest>

#include <vector>

// Compares two JSON values by their text, member order included.
#define QCOMPARE_JSON(actual, expected)                                                                      \
    QCOMPARE(QString::fromStdString(Json(actual).dump()), QString::fromStdString(Json(expected).dump()))

namespace {

// Each row is applied under this key, the dashboard views too, so an effect takes hold only when
// its own cache_key says students_list.
const QString kKey = QStringLiteral("students_list");

Json parsed(const QByteArray& text) {
    return Json::parse(text.toStdString());
}

} // namespace

// What a change does to cached values beside its own record, laid over a list or a view.
class ChangeEffectsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each effect on the value it names: what the value becomes, and which list records changed.
    void appliesToTheValue_data() {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QByteArray>("effect");
        QTest::addColumn<QByteArray>("expected");
        QTest::addColumn<QByteArray>("touched");

        const QByteArray students = R"([{"id":1,"pending_fee":500},{"id":"2","pending_fee":300},
                                        {"id":3},{"id":2,"pending_fee":100}])";
        // Ids match across types, so 2 finds both "2" and 2. The figures become 300 - 250 = 50 and
        // 100 - 250 = -150, which is held at 0. The mark is appended as the last member, and the
        // zero-based positions 1 and 3 are reported.
        QTest::newRow("a fee lowers the named student's pending fee")
            << students << QByteArray(R"({"cache_key":"students_list","id":2,"add":{"pending_fee":-250}})")
            << QByteArray(
                   R"([{"id":1,"pending_fee":500},{"id":"2","pending_fee":50,"is_offline_pending":true},
                             {"id":3},{"id":2,"pending_fee":0,"is_offline_pending":true}])")
            << QByteArray("[1,3]");
        // Record 3 has no pending_fee. Adding to a missing figure neither creates it nor marks the
        // record, so no position is reported.
        QTest::newRow("a record without the figure is left alone")
            << students << QByteArray(R"({"cache_key":"students_list","id":3,"add":{"pending_fee":250}})")
            << students << QByteArray("[]");
        // The status is overwritten where it stands, which keeps the member order, and position 0
        // counts within the inner list.
        QTest::newRow("a status laid over a record in a wrapped list")
            << QByteArray(R"({"data":[{"id":7,"status":"Active","name":"A"}]})")
            << QByteArray(R"({"cache_key":"students_list","id":7,"set":{"status":"Transferred"}})")
            << QByteArray(
                   R"({"data":[{"id":7,"status":"Transferred","name":"A","is_offline_pending":true}]})")
            << QByteArray("[0]");
        QTest::newRow("another key is left alone")
            << students << QByteArray(R"({"cache_key":"library_books","id":2,"add":{"pending_fee":-250}})")
            << students << QByteArray("[]");

        const QByteArray dashboard =
            R"({"metrics":{"total_collected_fees":9000,"today_collected_fees":0},
                "recent_fees":[{"receipt_number":"R-1","paid_amount":100},{"receipt_number":"R-2","paid_amount":200},
                               {"receipt_number":"R-2","paid_amount":200}]})";
        // The sums are 9000 - 2000 = 7000 and 0 + 500 = 500. A figure the view lacks is not
        // created, and the changed member gets no waiting mark.
        QTest::newRow("figures of a view member add up")
            << dashboard << QByteArray(R"({"cache_key":"students_list","member":"metrics",
                              "add":{"total_collected_fees":-2000,"today_collected_fees":500,"absent_figure":5}})")
            << QByteArray(R"({"metrics":{"total_collected_fees":7000,"today_collected_fees":500},
                "recent_fees":[{"receipt_number":"R-1","paid_amount":100},{"receipt_number":"R-2","paid_amount":200},
                               {"receipt_number":"R-2","paid_amount":200}]})")
            << QByteArray("[]");
        // R-2 stands twice with equal content, and one drop takes away only one of the two rows.
        QTest::newRow("a dropped row leaves once")
            << dashboard
            << QByteArray(
                   R"({"cache_key":"students_list","member":"recent_fees","drop":{"receipt_number":"R-2"}})")
            << QByteArray(R"({"metrics":{"total_collected_fees":9000,"today_collected_fees":0},
                "recent_fees":[{"receipt_number":"R-1","paid_amount":100},{"receipt_number":"R-2","paid_amount":200}]})")
            << QByteArray("[]");
        // With existing_only, a row must not create the member in a view that lacks it.
        QTest::newRow("rows only into a member the view has")
            << QByteArray(R"({"metrics":{}})")
            << QByteArray(R"({"cache_key":"students_list","member":"recent_fees","rows":[{"paid_amount":5}],
                              "existing_only":true})")
            << QByteArray(R"({"metrics":{}})") << QByteArray("[]");
        QTest::newRow("rows at the front, marked waiting")
            << QByteArray(R"({"fee_collections":[{"id":1}]})")
            << QByteArray(
                   R"({"cache_key":"students_list","member":"fee_collections","rows":[{"paid_amount":5}]})")
            << QByteArray(R"({"fee_collections":[{"paid_amount":5,"is_offline_pending":true},{"id":1}]})")
            << QByteArray("[]");
        // With "by", a row replaces the whole row of the same student, id type included: "1" takes
        // the place of 1. Student 3 has no match and goes to the end, whereas rows without "by" go
        // to the front.
        QTest::newRow("marks replace the student's row in a list")
            << QByteArray(
                   R"({"existing_marks":[{"student_id":1,"theory_marks":55},{"student_id":2,"theory_marks":40}]})")
            << QByteArray(R"({"cache_key":"students_list","member":"existing_marks","by":"student_id",
                              "rows":[{"student_id":"1","theory_marks":70},{"student_id":3,"theory_marks":20}]})")
            << QByteArray(
                   R"({"existing_marks":[{"student_id":"1","theory_marks":70,"is_offline_pending":true},
                                                {"student_id":2,"theory_marks":40},
                                                {"student_id":3,"theory_marks":20,"is_offline_pending":true}]})")
            << QByteArray("[]");
        // In an object the student's id is the member name, so the row lands under "1".
        QTest::newRow("marks replace the student's member in an object")
            << QByteArray(R"({"existing_marks":{"1":{"student_id":1,"theory_marks":55}}})")
            << QByteArray(R"({"cache_key":"students_list","member":"existing_marks","by":"student_id",
                              "rows":[{"student_id":1,"theory_marks":70}]})")
            << QByteArray(
                   R"({"existing_marks":{"1":{"student_id":1,"theory_marks":70,"is_offline_pending":true}}})")
            << QByteArray("[]");
    }
    void appliesToTheValue() {
        QFETCH(QByteArray, value);
        QFETCH(QByteArray, effect);
        QFETCH(QByteArray, expected);
        QFETCH(QByteArray, touched);
        Json shown = parsed(value);
        std::vector<std::size_t> positions;
        const bool changed =
            ChangeEffects::apply(shown, Json::array({parsed(effect)}), kKey, true, &positions);
        QCOMPARE_JSON(shown, parsed(expected));
        // The answer must agree with a real difference: an effect that finds nothing to alter has
        // to return false.
        QCOMPARE(changed, shown != parsed(value));
        QCOMPARE_JSON(Json(positions), parsed(touched));
    }

    // An effect shown once its change is accepted marks its records as not waiting.
    void acceptedIsNotWaiting() {
        Json students = parsed(R"([{"id":1,"pending_fee":500,"is_offline_pending":true}])");
        // The empty object is the part to set and the figure is the part to add, so 500 + 500
        // gives 1000.
        const Json effects =
            Json::array({ChangeEffects::onRecord(kKey, 1, Json::object(), Json{{"pending_fee", 500}})});
        QVERIFY(ChangeEffects::apply(students, effects, kKey, false));
        QCOMPARE_JSON(students, parsed(R"([{"id":1,"pending_fee":1000,"is_offline_pending":false}])"));
        QVERIFY(ChangeEffects::namesRecords(effects, kKey));
        QVERIFY(!ChangeEffects::namesRecords(effects, QStringLiteral("dashboard_stats")));
    }
};

QTEST_GUILESS_MAIN(ChangeEffectsTest)
#include "tst_change_effects.moc"
