/*
 * Serves books, categories and loans from the cache, and shows built-in sample rows for whichever
 * of these lists is empty. Updates, deletions, issues and returns first find out whether they are
 * aimed at a sample row and are refused if so. Adding or editing a book also compares its number
 * with the cached books. Issuing and returning hand the engine effects that describe the loan or
 * the shelf count along with the request. Updates, deletions and returns address a row by its
 * index, so the index must come from the list as it stands at the time of the call.
 */
#include "providers/school_data/LibraryStore.h"

#include "core/json/Record.h"
#include "core/library/LibraryRecords.h"
#include "core/storage/CacheKeys.h"
#include "core/storage/ChangeEffects.h"
#include "core/utils/Clock.h"
#include "providers/school_data/StoreEngine.h"

#include <QDate>
#include <QDebug>
#include <QPointer>

#include <algorithm>
#include <exception>

namespace {

const QString& kBooks = CacheKeys::libraryBooks;
const QString& kIssues = CacheKeys::libraryIssues;

// The "is_sample" mark stays with a row when a screen copies it into a payload, which lets
// _isSampleTarget() and issueBook() recognise it later.
JsonPtr markedSamples(const char* text) {
    Json rows = Json::parse(text);
    for (Json& row : rows)
        row["is_sample"] = true;
    return std::make_shared<const Json>(std::move(rows));
}

// One copy of the book leaving the shelf (`step` -1) or coming back (+1). A book without
// "available_copies" has all its copies on the shelf ("total_copies", else "copies", else one);
// the count stays within 0 and the total when the book states one, and an issue keeps it below a
// million.
Json shelfEffect(const Json& bookId, int step) {
    // The step goes in as a difference and not as a finished count, so the book's present count
    // need not be known here. For a book with 3 copies in total and 2 on the shelf, an issue leads
    // to 1 and a return to 3, where the cap holds it.
    Json effect = ChangeEffects::onRecord(kBooks, bookId, Json::object(), Json{{"available_copies", step}});
    effect["cap"] = Json{{"available_copies", Json::array({"total_copies", "copies"})}};
    effect["start"] = Json{{"available_copies", 1}};
    if (step < 0)
        effect["most"] = Json{{"available_copies", 999999}};
    return effect;
}

} // namespace

const QString LibraryStore::librarySampleText =
    QStringLiteral("This is sample data, shown until the library has its own records. It cannot be changed "
                   "or sent to the server.");

// Parsed once, on the first call, and shared from then on through a pointer to const. The counts
// agree with starterIssues(): book 1 has 4 copies and 3 available because one is on loan, and
// books 4 to 7 have no loan and all their copies. Change both lists together.
const JsonPtr& LibraryStore::starterBooks() {
    static const JsonPtr rows = markedSamples(R"([
 {"id":1,"book_number":"TQN-FIC-001","title":"To Kill a Mockingbird","author":"Harper Lee","category":"Fiction",
  "publisher":"Harper Perennial","isbn":"978-0061120084","total_copies":4,"available_copies":3,"rack_location":"A-12",
  "status":"Active"},
 {"id":2,"book_number":"TQN-FIC-002","title":"1984","author":"George Orwell","category":"Fiction",
  "publisher":"Signet Classics","isbn":"978-0451524935","total_copies":3,"available_copies":2,"rack_location":"A-13",
  "status":"Active"},
 {"id":3,"book_number":"TQN-FIC-003","title":"Pride and Prejudice","author":"Jane Austen","category":"Fiction",
  "publisher":"Penguin Classics","isbn":"978-0141439518","total_copies":3,"available_copies":2,"rack_location":"A-14",
  "status":"Active"},
 {"id":4,"book_number":"TQN-SCI-001","title":"A Brief History of Time","author":"Stephen Hawking",
  "category":"Science","publisher":"Bantam","isbn":"978-0553380163","total_copies":3,"available_copies":3,
  "rack_location":"B-01","status":"Active"},
 {"id":5,"book_number":"TQN-MATH-001","title":"Introduction to Algorithms","author":"Thomas H. Cormen",
  "category":"Mathematics","publisher":"MIT Press","isbn":"978-0262033848","total_copies":3,"available_copies":3,
  "rack_location":"C-01","status":"Active"},
 {"id":6,"book_number":"TQN-HIST-001","title":"Sapiens: A Brief History of Humankind","author":"Yuval Noah Harari",
  "category":"History","publisher":"Harper","isbn":"978-0062316097","total_copies":3,"available_copies":3,
  "rack_location":"D-01","status":"Active"},
 {"id":7,"book_number":"TQN-CS-001","title":"Clean Code: A Handbook of Agile Software","author":"Robert C. Martin",
  "category":"Computer Science","publisher":"Prentice Hall","isbn":"978-0132350884","total_copies":4,
  "available_copies":4,"rack_location":"H-01","status":"Active"}
])");
    return rows;
}

// The starter books name their category by text, not by id, so a name changed here must be changed
// there as well.
const JsonPtr& LibraryStore::starterCategories() {
    static const JsonPtr rows = markedSamples(R"([
 {"id":1,"name":"Fiction","description":"Fictional novels and stories","status":"Active","books_count":4},
 {"id":2,"name":"Science","description":"Science and technology books","status":"Active","books_count":3},
 {"id":3,"name":"Mathematics","description":"Mathematics textbooks and reference","status":"Active","books_count":2},
 {"id":4,"name":"History","description":"History and social studies","status":"Active","books_count":2},
 {"id":5,"name":"Computer Science","description":"Programming, algorithms, and technology","status":"Active",
  "books_count":2}
])");
    return rows;
}

// Each "book_id" is the id of a row in starterBooks(), and title and number repeat that row. The
// dates, overdue flags and fines are fixed values that do not move with the clock.
const JsonPtr& LibraryStore::starterIssues() {
    static const JsonPtr rows = markedSamples(R"([
 {"id":1,"book_id":1,"book_title":"To Kill a Mockingbird","book_number":"TQN-FIC-001","member_name":"Eskil Torvan",
  "member_type":"Student","member_identifier":"TQN-2026-0001","issue_date":"2026-09-23",
  "issue_date_formatted":"23 Sep 2026","due_date":"2026-10-07","due_date_formatted":"07 Oct 2026","return_date":null,
  "return_date_formatted":"—","fine_amount":0.0,"fine_paid":false,"calculated_fine":0.0,"status":"Issued",
  "is_overdue":false,"remarks":"Issued for English literature assignment."},
 {"id":2,"book_id":2,"book_title":"1984","book_number":"TQN-FIC-002","member_name":"Nerys Quonn",
  "member_type":"Student","member_identifier":"TQN-2026-0002","issue_date":"2026-09-08",
  "issue_date_formatted":"08 Sep 2026","due_date":"2026-09-22","due_date_formatted":"22 Sep 2026","return_date":null,
  "return_date_formatted":"—","fine_amount":25.0,"fine_paid":false,"calculated_fine":25.0,"status":"Issued",
  "is_overdue":true,"remarks":"Reminder sent for overdue book."},
 {"id":3,"book_id":3,"book_title":"Pride and Prejudice","book_number":"TQN-FIC-003","member_name":"Dr. Ilsene Corvath",
  "member_type":"Staff","member_identifier":"TQN-EMP-001","issue_date":"2026-09-19",
  "issue_date_formatted":"19 Sep 2026","due_date":"2026-10-19","due_date_formatted":"19 Oct 2026","return_date":null,
  "return_date_formatted":"—","fine_amount":0.0,"fine_paid":false,"calculated_fine":0.0,"status":"Issued",
  "is_overdue":false,"remarks":"Department reference material."}
])");
    return rows;
}

// ---- Getters ----

JsonPtr LibraryStore::books() const {
    // A single cached record is enough to hide the samples, since they are never mixed with real
    // rows.
    JsonPtr list = _engine.list(kBooks);
    return list->empty() ? starterBooks() : list;
}
JsonPtr LibraryStore::libraryCategories() const {
    JsonPtr list = _engine.list(CacheKeys::libraryCategories);
    return list->empty() ? starterCategories() : list;
}
// Each list falls back on its own, so sample loans can appear beside real books. returnBook()
// checks its index against this getter, samples included.
JsonPtr LibraryStore::bookIssues() const {
    JsonPtr list = _engine.list(kIssues);
    return list->empty() ? starterIssues() : list;
}

// ---- Samples ----

bool LibraryStore::_isSampleTarget(const QString& cacheKey, int index, const Json& payload) const {
    // The mark is tested before the cache, because a form may have been opened on a sample row and
    // submitted after real records arrived. The list is no longer empty then, and only the mark
    // still tells.
    if (payload.is_object() && Record::flag(payload, {"is_sample"}))
        return true;
    // With real rows cached, an index points at one of them, so an unmarked payload is no sample.
    if (!_engine.list(cacheKey)->empty())
        return false;
    // Any key other than books and categories is taken to mean the loans, so callers must pass one
    // of these three.
    const JsonPtr& samples =
        cacheKey == kBooks
            ? starterBooks()
            : (cacheKey == CacheKeys::libraryCategories ? starterCategories() : starterIssues());
    // For the seven starter books, indexes 0 to 6 are samples, while 7 goes on to the id test
    // below.
    if (index >= 0 && index < static_cast<long long>(samples->size()))
        return true;
    // Nothing is cached, so an id in the payload can only have come from a sample row.
    const Json& id = Record::value(payload, "id");
    return !id.is_null() && std::any_of(samples->begin(), samples->end(), [&](const Json& row) {
        return Record::sameId(Record::value(row, "id"), id);
    });
}

// A coroutine of its own, so that plain functions such as updateBook() can return a finished
// refusal as their task without becoming coroutines themselves.
QCoro::Task<StoreResult> LibraryStore::_refuseSample() {
    co_return _engine.refuse(librarySampleText);
}

// The message is taken by value so that it lives in the coroutine's frame and not in the caller's.
QCoro::Task<StoreResult> LibraryStore::_refuse(QString message) {
    co_return _engine.refuse(message);
}

QString LibraryStore::takenNumberText(const QString& number) {
    return QStringLiteral("Another book already has the book number ") + number + u'.';
}

// Gives the refusal text when another cached book has the payload's number, and an empty string
// when the number is free. An index of -1 stands for a new book, which has no row of its own to
// leave out.
QString LibraryStore::_takenNumber(const Json& payload, int index) const {
    const QString number = Record::text(payload, "book_number", QString()).trimmed();
    // A missing or blank number clashes with nothing, so several books may go without one.
    if (number.isEmpty())
        return {};
    const JsonPtr list = _engine.list(kBooks);
    const Json self = index >= 0 && index < static_cast<long long>(list->size()) ? (*list)[index] : Json();
    const QString selfId = Record::idOf(self);
    for (long long i = 0; i < static_cast<long long>(list->size()); ++i) {
        const Json& book = (*list)[i];
        // Leaves out the edited row itself, by position and also by id, so that saving a book with
        // its number unchanged is not refused, even if the same record is listed twice.
        if (i == index || !book.is_object() || (!selfId.isEmpty() && Record::idOf(book) == selfId))
            continue;
        // The same rule as the dialog and the import: "lib-0001" is "LIB-0001".
        if (LibraryRecords::bookNumberKey(Record::text(book, "book_number", QString())) ==
            LibraryRecords::bookNumberKey(number))
            return takenNumberText(number);
    }
    return {};
}

// ---- Books and categories ----

QCoro::Task<StoreResult> LibraryStore::createBook(Json payload) {
    // The comparison reads the cached list and not the samples, so a starter number such as
    // "TQN-FIC-001" is free for a real book.
    if (const QString taken = _takenNumber(payload, -1); !taken.isEmpty())
        return _refuse(taken);
    // The text has to be built before the payload is moved into the call below.
    const QString text = QStringLiteral("Added book: ") + StoreEngine::fieldText(payload, {"title"}, "null");
    return _engine.genericCreate(kBooks, text, QStringLiteral("/library/books"), std::move(payload));
}
QCoro::Task<StoreResult> LibraryStore::updateBook(int index, Json payload) {
    // The sample test goes first, so an edit of a sample row is explained as such and not as a
    // number clash.
    if (_isSampleTarget(kBooks, index, payload))
        return _refuseSample();
    // Passing the index leaves the book's own row out of the comparison.
    if (const QString taken = _takenNumber(payload, index); !taken.isEmpty())
        return _refuse(taken);
    const QString text = QStringLiteral("Updated book: ") + StoreEngine::fieldText(payload, {"title"}, {});
    return _engine.wrappedUpdate(kBooks, text, QStringLiteral("/library/books"), index, std::move(payload));
}
QCoro::Task<StoreResult> LibraryStore::deleteBook(int index) {
    // There is no payload here, so only the index can mark a sample, and only while no book is
    // cached.
    if (_isSampleTarget(kBooks, index, Json()))
        return _refuseSample();
    return _engine.genericDelete(kBooks, QStringLiteral("Removed book from catalog"),
                                 QStringLiteral("/library/books"), index);
}

QCoro::Task<StoreResult> LibraryStore::createCategory(Json payload) {
    const QString text =
        QStringLiteral("Added library category: ") + StoreEngine::fieldText(payload, {"name"}, "null");
    return _engine.genericCreate(CacheKeys::libraryCategories, text, QStringLiteral("/library/categories"),
                                 std::move(payload));
}
QCoro::Task<StoreResult> LibraryStore::updateCategory(int index, Json payload) {
    if (_isSampleTarget(CacheKeys::libraryCategories, index, payload))
        return _refuseSample();
    const QString text =
        QStringLiteral("Updated library category: ") + StoreEngine::fieldText(payload, {"name"}, {});
    return _engine.wrappedUpdate(CacheKeys::libraryCategories, text, QStringLiteral("/library/categories"),
                                 index, std::move(payload));
}
QCoro::Task<StoreResult> LibraryStore::deleteCategory(int index) {
    // As in deleteBook(), the null payload leaves the decision to the index and the empty cache.
    if (_isSampleTarget(CacheKeys::libraryCategories, index, Json()))
        return _refuseSample();
    return _engine.genericDelete(CacheKeys::libraryCategories, QStringLiteral("Removed library category"),
                                 QStringLiteral("/library/categories"), index);
}

QCoro::Task<StoreResult> LibraryStore::importBooks(Json records, bool updateExisting) {
    // Waits for the counted import and passes on its result alone, dropping the counts.
    co_return (co_await importBooksCounted(std::move(records), updateExisting)).result;
}

QCoro::Task<ImportResult> LibraryStore::importBooksCounted(Json records, bool updateExisting) {
    return _engine.importRecords(QStringLiteral("/library/books/import"), "books", std::move(records),
                                 updateExisting, &SyncService::fetchLibraryData);
}

// ---- Circulation ----

QCoro::Task<StoreResult> LibraryStore::issueBook(Json payload) {
    _engine.begin();
    // value() throws on anything but an object, so another kind of payload is read as having
    // neither id nor number.
    const Json bookId = payload.is_object() ? payload.value("book_id", Json()) : Json();
    const Json bookNumber = payload.is_object() ? payload.value("book_number", Json()) : Json();
    const QString bookIdText = Record::id(bookId);
    const QString bookNumberText = Record::id(bookNumber);
    // An empty text means that the payload gave no such value. Without the isEmpty() tests, a
    // payload lacking an id would match a book that lacks one too.
    const auto isTheBook = [&](const Json& book) {
        if (!book.is_object())
            return false;
        if (!bookIdText.isEmpty() && Record::idOf(book) == bookIdText)
            return true;
        return !bookNumberText.isEmpty() && Record::idOf(book, {"book_number"}) == bookNumberText;
    };
    // The book with the given id comes first; its number names a book only when no id matches.
    const auto findTheBook = [&](auto begin, auto end) {
        // Two passes are needed because book numbers may be shared. Given id 5 and number "X-1",
        // with book 3 also numbered "X-1" and listed earlier, a single pass with isTheBook would
        // stop at book 3, while the first pass here finds book 5.
        const auto byId = std::find_if(begin, end, [&](const Json& book) {
            return !bookIdText.isEmpty() && book.is_object() && Record::idOf(book) == bookIdText;
        });
        return byId != end ? byId : std::find_if(begin, end, isTheBook);
    };
    // Without the mark, a sample is recognised only while no book is cached, by its id or by its
    // number.
    if (Record::flag(payload, {"is_sample"}) ||
        (_engine.list(kBooks)->empty() &&
         std::any_of(starterBooks()->begin(), starterBooks()->end(), isTheBook))) {
        co_return co_await _refuseSample();
    }
    // A book made offline has no server id yet: the loan would name a book the server lacks.
    const JsonPtr cachedBooks = _engine.list(kBooks);
    // The iterator points into the list held by cachedBooks, so that pointer must stay alive for
    // as long as "named" is used.
    const auto named = findTheBook(cachedBooks->begin(), cachedBooks->end());
    // Both tests are needed: the payload may carry the local id itself, or give only a number that
    // leads to a book still holding a local id.
    if (StoreEngine::isLocalId(bookId) ||
        (named != cachedBooks->end() && StoreEngine::isLocalId(Record::value(*named, "id"))))
        co_return _engine.refuse(StoreEngine::notOnServerYetText);

    const QString text =
        QStringLiteral("Issued book to member: ") +
        StoreEngine::fieldText(payload, {"student_admission_no", "member_name", "member_id"}, "null");
    // One copy leaves the shelf; a member named after a student admitted here takes the
    // admission number the server gives that student.
    Json effects = Json::array();
    // The id comes from the row that was found, so a payload with only a book number still changes
    // the right shelf count. A book that is not cached is issued without a shelf effect.
    if (named != cachedBooks->end())
        effects.push_back(shelfEffect(Record::value(*named, "id"), -1));
    // Reads the payload, so it must run before the payload is moved into genericCreate().
    Json derived = StoreEngine::derivedMember(payload, "member_id", "admission_number");
    co_return co_await _engine.genericCreate(kIssues, text, QStringLiteral("/library/issue"),
                                             std::move(payload), QStringList(), std::move(effects),
                                             std::move(derived));
}

QCoro::Task<StoreResult> LibraryStore::returnBook(int index, Json payload) {
    // The bound includes sample rows. With no loan cached, index 2 passes and is refused below
    // with the sample text, while index 3 is refused here with an empty message.
    if (index < 0 || index >= static_cast<long long>(bookIssues()->size()))
        co_return StoreResult::refused({});
    _engine.begin();
    if (_isSampleTarget(kIssues, index, Json()))
        co_return co_await _refuseSample();

    // The index is valid for this list: it was within bookIssues(), and if those had been the
    // samples, the test above would have returned already.
    const JsonPtr issues = _engine.list(kIssues);
    // A row that is not an object is read as an empty one, so it has no id and is refused just
    // below.
    const Json record = (*issues)[index].is_object() ? (*issues)[index] : Json::object();
    const Json id = record.value("id", Json());
    if (!StoreEngine::isRecordId(id))
        co_return _engine.refuse(StoreEngine::noIdText);
    if (StoreEngine::isLocalId(id))
        co_return _engine.refuse(StoreEngine::notOnServerYetText);

    QPointer<StoreEngine> self = _engine.guard();
    try {
        const bool hasPayload = payload.is_object();
        Json returned = Json::object();
        returned["status"] = "Returned";
        const Json returnDate = hasPayload ? payload.value("return_date", Json()) : Json();
        // The default date goes into the local effect only. The payload is sent as it came, so a
        // date left out by the caller is not added to the request.
        returned["return_date"] = returnDate.is_null()
                                      ? Json(toStd(Clock::today().toString(QStringLiteral("yyyy-MM-dd"))))
                                      : returnDate;
        const Json fine = hasPayload ? payload.value("fine_amount", Json()) : Json();
        returned["fine"] = fine.is_null() ? Json(0.0) : fine;
        // A loan without a title is named by its id in the description.
        const QString title = StoreEngine::fieldText(record, {"book_title"}, StoreEngine::idText(id));

        // The loan shows its return, and its own book (by its id: a book number may be shared) the
        // copy back on the shelf, wherever they are shown until the server has the return.
        Json effects = Json::array({ChangeEffects::onRecord(kIssues, id, std::move(returned))});
        Json bookId = record.value("book_id", Json());
        // Loans may carry the book as a nested object instead of a "book_id". The contains() test
        // must come first, because operator[] on a const object requires the key to exist.
        if (Record::id(bookId).isEmpty() && record.contains("book") && record["book"].is_object())
            bookId = record["book"].value("id", Json());
        // When neither form gives an id, the loan is still marked as returned, but no shelf count
        // changes.
        if (!Record::id(bookId).isEmpty())
            effects.push_back(shelfEffect(bookId, +1));

        const QString endpoint = StoreEngine::recordPath(QStringLiteral("/library/return"), id);
        const StoreResult result = co_await _engine.sendOrQueue(
            QStringLiteral("Returned book: ") + title, endpoint, payload, nullptr, std::move(effects));
        // The engine may have gone during the wait, so the result is handed back without touching
        // it.
        if (!self)
            co_return result;
        // The fetch brings the server's list.
        if (result.isDone())
            _engine.triggerModuleRefresh(kIssues);
        // Runs for every outcome, refusals and queued returns included. The refresh above is not
        // awaited here, so listeners may be told before the new list has arrived.
        _engine.notify();
        co_return result;
    } catch (const std::exception& e) {
        // An exception thrown while the return is prepared or sent ends as a refusal carrying its
        // text, so the caller gets a result instead of the exception.
        co_return _engine.refuse(QString::fromUtf8(e.what()));
    }
}
