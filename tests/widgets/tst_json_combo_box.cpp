/*
 * Checks a drop-down whose entries carry Json values against simpler models of the same rules.
 * Look-ups are compared with a linear walk over the values, record lists with a filter that keeps
 * the first record per id text, and signals with an ordinary QComboBox put through the same steps.
 * The free functions build those expected results and the awkward values fed to both sides. Each
 * test then fills a fresh box in one of its ways (entry by entry, in one step, from records, from
 * an index made beforehand) and compares counts, labels, values and positions.
 */
#include "core/json/Record.h"
#include "widgets/forms/JsonComboBox.h"

#include <QComboBox>
#include <QListView>
#include <QSignalSpy>
#include <QStringListModel>
#include <QTest>
#include <QtConcurrent/QtConcurrentRun>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// The comparison the drop-down promises: nulls only with nulls, two texts as texts, else ids as text.
bool sameValue(const Json& a, const Json& b) {
    // Null is settled before the other kinds: one null gives false and two give true, so the id
    // comparison further down is reached with two real values.
    if (a.is_null() || b.is_null())
        return a.is_null() && b.is_null();
    // Two texts must match exactly, so "05" and "5" differ. The id comparison is left for pairs
    // with at least one value that is not a text, such as 5 against "5".
    if (a.is_string() && b.is_string())
        return a == b;
    return Record::sameId(a, b);
}

// Returns the lowest matching position, which is what fixes the answer when several entries are
// the same id: with "5" at 0 and 5 at 1, a query that matches both gives 0.
int walkedIndex(const std::vector<Json>& values, const Json& value) {
    for (std::size_t i = 0; i < values.size(); ++i)
        if (sameValue(values[i], value))
            return static_cast<int>(i);
    // The same "not found" value that indexOfValue gives, so the two results can be compared
    // directly.
    return -1;
}

// The "L " prefix shows that a text came from this function and not straight from the record. A
// record without a name reads "L ?", which the signal test relies on.
QString labelOf(const Json& record) {
    return QStringLiteral("L ") + Record::text(record, "name", QStringLiteral("?"));
}

// The entries setRecords promises: the first record per id text, left-outs as asked.
std::vector<Json> shownValues(const Json& records, JsonComboBox::RecordsShown shown) {
    // The set remembers id texts while the vector keeps the ids as the records write them. An
    // entry's value therefore has the type of the first record with that id, and later duplicates
    // leave no trace.
    std::vector<Json> values;
    std::set<QString> seen;
    for (const Json& record : records) {
        if (!record.is_object() && !shown.nonObjects)
            continue;
        // A non-object and an object without an "id" both get a null id. They share one id text,
        // so at most one entry stands for all of them, even when both kinds are asked for.
        const Json id = record.is_object() && record.contains("id") ? record["id"] : Json();
        const QString text = Record::id(id);
        // This test comes before the insert, so a record that is left out does not claim its id
        // text in the set.
        if (text.isEmpty() && !shown.withoutId)
            continue;
        // insert() reports true in `second` for a text not seen before; a repeated text is skipped
        // and the order of the list is kept.
        if (seen.insert(text).second)
            values.push_back(id);
    }
    return values;
}

// Values of every kind, some of them the same id written another way, and enough of them that
// the drop-down looks values up through its index.
std::vector<Json> mixedValues() {
    // These thirteen values and the thirty of the loop make 43, the long count used by
    // lookUpAsAWalk. The short count of 12 cuts the list just before the last of these, the text
    // "2.5".
    std::vector<Json> values{Json("5"),  Json(5),   Json(),   Json("05"), Json(7.0), Json(7),    Json(""),
                             Json(true), Json("x"), Json(-3), Json("-3"), Json(2.5), Json("2.5")};
    // Multiples of three are stored as text and the rest as numbers: 101 is a number, while 102
    // and 129 are texts. The queries ask for 129 as a number, so the look-up has to cross the
    // types in a long list too.
    for (int i = 100; i < 130; ++i)
        values.push_back(i % 3 ? Json(i) : Json(std::to_string(i)));
    return values;
}

// Besides stored values, the list asks for ids in another type (the text "7"), with a leading zero
// ("0102"), for absent ones (999, "y") and for an array, which is neither null, text nor number.
std::vector<Json> queries() {
    return {Json("5"),    Json(5),   Json(),    Json("05"), Json(7),     Json("7"),    Json(""),
            Json(true),   Json("x"), Json(-3),  Json(2.5),  Json("2.5"), Json(101),    Json("102"),
            Json("0102"), Json(129), Json(999), Json("y"),  Json(5.0),   Json::array()};
}

} // namespace

// Qt Test runs each private slot as a test. A slot ending in _data fills the table for the test of
// the same name, which then runs once per row and reads its columns with QFETCH, so column names
// and types must agree in both.
class TstJsonComboBox final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Filled entry by entry or in one step, a value is found where a walk over the entries finds
    // it, short lists and long ones alike.
    void lookUpAsAWalk_data() {
        QTest::addColumn<bool>("oneStep");
        QTest::addColumn<int>("count");
        QTest::newRow("entry by entry, short") << false << 12;
        QTest::newRow("entry by entry, long") << false << 43;
        QTest::newRow("one step, short") << true << 12;
        QTest::newRow("one step, long") << true << 43;
    }
    void lookUpAsAWalk() {
        QFETCH(bool, oneStep);
        QFETCH(int, count);
        std::vector<Json> values = mixedValues();
        // The counts in the table do not exceed the 43 values, so this shortens the list or leaves
        // it as it is. A larger count would pad it with nulls.
        values.resize(static_cast<std::size_t>(count));
        JsonComboBox box;
        QStringList labels;
        for (std::size_t i = 0; i < values.size(); ++i)
            labels << QString::number(i);
        if (oneStep) {
            box.addEntries(labels, values);
        } else {
            for (std::size_t i = 0; i < values.size(); ++i)
                box.addEntry(labels[static_cast<qsizetype>(i)], values[i]);
        }
        // Entries given directly are not merged: "5" and 5 both stay, unlike records with the same
        // id text in setRecords.
        QCOMPARE(box.count(), count);
        for (const Json& query : queries())
            QVERIFY2(box.indexOfValue(query) == walkedIndex(values, query), query.dump().c_str());
        // Entries added later are found too.
        box.addEntry(QStringLiteral("late"), Json("late"));
        // The queries above have already used the look-up, so this shows that it takes in an entry
        // added after its first use. The new entry's position equals the old count.
        QCOMPARE(box.indexOfValue(Json("late")), count);
    }

    // A shared record list shows one entry per id, with the record's label and id, and finds
    // values as a walk over those entries does: ids of any kind, and whole-number ids in any order.
    void recordsAsEntries_data() {
        QTest::addColumn<QByteArray>("records");
        QTest::addColumn<bool>("nonObjects");
        QTest::addColumn<bool>("withoutId");
        // The list holds the same id as number and text, a missing, a null and an empty id, a bare
        // number in place of a record, and ids that are a fraction type or a boolean. The three
        // rows built on it differ in which of these are left out.
        const QByteArray mixed = R"([{"id": 5, "name": "a"}, {"id": "5", "name": "b"}, {"name": "c"},
            {"id": null, "name": "d"}, 7, {"id": "x", "name": "e"}, {"id": 2.0, "name": "f"},
            {"id": true, "name": "g"}, {"id": "", "name": "h"}, {"id": 9, "name": "i"}])";
        QTest::newRow("mixed ids, all kept") << mixed << true << true;
        QTest::newRow("mixed ids, objects only") << mixed << false << true;
        QTest::newRow("mixed ids, with ids only") << mixed << false << false;
        QTest::newRow("whole ids rising") << QByteArray(R"([{"id": 1, "name": "a"}, {"id": 2, "name": "b"},
            {"id": 30, "name": "c"}])") << false
                                          << false;
        // The last id is the largest unsigned 64-bit number, which does not fit a signed one, and
        // -2 does not fit an unsigned one, so neither integer type can hold the whole list.
        QTest::newRow("whole ids in no order")
            << QByteArray(R"([{"id": 30, "name": "a"}, {"id": -2, "name": "b"}, {"id": 4, "name": "c"},
            {"id": 18446744073709551615, "name": "d"}])")
            << false << false;
        QTest::newRow("whole ids, one twice")
            << QByteArray(R"([{"id": 3, "name": "a"}, {"id": 1, "name": "b"},
            {"id": 3, "name": "c"}])")
            << false << false;
        QTest::newRow("none") << QByteArray("[]") << true << true;
    }
    void recordsAsEntries() {
        QFETCH(QByteArray, records);
        QFETCH(bool, nonObjects);
        QFETCH(bool, withoutId);
        const JsonPtr list = std::make_shared<const Json>(Json::parse(records.toStdString()));
        const JsonComboBox::RecordsShown shown{.nonObjects = nonObjects, .withoutId = withoutId};
        const std::vector<Json> expected = shownValues(*list, shown);
        JsonComboBox box;
        // This entry must be gone after setRecords: the count is compared with the records'
        // entries alone, so filling from records replaces what was there.
        box.addEntry(QStringLiteral("before"), Json("before"));
        box.setRecords(list, labelOf, shown);
        QCOMPARE(box.count(), static_cast<int>(expected.size()));
        for (int i = 0; i < box.count(); ++i) {
            QVERIFY(box.valueAt(i) == expected[static_cast<std::size_t>(i)]);
            // The label is the label of the first record with that id.
            for (const Json& record : *list) {
                const Json id = record.is_object() && record.contains("id") ? record["id"] : Json();
                // Applies the same filter as shownValues, so a left-out record cannot lend its
                // label. The break stops at the first match, since a later record with the same id
                // has a label of its own, such as "a" and "b" for id 5.
                if ((record.is_object() || nonObjects) && Record::id(id) == Record::id(box.valueAt(i))) {
                    QCOMPARE(box.itemText(i), labelOf(record));
                    break;
                }
            }
        }
        // The position just past the end gives null and does not fail.
        QVERIFY(box.valueAt(box.count()).is_null());
        std::vector<Json> asked = queries();
        // Adds the ids of the whole-number lists to the general queries; 4 is asked as text
        // although the list holds a number.
        asked.insert(asked.end(), {Json(30), Json(-2), Json("4"), Json(18446744073709551615ull), Json(1)});
        for (const Json& query : asked)
            QVERIFY2(box.indexOfValue(query) == walkedIndex(expected, query), query.dump().c_str());
        // Entries added afterwards keep the shown ones.
        box.addEntry(QStringLiteral("after"), Json("after"));
        QCOMPARE(box.count(), static_cast<int>(expected.size()) + 1);
        for (int i = 0; i < box.count() - 1; ++i)
            QVERIFY(box.valueAt(i) == expected[static_cast<std::size_t>(i)]);
        QCOMPARE(box.indexOfValue(Json("after")), box.count() - 1);
    }

    // A list indexed on another thread and shown with its index gives the entries and look-ups of
    // the list shown at once, and the drop-down shares the index.
    void recordsIndexedElsewhere_data() { recordsAsEntries_data(); }
    void recordsIndexedElsewhere() {
        QFETCH(QByteArray, records);
        QFETCH(bool, nonObjects);
        QFETCH(bool, withoutId);
        const JsonPtr list = std::make_shared<const Json>(Json::parse(records.toStdString()));
        const JsonComboBox::RecordsShown shown{.nonObjects = nonObjects, .withoutId = withoutId};
        // The worker's lambda copies the list pointer and the options, so it holds its own share
        // of the records. result() blocks until the index is made, and the index is then moved
        // into shared ownership.
        const auto index = std::make_shared<const JsonComboBox::RecordIndex>(
            QtConcurrent::run([list, shown] { return JsonComboBox::indexRecords(list, shown); }).result());
        JsonComboBox indexed;
        indexed.setRecords(index, labelOf);
        JsonComboBox direct;
        direct.setRecords(list, labelOf, shown);
        // The two owners are the local pointer and the box. A third would mean that something else
        // holds on to the index, and one would mean that the box made its own copy.
        QCOMPARE(index.use_count(), 2);
        QCOMPARE(indexed.count(), direct.count());
        for (int i = 0; i < direct.count(); ++i) {
            QVERIFY(indexed.valueAt(i) == direct.valueAt(i));
            QCOMPARE(indexed.itemText(i), direct.itemText(i));
        }
        std::vector<Json> asked = queries();
        asked.insert(asked.end(), {Json(30), Json(-2), Json("4"), Json(1)});
        for (const Json& query : asked)
            QVERIFY2(indexed.indexOfValue(query) == direct.indexOfValue(query), query.dump().c_str());
        indexed.clearEntries();
        // Clearing must let the index go. The count is polled, so the release may also come on a
        // later turn of the event loop.
        QTRY_COMPARE(index.use_count(), 1);
    }

    // A leading entry ("All") of a null value comes before the records, whether the index of the
    // records is made by the drop-down or shared with it; values are found as a walk over every
    // entry finds them.
    void leadingEntry_data() {
        QTest::addColumn<QByteArray>("records");
        QTest::addColumn<bool>("sharedIndex");
        const QByteArray whole =
            R"([{"id": 30, "name": "a"}, {"id": 4, "name": "b"}, {"id": 7, "name": "c"}])";
        const QByteArray mixed = R"([{"id": 5, "name": "a"}, {"id": "5", "name": "b"}, {"name": "c"},
            {"id": "x", "name": "e"}, {"id": "", "name": "h"}, {"id": 9, "name": "i"}])";
        QTest::newRow("whole ids") << whole << false;
        QTest::newRow("whole ids, shared index") << whole << true;
        QTest::newRow("mixed ids") << mixed << false;
        QTest::newRow("mixed ids, shared index") << mixed << true;
        QTest::newRow("no records") << QByteArray("[]") << false;
        QTest::newRow("no list") << QByteArray() << false;
        QTest::newRow("no list, shared index") << QByteArray() << true;
    }
    void leadingEntry() {
        QFETCH(QByteArray, records);
        QFETCH(bool, sharedIndex);
        const JsonComboBox::RecordsShown shown{.nonObjects = false, .withoutId = true};
        // An empty byte array stands for no list at all, a null pointer, while "[]" is a list
        // without records. The empty text must not reach Json::parse, which throws on it.
        const JsonPtr list =
            records.isEmpty() ? JsonPtr() : std::make_shared<const Json>(Json::parse(records.toStdString()));
        // The leading entry's null comes first in the expected values, so a null query finds
        // position 0 even where a record without an id brings a second null further down.
        std::vector<Json> expected{Json()};
        if (list) {
            const std::vector<Json> values = shownValues(*list, shown);
            expected.insert(expected.end(), values.begin(), values.end());
        }
        JsonComboBox box;
        if (sharedIndex)
            box.setRecords(
                std::make_shared<const JsonComboBox::RecordIndex>(JsonComboBox::indexRecords(list, shown)),
                labelOf, QStringLiteral("All"));
        else
            box.setRecords(list, labelOf, shown, QStringLiteral("All"));
        QCOMPARE(box.count(), static_cast<int>(expected.size()));
        QCOMPARE(box.itemText(0), QStringLiteral("All"));
        for (int i = 0; i < box.count(); ++i)
            QVERIFY(box.valueAt(i) == expected[static_cast<std::size_t>(i)]);
        // The first record of each non-empty list is an object with an id, so it is shown and its
        // entry stands right behind the leading one.
        if (box.count() > 1)
            QCOMPARE(box.itemText(1), labelOf((*list)[0]));
        for (const Json& query : queries())
            QVERIFY2(box.indexOfValue(query) == walkedIndex(expected, query), query.dump().c_str());
        QVERIFY(box.selectValue(Json()));
        QCOMPARE(box.currentText(), QStringLiteral("All"));
        // Entries added afterwards keep the leading one.
        box.addEntry(QStringLiteral("after"), Json("after"));
        QCOMPARE(box.itemText(0), QStringLiteral("All"));
        QVERIFY(box.valueAt(0).is_null());
        QCOMPARE(box.indexOfValue(Json("after")), box.count() - 1);
    }

    // Fifty thousand records: shown without a label made for each, chosen by id as the records
    // or as text hold it, and picked by the user as any entry is.
    void longSharedList() {
        // Ids fall from 50000 to 1, so the record with id n stands at position 50000 - n: id 123
        // is at 49877 and id 50000 at 0.
        Json records = Json::array();
        for (int i = 50000; i > 0; --i)
            records.push_back(Json{{"id", i}, {"name", "Exam " + std::to_string(i)}});
        const JsonPtr list = std::make_shared<const Json>(std::move(records));
        int labelled = 0;
        JsonComboBox box;
        box.setRecords(list,
                       [&labelled](const Json& r) {
                           ++labelled;
                           return labelOf(r);
                       },
                       {});
        QCOMPARE(box.count(), 50000);
        // The labelling function is counted before any text search, because findText further down
        // may ask for many labels. Fewer than a hundred calls for 50000 records means that labels
        // are made when they are needed.
        QVERIFY(labelled < 100);
        QVERIFY(box.selectValue(Json("123")));
        QCOMPARE(box.currentIndex(), 50000 - 123);
        QCOMPARE(box.currentText(), QStringLiteral("L Exam 123"));
        QVERIFY(box.currentValue() == Json(123));
        QVERIFY(box.selectValue(Json(50000)));
        QCOMPARE(box.currentIndex(), 0);
        // The text "0123" is not the id 123, and 50001 is one past the highest id; both selections
        // report failure.
        QVERIFY(!box.selectValue(Json("0123")));
        QVERIFY(!box.selectValue(Json(50001)));
        QCOMPARE(box.findText(QStringLiteral("L Exam 7")), 50000 - 7);
        QSignalSpy activated(&box, &QComboBox::activated);
        // Emitting the signal by hand stands for a choice made in the popup, since selectValue
        // above is a choice made by the program.
        Q_EMIT box.activated(4);
        QVERIFY(box.userPicked());
        box.clearEntries();
        QCOMPARE(box.count(), 0);
        QVERIFY(box.currentValue().is_null());
        QCOMPARE(box.indexOfValue(Json(5)), -1);
    }

    // Rows a page chose: shown in its order (a record twice where it says so) after the leading
    // entry, each value found at its first entry, without a label made for each.
    void chosenRows() {
        // Odd rows have text ids such as "s5999" and even rows have numbers such as 5996, so the
        // chosen rows alternate between the two kinds.
        Json records = Json::array();
        for (int i = 0; i < 6000; ++i)
            records.push_back(i % 2 ? Json{{"id", "s" + std::to_string(i)}, {"name", std::to_string(i)}}
                                    : Json{{"id", i}, {"name", std::to_string(i)}});
        const JsonPtr list = std::make_shared<const Json>(std::move(records));
        std::vector<int> rows;
        // Counts down in threes from 5999 to 5, which gives 1999 rows; the repeated 5999 makes
        // 2000. With the leading entry in front, positions 1, 2 and 3 show rows 5999, 5996 and
        // 5993.
        for (int i = 5999; i >= 3; i -= 3)
            rows.push_back(i);
        rows.push_back(5999);
        const auto index =
            std::make_shared<const JsonComboBox::RecordIndex>(JsonComboBox::indexRows(list, rows));
        int labelled = 0;
        JsonComboBox box;
        box.setRecords(
            index,
            [&labelled](const Json& r) {
                ++labelled;
                return labelOf(r);
            },
            QStringLiteral("All"));
        QCOMPARE(box.count(), static_cast<int>(rows.size()) + 1);
        QVERIFY(labelled < 100);
        QCOMPARE(box.itemText(0), QStringLiteral("All"));
        QVERIFY(box.valueAt(0).is_null());
        QCOMPARE(box.itemText(1), QStringLiteral("L 5999"));
        QVERIFY(box.valueAt(1) == Json("s5999"));
        QCOMPARE(box.itemText(3), QStringLiteral("L 5993"));
        QVERIFY(box.valueAt(3) == Json("s5993"));
        QCOMPARE(box.indexOfValue(Json("s5999")), 1);
        QCOMPARE(box.indexOfValue(Json(5996)), 2);
        QCOMPARE(box.indexOfValue(Json("5996")), 2);
        QCOMPARE(box.indexOfValue(Json(1)), -1);
        // The repeated row has its own entry at position 2000, although a look-up of its id gives
        // position 1.
        QVERIFY(box.valueAt(static_cast<int>(rows.size())) == Json("s5999"));
        // Without a list the rows have nothing to point into, and the index comes back with no
        // records.
        QVERIFY(JsonComboBox::indexRows(nullptr, rows).records == nullptr);
    }

    // Items inserted with QComboBox's own calls carry no value: the entries keep theirs, whether
    // they were added one by one or shown from records.
    void ownCallsKeepValues_data() {
        QTest::addColumn<bool>("fromRecords");
        QTest::newRow("entries") << false;
        QTest::newRow("records") << true;
    }
    void ownCallsKeepValues() {
        QFETCH(bool, fromRecords);
        JsonComboBox box;
        if (fromRecords)
            box.setRecords(std::make_shared<const Json>(
                               Json::parse(R"([{"id": 1, "name": "a"}, {"id": 2, "name": "b"}])")),
                           labelOf, {});
        else
            box.addEntries({QStringLiteral("L a"), QStringLiteral("L b")}, {Json(1), Json(2)});
        // Values are found by entry position and the plain insert does not shift them. Afterwards
        // text 0 is "All" and text 1 is "L a", while valueAt(0) is still 1, valueAt(1) is 2 and
        // position 2 has no value.
        box.insertItem(0, QStringLiteral("All"));
        box.setItemText(2, QStringLiteral("Bee"));
        box.setItemData(1, QStringLiteral("tip"), Qt::ToolTipRole);
        QCOMPARE(box.count(), 3);
        QCOMPARE(box.itemText(0), QStringLiteral("All"));
        QCOMPARE(box.itemText(1), QStringLiteral("L a"));
        QCOMPARE(box.itemText(2), QStringLiteral("Bee"));
        QCOMPARE(box.itemData(1, Qt::ToolTipRole).toString(), QStringLiteral("tip"));
        QVERIFY(box.valueAt(0) == Json(1));
        QVERIFY(box.valueAt(1) == Json(2));
        QVERIFY(box.valueAt(2).is_null());
        // Texts and item data move together when an item is removed, so the tooltip set at
        // position 1 is found at 0 along with its label.
        box.removeItem(0);
        QCOMPARE(box.itemText(0), QStringLiteral("L a"));
        QCOMPARE(box.itemData(0, Qt::ToolTipRole).toString(), QStringLiteral("tip"));
    }

    // With a model set from outside, shown records become its plain items.
    void recordsIntoAnOutsideModel() {
        JsonComboBox box;
        // The model has the box as its parent and is destroyed with it. It holds strings only, so
        // the ids have to be kept outside the model for valueAt to give them back.
        box.setModel(new QStringListModel(&box));
        box.setRecords(std::make_shared<const Json>(
                           Json::parse(R"([{"id": 4, "name": "a"}, {"id": "b7", "name": "b"}])")),
                       labelOf, {});
        QCOMPARE(box.count(), 2);
        QCOMPARE(box.itemText(1), QStringLiteral("L b"));
        QVERIFY(box.valueAt(1) == Json("b7"));
        QCOMPARE(box.indexOfValue(Json(4)), 0);
    }

    // Filling and clearing move the shown entry and signal it as a plain drop-down does.
    void signalsAsAPlainDropDown_data() {
        QTest::addColumn<bool>("placeholder");
        QTest::newRow("plain") << false;
        QTest::newRow("with a placeholder") << true;
    }
    void signalsAsAPlainDropDown() {
        QFETCH(bool, placeholder);
        QComboBox plain;
        JsonComboBox box;
        // With a placeholder a QComboBox stays at index -1 when its first items arrive; without
        // one it moves to 0. The texts are set before the spies are connected, so both record the
        // same steps.
        if (placeholder) {
            plain.setPlaceholderText(QStringLiteral("Choose"));
            box.setPlaceholderText(QStringLiteral("Choose"));
        }
        QSignalSpy plainSpy(&plain, &QComboBox::currentIndexChanged);
        QSignalSpy boxSpy(&box, &QComboBox::currentIndexChanged);
        const QStringList labels{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
        // Performs one step on each box and compares what they show. A failed QCOMPARE returns
        // from this lambda only, so the later steps still run after a mismatch.
        const auto both = [&](const std::function<void(QComboBox&)>& plainStep,
                              const std::function<void(JsonComboBox&)>& boxStep) {
            plainStep(plain);
            boxStep(box);
            QCOMPARE(box.currentIndex(), plain.currentIndex());
            QCOMPARE(box.currentText(), plain.currentText());
        };
        both([&](QComboBox& c) { c.addItems(labels); },
             [&](JsonComboBox& c) {
                 c.addEntries(labels, {Json(1), Json(2), Json(3)});
             });
        both([](QComboBox& c) { c.setCurrentIndex(2); }, [](JsonComboBox& c) { c.setCurrentIndex(2); });
        both([](QComboBox& c) { c.clear(); }, [](JsonComboBox& c) { c.clearEntries(); });
        both([](QComboBox& c) { c.addItem(QStringLiteral("a")); },
             [](JsonComboBox& c) { c.addEntry(QStringLiteral("a"), Json(1)); });
        // Filling from records replaces the old entry, so its plain counterpart is a clear
        // followed by an add. Both must give the same signals, although the box does it in one
        // call.
        both(
            [](QComboBox& c) {
                c.clear();
                c.addItem(QStringLiteral("L ?"));
            },
            [](JsonComboBox& c) {
                c.setRecords(std::make_shared<const Json>(Json::parse(R"([{"id": 1}])")), labelOf, {});
            });
        both([](QComboBox& c) { c.clear(); }, [](JsonComboBox& c) { c.clearEntries(); });
        // The sizes are compared first because the loop reads both spies at the same positions;
        // then each signal must carry the same index.
        QCOMPARE(boxSpy.size(), plainSpy.size());
        for (qsizetype i = 0; i < boxSpy.size(); ++i)
            QCOMPARE(boxSpy[i], plainSpy[i]);
    }

    // Past a thousand entries a drop-down that sizes itself to its labels stops measuring them and
    // its popup rows take one height; a shorter list and a size the caller chose are left alone.
    void longListSizing_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("policy");
        QTest::addColumn<int>("expectedPolicy");
        QTest::addColumn<bool>("uniform");
        const int first = QComboBox::AdjustToContentsOnFirstShow;
        const int minimum = QComboBox::AdjustToMinimumContentsLengthWithIcon;
        const int contents = QComboBox::AdjustToContents;
        // The limit itself still counts as short; one entry more makes the list long.
        QTest::newRow("short") << JsonComboBox::longListSize << first << first << false;
        QTest::newRow("long") << JsonComboBox::longListSize + 1 << first << minimum << true;
        QTest::newRow("long, caller's size")
            << JsonComboBox::longListSize + 1 << contents << contents << true;
    }
    void longListSizing() {
        QFETCH(int, count);
        QFETCH(int, policy);
        QFETCH(int, expectedPolicy);
        QFETCH(bool, uniform);
        JsonComboBox box;
        // The policy has to be in place before the entries come, since filling is what decides
        // whether it is replaced.
        box.setSizeAdjustPolicy(static_cast<QComboBox::SizeAdjustPolicy>(policy));
        QStringList labels;
        std::vector<Json> values;
        for (int i = 0; i < count; ++i) {
            labels << QStringLiteral("Entry %1").arg(i);
            values.push_back(Json(i));
        }
        box.addEntries(labels, values);
        QCOMPARE(static_cast<int>(box.sizeAdjustPolicy()), expectedPolicy);
        QCOMPARE(qobject_cast<QListView*>(box.view())->uniformItemSizes(), uniform);
        // The minimum length is checked only where the box was switched to the policy that uses
        // it.
        if (expectedPolicy == QComboBox::AdjustToMinimumContentsLengthWithIcon)
            QCOMPARE(box.minimumContentsLength(), JsonComboBox::longListContentsLength);
    }
};

// Creates the application and runs the test class. The included moc file is needed because the
// Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(TstJsonComboBox)
#include "tst_json_combo_box.moc"
