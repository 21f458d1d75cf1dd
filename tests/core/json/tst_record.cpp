/*
 * Checks how values are read out of loosely typed JSON records, where an id or amount may come as
 * a number or as text and members may be null or absent. Most tests are tables of small JSON
 * texts, parsed in the test slot and passed to a Record reader, with the expected answer beside
 * them. Where a reader takes either a value or a record with keys, several tests ask both ways and
 * expect the same. The last two tests cover RecordNames, which turns the ids in a record into
 * names by means of lists of classes, sections, subjects and staff.
 */
#include "core/json/Record.h"
#include "core/json/RecordNames.h"

#include <QTest>

#include <limits>
#include <memory>

namespace {
// Throws on a malformed text, unlike a parse with exceptions off, so every row must hold valid
// JSON; a broken one shows up as an exception in the test.
Json parse(const QString& text) {
    return Json::parse(text.toStdString());
}
} // namespace

class TestRecord final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each row is read with the keys admission_number and admission_no, in that order. The dash is
    // what text() gives when no fallback is passed.
    void text_data() {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QString>("expected");
        QTest::newRow("first key") << R"({"admission_number":"A-1","admission_no":"B-2"})"
                                   << "A-1";
        QTest::newRow("second key") << R"({"admission_no":"B-2"})"
                                    << "B-2";
        // A null counts as absent, so the search goes on to the next key.
        QTest::newRow("null skipped") << R"({"admission_number":null,"admission_no":"B-2"})"
                                      << "B-2";
        // An empty text does end the search: the answer is the dash, although the second key holds
        // B-2.
        QTest::newRow("empty not skipped") << R"({"admission_number":"","admission_no":"B-2"})"
                                           << "—";
        QTest::newRow("missing") << R"({"name":"x"})"
                                 << "—";
        QTest::newRow("all null") << R"({"admission_number":null})"
                                  << "—";
        QTest::newRow("blank") << R"({"admission_number":"  "})"
                               << "—";
        // Spaces matter only when there is nothing else. Around real text they stay, so the result
        // is not trimmed.
        QTest::newRow("text kept") << R"({"admission_number":" A 1 "})"
                                   << " A 1 ";
        QTest::newRow("integer") << R"({"admission_number":12})"
                                 << "12";
        // A whole number reads the same whatever the server's number type.
        QTest::newRow("whole real") << R"({"admission_number":12.0})"
                                    << "12";
        QTest::newRow("real") << R"({"admission_number":12.5})"
                              << "12.5";
        // False is a value like others and must not be mistaken for a missing one.
        QTest::newRow("bool") << R"({"admission_number":false})"
                              << "false";
        // Lists and objects come out as compact JSON, without spaces.
        QTest::newRow("list") << R"({"admission_number":[1,"a"]})"
                              << R"([1,"a"])";
        // A list is not searched for a record inside it, even when it holds just one.
        QTest::newRow("not an object") << R"([{"admission_number":"A-1"}])"
                                       << "—";
        QTest::newRow("null record") << "null"
                                     << "—";
    }
    void text() {
        QFETCH(QString, record);
        QFETCH(QString, expected);
        QCOMPARE(Record::text(parse(record), {"admission_number", "admission_no"}), expected);
    }

    void singleKeyAndFallback() {
        const Json r = parse(R"({"name":"Asha","phone":null})");
        QCOMPARE(Record::text(r, "name"), QStringLiteral("Asha"));
        // The fallback replaces the dash and may itself be empty.
        QCOMPARE(Record::text(r, "phone", QString()), QString());
        QCOMPARE(Record::text(r, {"phone", "mobile"}, QStringLiteral("n/a")), QStringLiteral("n/a"));
        QVERIFY(Record::value(r, "phone").is_null());
        // Compares addresses, not values: value() returns a reference into the record, past the
        // missing key, so the result is valid only as long as the record is.
        QCOMPARE(&Record::value(r, {"missing", "name"}), &r["name"]);
        QCOMPARE(Record::textOf(Json("x")), QStringLiteral("x"));
        // A default-made Json is null, and reads as the dash just like a null member.
        QCOMPARE(Record::textOf(Json()), QStringLiteral("—"));
    }

    // A text comes back as sent, blank included; anything else reads as text() does.
    void textAsSent_data() {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QString>("expected");
        QTest::newRow("text") << R"({"details":"Removed"})"
                              << "Removed";
        // This is where textAsSent() parts from text(), which turns an empty or blank text into
        // its fallback.
        QTest::newRow("empty text kept") << R"({"details":""})"
                                         << "";
        QTest::newRow("blank text kept") << R"({"details":"  "})"
                                         << "  ";
        QTest::newRow("padded text kept") << R"({"details":" a "})"
                                          << " a ";
        // Null, an absent member and a record that is not an object all give the caller's
        // fallback.
        QTest::newRow("null") << R"({"details":null})"
                              << "n/a";
        QTest::newRow("missing") << R"({"other":"x"})"
                                 << "n/a";
        QTest::newRow("integer") << R"({"details":12})"
                                 << "12";
        QTest::newRow("whole real") << R"({"details":12.0})"
                                    << "12";
        QTest::newRow("bool") << R"({"details":true})"
                              << "true";
        QTest::newRow("object") << R"({"details":{"a":1}})"
                                << R"({"a":1})";
        QTest::newRow("not an object") << R"(["details"])"
                                       << "n/a";
    }
    void textAsSent() {
        QFETCH(QString, record);
        QFETCH(QString, expected);
        QCOMPARE(Record::textAsSent(parse(record), "details", QStringLiteral("n/a")), expected);
    }

    // Only JSON numbers count, cut toward zero; text, out-of-range numbers and the rest are 0.
    void wholeNumber_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("integer") << "250" << qint64(250);
        QTest::newRow("negative") << "-7" << qint64(-7);
        QTest::newRow("real cut") << "12.9" << qint64(12);
        QTest::newRow("negative real cut toward zero") << "-12.9" << qint64(-12);
        // This is 2^53 + 1, which a double cannot hold: going through one would give
        // 9007199254740992. Integers therefore have to be read as integers.
        QTest::newRow("large integer exact") << "9007199254740993" << qint64(9007199254740993LL);
        QTest::newRow("largest") << "9223372036854775807" << std::numeric_limits<qint64>::max();
        // The largest unsigned 64-bit value. A plain cast to qint64 would turn it into -1, so the
        // expected 0 needs a range check.
        QTest::newRow("unsigned beyond range") << "18446744073709551615" << qint64(0);
        // Converting a double this large to an integer is undefined in C++, so the range has to be
        // checked before the cast.
        QTest::newRow("real beyond range") << "1e30" << qint64(0);
        // Text is not read as a number here, while Record::number() does accept it.
        QTest::newRow("numeric text") << R"("50")" << qint64(0);
        QTest::newRow("bool") << "true" << qint64(0);
        QTest::newRow("null") << "null" << qint64(0);
        QTest::newRow("list") << "[5]" << qint64(0);
    }
    void wholeNumber() {
        QFETCH(QString, value);
        QFETCH(qint64, expected);
        QCOMPARE(Record::wholeNumber(parse(value)), expected);
        // The library reads a braced list of pairs that start with a string as an object, so this
        // is a record with one member, credits.
        const Json record = {{"credits", parse(value)}};
        QCOMPARE(Record::wholeNumber(record, "credits"), expected);
        QCOMPARE(Record::wholeNumber(record, "missing"), qint64(0));
    }

    // A member of the right type shares its owner; any other answer is a copy of the empty value.
    void sharedMember_data() {
        QTest::addColumn<QString>("owner");
        QTest::addColumn<bool>("list");
        // True when the result must keep the owner alive and point into it, false when it must be
        // a separate empty value.
        QTest::addColumn<bool>("sharesOwner");
        QTest::addColumn<QString>("expected");
        QTest::newRow("list") << R"({"rows":[1,2]})" << true << true << "[1,2]";
        QTest::newRow("object") << R"({"rows":{"a":1}})" << false << true << R"({"a":1})";
        // A member of the wrong type is treated like a missing one: the answer is the empty value
        // of the type asked for, not the member held.
        QTest::newRow("list wanted, object held") << R"({"rows":{"a":1}})" << true << false << "[]";
        QTest::newRow("object wanted, list held") << R"({"rows":[1]})" << false << false << "{}";
        QTest::newRow("null member") << R"({"rows":null})" << true << false << "[]";
        QTest::newRow("missing") << R"({"other":[1]})" << true << false << "[]";
        QTest::newRow("owner a list") << R"([{"rows":[1]}])" << true << false << "[]";
        QTest::newRow("no owner") << "" << false << false << "{}";
    }
    void sharedMember() {
        QFETCH(QString, owner);
        QFETCH(bool, list);
        QFETCH(bool, sharesOwner);
        QFETCH(QString, expected);
        // An empty owner text stands for having no owner at all, which the reader must bear
        // without following the pointer.
        const JsonPtr held = owner.isEmpty() ? nullptr : std::make_shared<const Json>(parse(owner));
        // The last argument does two jobs: its type says what kind of member is wanted, and it is
        // the value given back when there is none. The result is thus never a null pointer, and
        // callers can use it without asking.
        const JsonPtr got = Record::shared(held, "rows", list ? Json::array() : Json::object());
        QVERIFY(got);
        QCOMPARE(QString::fromStdString(got->dump()), expected);
        // Sharing the owner: the same control block, pointing into the owner's own member.
        QCOMPARE(!got.owner_before(held) && !held.owner_before(got), sharesOwner);
        // Only these rows have an owner with a rows member of the right type, so only here may
        // held be followed. Equal addresses show that the member was not copied.
        if (sharesOwner)
            QCOMPARE(got.get(), &held->at("rows"));
    }

    void id_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("integer") << "12"
                                 << "12";
        QTest::newRow("negative") << "-3"
                                  << "-3";
        // A server may send the same id as 12 or 12.0; both must give one text, or lookups by id
        // would miss.
        QTest::newRow("whole real") << "12.0"
                                    << "12";
        QTest::newRow("real") << "12.5"
                              << "12.5";
        // Too large for a double to hold exactly, so a detour through one would change the last
        // digit and name another record.
        QTest::newRow("big") << "9007199254740993"
                             << "9007199254740993";
        QTest::newRow("text") << R"("loc_1700000000000")"
                              << "loc_1700000000000";
        // A text id is taken as it stands. Dropping the zero would make it equal to the id 12.
        QTest::newRow("numeric text") << R"("012")"
                                      << "012";
        QTest::newRow("null") << "null"
                              << "";
        // Only numbers and texts can be ids; null, true or an object gives an empty text, which
        // means no id.
        QTest::newRow("bool") << "true"
                              << "";
        QTest::newRow("object") << R"({"id":1})"
                                << "";
    }
    void id() {
        QFETCH(QString, value);
        QFETCH(QString, expected);
        QCOMPARE(Record::id(parse(value)), expected);
    }

    void idOf() {
        // With no keys named, the id member is read.
        QCOMPARE(Record::idOf(parse(R"({"id":7})")), QStringLiteral("7"));
        // The first key that holds an id wins, so 9 is returned although id is 7.
        QCOMPARE(Record::idOf(parse(R"({"student_id":"9","id":7})"), {"student_id", "id"}),
                 QStringLiteral("9"));
        QCOMPARE(Record::idOf(parse(R"({"name":"x"})")), QString());
    }

    // Ids are the same when their texts are: 12, 12.0 and "12" all read as 12, while "012" stays
    // different.
    void sameId_data() {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("same");
        QTest::newRow("int and text") << "12"
                                      << R"("12")" << true;
        QTest::newRow("real and int") << "12.0"
                                      << "12" << true;
        QTest::newRow("different") << "12"
                                   << "13" << false;
        QTest::newRow("leading zero") << R"("012")"
                                      << "12" << false;
        // Having no id is not an id in common. Without this rule, any two records lacking one
        // would count as the same record.
        QTest::newRow("both null") << "null"
                                   << "null" << false;
        QTest::newRow("empty texts") << R"("")"
                                     << R"("")" << false;
        QTest::newRow("local ids") << R"("loc_5")"
                                   << R"("loc_5")" << true;
    }
    void sameId() {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, same);
        QCOMPARE(Record::sameId(parse(a), parse(b)), same);
        // Asked both ways round, since the answer must not depend on which side holds the text and
        // which the number.
        QCOMPARE(Record::sameId(parse(b), parse(a)), same);
    }

    void number_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("present");
        QTest::addColumn<double>("expected");
        QTest::newRow("integer") << "5" << true << 5.0;
        QTest::newRow("real") << "2.5" << true << 2.5;
        QTest::newRow("text") << R"("1500.75")" << true << 1500.75;
        // Spaces around the digits are ignored, but the rest of the text must be a number to its
        // end, as the row with trailing letters shows.
        QTest::newRow("text with spaces") << R"(" 42 ")" << true << 42.0;
        QTest::newRow("signed text") << R"("-3")" << true << -3.0;
        QTest::newRow("plus text") << R"("+3")" << true << 3.0;
        QTest::newRow("exponent text") << R"("1e3")" << true << 1000.0;
        QTest::newRow("trailing junk") << R"("12abc")" << false << 0.0;
        // A comma is not taken as a thousands separator, so the text gives no number rather than 1
        // or 1000.
        QTest::newRow("grouped text") << R"("1,000")" << false << 0.0;
        QTest::newRow("empty text") << R"("")" << false << 0.0;
        // Qt's own conversion accepts nan and inf as doubles, so these have to be turned away
        // separately, or they would spread through any sum.
        QTest::newRow("nan text") << R"("nan")" << false << 0.0;
        QTest::newRow("inf text") << R"("inf")" << false << 0.0;
        QTest::newRow("bool") << "true" << false << 0.0;
        QTest::newRow("null") << "null" << false << 0.0;
    }
    void number() {
        QFETCH(QString, value);
        QFETCH(bool, present);
        QFETCH(double, expected);
        const auto got = Record::number(parse(value));
        QCOMPARE(got.has_value(), present);
        // QCOMPARE leaves the slot when it fails, so past the check above present also means that
        // got holds a value and may be followed.
        if (present)
            QCOMPARE(*got, expected);
        const Json record = {{"amount", parse(value)}};
        // The record has no total, so this also checks that the search moves on to amount.
        QCOMPARE(Record::number(record, {"total", "amount"}).has_value(), present);
    }

    void flag_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("expected");
        QTest::newRow("true") << "true" << true;
        QTest::newRow("false") << "false" << false;
        QTest::newRow("one") << "1" << true;
        QTest::newRow("one real") << "1.0" << true;
        QTest::newRow("zero") << "0" << false;
        // Only one counts as true, not every number other than zero.
        QTest::newRow("two") << "2" << false;
        QTest::newRow("text one") << R"("1")" << true;
        // Text is compared without regard to case or surrounding spaces, yet only 1 and true are
        // accepted; yes is not.
        QTest::newRow("text true") << R"(" True ")" << true;
        QTest::newRow("text zero") << R"("0")" << false;
        QTest::newRow("text yes") << R"("yes")" << false;
        QTest::newRow("null") << "null" << false;
    }
    void flag() {
        QFETCH(QString, value);
        QFETCH(bool, expected);
        QCOMPARE(Record::flag(parse(value)), expected);
        const Json record = {{"is_current_session", parse(value)}};
        QCOMPARE(Record::flag(record, {"is_current_session"}), expected);
    }

    // Names a record gives by id come from the cached lists; nothing is made up.
    void recordNames_data() {
        // Two different answers stand for no name. The dash means that the record gives an id
        // which the list does not hold; none, the fallback passed by the test, means that the
        // record says nothing about it.
        QTest::addColumn<QString>("record");
        QTest::addColumn<QStringList>("names"); // class, section, subject, staff
        const QString dash = RecordNames::missing;
        // The section id is text here and a number in the list, and they still match. The
        // teacher's name is put together from first_name and last_name.
        QTest::newRow("ids only") << R"({"class_id":1,"section_id":"7","subject_id":3,"teacher_id":9})"
                                  << QStringList{"Class 1", "A", "Maths", "Tara Rao"};
        // Staff are found by staff_id as well as by teacher_id. No section is mentioned, so that
        // one gives the fallback.
        QTest::newRow("ids as text and floats") << R"({"class_id":"2","subject_id":3.0,"staff_id":"8"})"
                                                << QStringList{"Class 2", "none", "Maths", "Ravi"};
        QTest::newRow("unknown ids") << R"({"class_id":99,"section_id":99,"subject_id":99,"teacher_id":99})"
                                     << QStringList{dash, dash, dash, dash};
        // The ids here would lead to Class 1, A and Tara Rao, but a name in the record itself goes
        // first, whether it is a plain member or sits in a nested record.
        QTest::newRow("names carried come first")
            << R"({"class_id":1,"class_name":"Ten","section":{"name":"B"},"section_id":7,
                  "subject":{"subject_name":"Sci"},"teacher_name":"Tina","teacher_id":9})"
            << QStringList{"Ten", "B", "Sci", "Tina"};
        QTest::newRow("carried record") << R"({"school_class":{"name":"Nine"},"teacher":{"name":"Tom"}})"
                                        << QStringList{"Nine", "none", "none", "Tom"};
        // A name that is empty or only spaces does not count as carried, so the id is looked up as
        // if the name were absent.
        QTest::newRow("blank carried name falls back to the id")
            << R"({"class_name":" ","class_id":2,"teacher_name":"","staff_id":8})"
            << QStringList{"Class 2", "none", "none", "Ravi"};
        // The blank name is passed over and there is no id to try, so the answer is the fallback
        // and not the dash.
        QTest::newRow("blank carried name without id")
            << R"({"class_name":""})" << QStringList{"none", "none", "none", "none"};
        QTest::newRow("names nothing") << "{}" << QStringList{"none", "none", "none", "none"};
        QTest::newRow("not a record") << "[1]" << QStringList{"none", "none", "none", "none"};
    }
    void recordNames() {
        QFETCH(QString, record);
        QFETCH(QStringList, names);
        // The lists go in as classes, sections, subjects and staff. The class list has two traps:
        // an entry without an id, which must not disturb the others, and a second entry for id 1.
        // The first one wins, so id 1 reads Class 1 and not later.
        const RecordNames resolver(
            parse(R"([{"id":1,"class_name":"Class 1"},{"id":"2","name":"Class 2"},
                                              {"name":"no id"},{"id":1,"class_name":"later"}])"),
            parse(R"([{"id":7,"section_name":"A"}])"), parse(R"([{"id":3,"name":"Maths"}])"),
            parse(R"([{"id":9,"first_name":"Tara","last_name":"Rao"},{"id":8,"name":"Ravi"}])"));
        const Json r = parse(record);
        const QString none = QStringLiteral("none");
        // The extra parentheses are needed because the preprocessor does not see braces as
        // grouping and would split the macro's arguments at the commas.
        QCOMPARE((QStringList{resolver.className(r, none), resolver.sectionName(r, none),
                              resolver.subjectName(r, none), resolver.staffName(r, none)}),
                 names);
        // Indexed at once from shared lists (as on a worker), the names are the same.
        const auto shared = [](const char* text) { return std::make_shared<const Json>(parse(text)); };
        // Takes the same four lists in the same order as the resolver above, so a change to one
        // set of data must be made in both.
        const RecordNames indexed = RecordNames::indexed(
            shared(R"([{"id":1,"class_name":"Class 1"},{"id":"2","name":"Class 2"},
                       {"name":"no id"},{"id":1,"class_name":"later"}])"),
            shared(R"([{"id":7,"section_name":"A"}])"), shared(R"([{"id":3,"name":"Maths"}])"),
            shared(R"([{"id":9,"first_name":"Tara","last_name":"Rao"},{"id":8,"name":"Ravi"}])"));
        QCOMPARE((QStringList{indexed.className(r, none), indexed.sectionName(r, none),
                              indexed.subjectName(r, none), indexed.staffName(r, none)}),
                 names);
    }

    // A list is indexed again only when another list is given.
    void recordNamesFollowTheirList() {
        RecordNames names;
        const Json section = parse(R"({"class_id":1})");
        // No list has been given yet, so a known id still reads as missing instead of failing.
        QCOMPARE(names.className(section), RecordNames::missing);
        auto first = std::make_shared<const Json>(parse(R"([{"id":1,"name":"One"}])"));
        names.update(RecordNames::Kind::schoolClass, first);
        QCOMPARE(names.className(section), QStringLiteral("One"));
        // The new list uses the same id with another name, so an index left over from the first
        // list would still answer One. The first list is still alive here, so the two cannot share
        // an address.
        names.update(RecordNames::Kind::schoolClass,
                     std::make_shared<const Json>(parse(R"([{"id":1,"name":"Uno"}])")));
        QCOMPARE(names.className(section), QStringLiteral("Uno"));
        // A null list takes the names away again: the id is once more unknown, and nothing of the
        // former list may answer.
        names.update(RecordNames::Kind::schoolClass, nullptr);
        QCOMPARE(names.className(section), RecordNames::missing);
    }
};

// Supplies a main() with a core application only, so the tests run without a display. The moc file
// is included below because the Q_OBJECT class is declared in a source file.
QTEST_GUILESS_MAIN(TestRecord)
#include "tst_record.moc"
