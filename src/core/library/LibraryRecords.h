#pragma once

#include "core/json/Json.h"
#include "core/result/ImportRows.h"
#include "core/utils/CsvImportTable.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

// How the library pages read books, categories and loans, and the texts they build from them
// (payloads, CSV). Sample rows ("is_sample") are the store's stand-ins while nothing is cached.
namespace LibraryRecords {

bool isSample(const Json& record);

// ---- Books ----

// "name" of an object "category", else "category_name", else "category" as text, else "".
QString categoryName(const Json& book);
// "category_id", else the "id" of an object "category", else "".
QString categoryId(const Json& book);
// The name on the table's pill: the object's "name", else "category" as text, else "category_name",
// else "General".
QString categoryPill(const Json& book);
// "total_copies", else "copies", else 1, as shown.
QString totalText(const Json& book);
// "available_copies", else the total, as shown.
QString availableText(const Json& book);
// The shelf count is below 1.
bool noneAvailable(const Json& book);
// Whether a book passes the category and status filters (empty: all).
bool bookPasses(const Json& book, const QString& category, const QString& status);
// The search key: title, author, book number and ISBN.
QString bookSearchKey(const Json& book);
// A book number no record of `books` holds: "BK-" and one more than the highest "BK-<digits>"
// number (at least 1001).
QString nextBookNumber(const Json& books);
// The category names of `categories` (no empties, no repeats, in order); "General" when none.
QStringList categoryOptions(const Json& categories);

// ---- Categories ----

// "books_count" read as a whole number (text allowed), 0 when absent or unreadable.
qint64 booksCount(const Json& category);
QString categorySearchKey(const Json& category);

// ---- Loans ----

QString loanTitle(const Json& loan, const QString& fallback);
QString loanNumber(const Json& loan, const QString& fallback);
QString memberName(const Json& loan, const QString& fallback);
// "member_type", else "Student" when "student_id" is present, else "Staff".
QString memberType(const Json& loan);
QString memberIdentifier(const Json& loan, const QString& fallback);
// "status" as text, "Issued" when absent.
QString loanStatus(const Json& loan);
double recordedFine(const Json& loan);
double runningFine(const Json& loan);
// The shown form of a loan date: the server's display form, else the plain date, reformatted
// "dd MMM, yyyy" when it holds "-"; `missing` when neither is there.
QString shownDate(const Json& loan, const char* formattedKey, const char* key, const QString& missing);
QString shownReturnDate(const Json& loan);
bool loanPasses(const Json& loan, const QString& status, const QString& memberType);
QString loanSearchKey(const Json& loan);

// ---- Issue ----

// An active book with a copy on the shelf that is on the server (not a sample, not made offline).
bool isIssuable(const Json& book);
QString issueEntryText(const Json& book);
// "<identifier> - <name>" of a student ("ADM-<id>" without admission number) or staff member
// ("EMP-<id>" without employee id).
QString studentEntry(const Json& student);
QString staffEntry(const Json& staff);
// The identifier and the name of a member text split at its first " - " (the whole text for both
// when it has none).
std::pair<QString, QString> splitMember(const QString& memberText);
// The daily overdue fine of the circulation policy in rupees, two decimals ("5.00"): the policy page
// and the issue dialog show this one figure.
QString lateFinePerDay();
// The issue date plus 14 days for a student, 30 for staff, "yyyy-MM-dd".
QString dueDate(const QDate& issueDate, const QString& memberType);
// The loan sent for `book`: "book_id" (the book's id as stored), "book_title", "book_number",
// "member_name", "member_type", "member_id", "issue_date", "due_date", "status", "remarks".
Json issuePayload(const Json& book, const QString& memberText, const QString& memberType,
                  const QDate& issueDate, const QString& remarks);

// ---- Return ----

// The fine a return starts with: "calculated_fine", else "fine", two decimals when above 0, else "0.00".
QString returnFinePrefill(const Json& loan);
// A fine as typed: empty is 0; anything that is not a number of 0 or more is refused.
std::optional<double> fineOf(const QString& text);

// ---- CSV ----

struct Export {
    QString csv;
    int count = 0; // the rows written
};
// The exports leave out the sample rows and elements that are not records.
Export booksCsv(const Json& books);
Export issuesCsv(const Json& loans);
Export categoriesCsv(const Json& categories);

using Import = ImportRows;
// The key two book numbers are the same book by, in the dialog, the store and the import: the
// text without regard to case ("lib-0001" is "LIB-0001"), or the number of a number written in
// digits, so that "00042" saved by a spreadsheet as 42 stays that book.
QString bookNumberKey(const QString& number);
// The book number of `books` that is the same as `number` (the book with id `exceptId` aside),
// as held; "" when none is.
QString takenBookNumber(const Json& books, const QString& number, const QString& exceptId = {});

// Reads pasted CSV by the names of its header (the template's or the catalogue export's) or,
// without one, by the template's order. A row needs a title and a book number; Total Copies is
// a whole number above 0 (1 when blank), Status Active, Inactive or one a book of `catalogue`
// holds (Active when blank). With
// `updateExisting` the members of blank cells are not sent. A book number is one book's: a row repeating an
// earlier row's is refused, and one that `catalogue` holds is refused, or with `updateExisting` sent with the
// catalogue's own text ("00042" for a spreadsheet's 42) so that the server updates that book.
Import readBooks(const QString& text, const Json& catalogue, bool updateExisting);

// The editor's starting text (header and three rows) and the copied template (header and two
// rows, each line ending in a line feed).
QString importTemplate();
QString copiedTemplate();

} // namespace LibraryRecords
