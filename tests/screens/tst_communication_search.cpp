#include "core/communication/TemplateChoicesModel.h"
#include "core/json/Record.h"
#include "screens/communication/PreparedSearch.h"

#include <QObject>
#include <QPointer>
#include <QTest>

#include <QCoroTask>

#include <memory>
#include <string>
#include <vector>

namespace {

// `count` records whose search text is "<word> <position>".
JsonPtr records(int count, const std::string& word) {
    Json list = Json::array();
    for (int i = 0; i < count; ++i)
        list.push_back(Json{{"id", i + 1}, {"name", word + " " + std::to_string(i)}});
    return std::make_shared<const Json>(std::move(list));
}

QString nameOf(const Json& record) {
    return Record::textOf(Record::value(record, "name"), QString());
}

const int kBig = static_cast<int>(PreparedSearch::offThreadFrom) + 10;

} // namespace

class CommunicationSearchTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A short list is taken at once; a big one only once its keys are made, and until then the
    // filter answers for the list it held, with that list's keys.
    void bigListsSwitchWhenReady() {
        QObject owner;
        PreparedSearch search(nameOf);
        const JsonPtr small = records(3, "alpha");
        QCoro::Task<bool> first = search.take(small, &owner);
        QVERIFY(first.isReady());
        QCOMPARE(search.list(), small);
        QCOMPARE(search.filter().rows(QStringLiteral("ALPHA 2")), std::vector<int>{2});

        const JsonPtr big = records(kBig, "beta");
        QCoro::Task<bool> second = search.take(big, &owner);
        // Unless the worker was already done when asked, the old list and its keys still answer.
        if (!second.isReady()) {
            QCOMPARE(search.list(), small);
            QCOMPARE(search.filter().rows(QStringLiteral("alpha 1")), std::vector<int>{1});
        }
        QVERIFY(QCoro::waitFor(second));
        QCOMPARE(search.list(), big);
        QCOMPARE(search.filter().recordCount(), kBig);
        QCOMPARE(search.filter().rows(QStringLiteral("beta 4100")), std::vector<int>{4100});
        QVERIFY(search.filter().rows(QStringLiteral("alpha")).empty());
    }

    // The list given last is the one held, whichever preparation ends last.
    void theLastListGivenWins_data() {
        QTest::addColumn<int>("laterSize");
        QTest::addColumn<bool>("laterIsTheHeldList");
        QTest::newRow("a later big list") << kBig << false;
        QTest::newRow("a later short list") << 5 << false;
        QTest::newRow("the held list again") << 0 << true;
    }
    void theLastListGivenWins() {
        QFETCH(int, laterSize);
        QFETCH(bool, laterIsTheHeldList);
        QObject owner;
        PreparedSearch search(nameOf);
        const JsonPtr held = records(2, "held");
        QVERIFY(QCoro::waitFor(search.take(held, &owner)));
        QCoro::Task<bool> earlier = search.take(records(kBig, "earlier"), &owner);
        const JsonPtr later = laterIsTheHeldList ? held : records(laterSize, "later");
        QCoro::Task<bool> last = search.take(later, &owner);
        QVERIFY(QCoro::waitFor(last));
        // The earlier one may have been done before the later list came; either way it ends first.
        QCoro::waitFor(earlier);
        QCOMPARE(search.list(), later);
        QVERIFY(search.filter().rows(QStringLiteral("earlier")).empty());
    }

    // The owner closed while a big list is prepared: nothing is touched, the task answers false.
    void ownerGoneWhilePreparing() {
        struct Owner : QObject {
            PreparedSearch search{nameOf};
        };
        auto* owner = new Owner;
        QCoro::Task<bool> taken = owner->search.take(records(kBig, "gone"), owner);
        delete owner;
        QVERIFY(!QCoro::waitFor(taken));
    }

    // The send form's template entries: the "none" entry first, labels and ids read from the list.
    void templateChoices() {
        TemplateChoicesModel model;
        QCOMPARE(model.rowCount(), 1);
        QCOMPARE(model.index(0, 0).data().toString(), QStringLiteral("-- None (Compose from scratch) --"));
        model.setTemplates(std::make_shared<const Json>(Json::parse(R"([
            {"id":7,"name":"Absence","type":"WhatsApp"},
            {"id":"T 8","name":"  ","type":"SMS"},
            {"id":9,"name":"Notice"},
            {"id":7,"name":"Copy","type":"Email"}])")));
        QCOMPARE(model.rowCount(), 5);
        QCOMPARE(model.index(1, 0).data().toString(), QStringLiteral("Absence (WhatsApp)"));
        QCOMPARE(model.index(2, 0).data().toString(), QStringLiteral("Template (SMS)"));
        QCOMPARE(model.index(3, 0).data().toString(), QStringLiteral("Notice ()"));
        QCOMPARE(model.idAt(0), QString());
        QCOMPARE(model.idAt(2), QStringLiteral("T 8"));
        QCOMPARE(model.idAt(5), QString());
        QCOMPARE(model.rowOf(QStringLiteral("7")), 1);
        QCOMPARE(model.rowOf(QStringLiteral("T 8")), 2);
        QCOMPARE(model.rowOf(QStringLiteral("8")), -1);
        model.setTemplates(nullptr);
        QCOMPARE(model.rowCount(), 1);
    }
};

QTEST_GUILESS_MAIN(CommunicationSearchTest)
#include "tst_communication_search.moc"
