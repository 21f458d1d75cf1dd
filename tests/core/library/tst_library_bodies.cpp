/*
 * Compares the JSON bodies for adding and editing a book, returning one and saving a category with
 * their expected dumped text, so key order and the form of numbers count as much as the values.
 * bookValues supplies the typed fields, some padded with blanks, and kBook the stored record that
 * an edit starts from. The touched flag decides which of the two an edited body takes its fields
 * from. Qt Test runs each _data slot first and then the slot of the same name once per row.
 */
#include "core/library/LibraryFormBodies.h"

#include <QTest>

namespace {

// The blanks and the line break around number, title, isbn and description are there on purpose:
// the expected bodies hold the trimmed text.
LibraryFormBodies::BookValues bookValues(bool touched) {
    LibraryFormBodies::BookValues v;
    v.number = QStringLiteral(" BK-1001 ");
    v.title = QStringLiteral("Physics ");
    v.edition = QStringLiteral("10th");
    v.author = QStringLiteral("H. C. Verma");
    v.publisher = QString();
    v.category = "Science";
    v.isbn = QStringLiteral(" 978-1 ");
    v.year = QStringLiteral("2019");
    v.price = QStringLiteral("450.50");
    v.copies = 3;
    v.rack = QStringLiteral("R-2");
    v.status = "Active";
    v.description = QStringLiteral(" A text book.\n");
    // One flag drives all nine, so a row is either wholly typed or wholly stored. Year, price and
    // description have no flag here, and the edited bodies below carry none of the three.
    v.titleTouched = v.editionTouched = v.authorTouched = v.publisherTouched = v.categoryTouched =
        v.isbnTouched = v.copiesTouched = v.rackTouched = v.statusTouched = touched;
    return v;
}

// The category is an object and the copies are text, unlike the typed values, so an untouched edit
// shows that stored values go back in their stored form. Edition, publisher, isbn and rack are
// absent, so the same edit must leave those keys out.
const Json kBook = Json::parse(
    R"({"id":5,"book_number":"00042","title":"Old","author":"X","category":{"id":2,"name":"Sci"},"total_copies":"2","status":"Inactive"})");

} // namespace

// The bodies the book and category forms send.
class TestLibraryBodies final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The flags are false and every field is still sent, so an add does not look at them. The 3
    // copies fill both total_copies and available_copies, and the null publisher goes out as an
    // empty text instead of being dropped.
    void newBook() {
        QCOMPARE(
            QString::fromStdString(LibraryFormBodies::newBook(bookValues(false)).dump()),
            QStringLiteral(
                R"({"book_number":"BK-1001","title":"Physics","edition":"10th","author":"H. C. Verma","publisher":"","category":"Science","isbn":"978-1","publication_year":"2019","price":450.5,"total_copies":3,"available_copies":3,"rack_location":"R-2","status":"Active","description":"A text book."})"));
    }

    // The price goes through the one amount reader: typed grouping is read, a whole amount is sent
    // whole, a blank price is none.
    void newBookPrice_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("sent");
        // The dumped text tells number types apart: a floating 450 would dump as 450.0, so the
        // expected 450 also proves that a whole amount is an integer.
        QTest::newRow("indian grouping") << "1,00,000"
                                         << "100000";
        QTest::newRow("whole with paise zero") << " 450.00 "
                                               << "450";
        QTest::newRow("paise") << "450.5"
                               << "450.5";
        QTest::newRow("blank") << "  "
                               << "null";
    }
    void newBookPrice() {
        QFETCH(QString, typed);
        QFETCH(QString, sent);
        LibraryFormBodies::BookValues v = bookValues(false);
        v.price = typed;
        QCOMPARE(QString::fromStdString(LibraryFormBodies::newBook(v)["price"].dump()), sent);
    }

    // An edit sends the book number only as stored, and a field left alone as stored (nothing
    // when the book has none).
    void editedBook_data() {
        QTest::addColumn<bool>("touched");
        QTest::addColumn<QString>("body");
        QTest::newRow("untouched")
            << false
            << R"({"id":5,"book_number":"00042","title":"Old","author":"X","category":{"id":2,"name":"Sci"},"total_copies":"2","status":"Inactive"})";
        // The number stays 00042 although BK-1001 was typed, and the copies turn from the stored
        // text 2 into the number 3.
        QTest::newRow("touched")
            << true
            << R"({"id":5,"book_number":"00042","title":"Physics","edition":"10th","author":"H. C. Verma","publisher":"","category":"Science","isbn":"978-1","total_copies":3,"rack_location":"R-2","status":"Active"})";
    }
    void editedBook() {
        QFETCH(bool, touched);
        QFETCH(QString, body);
        QCOMPARE(
            QString::fromStdString(LibraryFormBodies::editedBook(bookValues(touched), kBook, Json(5)).dump()),
            body);
    }

    void bookReturn() {
        QCOMPARE(QString::fromStdString(LibraryFormBodies::bookReturn(QStringLiteral("2026-03-02"), 12.5,
                                                                      true, QStringLiteral(" late\n"))
                                            .dump()),
                 QStringLiteral(
                     R"({"return_date":"2026-03-02","fine_amount":12.5,"fine_paid":true,"remarks":"late"})"));
    }

    void category_data() {
        QTest::addColumn<bool>("edit");
        QTest::addColumn<bool>("touched");
        QTest::addColumn<QString>("body");
        // An add has no record whose status could be kept, so Active is sent although touched is
        // false. The id 3 is passed in here too but must not reach the body.
        QTest::newRow("add") << false << false
                             << R"({"name":"Fiction","description":"Novels","status":"Active"})";
        // The name changes from Fic to Fiction even though touched is false: the flag governs only
        // the status, which stays Inactive as stored.
        QTest::newRow("edit untouched")
            << true << false << R"({"id":3,"name":"Fiction","description":"Novels","status":"Inactive"})";
        QTest::newRow("edit touched")
            << true << true << R"({"id":3,"name":"Fiction","description":"Novels","status":"Active"})";
    }
    void category() {
        QFETCH(bool, edit);
        QFETCH(bool, touched);
        QFETCH(QString, body);
        const Json record = Json::parse(R"({"id":3,"name":"Fic","status":"Inactive"})");
        const Json sent = LibraryFormBodies::category(
            {QStringLiteral(" Fiction "), QStringLiteral("Novels\n"), Json("Active"), touched},
            edit ? record : Json(), Json(3));
        QCOMPARE(QString::fromStdString(sent.dump()), body);
    }
};

// The guiless main creates no GUI application, so the test runs without a display. The moc include
// below is needed because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestLibraryBodies)
#include "tst_library_bodies.moc"
