/*
 * Sends message templates out as CSV and back, then through the list model that offers them for
 * choice. The first test turns a JSON list into text, reads it into rows and compares each row
 * body with the record it came from, then gives the reader two texts it must refuse. The second
 * test fills the model and reads its labels and ids by row number.
 */
#include "core/communication/CommunicationRules.h"
#include "core/communication/TemplateChoicesModel.h"
#include "core/json/Record.h"
#include "support/CsvColumns.h"

#include <QTest>

#include <memory>

namespace {

Json parse(const char* text) {
    return Json::parse(text);
}

} // namespace

// The communication rules without a window: the templates' CSV and the template choices.
class CommunicationRulesTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The export imported again gives the same templates, whatever the order of its columns; a
    // file of another list is refused whole and sends nothing.
    void templateImportReadsTheExportBack() {
        // The first record holds quote marks, a comma, a line break and a null subject, the values
        // that plain comma splitting would damage.
        const Json list = parse(R"([
            {"id":"T 1","name":"Fee \u0022due\u0022","type":"SMS","category":"Fee Reminder","subject":null,
             "message":"Dear {{student_name}},\npay {{amount}}.","status":"Active"},
            {"id":2,"name":"Exam","type":"Email","category":"General","subject":"Dates","message":"Soon",
             "status":"Inactive"}])");
        const QString csv = CommunicationRules::templatesCsv(list);
        for (const QString& text : {csv, CsvColumns::reversed(csv)}) {
            const CommunicationRules::TemplateImport read = CommunicationRules::templateImportRows(text);
            QCOMPARE(read.error, QString());
            QCOMPARE(read.rows.size(), std::size_t(2));
            // Only keys present in the imported body are compared; a key the record lacks makes
            // at() throw, which fails the test.
            for (std::size_t i = 0; i < 2; ++i)
                for (const auto& [key, value] : read.rows[i].body.items())
                    QVERIFY2(value == list[i].at(key), key.c_str());
        }
        const CommunicationRules::TemplateImport books = CommunicationRules::templateImportRows(
            QStringLiteral("Book Number,Title,Author\nBK-1,Atlas,Mercator\n"));
        QCOMPARE(books.error,
                 QStringLiteral(
                     "The header line lacks the columns Template Name, Message. Nothing was imported."));
        QVERIFY(books.rows.empty());
        // Both lines are templates, so taking the first as a header would lose one; the reader
        // refuses the text instead.
        const CommunicationRules::TemplateImport headless = CommunicationRules::templateImportRows(
            QStringLiteral("Fee Reminder,Internal,General,,Pay,Active\nExam,Email,General,,Soon,Active\n"));
        QVERIFY(headless.error.startsWith(QStringLiteral("The first line is not the header")));
        QVERIFY(headless.rows.empty());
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
        // Four records and the "none" entry make five rows, so list index 0 is row 1.
        QCOMPARE(model.rowCount(), 5);
        QCOMPARE(model.index(1, 0).data().toString(), QStringLiteral("Absence (WhatsApp)"));
        QCOMPARE(model.index(2, 0).data().toString(), QStringLiteral("Template (SMS)"));
        QCOMPARE(model.index(3, 0).data().toString(), QStringLiteral("Notice ()"));
        QCOMPARE(model.idAt(0), QString());
        QCOMPARE(model.idAt(2), QStringLiteral("T 8"));
        // Row 5 is one past the end and answers with the same empty id as the "none" entry.
        QCOMPARE(model.idAt(5), QString());
        // The numeric id 7 is looked up as text, and of the two records that hold it the first
        // wins.
        QCOMPARE(model.rowOf(QStringLiteral("7")), 1);
        QCOMPARE(model.rowOf(QStringLiteral("T 8")), 2);
        QCOMPARE(model.rowOf(QStringLiteral("8")), -1);
        model.setTemplates(nullptr);
        QCOMPARE(model.rowCount(), 1);
    }
};

QTEST_GUILESS_MAIN(CommunicationRulesTest)
#include "tst_communication_rules.moc"
