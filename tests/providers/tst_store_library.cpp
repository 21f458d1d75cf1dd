/*
 * Exercises the library store's books, categories and loans against a scripted server, a local
 * cache and an offline queue, all reached through one fixture that is set up again before each
 * data row. Most tests put known lists in the cache, choose how the server behaves (accepts,
 * refuses, drops the connection or is cut off), run one operation to its end, and then read the
 * cache, the queue and the recorded requests. The tables of create, update, delete, issue and
 * return cases are written once and run both through the fixture's general check and against a
 * dropped connection. The remaining tests cover the built-in sample rows, the shelf counts, unique
 * book numbers, and refusals that must leave no trace.
 */
#include "providers/school_data/LibraryStore.h"
#include "providers/school_data/StoreEngine.h"
#include "tst_store_modules_fixture.h"

#include <QDate>
#include <QTest>

using namespace store_test;

namespace {

// Cache keys of the three lists. Tests write and read the cache directly under them, past the
// store, so they must be the same keys the store uses.
const QString kBooks = QStringLiteral("library_books");
const QString kCategories = QStringLiteral("library_categories");
const QString kIssues = QStringLiteral("library_issues");

// Each row is here for an edge case, and the tests address rows by position: a numeric id held as
// text, an id with a space and no shelf count, a count of zero, a plain row, and a count far above
// a million. Reordering the rows or changing a count breaks the expected arrays further down, such
// as [2,null,0,4,5000000].
const char* const kBookList = R"([
  {"id":"11","book_number":"B-1","title":"Atlas","available_copies":2},
  {"id":"K 12","book_number":"B 2","title":"Botany"},
  {"id":13,"book_number":"B-3","title":"Chemistry","available_copies":0},
  {"id":14,"book_number":"B-4","title":"Drama","available_copies":4},
  {"id":15,"book_number":"B-5","title":"Economics","available_copies":5000000}
])";
// One number id and one text id with a space, so that both the JSON type of an id and its encoding
// in a path are covered.
const char* const kCategoryList = R"([{"id":3,"name":"Maps"},{"id":"C 4","name":"Plants"}])";
// The loans name their book in different ways: by a number id where the book has the text id "11",
// by a nested book record, by a text id, and not at all. The second loan's id holds a slash, which
// must not split the request path, and the third has no title, so its queue text needs a
// substitute.
const char* const kIssueList = R"([
  {"id":21,"book_id":11,"book_number":"B-1","book_title":"Atlas","member_name":"Asha","status":"Issued"},
  {"id":"I/22","book":{"id":14,"book_number":"B-4"},"book_title":"Drama","status":"Issued"},
  {"id":23,"book_id":"K 12","book_number":"B 2","status":"Issued"},
  {"id":24,"book_title":"Lost","status":"Issued"},
  {"id":25,"book_id":15,"book_number":"B-5","book_title":"Economics","status":"Issued"}
])";

// The fine is deliberately not a whole number and the date is fixed, so a test can tell these
// values from the defaults used when a return names none.
const char* const kReturn =
    R"({"return_date":"2026-10-10","fine_amount":12.5,"fine_paid":true,"remarks":"late"})";
// Carries both a member name and an admission number; the queue text expected in issueOutcomes
// shows that the admission number wins.
const char* const kIssue =
    R"({"book_id":14,"book_number":"B-4","member_name":"Asha","student_admission_no":"A-1"})";

// The local date in the form expected in a loan returned without a date of its own.
QString today() {
    return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
}

// "available_copies" of every cached book, null where a book has none.
Json copies() {
    // Keeps the order of the cached books, so one array shows both which book changed and that the
    // others did not: the untouched kBookList gives [2,null,0,4,5000000].
    Json result = Json::array();
    for (const Json& book : cached(kBooks))
        result.push_back(book.value("available_copies", Json()));
    return result;
}

} // namespace

// Qt pairs each slot with the _data slot of the same name and runs it once for every row of that
// table, with init and cleanup around each run. Rows therefore do not build on one another, and
// every test puts the lists it needs itself.
class StoreLibraryTest : public QObject {
    Q_OBJECT

private:
    // One object serves the whole class; setUp and tearDown give it a fresh life for each row.
    StoreFixture f;

    // Puts the three lists straight into the cache, which also ends the sample rows. A QVERIFY
    // that fails here marks the test as failed but returns only from this helper, not from the
    // test that called it.
    void putLists() {
        QVERIFY(f.put(kBooks, parse(kBookList)));
        QVERIFY(f.put(kCategories, parse(kCategoryList)));
        QVERIFY(f.put(kIssues, parse(kIssueList)));
    }

    // Returns the store's own pointer rather than a copy, because several tests compare addresses.
    // Any name other than "books" or "categories" gives the loans.
    JsonPtr getter(const QString& which) const {
        if (which == "books")
            return f.store->library().books();
        if (which == "categories")
            return f.store->library().libraryCategories();
        return f.store->library().bookIssues();
    }

    // Turns the operation name of a data row into a call on the store. The index is a position in
    // the cached list, not an id; creating and issuing ignore it, and the deletes ignore the
    // payload. The payload is taken by value, so the caller's row stays intact for another run.
    QCoro::Task<StoreResult> change(const QString& op, int index, Json payload) {
        LibraryStore& s = f.store->library();
        // The lambdas refer to this call's parameters, so the chosen one has to be called before
        // change() returns; none of them may be kept for later.
        return StoreFixture::startNamed(op,
                                        {{"createBook", [&] { return s.createBook(payload); }},
                                         {"updateBook", [&] { return s.updateBook(index, payload); }},
                                         {"deleteBook", [&] { return s.deleteBook(index); }},
                                         {"createCategory", [&] { return s.createCategory(payload); }},
                                         {"updateCategory", [&] { return s.updateCategory(index, payload); }},
                                         {"deleteCategory", [&] { return s.deleteCategory(index); }},
                                         {"issueBook", [&] { return s.issueBook(payload); }},
                                         {"returnBook", [&] { return s.returnBook(index, payload); }}});
    }

    // Rows for both changes and unansweredChangeIsQueued. The values stand in the order operation,
    // index, payload, then the expected method, path, body and queue text. changeColumns must come
    // first, since a row can only be filled once its columns exist. The queue texts are those of
    // an offline change.
    static void changeRows() {
        changeColumns();
        QTest::newRow("createBook") << "createBook" << 0
                                    << QByteArray(R"({"title":"Maps of Asia","book_number":"B-9"})") << "POST"
                                    << "/library/books"
                                    << QByteArray(R"({"title":"Maps of Asia","book_number":"B-9"})")
                                    << "Added book: Maps of Asia (Offline)";
        // A create without a title puts the word "null" in its queue text, while an update without
        // one leaves the end of the text empty.
        QTest::newRow("createBook without title")
            << "createBook" << 0 << QByteArray(R"({"isbn":"978-1"})") << "POST"
            << "/library/books" << QByteArray(R"({"isbn":"978-1"})") << "Added book: null (Offline)";
        // Index 1 picks the book "K 12". Its id goes into the path with the space as %20, and
        // unencoded into the body, ahead of the edited fields, although the payload did not name
        // it. Update texts carry no offline mark.
        QTest::newRow("updateBook text id")
            << "updateBook" << 1 << QByteArray(R"({"title":"Botany II"})") << "PUT"
            << "/library/books/K%2012" << QByteArray(R"({"id":"K 12","title":"Botany II"})")
            << "Updated book: Botany II";
        QTest::newRow("updateBook without title")
            << "updateBook" << 0 << QByteArray(R"({"available_copies":5})") << "PUT"
            << "/library/books/11" << QByteArray(R"({"id":"11","available_copies":5})") << "Updated book: ";
        // Index 2 is the book with id 13. The id travels only in the path, the body is an empty
        // object, and the text does not name the book.
        QTest::newRow("deleteBook") << "deleteBook" << 2 << QByteArray("{}") << "DELETE"
                                    << "/library/books/13" << QByteArray("{}")
                                    << "Removed book from catalog (Offline)";
        QTest::newRow("createCategory")
            << "createCategory" << 0 << QByteArray(R"({"name":"Poetry","status":"Active"})") << "POST"
            << "/library/categories" << QByteArray(R"({"name":"Poetry","status":"Active"})")
            << "Added library category: Poetry (Offline)";
        QTest::newRow("createCategory without name")
            << "createCategory" << 0 << QByteArray(R"({"description":"d"})") << "POST"
            << "/library/categories" << QByteArray(R"({"description":"d"})")
            << "Added library category: null (Offline)";
        // The same handling as for books: "C 4" becomes C%204 in the path and stays as it is in
        // the body.
        QTest::newRow("updateCategory text id")
            << "updateCategory" << 1 << QByteArray(R"({"name":"Plants II"})") << "PUT"
            << "/library/categories/C%204" << QByteArray(R"({"id":"C 4","name":"Plants II"})")
            << "Updated library category: Plants II";
        // A number id stays a number in the body, 3 and not "3".
        QTest::newRow("updateCategory without name")
            << "updateCategory" << 0 << QByteArray(R"({"description":"d"})") << "PUT"
            << "/library/categories/3" << QByteArray(R"({"id":3,"description":"d"})")
            << "Updated library category: ";
        QTest::newRow("deleteCategory")
            << "deleteCategory" << 0 << QByteArray("{}") << "DELETE"
            << "/library/categories/3" << QByteArray("{}") << "Removed library category (Offline)";
        // A full loan, expected in the request exactly as given, with no field added or dropped.
        // The line breaks lie between JSON members, so they do not survive parsing.
        const QByteArray issue =
            R"({"book_id":14,"book_number":"B-4","book_title":"Drama","member_name":"Asha",
            "member_type":"Student","member_id":"S-1","student_admission_no":"A-1","issue_date":"2026-10-01",
            "due_date":"2026-10-15","status":"Issued","remarks":""})";
        // The four issue rows fix the order in which the member is named in the queue text. This
        // payload has an admission number, a name and an id, and the admission number is used.
        QTest::newRow("issueBook by admission number")
            << "issueBook" << 0 << issue << "POST"
            << "/library/issue" << issue << "Issued book to member: A-1 (Offline)";
        // With no admission number the name comes next, although a member id is there too.
        QTest::newRow("issueBook by member name")
            << "issueBook" << 0 << QByteArray(R"({"book_id":14,"member_name":"Asha","member_id":"S-1"})")
            << "POST"
            << "/library/issue" << QByteArray(R"({"book_id":14,"member_name":"Asha","member_id":"S-1"})")
            << "Issued book to member: Asha (Offline)";
        // The member id is the last choice; a number is written as plain digits.
        QTest::newRow("issueBook by member id")
            << "issueBook" << 0 << QByteArray(R"({"book_id":14,"member_id":7})") << "POST"
            << "/library/issue" << QByteArray(R"({"book_id":14,"member_id":7})")
            << "Issued book to member: 7 (Offline)";
        QTest::newRow("issueBook without member")
            << "issueBook" << 0 << QByteArray(R"({"book_id":14})") << "POST"
            << "/library/issue" << QByteArray(R"({"book_id":14})") << "Issued book to member: null (Offline)";
        // Index 0 is loan 21. Unlike an update, a return does not add the id to the body; it
        // stands only in the path.
        QTest::newRow("returnBook") << "returnBook" << 0 << QByteArray(kReturn) << "POST"
                                    << "/library/return/21" << QByteArray(kReturn) << "Returned book: Atlas";
        // The slash in "I/22" must become %2F, or the id would be read as two path segments.
        QTest::newRow("returnBook id is encoded")
            << "returnBook" << 1 << QByteArray("{}") << "POST"
            << "/library/return/I%2F22" << QByteArray("{}") << "Returned book: Drama";
        // This loan has no book title, so the text falls back to the loan's own id, 23, and not to
        // its book number "B 2".
        QTest::newRow("returnBook without title")
            << "returnBook" << 2 << QByteArray(R"({"fine_amount":0})") << "POST"
            << "/library/return/23" << QByteArray(R"({"fine_amount":0})") << "Returned book: 23";
    }

private Q_SLOTS:
    // Runs before every data row, not once per test function, so each row starts with a new
    // fixture state.
    void init() { QVERIFY(f.setUp()); }
    void cleanup() { f.tearDown(); }

    // The key lists are in the order in which the rows must hold their fields, since the test
    // compares them as ordered lists. A field added to a sample, or moved within it, has to be
    // changed here as well.
    void startersWhileNothingCached_data() {
        QTest::addColumn<QString>("which");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("emptyListCached");
        QTest::addColumn<int>("count");
        QTest::addColumn<QStringList>("keys");
        const QStringList bookKeys{
            "id",           "book_number",      "title",         "author", "category", "publisher", "isbn",
            "total_copies", "available_copies", "rack_location", "status", "is_sample"};
        const QStringList categoryKeys{"id", "name", "description", "status", "books_count", "is_sample"};
        const QStringList issueKeys{"id",
                                    "book_id",
                                    "book_title",
                                    "book_number",
                                    "member_name",
                                    "member_type",
                                    "member_identifier",
                                    "issue_date",
                                    "issue_date_formatted",
                                    "due_date",
                                    "due_date_formatted",
                                    "return_date",
                                    "return_date_formatted",
                                    "fine_amount",
                                    "fine_paid",
                                    "calculated_fine",
                                    "status",
                                    "is_overdue",
                                    "remarks",
                                    "is_sample"};
        // Each list is tried with no cache entry and with an empty array cached, because both must
        // show the samples. That gives six rows, with names such as "books (empty list cached)".
        for (const bool empty : {false, true}) {
            const char* how = empty ? " (empty list cached)" : " (nothing cached)";
            QTest::addRow("books%s", how) << "books" << kBooks << empty << 7 << bookKeys;
            QTest::addRow("categories%s", how) << "categories" << kCategories << empty << 5 << categoryKeys;
            QTest::addRow("issues%s", how) << "issues" << kIssues << empty << 3 << issueKeys;
        }
    }
    void startersWhileNothingCached() {
        QFETCH(QString, which);
        QFETCH(QString, key);
        QFETCH(bool, emptyListCached);
        QFETCH(int, count);
        QFETCH(QStringList, keys);
        if (emptyListCached)
            QVERIFY(f.put(key, Json::array()));
        // Taken before the first getter call, so that the comparison at the end shows that reading
        // the samples left the cache entry as it was.
        const Json before = cached(key);
        const JsonPtr rows = getter(which);
        QCOMPARE(int(rows->size()), count);
        for (const Json& row : *rows) {
            // Collects the field names in the order the record keeps them, so both a missing field
            // and a changed order fail.
            QStringList rowKeys;
            for (const auto& [name, value] : row.items())
                rowKeys << toQString(name);
            QCOMPARE(rowKeys, keys);
            QCOMPARE(row["is_sample"], Json(true));
        }
        // The same rows every time, never written to the cache.
        QCOMPARE(getter(which).get(), rows.get());
        QCOMPARE(cached(key), before);
    }

    // Expected values are JSON text and are parsed before comparing. Strings therefore need their
    // own quotes, and a bare null means a field that is present and null, not a missing one.
    void starterValues_data() {
        QTest::addColumn<QString>("which");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("value");
        QTest::newRow("first book") << "books" << 0 << "book_number" << QByteArray(R"("TQN-FIC-001")");
        QTest::newRow("book copies") << "books" << 1 << "available_copies" << QByteArray("2");
        QTest::newRow("last book") << "books" << 6 << "title"
                                   << QByteArray(R"("Clean Code: A Handbook of Agile Software")");
        QTest::newRow("book rack") << "books" << 5 << "rack_location" << QByteArray(R"("D-01")");
        QTest::newRow("category") << "categories" << 4 << "name" << QByteArray(R"("Computer Science")");
        QTest::newRow("category count") << "categories" << 0 << "books_count" << QByteArray("4");
        QTest::newRow("loan member") << "issues" << 2 << "member_type" << QByteArray(R"("Staff")");
        QTest::newRow("loan not returned") << "issues" << 0 << "return_date" << QByteArray("null");
        QTest::newRow("loan return text") << "issues" << 1 << "return_date_formatted" << QByteArray(R"("—")");
        QTest::newRow("loan overdue") << "issues" << 1 << "is_overdue" << QByteArray("true");
        QTest::newRow("loan due") << "issues" << 1 << "due_date_formatted" << QByteArray(R"("22 Sep 2026")");
    }
    void starterValues() {
        QFETCH(QString, which);
        QFETCH(int, row);
        QFETCH(QString, key);
        QFETCH(QByteArray, value);
        // at() throws for a missing row or field, so an absent field cannot pass for the null that
        // one row expects.
        QCOMPARE(getter(which)->at(row).at(key.toStdString()), parse(value));
    }

    // The type has to be checked on its own: the JSON library counts 25 and 25.0 as equal, so the
    // comparison at the end would not notice a fine stored as an integer.
    void starterFinesAreReals() {
        const JsonPtr issues = f.store->library().bookIssues();
        for (const Json& issue : *issues) {
            QVERIFY(issue["fine_amount"].is_number_float());
            QVERIFY(issue["calculated_fine"].is_number_float());
        }
        QCOMPARE((*f.store->library().bookIssues())[1]["fine_amount"], Json(25.0));
    }

    // Compares addresses, not contents: a getter must hand out the cached list itself, so reading
    // a large list costs no copy.
    void cachedListsAreShared() {
        putLists();
        // The categories are cached again inside an object with a "data" member. The getter must
        // then point at the inner array, still without copying it.
        QVERIFY(f.put(kCategories, Json{{"data", parse(kCategoryList)}}));
        QCOMPARE(f.store->library().books().get(), LocalStorage::getCachedData(kBooks).get());
        QCOMPARE(f.store->library().bookIssues().get(), LocalStorage::getCachedData(kIssues).get());
        QCOMPARE(f.store->library().libraryCategories().get(),
                 &LocalStorage::getCachedData(kCategories)->at("data"));
    }

    // The new book must stand alone: a list of one shows that the seven samples were neither kept
    // beside it nor written to the cache. Being offline, the create is only queued, and that is
    // already enough to end the samples.
    void firstCreatedBookEndsTheStarters() {
        f.cutNetwork();
        QVERIFY(QCoro::waitFor(f.store->library().createBook(Json{{"title", "Atlas"}})));
        QCOMPARE(int(f.store->library().books()->size()), 1);
        QCOMPARE((*f.store->library().books())[0]["title"], Json("Atlas"));
        QVERIFY(!(*f.store->library().books())[0].contains("is_sample"));
    }

    // No list is cached in this test, so an index refers to the sample rows: the last ones are 6
    // for books, 4 for categories and 2 for loans.
    void samplesAreRefused_data() {
        QTest::addColumn<QString>("op");
        QTest::addColumn<int>("index");
        QTest::addColumn<QByteArray>("payload");
        QTest::newRow("updateBook") << "updateBook" << 0 << QByteArray(R"({"title":"X"})");
        // An index of -1 picks no row, so the id in the payload is the only thing that points to a
        // sample.
        QTest::newRow("updateBook by a sample's id") << "updateBook" << -1 << QByteArray(R"({"id":"3"})");
        // Index 9 is past the seven samples; here the mark in the payload alone must lead to the
        // refusal.
        QTest::newRow("updateBook of a marked row")
            << "updateBook" << 9 << QByteArray(R"({"is_sample":true})");
        QTest::newRow("deleteBook first") << "deleteBook" << 0 << QByteArray("{}");
        QTest::newRow("deleteBook last") << "deleteBook" << 6 << QByteArray("{}");
        QTest::newRow("updateCategory") << "updateCategory" << 4 << QByteArray(R"({"name":"X"})");
        QTest::newRow("deleteCategory") << "deleteCategory" << 0 << QByteArray("{}");
        // Issuing has no index, so a sample book is recognised by what the payload says: a number
        // id, a text id or a book number, one row for each.
        QTest::newRow("issueBook by id")
            << "issueBook" << 0 << QByteArray(R"({"book_id":1,"member_name":"A"})");
        QTest::newRow("issueBook by text id") << "issueBook" << 0 << QByteArray(R"({"book_id":"7"})");
        QTest::newRow("issueBook by number")
            << "issueBook" << 0 << QByteArray(R"({"book_number":"TQN-FIC-002","member_name":"A"})");
        QTest::newRow("returnBook first") << "returnBook" << 0 << QByteArray(kReturn);
        QTest::newRow("returnBook last") << "returnBook" << 2 << QByteArray("{}");
    }
    void samplesAreRefused() {
        QFETCH(QString, op);
        QFETCH(int, index);
        QFETCH(QByteArray, payload);
        QVERIFY(!QCoro::waitFor(change(op, index, parse(payload))));
        QCOMPARE(f.store->errorMessage(), LibraryStore::librarySampleText);
        // The network is up here, so a request count of zero means the refusal came before
        // anything was sent, not that sending failed.
        QCOMPARE(f.server().requestCount(), 0);
        QCOMPARE(int(queue().size()), 0);
        // A null pointer means that no entry exists at all. A refused change must not leave even
        // an empty list behind.
        for (const QString& key : {kBooks, kCategories, kIssues})
            QVERIFY(!LocalStorage::getCachedData(key));
        QCOMPARE(f.store->library().books().get(), LibraryStore::starterBooks().get());
        QCOMPARE(f.store->library().bookIssues().get(), LibraryStore::starterIssues().get());
    }

    // Accepted, a change fetches the library lists again; refused, the cached lists stay as they
    // were; offline, nothing is sent.
    void changes_data() { changeRows(); }
    void changes() {
        const ChangeCase c = currentChange();
        // The operation is handed over as a lambda so that it starts only after prepare has cached
        // the lists; its index is meaningless without them. The hooks are designated initialisers
        // and must stay in the order in which the fixture declares them.
        f.verifyOperation([&] { return change(c.op, c.index, c.payload); },
                          {.prepare =
                               [&] {
                                   putLists();
                                   // The loan list is treated as the last one to be fetched again,
                                   // so waiting for it in afterDone stands for the end of the
                                   // whole refetch.
                                   f.markLastFetch("/library/issues");
                               },
                           .afterDone = [&] { QTRY_VERIFY(f.lastFetchDone(kIssues)); },
                           .afterRefused =
                               [&] {
                                   // All three lists are compared whole, so an early local edit
                                   // that was not taken back fails, even in a list that the
                                   // operation does not name.
                                   QCOMPARE(cached(kBooks), parse(kBookList));
                                   QCOMPARE(cached(kCategories), parse(kCategoryList));
                                   QCOMPARE(cached(kIssues), parse(kIssueList));
                               },
                           .afterOffline = [&] { QCOMPARE(f.server().requestCount(), 0); }});
    }

    void unansweredChangeIsQueued_data() { changeRows(); }
    // A dropped connection leaves open whether the server took the change, so the store must
    // answer with success and queue it, rather than report an error.
    void unansweredChangeIsQueued() {
        // Not const, because the expected queue text is shortened below: "Added book: Maps of Asia
        // (Offline)" becomes "Added book: Maps of Asia". Texts without the mark are left as they
        // are.
        ChangeCase c = currentChange();
        putLists();
        f.server().on(c.method.toLatin1(), c.path, ScriptedResponse::dropped());
        QVERIFY(QCoro::waitFor(change(c.op, c.index, c.payload)));
        // Tried online: queued without the offline mark.
        c.queueText.remove(QStringLiteral(" (Offline)"));
        verifyQueued(c);
        // Shows that the change did go out before it was queued; without this a store that queued
        // at once would pass too.
        QVERIFY(!f.server().requests(c.method.toLatin1(), c.path).isEmpty());
    }

    // One loan of book B-4 through the four possible endings. A copy leaves the shelf in every
    // ending but the refusal, whether or not the server has answered.
    void issueOutcomes_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QString>("queueText"); // empty: nothing queued
        QTest::addColumn<int>("copiesLeft");    // of book B-4, which had 4
        QTest::addColumn<QString>("message");
        QTest::newRow("accepted") << "accepted" << true << QString() << 3 << QString();
        QTest::newRow("refused") << "refused" << false << QString() << 4 << "Book is reserved";
        QTest::newRow("no answer") << "dropped" << true << "Issued book to member: A-1" << 3 << QString();
        QTest::newRow("offline") << "offline" << true << "Issued book to member: A-1 (Offline)" << 3
                                 << QString();
    }
    void issueOutcomes() {
        QFETCH(QString, how);
        QFETCH(bool, result);
        QFETCH(QString, queueText);
        QFETCH(int, copiesLeft);
        QFETCH(QString, message);
        putLists();
        // Deliberately short: it has no member or book number, so the test can see whether the
        // cached loan is the server's record or still the local one.
        const Json server = parse(R"({"id":500,"book_id":14,"status":"Issued"})");
        if (how == "accepted") {
            f.server().on("POST", "/library/issue", ScriptedResponse::json(201, Json{{"data", server}}));
            f.markLastFetch("/library/issues");
        } else if (how == "refused") {
            f.server().on("POST", "/library/issue",
                          ScriptedResponse::json(422, Json{{"message", message.toStdString()}}));
        } else if (how == "dropped") {
            f.server().on("POST", "/library/issue", ScriptedResponse::dropped());
        } else {
            f.cutNetwork();
        }
        // ok() is true for a queued change as well as for an accepted one; what tells them apart
        // is the queue checked below.
        QCOMPARE(QCoro::waitFor(f.store->library().issueBook(parse(kIssue))).ok(), result);
        // Read before the library fetch that an accepted issue starts can replace the lists.
        const Json books = cached(kBooks);
        const Json issues = cached(kIssues);
        // Position 3 is B-4, which starts with four copies: 3 after a loan that stands, 4 again
        // after a refusal.
        QCOMPARE(books[3]["available_copies"], Json(copiesLeft));
        QCOMPARE(f.store->errorMessage(), message);
        const auto entries = queue();
        QCOMPARE(int(entries.size()), queueText.isEmpty() ? 0 : 1);
        if (!queueText.isEmpty()) {
            QCOMPARE(entries[0]["description"], Json(queueText.toStdString()));
            QCOMPARE(entries[0]["endpoint"], Json("/library/issue"));
            // A queued loan goes to the front of the list under a temporary id that starts with
            // "loc_", and is marked as pending.
            QVERIFY(toQString(issues[0]["id"].get<std::string>()).startsWith("loc_"));
            QCOMPARE(issues[0]["is_offline_pending"], Json(true));
            // The queue entry carries the same temporary id, which is what ties it to its cached
            // loan.
            QCOMPARE(entries[0]["local_id"], issues[0]["id"]);
        }
        if (how == "accepted") {
            // The server's record replaces the local one completely, with only the cleared pending
            // mark added. The list then has six loans, the five cached ones and this one, so the
            // temporary loan is not left beside it.
            Json expected = server;
            expected["is_offline_pending"] = false;
            QCOMPARE(issues[0], expected);
            QCOMPARE(issues.size(), std::size_t(6));
            // Waits for the refetch that the accepted loan started, so that it does not run on
            // into cleanup.
            QTRY_VERIFY(f.lastFetchDone(kIssues));
        }
        if (how == "refused") {
            // A refusal must take back both local edits, the new loan and the lowered shelf count.
            QCOMPARE(issues, parse(kIssueList));
            QCOMPARE(books, parse(kBookList));
        }
    }

    // Each expected array shows all five books, so a copy taken from the wrong one is seen as
    // well. These books state no total; those that do are covered by shelfCountFollowsTheTotal.
    void issueTakesOneCopy_data() {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<QByteArray>("copiesAfter"); // of the five cached books
        // The payload has the number 11 and the book the text "11"; they must count as the same
        // id, and the count goes from 2 to 1.
        QTest::newRow("number id finds a text id")
            << QByteArray(R"({"book_id":11})") << QByteArray("[1,null,0,4,5000000]");
        // With neither a count nor a total, a book being lent is taken to have had one copy, so
        // null becomes 0 and not -1.
        QTest::newRow("missing count taken as one")
            << QByteArray(R"({"book_id":"K 12"})") << QByteArray("[2,0,0,4,5000000]");
        QTest::newRow("none left stays at none")
            << QByteArray(R"({"book_id":13})") << QByteArray("[2,null,0,4,5000000]");
        QTest::newRow("by book number")
            << QByteArray(R"({"book_number":"B-4"})") << QByteArray("[2,null,0,3,5000000]");
        // No book has id 99, so the search goes on to the book number and finds B-4, from 4 to 3.
        // The number is only the second choice; sharedNumberFollowsTheBookId shows the id winning.
        QTest::newRow("unknown id, known number")
            << QByteArray(R"({"book_id":99,"book_number":"B-4"})") << QByteArray("[2,null,0,3,5000000]");
        // One less than 5000000 would be 4999999, but the result of a loan is held at 999999.
        // Returns have no such limit for a book without a total.
        QTest::newRow("kept below a million")
            << QByteArray(R"({"book_id":15})") << QByteArray("[2,null,0,4,999999]");
        QTest::newRow("unknown book")
            << QByteArray(R"({"book_id":99})") << QByteArray("[2,null,0,4,5000000]");
        QTest::newRow("no book named")
            << QByteArray(R"({"member_name":"A"})") << QByteArray("[2,null,0,4,5000000]");
    }
    void issueTakesOneCopy() {
        QFETCH(QByteArray, payload);
        QFETCH(QByteArray, copiesAfter);
        putLists();
        f.cutNetwork();
        QVERIFY(QCoro::waitFor(f.store->library().issueBook(parse(payload))));
        QCOMPARE(copies(), parse(copiesAfter));
        // The loan is recorded in every row, even where no book was found or no copy was left:
        // five loans become six.
        QCOMPARE(cached(kIssues).size(), std::size_t(6));
    }

    // A book that states its total: a missing shelf count means every copy is on the shelf, and
    // the count never leaves 0..total either way.
    void shelfCountFollowsTheTotal_data() {
        // Both expected counts start from the same book record, once with a loan and once with a
        // return; the return does not follow on from the loan.
        QTest::addColumn<QByteArray>("book");
        QTest::addColumn<int>("afterIssue");
        QTest::addColumn<int>("afterReturn");
        // A missing count is read as the total, 4. A loan leaves 3; a return would make 5 and is
        // held at 4.
        QTest::newRow("no shelf count, total 4") << QByteArray(R"({"total_copies":4})") << 3 << 4;
        QTest::newRow("no shelf count, copies 2") << QByteArray(R"({"copies":2})") << 1 << 2;
        QTest::newRow("some out") << QByteArray(R"({"total_copies":4,"available_copies":1})") << 0 << 2;
        QTest::newRow("none out") << QByteArray(R"({"total_copies":3,"available_copies":3})") << 2 << 3;
        // The limit is applied after the subtraction: 9 less 1 is 8, held at the total of 2.
        // Limiting first would give 1.
        QTest::newRow("above the total")
            << QByteArray(R"({"total_copies":2,"available_copies":9})") << 2 << 2;
        QTest::newRow("total as text") << QByteArray(R"({"total_copies":"5"})") << 4 << 5;
        // With no total, the missing count is read as one for a loan (1 to 0) and as none for a
        // return (0 to 1).
        QTest::newRow("neither") << QByteArray("{}") << 0 << 1;
    }
    void shelfCountFollowsTheTotal() {
        QFETCH(QByteArray, book);
        QFETCH(int, afterIssue);
        QFETCH(int, afterReturn);
        Json record = parse(book);
        record["id"] = 31;
        record["book_number"] = "B-31";
        QVERIFY(f.put(kBooks, Json::array({record})));
        QVERIFY(f.put(kIssues, parse(R"([{"id":41,"book_id":31,"book_number":"B-31","status":"Issued"}])")));
        f.cutNetwork();
        QVERIFY(
            QCoro::waitFor(f.store->library().issueBook(parse(R"({"book_id":31,"book_number":"B-31"})"))));
        QCOMPARE(cached(kBooks)[0]["available_copies"], Json(afterIssue));

        // Puts the original book back, so the return starts from the count in the row and not from
        // what the loan above left.
        QVERIFY(f.put(kBooks, Json::array({record})));
        // The queued loan took position 0 and has only a temporary id, for which a return is
        // refused. The loan with id 41 is therefore the last one, at position 1.
        const int loan = int(cached(kIssues).size()) - 1; // the served loan, behind the queued one
        QVERIFY(QCoro::waitFor(f.store->library().returnBook(loan, Json::object())));
        QCOMPARE(cached(kBooks)[0]["available_copies"], Json(afterReturn));
    }

    // A book still waiting for its creation cannot be lent: the loan would name an id the server
    // has never seen.
    void pendingBookIsNotIssued_data() {
        QTest::addColumn<QByteArray>("payload");
        QTest::newRow("by its local id") << QByteArray(R"({"book_id":"loc_1700000000000"})");
        // The payload does not show the temporary id here. The store has to find the book by its
        // number first and then see that its record has no server id yet.
        QTest::newRow("by its number") << QByteArray(R"({"book_number":"B-LOC"})");
    }
    void pendingBookIsNotIssued() {
        QFETCH(QByteArray, payload);
        const Json books = parse(R"([{"id":"loc_1700000000000","book_number":"B-LOC","title":"New",
            "available_copies":2,"is_offline_pending":true}])");
        QVERIFY(f.put(kBooks, books));
        // The book has two copies and the network is up, so its missing server id is the only
        // reason left for a refusal.
        const StoreResult result = QCoro::waitFor(f.store->library().issueBook(parse(payload)));
        QVERIFY(result.isRefused());
        QCOMPARE(result.message, StoreEngine::notOnServerYetText);
        QCOMPARE(cached(kBooks), books);
        QVERIFY(cached(kIssues).empty());
        QCOMPARE(f.server().requestCount(), 0);
        QCOMPARE(int(queue().size()), 0);
    }

    // Loan 21 through the same four endings. The queue text is the same for "no answer" and
    // "offline", since a return carries no offline mark.
    void returnOutcomes_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("result");
        QTest::addColumn<bool>("queued");
        QTest::addColumn<QString>("message");
        QTest::newRow("accepted") << "accepted" << true << false << QString();
        QTest::newRow("refused") << "refused" << false << false << "Already returned";
        QTest::newRow("no answer") << "dropped" << true << true << QString();
        QTest::newRow("offline") << "offline" << true << true << QString();
    }
    void returnOutcomes() {
        QFETCH(QString, how);
        QFETCH(bool, result);
        QFETCH(bool, queued);
        QFETCH(QString, message);
        putLists();
        if (how == "accepted") {
            // The reply holds no loan record, so the "Returned" status checked below has to come
            // from the store's own edit.
            f.server().on("POST", "/library/return/21", ScriptedResponse::json(200, Json{{"message", "OK"}}));
            f.markLastFetch("/library/issues");
        } else if (how == "refused") {
            f.server().on("POST", "/library/return/21",
                          ScriptedResponse::json(409, Json{{"message", message.toStdString()}}));
        } else if (how == "dropped") {
            f.server().on("POST", "/library/return/21", ScriptedResponse::dropped());
        } else {
            f.cutNetwork();
        }
        QCOMPARE(QCoro::waitFor(f.store->library().returnBook(0, parse(kReturn))).ok(), result);
        // Read before the test waits for the refetch, which can replace these lists with the
        // server's.
        const Json books = cached(kBooks);
        const Json issues = cached(kIssues);
        QCOMPARE(f.store->errorMessage(), message);

        const auto posts = f.server().requests("POST", "/library/return/21");
        QCOMPARE(posts.isEmpty(), how == "offline");
        // A request without an answer may be sent more than once. All tries must carry one and the
        // same key, by which the server can tell a repeat from a second return.
        for (const auto& post : posts) {
            QVERIFY(!post.header("Idempotency-Key").isEmpty());
            QCOMPARE(post.header("Idempotency-Key"), posts.first().header("Idempotency-Key"));
        }
        const auto entries = queue();
        QCOMPARE(int(entries.size()), queued ? 1 : 0);
        if (queued) {
            QCOMPARE(entries[0]["description"], Json("Returned book: Atlas"));
            QCOMPARE(entries[0]["method"], Json("POST"));
            QCOMPARE(entries[0]["endpoint"], Json("/library/return/21"));
            // Compared as text, so the order of the fields and the form of the numbers must match
            // too, not only their values.
            QCOMPARE(entries[0]["payload"].dump(), parse(kReturn).dump());
            // The request that got no answer and its queued retry share one key.
            if (!posts.isEmpty())
                QCOMPARE(QByteArray::fromStdString(entries[0]["idempotency_key"].get<std::string>()),
                         posts.first().header("Idempotency-Key"));
        }
        if (!result) {
            // After a refusal the loan is open again and the copy is off the shelf again, exactly
            // as cached before.
            QCOMPARE(issues, parse(kIssueList));
            QCOMPARE(books, parse(kBookList));
            return;
        }
        QCOMPARE(issues[0]["status"], Json("Returned"));
        // The mark must be present in both cases: false once the server has accepted, true while
        // the return waits in the queue.
        QCOMPARE(issues[0]["is_offline_pending"], Json(how != "accepted"));
        // Two copies and the returned one make 3; the book states no total, so no limit applies.
        QCOMPARE(books[0]["available_copies"], Json(3));
        if (how == "accepted")
            QTRY_VERIFY(f.lastFetchDone(kIssues));
    }

    // Checks what a return writes into the cached loan. The payload's fine_amount is stored as
    // "fine", and its fine_paid and remarks are not copied into the loan.
    void returnedRecord_data() {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<QString>("returnDate"); // empty: today
        QTest::addColumn<QByteArray>("fine");
        QTest::newRow("as given") << QByteArray(kReturn) << "2026-10-10" << QByteArray("12.5");
        QTest::newRow("nothing given") << QByteArray("{}") << QString() << QByteArray("0.0");
        // A null date counts as no date. The fine of 3 stays an integer, while a missing fine
        // becomes the real number 0.0; the comparison as text tells these apart.
        QTest::newRow("no date") << QByteArray(R"({"return_date":null,"fine_amount":3})") << QString()
                                 << QByteArray("3");
        // A "fine" in the payload is ignored, so the stored fine is 0.0 and not 5.
        QTest::newRow("fine read from fine_amount only")
            << QByteArray(R"({"fine":5})") << QString() << QByteArray("0.0");
    }
    void returnedRecord() {
        QFETCH(QByteArray, payload);
        QFETCH(QString, returnDate);
        QFETCH(QByteArray, fine);
        putLists();
        f.cutNetwork();
        QVERIFY(QCoro::waitFor(f.store->library().returnBook(0, parse(payload))));
        // Built in the order the store must write: status is already in the loan and keeps its
        // place, while the date, the fine and the pending mark are appended in this order.
        // Swapping these lines would fail the text comparison below.
        Json expected = parse(kIssueList)[0];
        expected["status"] = "Returned";
        expected["return_date"] = (returnDate.isEmpty() ? today() : returnDate).toStdString();
        expected["fine"] = parse(fine);
        expected["is_offline_pending"] = true;
        QCOMPARE(cached(kIssues)[0].dump(), expected.dump());
        Json others = cached(kIssues);
        // Drops the returned loan from both lists; the other four must be unchanged.
        others.erase(others.begin());
        Json before = parse(kIssueList);
        before.erase(before.begin());
        QCOMPARE(others, before);
    }

    // The index picks the loan in kIssueList, and the array shows where its copy went.
    void returnPutsOneCopyBack_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<QByteArray>("copiesAfter");
        QTest::newRow("by the loan's book id") << 0 << QByteArray("[3,null,0,4,5000000]");
        // This loan has no book_id of its own; the id is taken from its nested book record, 14, so
        // Drama goes from 4 to 5.
        QTest::newRow("by the id of its book record") << 1 << QByteArray("[2,null,0,5,5000000]");
        QTest::newRow("missing count taken as none") << 2 << QByteArray("[2,1,0,4,5000000]");
        // The loan names neither an id nor a number, so no count changes, yet the loan itself
        // still becomes returned.
        QTest::newRow("no book named") << 3 << QByteArray("[2,null,0,4,5000000]");
        // Without a stated total nothing limits a return: 5000000 becomes 5000001, although a loan
        // of the same book would give 999999.
        QTest::newRow("no upper bound") << 4 << QByteArray("[2,null,0,4,5000001]");
    }
    void returnPutsOneCopyBack() {
        QFETCH(int, index);
        QFETCH(QByteArray, copiesAfter);
        putLists();
        f.cutNetwork();
        QVERIFY(QCoro::waitFor(f.store->library().returnBook(index, Json::object())));
        QCOMPARE(copies(), parse(copiesAfter));
        QCOMPARE(cached(kIssues)[index]["status"], Json("Returned"));
    }

    // Two books once shared a number: each loan's return and issue touch the loan's own book only,
    // found by its id.
    void sharedNumberFollowsTheBookId_data() {
        QTest::addColumn<QString>("op");
        QTest::addColumn<QByteArray>("copiesAfter"); // Alpha, Beta
        // Alpha comes first in the list, so a search by number alone would change Alpha. Both
        // books start at 1: a return must give Beta 2, a loan must give it 0, and Alpha stays at
        // 1.
        QTest::newRow("return Beta's loan") << "return" << QByteArray("[1,2]");
        QTest::newRow("issue Beta") << "issue" << QByteArray("[1,0]");
    }
    void sharedNumberFollowsTheBookId() {
        QFETCH(QString, op);
        QFETCH(QByteArray, copiesAfter);
        QVERIFY(f.put(kBooks, parse(R"([{"id":1,"book_number":"BK-5000","title":"Alpha","total_copies":2,
            "available_copies":1},{"id":2,"book_number":"BK-5000","title":"Beta","total_copies":2,
            "available_copies":1}])")));
        QVERIFY(f.put(kIssues, parse(R"([{"id":7,"book_id":2,"book_number":"BK-5000","status":"Issued"}])")));
        f.cutNetwork();
        if (op == "return")
            QVERIFY(QCoro::waitFor(f.store->library().returnBook(0, Json::object())));
        else
            QVERIFY(QCoro::waitFor(
                f.store->library().issueBook(parse(R"({"book_id":2,"book_number":"BK-5000"})"))));
        QCOMPARE(copies(), parse(copiesAfter));
    }

    // A book number is unique: adding or editing a book with another book's number is refused and
    // nothing is sent or queued; a book keeps its own number on an edit.
    void bookNumberIsUnique_data() {
        // The refusal text names the number as it was compared, so the rows also fix how a number
        // is cleaned up before the check.
        QTest::addColumn<QString>("op");
        QTest::addColumn<int>("index");
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<QString>("refusal"); // empty: accepted
        QTest::newRow("add with a taken number")
            << "createBook" << 0 << QByteArray(R"({"title":"Atlas II","book_number":"B-1"})")
            << LibraryStore::takenNumberText("B-1");
        // Spaces around the number are ignored: " B-3 " meets B-3, and the message shows it
        // without them.
        QTest::newRow("add, number with spaces")
            << "createBook" << 0 << QByteArray(R"({"title":"Atlas II","book_number":" B-3 "})")
            << LibraryStore::takenNumberText("B-3");
        // Upper and lower case count as equal, but the message keeps the case that was typed, b-1.
        QTest::newRow("add, the number in another case")
            << "createBook" << 0 << QByteArray(R"({"title":"Atlas II","book_number":"b-1"})")
            << LibraryStore::takenNumberText("b-1");
        QTest::newRow("edit to another's number")
            << "updateBook" << 0 << QByteArray(R"({"title":"Atlas","book_number":"B-4"})")
            << LibraryStore::takenNumberText("B-4");
        // The edited book must be left out of the search for duplicates, or no book could be saved
        // with its number unchanged.
        QTest::newRow("edit keeps its own number")
            << "updateBook" << 0 << QByteArray(R"({"title":"Atlas 2","book_number":"B-1"})") << QString();
        QTest::newRow("add with a new number")
            << "createBook" << 0 << QByteArray(R"({"title":"Atlas II","book_number":"B-9"})") << QString();
    }
    void bookNumberIsUnique() {
        QFETCH(QString, op);
        QFETCH(int, index);
        QFETCH(QByteArray, payload);
        QFETCH(QString, refusal);
        putLists();
        f.cutNetwork();
        const StoreResult result = QCoro::waitFor(change(op, index, parse(payload)));
        // The test runs offline, so an accepted change is a queued one, and ok() must be true for
        // it.
        QCOMPARE(result.ok(), refusal.isEmpty());
        if (refusal.isEmpty()) {
            QCOMPARE(int(queue().size()), 1);
            return;
        }
        QCOMPARE(result.message, refusal);
        // The refusal is given twice, in the result for the caller and as the store's error
        // message.
        QCOMPARE(f.store->errorMessage(), refusal);
        QCOMPARE(cached(kBooks), parse(kBookList));
        QCOMPARE(int(queue().size()), 0);
    }

    // The list has five loans, so 5 is the first position past its end.
    void returnOutsideTheList_data() {
        QTest::addColumn<int>("index");
        QTest::newRow("below") << -1;
        QTest::newRow("at length") << 5;
        QTest::newRow("far beyond") << 9;
    }
    void returnOutsideTheList() {
        QFETCH(int, index);
        putLists();
        const StoreResult result = QCoro::waitFor(f.store->library().returnBook(index, parse(kReturn)));
        QVERIFY(result.isRefused());
        // A position outside the list is refused without a text, unlike a loan that exists but has
        // no usable id, which gets one in returnNeedsAServerId.
        QVERIFY(result.message.isEmpty());
        QCOMPARE(cached(kIssues), parse(kIssueList));
        QCOMPARE(cached(kBooks), parse(kBookList));
        QCOMPARE(f.server().requestCount(), 0);
        QCOMPARE(int(queue().size()), 0);
    }

    // The index is the position in the list cached by the test, which holds one broken loan for
    // each row: no id, a null id, plain text in place of a record, and a temporary id.
    void returnNeedsAServerId_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("message");
        QTest::newRow("no id") << 0 << StoreEngine::noIdText;
        QTest::newRow("null id") << 1 << StoreEngine::noIdText;
        QTest::newRow("not a record") << 2 << StoreEngine::noIdText;
        QTest::newRow("still queued") << 3 << StoreEngine::notOnServerYetText;
    }
    void returnNeedsAServerId() {
        QFETCH(int, index);
        QFETCH(QString, message);
        const Json issues = parse(R"([{"book_number":"B-1","book_title":"A"},{"id":null,"book_number":"B-1"},
            "junk",{"id":"loc_1700000000000","book_number":"B-1"}])");
        QVERIFY(f.put(kIssues, issues));
        QVERIFY(f.put(kBooks, parse(kBookList)));
        // All four are refused before any edit. The loans that are records name book B-1, which is
        // cached, so the unchanged book list shows that no copy was put back first.
        QVERIFY(!QCoro::waitFor(f.store->library().returnBook(index, parse(kReturn))));
        QCOMPARE(f.store->errorMessage(), message);
        QCOMPARE(cached(kIssues), issues);
        QCOMPARE(cached(kBooks), parse(kBookList));
        QCOMPARE(f.server().requestCount(), 0);
        QCOMPARE(int(queue().size()), 0);
    }

    // The extra column comes before the fixture's own, so the flag is the first value of each row.
    // The expected body wraps the rows in "books" and adds the flag, written out even when it is
    // false.
    void importBooks_data() {
        QTest::addColumn<bool>("updateExisting");
        StoreFixture::operationColumns();
        QTest::newRow("update existing")
            << true << "POST"
            << "/library/books/import"
            << QByteArray(R"({"books":[{"title":"A","isbn":"1"}],"update_existing":true})") << QString();
        QTest::newRow("add only") << false << "POST"
                                  << "/library/books/import"
                                  << QByteArray(
                                         R"({"books":[{"title":"A","isbn":"1"}],"update_existing":false})")
                                  << QString();
    }
    // Accepted, an import fetches the library lists again; refused or offline, it fetches nothing.
    void importBooks() {
        QFETCH(bool, updateExisting);
        const Json rows = parse(R"([{"title":"A","isbn":"1"}])");
        // Counts requests for the loan list as the sign of a refetch. It is a lambda so that each
        // hook counts anew at its own moment.
        const auto refetches = [&] { return f.server().requests("GET", "/library/issues").size(); };
        // The rows are passed in unwrapped and the store builds the body. Exactly one fetch is
        // expected after success, so a second, needless refetch fails as well.
        f.verifyOperation([&] { return f.store->library().importBooks(rows, updateExisting); },
                          {.afterDone = [&] { QCOMPARE(refetches(), 1); },
                           .afterRefused = [&] { QCOMPARE(refetches(), 0); },
                           .afterOffline = [&] { QCOMPARE(refetches(), 0); }});
    }
};

// Runs with a core application and no GUI, which still gives the event loop that the awaited tasks
// need. The class is declared in a source file, so its moc output has to be included below it.
QTEST_GUILESS_MAIN(StoreLibraryTest)
#include "tst_store_library.moc"
