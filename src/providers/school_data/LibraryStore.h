#pragma once

#include "core/json/Json.h"
#include "core/result/StoreResult.h"

#include <QString>

#include <QCoroTask>

class StoreEngine;

// Books, book categories and circulation (issues and returns).
//
// While a list is not cached its getter shows built-in sample rows, each marked "is_sample": true.
// They are never written to the cache, and every operation on them is refused with
// `librarySampleText`. Positions (`index`) are positions in the list the getter returns.
class LibraryStore final {
    Q_DISABLE_COPY_MOVE(LibraryStore)
public:
    explicit LibraryStore(StoreEngine& engine)
        : _engine(engine) {}

    // "library_books", "library_categories" and "library_issues", or the sample rows when empty.
    JsonPtr books() const;
    JsonPtr libraryCategories() const;
    JsonPtr bookIssues() const;

    // A book number is unique: a create or update that gives a book the number another cached book
    // has is refused with `takenNumberText` and nothing is sent.
    QCoro::Task<StoreResult> createBook(Json payload);
    QCoro::Task<StoreResult> updateBook(int index, Json payload);
    QCoro::Task<StoreResult> deleteBook(int index);
    QCoro::Task<StoreResult> createCategory(Json payload);
    QCoro::Task<StoreResult> updateCategory(int index, Json payload);
    QCoro::Task<StoreResult> deleteCategory(int index);

    // Creates the loan (`payload`: "book_id", "book_number", "member_name", "member_type",
    // "member_id", "issue_date", "due_date", ...) and, once it is accepted or queued, takes one copy
    // of the cached book off the shelf.
    QCoro::Task<StoreResult> issueBook(Json payload);
    // Marks the loan at `index` returned ("return_date", else today; "fine" from the payload's
    // "fine_amount") and puts one copy back on the shelf of the loan's own book, found by its id. Online it
    // is sent at once and a refusal undoes both and answers with the server's message; offline or without an
    // answer it is queued. `payload` ("return_date", "fine_amount", "fine_paid", "remarks") is sent
    // unchanged.
    QCoro::Task<StoreResult> returnBook(int index, Json payload);
    // Needs the network: sent once, never queued; on success the library lists are fetched again.
    QCoro::Task<StoreResult> importBooks(Json records, bool updateExisting);
    // The same, answering also the server's counts and reasons.
    QCoro::Task<ImportResult> importBooksCounted(Json records, bool updateExisting);

    static const QString librarySampleText;
    // "Another book already has the book number BK-1." for `number`.
    static QString takenNumberText(const QString& number);
    static const JsonPtr& starterBooks();
    static const JsonPtr& starterCategories();
    static const JsonPtr& starterIssues();

private:
    // True when the operation would touch a sample row: the payload is marked as one, or the list is
    // not cached and `index` points into the sample rows or the payload's "id" is a sample's.
    bool _isSampleTarget(const QString& cacheKey, int index, const Json& payload) const;
    QCoro::Task<StoreResult> _refuseSample();
    QCoro::Task<StoreResult> _refuse(QString message);
    // The refusal when a cached book other than the one at `index` (-1: none) has the payload's
    // "book_number"; empty when none has.
    QString _takenNumber(const Json& payload, int index) const;

    StoreEngine& _engine;
};
