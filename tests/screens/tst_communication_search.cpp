/*
 * Checks that a list model turns parsed JSON templates into labelled rows after one fixed entry,
 * by filling it, looking rows up in both directions and clearing it again.
 */
#include "core/communication/TemplateChoicesModel.h"
#include "core/json/Record.h"

#include <QObject>
#include <QTest>

#include <memory>

class CommunicationSearchTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The send form's template entries: the "none" entry first, labels and ids read from the list.
    void templateChoices() {
        TemplateChoicesModel model;
        QCOMPARE(model.rowCount(), 1);
        QCOMPARE(model.index(0, 0).data().toString(), QStringLiteral("-- None (Compose from scratch) --"));
        // Covers a numeric and a text id, a blank name, a missing type and a repeated id; four
        // entries plus the fixed one give five rows.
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
        // One past the last row gives an empty id.
        QCOMPARE(model.idAt(5), QString());
        // Id 7 is in rows 1 and 4: the first match wins.
        QCOMPARE(model.rowOf(QStringLiteral("7")), 1);
        QCOMPARE(model.rowOf(QStringLiteral("T 8")), 2);
        QCOMPARE(model.rowOf(QStringLiteral("8")), -1);
        model.setTemplates(nullptr);
        QCOMPARE(model.rowCount(), 1);
    }
};

QTEST_GUILESS_MAIN(CommunicationSearchTest)
#include "tst_communication_search.moc"
