#include "academics_fixture.h"

#include "screens/academics/ClassesPage.h"
#include "screens/academics/JsonComboBox.h"
#include "screens/academics/SectionsPage.h"
#include "screens/academics/SubjectsPage.h"

#include <QAbstractButton>
#include <QLabel>

using namespace academics_test;

namespace {

Json classes() {
    return Json::parse(
        R"([{"id":7,"class_name":"Class VII","class_code":"c7","sort_order":7,"status":"Active",
                            "sections_count":2,"students_count":30},
                           {"id":8,"name":"Class VIII","code":"C8","status":"Inactive"}])");
}

} // namespace

class AcademicsPagesTest final : public QObject {
    Q_OBJECT

private:
    Fixture f;

    template <typename P> P* page() const { return qobject_cast<P*>(f.screen->currentPage()); }

private Q_SLOTS:
    void init() { QVERIFY(f.setUp()); }
    void cleanup() { f.tearDown(); }

    void pillsAndRoutes() {
        QVERIFY(f.open("classes"));
        QVERIFY(f.screen->pill("classes")->isChecked());
        QTest::mouseClick(f.screen->pill("subjects"), Qt::LeftButton);
        QCOMPARE(f.screen->currentSubpage(), QStringLiteral("subjects"));
        f.screen->setSubpage("classes"); // same route again: the pill's choice stays
        QCOMPARE(f.screen->currentSubpage(), QStringLiteral("subjects"));
        f.screen->setSubpage("sections");
        QCOMPARE(f.screen->currentPage()->key(), QStringLiteral("sections"));
        f.screen->setSubpage("elsewhere");
        QCOMPARE(f.screen->currentPage()->key(), QStringLiteral("sessions"));
        for (const QString& key : AcademicsScreen::subpageKeys())
            QVERIFY(!f.screen->pill(key)->isChecked());
    }

    void classCreateBodyAndSearchByCode() {
        f.seed("classes", classes());
        QVERIFY(f.open("classes"));
        AppErpTable* table = page<ClassesPage>()->table();
        typeInto(table->searchBox(), "c8");
        QTRY_COMPARE(table->rowCount(), 1);
        QCOMPARE(cellText(table, 0, 0), QStringLiteral("Class VIII"));
        QTest::mouseClick(page<ClassesPage>()->header()->actionButton(), Qt::LeftButton);
        AppModalDialog* d = f.dialog("addClass");
        typeInto(d->findChild<QLineEdit*>("classNameField"), " Class IX ");
        typeInto(d->findChild<QLineEdit*>("classCodeField"), "c9");
        typeInto(d->findChild<QLineEdit*>("classSortOrderField"), "x");
        f.server().clear();
        confirm(d);
        QTRY_VERIFY(!f.dialog("addClass"));
        QCOMPARE(bodyOf(f.server(), "POST", "/academics/classes"),
                 QByteArray(R"({"name":"Class IX","class_name":"Class IX","class_code":"C9","sort_order":0,)"
                            R"("status":"Active"})"));
        QCOMPARE(f.toast(), QStringLiteral("Class \"Class IX\" created successfully!"));
    }

    void classDeleteGuards_data() {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<QString>("tooltip");
        QTest::newRow("sections") << QByteArray(R"({"id":1,"name":"A","sections_count":2})")
                                  << "Cannot delete: Class has 2 section(s).";
        QTest::newRow("both") << QByteArray(R"({"id":1,"name":"A","sections_count":2,"students_count":30})")
                              << "Cannot delete: Class has 2 section(s) and 30 student(s).";
        QTest::newRow("sections list") << QByteArray(R"({"id":1,"name":"A","sections":[1,2,3]})")
                                       << "Cannot delete: Class has 3 section(s).";
        QTest::newRow("text count") << QByteArray(R"({"id":1,"name":"A","students_count":"abc"})")
                                    << "Delete Class";
    }
    void classDeleteGuards() {
        QFETCH(QByteArray, record);
        QFETCH(QString, tooltip);
        f.seed("classes", Json::array({Json::parse(record.toStdString())}));
        QVERIFY(f.open("classes"));
        QVERIFY(itemIndex(page<ClassesPage>()->table(), 0, 6, tooltip) >= 0);
    }

    void sectionsChipFiltersAndShowAllClears() {
        f.seed("classes", classes());
        f.seed("sections", Json::parse(R"([{"id":1,"section_name":"A","class_id":7,"class_name":"Class VII"},
                                           {"id":2,"section_name":"B","class_id":"8"},
                                           {"id":3,"section_name":"C","class_id":7,"students_count":"3"}])"));
        QVERIFY(f.open("classes"));
        clickNamed(page<ClassesPage>()->table(), 0, 4, "viewSections");
        QTRY_COMPARE(f.screen->currentSubpage(), QStringLiteral("sections"));
        QVERIFY(f.screen->pill("sections")->isChecked());
        QCOMPARE(f.screen->state().sectionClassFilter, Json(7));
        AppErpTable* table = page<SectionsPage>()->table();
        QCOMPARE(table->rowCount(), 2);
        QCOMPARE(f.find<QLabel>("sectionsFilterText")->property("plainText").toString(),
                 QStringLiteral("Showing sections for Class VII (2 found)"));
        QVERIFY(itemIndex(table, 1, 4, "Cannot delete: Section has 3 assigned student(s).") >= 0);
        // Deleting under the filter acts on the chosen record.
        clickNamed(table, 0, 4, "delete");
        f.server().clear();
        confirm(f.dialog("confirmDelete"));
        QTRY_COMPARE(changesSent(f.server()), QStringList({"DELETE /academics/sections/1"}));
        QTest::mouseClick(f.find<QAbstractButton>("sectionsShowAll"), Qt::LeftButton);
        QVERIFY(f.screen->state().sectionClassFilter.is_null());
        QVERIFY(!f.find<QWidget>("sectionsFilterBanner")->isVisible());
    }

    void sectionEditKeepsAClassAndStatusNotOffered() {
        f.seed("classes", classes());
        f.seed("sections", Json::parse(R"([{"id":"S1","name":"Rose","class_id":99,"status":"Suspended"}])"));
        QVERIFY(f.open("sections"));
        clickNamed(page<SectionsPage>()->table(), 0, 4, "edit");
        AppModalDialog* d = f.dialog("editSection");
        QVERIFY(d);
        f.server().clear();
        confirm(d);
        QTRY_VERIFY(!f.dialog("editSection"));
        QCOMPARE(
            bodyOf(f.server(), "PUT", "/academics/sections/S1"),
            QByteArray(
                R"({"id":"S1","section_name":"Rose","name":"Rose","class_id":99,"status":"Suspended"})"));
    }

    void sectionAddPreselectsTheFilterAndNeedsAClass() {
        QVERIFY(f.open("sections"));
        QTest::mouseClick(page<SectionsPage>()->header()->actionButton(), Qt::LeftButton);
        AppModalDialog* d = f.dialog("addSection");
        typeInto(d->findChild<QLineEdit*>("sectionNameField"), "A");
        confirm(d);
        QCOMPARE(d->findChild<QLabel*>("sectionClassFieldMessage")->text(),
                 QStringLiteral("Please select a class"));
        QVERIFY(f.dialog("addSection"));
    }

    void marksValidation_data() {
        QTest::addColumn<QString>("full");
        QTest::addColumn<QString>("passing");
        QTest::addColumn<QString>("fullError");
        QTest::addColumn<QString>("passingError");
        QTest::newRow("zero") << "0"
                              << "0"
                              << "Must be > 0"
                              << "";
        QTest::newRow("negative") << "-5"
                                  << "1"
                                  << "Must be > 0"
                                  << "Cannot exceed Full Marks";
        QTest::newRow("text") << "abc"
                              << "50"
                              << "Must be > 0"
                              << "";
        QTest::newRow("empty") << " "
                               << ""
                               << "Marks required"
                               << "Passing required";
        QTest::newRow("decimal") << "100.5"
                                 << "33"
                                 << ""
                                 << "";
        QTest::newRow("passing text") << "100"
                                      << "x"
                                      << ""
                                      << "Must be >= 0";
        QTest::newRow("passing negative") << "100"
                                          << "-1"
                                          << ""
                                          << "Must be >= 0";
        QTest::newRow("passing above") << "30"
                                       << "40"
                                       << ""
                                       << "Cannot exceed Full Marks";
        QTest::newRow("equal") << "30"
                               << "30"
                               << ""
                               << "";
    }
    void marksValidation() {
        QFETCH(QString, full);
        QFETCH(QString, passing);
        QFETCH(QString, fullError);
        QFETCH(QString, passingError);
        QCOMPARE(SubjectsPage::fullMarksError(full), fullError);
        QCOMPARE(SubjectsPage::passingMarksError(passing, full), passingError);
    }

    void subjectCreateAndEditBodies() {
        f.seed("classes", classes());
        LocalStorage::setCachedData("staff_list", Json::parse(R"([{"id":3,"name":"alex"}])"));
        QVERIFY(f.open("subjects"));
        QTest::mouseClick(page<SubjectsPage>()->header()->actionButton(), Qt::LeftButton);
        AppModalDialog* d = f.dialog("addSubject");
        typeInto(d->findChild<QLineEdit*>("subjectCodeField"), " math101 ");
        typeInto(d->findChild<QLineEdit*>("subjectNameField"), " Maths ");
        typeInto(d->findChild<QLineEdit*>("subjectFullMarksField"), "80");
        d->findChild<JsonComboBox*>("subjectTeacherField")->setCurrentIndex(1);
        f.server().clear();
        confirm(d);
        QTRY_VERIFY(!f.dialog("addSubject"));
        QCOMPARE(bodyOf(f.server(), "POST", "/academics/subjects"),
                 QByteArray(R"({"subject_name":"Maths","name":"Maths","subject_code":"MATH101","class_id":7,)"
                            R"("type":"Major","format":"Theory","full_marks":80.0,"passing_marks":33.0,)"
                            R"("staff_id":3,"status":"Active"})"));
        QTRY_COMPARE(page<SubjectsPage>()->table()->rowCount(), 1);
        QVERIFY(cellText(page<SubjectsPage>()->table(), 0, 7).contains("alex"));

        // A stored type, format and teacher the dialog does not offer are sent back unchanged.
        f.seed("subjects", Json::parse(R"([{"id":4,"subject_name":"Art","subject_code":"A1","class_id":8,
                                            "type":"major","format":"Lab","staff_id":77,"status":"Active"}])"));
        f.store->fetchAcademics();
        QTRY_COMPARE(cellText(page<SubjectsPage>()->table(), 0, 0), QStringLiteral("Art"));
        clickNamed(page<SubjectsPage>()->table(), 0, 10, "edit");
        d = f.dialog("editSubject");
        QVERIFY(d);
        f.server().clear();
        confirm(d);
        QTRY_VERIFY(!f.dialog("editSubject"));
        QCOMPARE(bodyOf(f.server(), "PUT", "/academics/subjects/4"),
                 QByteArray(R"({"id":4,"subject_name":"Art","name":"Art","subject_code":"A1","class_id":8,)"
                            R"("type":"major","format":"Lab","full_marks":100.0,"passing_marks":33.0,)"
                            R"("staff_id":77,"status":"Active"})"));
    }

    void subjectDeleteGuardAndFilterBanner() {
        f.seed("classes", classes());
        f.seed("subjects", Json::parse(R"([{"id":1,"name":"A","class_id":7,"students_count":2},
                                           {"id":2,"name":"B","class_id":8}])"));
        QVERIFY(f.open("subjects"));
        AppErpTable* table = page<SubjectsPage>()->table();
        QVERIFY(itemIndex(table, 0, 10, "Cannot delete: Subject has 2 enrolled student(s).") >= 0);
        QVERIFY(itemIndex(table, 1, 10, "Delete Subject") >= 0);
        auto* filter = f.find<JsonComboBox>("subjectsClassFilter");
        filter->setCurrentIndex(2);
        Q_EMIT filter->activated(2);
        QTRY_COMPARE(table->rowCount(), 1);
        QVERIFY(f.find<QWidget>("subjectsFilterBanner")->isVisible());
        QTest::mouseClick(f.find<QAbstractButton>("subjectsShowAll"), Qt::LeftButton);
        QCOMPARE(table->rowCount(), 2);
    }
};

QTEST_MAIN(AcademicsPagesTest)
#include "tst_academics_pages.moc"
