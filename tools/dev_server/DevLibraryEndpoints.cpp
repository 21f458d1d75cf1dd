/*
 * Handles the library's catalogue and its loans, which are two lists tied together by the book's
 * id. Issuing a book lowers its available_copies and adds a loan; returning it closes the loan and
 * raises the count again. The count is therefore stored and not worked out on each read, so both
 * handlers finish their checks before they write anything. Importing books recomputes the count of
 * an updated book from the loans still open.
 */
#include "DevSchoolApi.h"

#include <QDate>
#include <QLocale>
#include <QString>

#include <algorithm>

namespace dev {

namespace {

constexpr const char* kBooks = "/library/books";
constexpr const char* kIssues = "/library/issues";

// The fallback replaces only a null value. A text that is present but blank is returned as an
// empty string.
std::string rowText(const Json& row, const char* key, const char* fallback = "") {
    const Json value = member(row, key);
    return value.is_null() ? std::string(fallback) : trimmed(value);
}

// "2026-10-07" -> "07 Oct 2026", as the server shows a loan's dates.
std::string loanDate(const std::string& value) {
    const QDate date = QDate::fromString(QString::fromStdString(value), "yyyy-MM-dd");
    // A value that cannot be read as a date is returned unchanged, so the loan shows what was
    // sent. The C locale keeps the month names English on every machine.
    return date.isValid() ? QLocale::c().toString(date, "dd MMM yyyy").toStdString() : value;
}

// Lets the caller choose what a missing count means: one copy for the total, and the total itself
// for the available copies.
long long copies(const Json& book, const char* key, long long missing) {
    const Json value = member(book, key);
    return value.is_null() ? missing : static_cast<long long>(number(value));
}

// The refusal when another book than `id` already has the body's book number (in any case: "lib-1"
// is "LIB-1"); empty when none has.
std::string takenNumber(const Json& books, const Json& body, const std::string& id) {
    const std::string numberText = trimmed(member(body, "book_number"));
    // Books without a number are not compared, so several of them may exist side by side.
    if (numberText.empty() || !books.is_array())
        return {};
    // Skipping the book's own id lets an update resend its unchanged number. For a new book the id
    // is empty, and the number is compared with those of the whole catalogue.
    for (const Json& b : books)
        if (text(member(b, "id")) != id && sameText(trimmed(member(b, "book_number")), numberText))
            return "Another book already has the book number " + numberText + ".";
    return {};
}

} // namespace

ApiReply DevSchoolApi::_createBook(const Call& call) {
    if (const std::string taken = takenNumber(_list(kBooks), call.body, {}); !taken.empty())
        return fail(422, taken);
    return _create(kBooks, call.body);
}

ApiReply DevSchoolApi::_updateBook(const Call& call) {
    const std::string id = call.args.empty() ? std::string() : call.args.front();
    if (const std::string taken = takenNumber(_list(kBooks), call.body, id); !taken.empty())
        return fail(422, taken);
    // _updateRecord expects the list's path and the record's id as arguments, so the call is
    // copied and its arguments are replaced; the body passes through as it came.
    Call record = call;
    record.args = {kBooks, id};
    return _updateRecord(record);
}

// Finds the book, checks stock, member and issue date, and only then changes anything, so a
// refused request leaves both the shelf count and the loans as they were.
ApiReply DevSchoolApi::_issueBook(const Call& call) {
    const Json& body = call.body;
    const std::string bookId = text(member(body, "book_id"));
    const std::string bookNumber = text(member(body, "book_number"));
    // The book id takes precedence: when it is sent, the number is not tried even if the id
    // matches nothing. With neither sent, no book is found.
    Json* book = _find(kBooks, [&](const Json& b) {
        if (!bookId.empty())
            return text(member(b, "id")) == bookId;
        return !bookNumber.empty() && text(member(b, "book_number")) == bookNumber;
    });
    if (!book)
        return fail(422, "The book is not in the catalogue.");
    const long long total = copies(*book, "total_copies", 1);
    // A book that holds no count of available copies is treated as having all of them on the
    // shelf. With no total either, it counts as a single copy that can be lent.
    const long long available = copies(*book, "available_copies", total);
    if (available < 1)
        return fail(422, "No copy of this book is on the shelf.");
    if (trimmed(member(body, "member_name")).empty() && trimmed(member(body, "member_id")).empty())
        return fail(422, "The member is required.");
    const QDate issued =
        QDate::fromString(QString::fromStdString(text(member(body, "issue_date"))), "yyyy-MM-dd");
    if (!issued.isValid())
        return fail(422, "The issue date must be a date (yyyy-MM-dd).");

    // Starts from the client's body so that extra fields are kept, then overwrites what the server
    // decides. The book's details come from the catalogue, so a wrong title in the body has no
    // effect.
    Json loan = body;
    loan["book_id"] = member(*book, "id");
    loan["book_title"] = member(*book, "title");
    loan["book_number"] = member(*book, "book_number");
    loan["member_identifier"] = member(body, "member_id");
    loan["issue_date_formatted"] = loanDate(text(member(body, "issue_date")));
    loan["due_date_formatted"] = loanDate(text(member(body, "due_date")));
    // A new loan is open: it has no return date and no fine, whatever the body says.
    loan["return_date"] = nullptr;
    loan["return_date_formatted"] = "—";
    loan["status"] = "Issued";
    loan["fine_amount"] = 0;
    loan["calculated_fine"] = 0;
    loan["fine_paid"] = false;
    loan["is_overdue"] = false;
    (*book)["available_copies"] = available - 1;
    // The reply is taken before the list is reordered, and it is returned untouched by the move
    // below.
    ApiReply reply = _create(kIssues, loan);
    // The newest loan first, as the server lists them.
    Json& loans = _list(kIssues);
    // Moves the last loan to the front and shifts the others back by one, keeping their order: A,
    // B, C becomes C, A, B.
    if (loans.size() > 1)
        std::rotate(loans.begin(), loans.end() - 1, loans.end());
    return reply;
}

// Closes a loan and puts its copy back on the shelf. All refusals come before the first write, so
// a failed return can be sent again.
ApiReply DevSchoolApi::_returnBook(const Call& call) {
    const std::string id = call.args.empty() ? std::string() : call.args.front();
    Json* loan = _find(kIssues, [&](const Json& l) { return text(member(l, "id")) == id; });
    if (!loan)
        return fail(422, "There is no loan with this id.");
    // Without this check, a repeated request would raise the shelf count a second time for the
    // same copy.
    if (text(member(*loan, "status")) == "Returned")
        return fail(422, "This book has already been returned.");
    const Json& body = call.body;
    const std::string date = text(member(body, "return_date"));
    const QDate returned = QDate::fromString(QString::fromStdString(date), "yyyy-MM-dd");
    if (!returned.isValid())
        return fail(422, "The return date must be a date (yyyy-MM-dd).");
    if (number(member(body, "fine_amount")) < 0)
        return fail(422, "The fine cannot be negative.");
    (*loan)["status"] = "Returned";
    (*loan)["return_date"] = date;
    (*loan)["return_date_formatted"] = loanDate(date);
    (*loan)["fine_amount"] = member(body, "fine_amount").is_null() ? Json(0) : member(body, "fine_amount");
    (*loan)["fine_paid"] = isTrue(member(body, "fine_paid"));
    (*loan)["calculated_fine"] = 0;
    (*loan)["is_overdue"] = false;
    // Blank remarks leave those written when the book was issued.
    if (!trimmed(member(body, "remarks")).empty())
        (*loan)["remarks"] = member(body, "remarks");
    (*loan)["updated_at"] = nowText();
    // The loan's own book, by its id: two books may once have shared a number.
    const std::string bookId = text(member(*loan, "book_id"));
    // A loan whose book is no longer in the catalogue is still closed; only the shelf count is
    // skipped.
    if (Json* book = _find(
            kBooks, [&](const Json& b) { return !bookId.empty() && text(member(b, "id")) == bookId; })) {
        // The count is capped at the total: with 3 copies in all and 2 available it becomes 3, and
        // with 3 available it stays 3.
        const long long total = copies(*book, "total_copies", 1);
        (*book)["available_copies"] = std::min(total, copies(*book, "available_copies", total) + 1);
    }
    return ok(*loan, 200, "Book returned.");
}

// Supplies the book-specific steps to _importRows: reading a row, telling whether two books are
// the same, and correcting the shelf count of an updated one.
ApiReply DevSchoolApi::_importBooks(const Call& call) {
    // Gives one record for a usable row. A row without a title gives none, and the reason is left
    // in `error`.
    const auto read = [](const Json& row, std::string& error) -> std::vector<Json> {
        const std::string title = rowText(row, "title");
        if (title.empty()) {
            error = "the title is required";
            return {};
        }
        // A total of zero or less is raised to 1, so an imported book has at least one copy.
        const long long total = std::max(1LL, static_cast<long long>(number(member(row, "total_copies"))));
        return {Json{{"book_number", rowText(row, "book_number")},
                     {"title", title},
                     {"edition", rowText(row, "edition")},
                     {"author", rowText(row, "author")},
                     {"category", rowText(row, "category", "General")},
                     {"isbn", rowText(row, "isbn")},
                     {"publisher", rowText(row, "publisher")},
                     {"rack_location", rowText(row, "rack_location")},
                     {"total_copies", total},
                     {"available_copies", total},
                     {"status", rowText(row, "status", "Active")}}};
    };
    // A book is the same when its number matches, else its ISBN.
    const auto keyOf = [](const Json& r) {
        // Lower-cased so that "LIB-1" and "lib-1" are one book, as in takenNumber. The "isbn:"
        // prefix keeps an ISBN from matching another book's number.
        const std::string numberText =
            QString::fromStdString(text(member(r, "book_number"))).toLower().toStdString();
        return numberText.empty() ? "isbn:" + text(member(r, "isbn")) : numberText;
    };
    // The copies on the shelf of an updated book are its copies less those still on loan.
    const auto onShelf = [this](Json& book, const Json&) {
        // Counts each loan of this book that is not marked "Returned". With 5 copies and 2 out, 3
        // are on the shelf; if the import lowers the total to 1, the result is held at 0 and does
        // not go negative.
        const std::string id = text(member(book, "id"));
        long long out = 0;
        for (const Json& loan : _list(kIssues))
            if (text(member(loan, "book_id")) == id && text(member(loan, "status")) != "Returned")
                ++out;
        book["available_copies"] = std::max(0LL, copies(book, "total_copies", 1) - out);
    };
    return _importRows(call, kBooks, "books", read, keyOf,
                       {{{"book_number", "-"}, {"available_copies", "-"}}, {}, onShelf});
}

} // namespace dev
