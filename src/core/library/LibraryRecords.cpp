/*
 * Reads book, category and loan records whose fields may sit flat on the record or in a nested
 * object, and turns them into display text, filter answers, search keys, request bodies and CSV.
 * The small readers come first, and the filters, search keys and exports build on them, so a
 * change to one reader shows in several places. Issuing goes from the member entry text through
 * splitMember() to issuePayload(). Importing goes the other way, from pasted CSV through
 * readBooks() to records, with bookNumberKey() deciding when two book numbers are the same.
 * Nothing here changes shared state; the static values are constants.
 */
#include "core/library/LibraryRecords.h"

#include "core/json/Record.h"
#include "core/json/RecordFields.h"
#include "core/storage/LocalIds.h"
#include "core/utils/AppDateUtils.h"
#include "core/utils/CsvCell.h"
#include "core/utils/CsvWriter.h"
#include "core/utils/NumberFormat.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

using RecordFields::fieldText;

namespace LibraryRecords {

namespace {

// Gives the nested object under `key`, or a null value when it is absent or of another kind, such
// as a category held as plain text. The null is static because callers keep the returned
// reference.
const Json& inner(const Json& record, const char* key) {
    static const Json none;
    const Json& value = Record::value(record, key);
    return value.is_object() ? value : none;
}

// An amount stored as text counts as 0 here, as does a missing one; numberOf() is the reader that
// keeps such text.
double amount(const Json& value) {
    return value.is_number() ? value.get<double>() : 0.0;
}

QString lower(const QString& text) {
    return text.toLower();
}

} // namespace

// The exports, the import and isIssuable() pass over these records, but takenBookNumber() still
// counts their numbers as taken.
bool isSample(const Json& record) {
    return record.is_object() && Record::flag(record, {"is_sample"});
}

// ---- Books ----

QString categoryName(const Json& book) {
    // The category comes either as an object with a name or as plain text on the book. An object
    // decides the answer even when it has no name; the flat fields are then not looked at.
    const Json& category = Record::value(book, "category");
    if (category.is_object())
        return fieldText(category, {"name"}, QString());
    return fieldText(book, {"category_name", "category"}, QString());
}

QString categoryId(const Json& book) {
    // A flat id wins over the nested one; the category object is asked only when "category_id" is
    // null or absent.
    const Json& id = Record::value(book, "category_id");
    if (!id.is_null())
        return fieldText(book, {"category_id"}, QString());
    return fieldText(inner(book, "category"), {"id"}, QString());
}

// Differs from categoryName() in two ways: it asks for "category" before "category_name", and a
// book without either shows "General" instead of an empty text.
QString categoryPill(const Json& book) {
    const Json& category = Record::value(book, "category");
    if (category.is_object())
        return fieldText(category, {"name"}, QStringLiteral("General"));
    return fieldText(book, {"category", "category_name"}, QStringLiteral("General"));
}

QString totalText(const Json& book) {
    return fieldText(book, {"total_copies", "copies"}, QStringLiteral("1"));
}

// Without a count of its own the book is taken to have its whole stock available, and totalText()
// in turn answers "1", so a book with no counts at all reads as one copy available.
QString availableText(const Json& book) {
    return fieldText(book, {"available_copies"}, totalText(book));
}

bool noneAvailable(const Json& book) {
    // The shown text is read back as a number so that the answer agrees with what availableText()
    // displays. With no available count and a total of 0 the text is "0" and the book counts as
    // gone; text that gives no number leaves it available.
    const auto count = Record::number(Json(toStd(availableText(book))));
    return count && *count < 1;
}

// Empty filters let every book object through. `category` may be a name, compared without regard
// to case, or an id, which must match exactly. The status is compared without a default, so a book
// that has none passes only when no status is asked for.
bool bookPasses(const Json& book, const QString& category, const QString& status) {
    if (!book.is_object())
        return false;
    if (!category.isEmpty() && categoryName(book).compare(category, Qt::CaseInsensitive) != 0 &&
        categoryId(book) != category)
        return false;
    return status.isEmpty() ||
           fieldText(book, {"status"}, QString()).compare(status, Qt::CaseInsensitive) == 0;
}

QString bookSearchKey(const Json& book) {
    // A control character between the fields keeps a search from matching across two of them: with
    // title "Light" and author "Hall", typing "tHall" finds nothing.
    const QChar gap(0x1f);
    return fieldText(book, {"title"}, QString()) + gap + fieldText(book, {"author"}, QString()) + gap +
           fieldText(book, {"book_number"}, QString()) + gap + fieldText(book, {"isbn"}, QString());
}

QString nextBookNumber(const Json& books) {
    // The whole number must fit the pattern, so "BK-1005A" is passed over. The limit of 15 digits
    // keeps toLongLong() and the later + 1 well inside 64 bits.
    static const QRegularExpression pattern(QStringLiteral("^BK-(\\d{1,15})$"),
                                            QRegularExpression::CaseInsensitiveOption);
    // Starting at 1000 makes "BK-1001" the first number given, also when the catalogue holds just
    // "BK-7". With "BK-1041" as the highest, the answer is "BK-1042". Gaps below the highest
    // number are not filled.
    qint64 highest = 1000;
    if (books.is_array()) {
        for (const Json& book : books) {
            const QRegularExpressionMatch m =
                pattern.match(fieldText(book, {"book_number"}, QString()).trimmed());
            if (m.hasMatch())
                highest = std::max(highest, m.captured(1).toLongLong());
        }
    }
    return QStringLiteral("BK-") + QString::number(highest + 1);
}

// Names keep the order of their first appearance. Repeats are dropped by exact text, so two
// spellings that differ in case both stay. The list is never empty, which gives a form something
// to select.
QStringList categoryOptions(const Json& categories) {
    QStringList names;
    if (categories.is_array()) {
        for (const Json& category : categories) {
            const QString name = fieldText(category, {"name"}, QString());
            if (!name.isEmpty() && !names.contains(name))
                names << name;
        }
    }
    if (names.isEmpty())
        names << QStringLiteral("General");
    return names;
}

// ---- Categories ----

qint64 booksCount(const Json& category) {
    // A count that wholeNumber() cannot give is shown as 0, the same as a category without books.
    return RecordFields::wholeNumber(Record::value(category, "books_count")).value_or(0);
}

QString categorySearchKey(const Json& category) {
    return fieldText(category, {"name"}, QString()) + QChar(0x1f) +
           fieldText(category, {"description"}, QString());
}

// ---- Loans ----

QString loanTitle(const Json& loan, const QString& fallback) {
    // The flat field is tested for null first, so a loan that carries its own title keeps it even
    // when the nested book has another. `fallback` serves both paths. loanNumber() follows the
    // same rule.
    if (!Record::value(loan, "book_title").is_null())
        return fieldText(loan, {"book_title"}, fallback);
    return fieldText(inner(loan, "book"), {"title"}, fallback);
}

QString loanNumber(const Json& loan, const QString& fallback) {
    if (!Record::value(loan, "book_number").is_null())
        return fieldText(loan, {"book_number"}, fallback);
    return fieldText(inner(loan, "book"), {"book_number"}, fallback);
}

QString memberName(const Json& loan, const QString& fallback) {
    if (!Record::value(loan, "member_name").is_null())
        return fieldText(loan, {"member_name"}, fallback);
    // Without a flat name, the nested student is the one other source. The last name is joined
    // with a space, and trimming removes that space when either part is missing: "Asha" with no
    // last name stays "Asha".
    const Json& student = inner(loan, "student");
    if (student.is_null())
        return fallback;
    const QString first = fieldText(student, {"name", "first_name"}, QString());
    return QString(first + QLatin1Char(' ') + fieldText(student, {"last_name"}, QString())).trimmed();
}

// When the type is not recorded it is derived from "student_id": a loan that has one belongs to a
// student, and any other loan counts as staff.
QString memberType(const Json& loan) {
    if (!Record::value(loan, "member_type").is_null())
        return fieldText(loan, {"member_type"}, QString());
    return Record::value(loan, "student_id").is_null() ? QStringLiteral("Staff") : QStringLiteral("Student");
}

QString memberIdentifier(const Json& loan, const QString& fallback) {
    // The first of these keys that is not null decides, in this order. The nested student and then
    // the nested staff member are asked only after all three are null.
    for (const char* key : {"member_identifier", "student_admission_no", "member_id"})
        if (!Record::value(loan, key).is_null())
            return fieldText(loan, {key}, fallback);
    if (const Json& student = inner(loan, "student"); !student.is_null())
        return fieldText(student, {"admission_number"}, fallback);
    if (const Json& staff = inner(loan, "staff"); !staff.is_null())
        return fieldText(staff, {"employee_id"}, fallback);
    return fallback;
}

QString loanStatus(const Json& loan) {
    return fieldText(loan, {"status"}, QStringLiteral("Issued"));
}

double recordedFine(const Json& loan) {
    // A recorded "fine_amount" of 0 is an answer and is kept; "fine" is read only when
    // "fine_amount" is null or absent.
    if (!Record::value(loan, "fine_amount").is_null())
        return amount(Record::value(loan, "fine_amount"));
    return amount(Record::value(loan, "fine"));
}

double runningFine(const Json& loan) {
    return amount(Record::value(loan, "calculated_fine"));
}

// `missing` is returned only when both fields are null or absent.
QString shownDate(const Json& loan, const char* formattedKey, const char* key, const QString& missing) {
    const QString text = fieldText(loan, {formattedKey, key}, QString());
    if (Record::value(loan, formattedKey).is_null() && Record::value(loan, key).is_null())
        return missing;
    // A dash is taken as the sign of a raw date that still needs formatting. Text without one,
    // such as "12 May", counts as formatted already and is returned unchanged.
    if (!text.contains(QLatin1Char('-')))
        return text;
    return AppDateUtils::formatDate(AppDateUtils::Value(text), text);
}

QString shownReturnDate(const Json& loan) {
    const QString text = fieldText(loan, {"return_date_formatted", "return_date"}, QString());
    // This test has to come before the search for a dash below: a lone "-" means no return date,
    // yet it contains a dash and would be handed on as a date.
    if (text.isEmpty() || text == QLatin1String("-"))
        return QStringLiteral("-");
    if (!text.contains(QLatin1Char('-')))
        return text;
    return AppDateUtils::formatDate(AppDateUtils::Value(text), text);
}

bool loanPasses(const Json& loan, const QString& status, const QString& type) {
    if (!loan.is_object())
        return false;
    // The status is compared as stored, without the "Issued" that loanStatus() falls back to, so a
    // loan with no status passes only the empty status filter.
    if (!status.isEmpty() && lower(fieldText(loan, {"status"}, QString())) != lower(status))
        return false;
    // Goes through memberType(), so loans whose type is derived from "student_id" are filtered by
    // the type they are shown with.
    return type.isEmpty() || lower(memberType(loan)) == lower(type);
}

QString loanSearchKey(const Json& loan) {
    const QChar gap(0x1f);
    return loanTitle(loan, QString()) + gap + loanNumber(loan, QString()) + gap +
           memberName(loan, QString()) + gap + memberIdentifier(loan, QString());
}

// ---- Issue ----

bool isIssuable(const Json& book) {
    // issuePayload() sends the book's id as "book_id", so a book that still has a local id cannot
    // be issued, nor can a sample.
    if (!book.is_object() || isSample(book) || LocalIds::isLocalId(Record::value(book, "id")))
        return false;
    if (fieldText(book, {"status"}, QStringLiteral("Active")).toLower() == QLatin1String("inactive"))
        return false;
    // A missing count does not block issuing, and neither does one that wholeNumber() cannot read.
    // Only a readable count of 0 or less does.
    const Json& available = Record::value(book, "available_copies");
    if (available.is_null())
        return true;
    const auto count = RecordFields::wholeNumber(available);
    return !count || *count > 0;
}

QString issueEntryText(const Json& book) {
    return fieldText(book, {"title"}, QStringLiteral("Book")) + QStringLiteral(" (") +
           fieldText(book, {"book_number"}, QString()) + QStringLiteral(") - Available: ") +
           fieldText(book, {"available_copies", "total_copies"}, QStringLiteral("1"));
}

namespace {

// A full "name" wins when it is not null; otherwise first and last name are joined, and trimming
// drops the space a missing part would leave.
QString personName(const Json& person) {
    if (!Record::value(person, "name").is_null())
        return fieldText(person, {"name"}, QString()).trimmed();
    return QString(fieldText(person, {"first_name"}, QString()) + QLatin1Char(' ') +
                   fieldText(person, {"last_name"}, QString()))
        .trimmed();
}

} // namespace

// Builds the text that splitMember() takes apart again, so both must keep the same " - " between
// identifier and name. A student with id 17 and no admission number becomes "ADM-17 - Asha Rao".
QString studentEntry(const Json& student) {
    const QString id = fieldText(student, {"admission_number", "admission_no"},
                                 QStringLiteral("ADM-") + fieldText(student, {"id"}, QString()));
    return id + QStringLiteral(" - ") + personName(student);
}

// Same layout as studentEntry(), with "EMP-" and the record's id when there is no employee id.
QString staffEntry(const Json& staff) {
    const QString id =
        fieldText(staff, {"employee_id"}, QStringLiteral("EMP-") + fieldText(staff, {"id"}, QString()));
    return id + QStringLiteral(" - ") + personName(staff);
}

// Cuts at the first " - ", so "ADM-17 - Asha - Rao" gives "ADM-17" and "Asha - Rao"; the hyphen
// inside "ADM-17" has no spaces round it and does not count. Text without the separator serves as
// both identifier and name. An identifier that itself held " - " would be cut too early.
std::pair<QString, QString> splitMember(const QString& memberText) {
    const QString text = memberText.trimmed();
    const qsizetype at = text.indexOf(QStringLiteral(" - "));
    if (at < 0)
        return {text, text};
    return {text.left(at).trimmed(), text.mid(at + 3).trimmed()};
}

QString lateFinePerDay() {
    return QStringLiteral("5.00");
}

QString dueDate(const QDate& issueDate, const QString& memberType) {
    // The match is exact, so "staff" in small letters gets the 14 days like any other type. A book
    // issued on the 1st is due on the 15th, or for "Staff" 30 days later. An invalid issue date
    // gives an empty text.
    const int days = memberType == QLatin1String("Staff") ? 30 : 14;
    return issueDate.addDays(days).toString(QStringLiteral("yyyy-MM-dd"));
}

Json issuePayload(const Json& book, const QString& memberText, const QString& type, const QDate& issueDate,
                  const QString& remarks) {
    // What goes out as "member_id" is the identifier shown in the entry, such as the admission
    // number, and not the id of the student or staff record.
    const auto [identifier, name] = splitMember(memberText);
    Json payload = Json::object();
    payload["book_id"] = Record::value(book, "id");
    payload["book_title"] = toStd(fieldText(book, {"title"}, QStringLiteral("Book")));
    payload["book_number"] = toStd(fieldText(book, {"book_number"}, QString()));
    payload["member_name"] = toStd(name);
    payload["member_type"] = toStd(type);
    payload["member_id"] = toStd(identifier);
    payload["issue_date"] = toStd(issueDate.toString(QStringLiteral("yyyy-MM-dd")));
    // Derived from the same `type` that is sent as "member_type", so the two agree whatever the
    // form displayed.
    payload["due_date"] = toStd(dueDate(issueDate, type));
    payload["status"] = "Issued";
    payload["remarks"] = toStd(remarks.trimmed());
    return payload;
}

// ---- Return ----

QString returnFinePrefill(const Json& loan) {
    const Json& running = Record::value(loan, "calculated_fine");
    // A running fine that is a number wins even when it is 0; "fine" is the substitute when there
    // is none.
    const double fine = running.is_number() ? running.get<double>() : amount(Record::value(loan, "fine"));
    // Negative and non-finite amounts are shown as "0.00", so the prefilled text starts out as
    // something fineOf() accepts.
    return fine > 0 && std::isfinite(fine) ? NumberFormat::decimal(fine) : QStringLiteral("0.00");
}

std::optional<double> fineOf(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return 0.0;
    bool ok = false;
    const double value = trimmed.toDouble(&ok);
    if (!ok || !std::isfinite(value) || value < 0)
        return std::nullopt;
    return value;
}

// ---- CSV ----

namespace {

Json text(const QString& value) {
    return Json(toStd(value));
}

// A count or an amount as the record holds it (bare in the CSV); `fallback` when absent.
Json numberOf(const Json& record, std::initializer_list<const char*> keys, Json fallback) {
    // Null moves on to the next key, but a value of another kind stops the search and is kept as
    // text. With "total_copies" null and "quantity" 12, the answer is the number 12.
    for (const char* key : keys) {
        const Json& value = Record::value(record, key);
        if (value.is_number())
            return value;
        if (!value.is_null())
            return Json(toStd(fieldText(record, {key}, QString())));
    }
    return fallback;
}

} // namespace

Export booksCsv(const Json& books) {
    // The headings and the cells given to addRow() are matched by position alone, so a column must
    // be added or moved in both places.
    CsvWriter csv({"Book Number", "Title", "Edition", "Author", "Category", "ISBN", "Publisher",
                   "Rack Location", "Total Copies", "Available Copies", "Status"},
                  CsvWriter::Header::Plain);
    Export out;
    // Anything but an array still gives a CSV with its heading row, and a count of 0.
    if (!books.is_array())
        return {csv.text(), 0};
    for (const Json& book : books) {
        if (!book.is_object() || isSample(book))
            continue;
        const Json& category = Record::value(book, "category");
        // A category object without a name leaves the cell empty; "General" stands in only when
        // the category is not an object and neither flat field gives a text.
        const QString categoryText =
            category.is_object() ? fieldText(category, {"name"}, QString())
                                 : fieldText(book, {"category_name", "category"}, QStringLiteral("General"));
        const Json total = numberOf(book, {"total_copies", "quantity"}, Json(1));
        csv.addRow(std::vector<Json>{
            text(fieldText(book, {"book_number"}, QString())), text(fieldText(book, {"title"}, QString())),
            text(fieldText(book, {"edition"}, QString())),
            text(fieldText(book, {"author"}, QStringLiteral("Unknown"))), text(categoryText),
            text(fieldText(book, {"isbn"}, QString())), text(fieldText(book, {"publisher"}, QString())),
            text(fieldText(book, {"rack_location", "rack"}, QString())), total,
            numberOf(book, {"available_copies", "total_copies"}, Json(1)),
            text(fieldText(book, {"status"}, QStringLiteral("Active")))});
        // Counts rows written, so samples and entries that are not objects are left out of the
        // number reported.
        ++out.count;
    }
    out.csv = csv.text();
    return out;
}

Export issuesCsv(const Json& loans) {
    CsvWriter csv({"Issue ID", "Book Title", "Book Number", "Member Name", "Admission / Employee ID",
                   "Issue Date", "Due Date", "Return Date", "Fine (INR)", "Status"},
                  CsvWriter::Header::Plain);
    Export out;
    if (!loans.is_array())
        return {csv.text(), 0};
    int position = 0;
    for (const Json& loan : loans) {
        // Raised before the skips below, so a loan without an id is numbered by its place in the
        // list. If the second entry is a sample, the third still gets "3".
        ++position;
        if (!loan.is_object() || isSample(loan))
            continue;
        // Picks the field as recordedFine() does, but a fine stored as text keeps that text in the
        // cell instead of becoming 0.
        const Json fine = !Record::value(loan, "fine_amount").is_null()
                              ? numberOf(loan, {"fine_amount"}, Json(0))
                              : numberOf(loan, {"fine"}, Json(0));
        csv.addRow(std::vector<Json>{
            text(fieldText(loan, {"id"}, QString::number(position))),
            text(loanTitle(loan, QStringLiteral("General Book"))), text(loanNumber(loan, QString())),
            text(memberName(loan, QStringLiteral("Member"))), text(memberIdentifier(loan, QString())),
            text(fieldText(loan, {"issue_date"}, QString())), text(fieldText(loan, {"due_date"}, QString())),
            text(fieldText(loan, {"return_date"}, QString())), fine,
            text(fieldText(loan, {"status"}, QStringLiteral("Issued")))});
        ++out.count;
    }
    out.csv = csv.text();
    return out;
}

// Follows the same rules as the other exports: samples are skipped, and a category without a count
// is written with 0 books.
Export categoriesCsv(const Json& categories) {
    CsvWriter csv({"Category Name", "Description", "Books Count", "Status"}, CsvWriter::Header::Plain);
    Export out;
    if (!categories.is_array())
        return {csv.text(), 0};
    for (const Json& category : categories) {
        if (!category.is_object() || isSample(category))
            continue;
        csv.addRow(std::vector<Json>{text(fieldText(category, {"name"}, QString())),
                                     text(fieldText(category, {"description"}, QString())),
                                     numberOf(category, {"books_count"}, Json(0)),
                                     text(fieldText(category, {"status"}, QStringLiteral("Active")))});
        ++out.count;
    }
    out.csv = csv.text();
    return out;
}

namespace {

// The values are the positions of the columns in bookColumns() and are passed to row.text() as
// such, so both lists must keep the same order.
enum BookColumn { Number, Title, Edition, Author, Category, Isbn, Publisher, Rack, Copies, Status };

// The template's columns; the catalogue export's "Available Copies" is none of them.
const std::vector<CsvImportTable::Column>& bookColumns() {
    static const std::vector<CsvImportTable::Column> all{
        {QStringLiteral("Book Number")},  {QStringLiteral("Title"), {}, true},
        {QStringLiteral("Edition")},      {QStringLiteral("Author")},
        {QStringLiteral("Category")},     {QStringLiteral("ISBN")},
        {QStringLiteral("Publisher")},    {QStringLiteral("Rack Location"), {QStringLiteral("Rack")}},
        {QStringLiteral("Total Copies")}, {QStringLiteral("Status")}};
    return all;
}

} // namespace

// Two numbers are the same book number when their keys are equal. Pure digits lose their leading
// zeros, so "007" and "7" both give "#7"; other text is only trimmed and case-folded, so "BK-007"
// and "BK-7" stay different. Blank text gives an empty key.
QString bookNumberKey(const QString& number) {
    const QString t = number.trimmed();
    if (t.isEmpty() || !std::all_of(t.cbegin(), t.cend(), [](QChar c) { return c.isDigit(); }))
        return t.toCaseFolded();
    qsizetype zeros = 0;
    // Stops one short of the end so that a digit is left: "000" becomes "#0".
    while (zeros + 1 < t.size() && t[zeros] == QLatin1Char('0'))
        ++zeros;
    return QStringLiteral("#") + t.mid(zeros);
}

// Answers with the number as the catalogue spells it, so a message can name it, or with an empty
// text when it is free. `exceptId` lets a book being edited keep its own number. A blank number is
// not looked up at all.
QString takenBookNumber(const Json& books, const QString& number, const QString& exceptId) {
    const QString key = bookNumberKey(number);
    if (key.isEmpty() || !books.is_array())
        return {};
    for (const Json& book : books) {
        if (!book.is_object() || (!exceptId.isEmpty() && Record::idOf(book) == exceptId))
            continue;
        const QString held = fieldText(book, {"book_number"}, QString()).trimmed();
        if (bookNumberKey(held) == key)
            return held;
    }
    return {};
}

// Every row of the table ends up either in `records` or in `skipped` with its line and reason; one
// bad row does not stop the others. The catalogue is read first because the rows are checked
// against its numbers and statuses.
Import readBooks(const QString& pasted, const Json& catalogue, bool updateExisting) {
    Import result;
    const CsvImportTable table = CsvImportTable::read(pasted, bookColumns());
    result.error = table.error;
    QHash<QString, QString> stored; // key -> the catalogue's book number
    // A status is Active or Inactive, or one the catalogue's books hold already ("Lost").
    QStringList statuses = CsvImportTable::statuses();
    if (catalogue.is_array())
        for (const Json& book : catalogue) {
            if (!book.is_object() || isSample(book))
                continue;
            const QString held = fieldText(book, {"status"}, QString()).trimmed();
            // Asking choice() first keeps a status that the list already covers from being added
            // again for each book that has it.
            if (!held.isEmpty() && !CsvImportTable::choice(held, statuses))
                statuses << held;
            const QString number = fieldText(book, {"book_number"}, QString()).trimmed();
            // When two stored numbers share a key, the later one replaces the earlier.
            if (!number.isEmpty())
                stored.insert(bookNumberKey(number), number);
        }
    QHash<QString, int> seen; // key -> line
    for (const CsvImportTable::Row& row : table.rows) {
        const auto skip = [&](const QString& reason) { result.skipped.push_back({row.line, reason}); };
        const QString title = row.text(Title);
        QString number = row.text(Number);
        if (title.isEmpty()) {
            skip(QStringLiteral("Title is required"));
            continue;
        }
        if (number.isEmpty()) {
            skip(QStringLiteral("Book Number is required"));
            continue;
        }
        std::optional<qint64> copies = 1;
        // The assignment sits inside the condition: a blank cell skips it and leaves 1, and
        // `*copies` is read only after the count proved present. "0" is refused by the second
        // half.
        if (!row.text(Copies).isEmpty() && (!(copies = CsvCell::count(row.text(Copies))) || *copies < 1)) {
            skip(QStringLiteral("Total Copies must be a whole number above 0"));
            continue;
        }
        const std::optional<QString> status = row.text(Status).isEmpty()
                                                  ? std::optional<QString>(QStringLiteral("Active"))
                                                  : CsvImportTable::choice(row.text(Status), statuses);
        if (!status) {
            skip(CsvImportTable::choiceReason(QStringLiteral("Status"), statuses));
            continue;
        }
        const QString key = bookNumberKey(number);
        // Checked before the catalogue, so a number repeated in the paste is skipped in update
        // mode too, and one book does not get two records from one import.
        if (const auto line = seen.constFind(key); line != seen.constEnd()) {
            skip(QStringLiteral("Book Number %1 is also on line %2").arg(number).arg(*line));
            continue;
        }
        if (const auto known = stored.constFind(key); known != stored.constEnd()) {
            if (!updateExisting) {
                skip(QStringLiteral("Book Number %1 is already in the catalogue").arg(*known));
                continue;
            }
            // Takes the catalogue's spelling, so a pasted "007" goes out as "7" when that is how
            // the book is stored.
            number = *known;
        }
        seen.insert(key, row.line);
        Json record = Json::object();
        record["book_number"] = toStd(number);
        record["title"] = toStd(title);
        record["edition"] = toStd(row.text(Edition));
        record["author"] = toStd(row.text(Author, QStringLiteral("Unknown")));
        record["category"] = toStd(row.text(Category, QStringLiteral("General")));
        record["isbn"] = toStd(row.text(Isbn));
        record["publisher"] = toStd(row.text(Publisher));
        record["rack_location"] = toStd(row.text(Rack));
        record["total_copies"] = *copies;
        record["status"] = toStd(*status);
        if (updateExisting) {
            // A blank cell leaves what the server holds for that member.
            static const std::pair<int, const char*> optional[] = {
                {Edition, "edition"},     {Author, "author"},       {Category, "category"},
                {Isbn, "isbn"},           {Publisher, "publisher"}, {Rack, "rack_location"},
                {Copies, "total_copies"}, {Status, "status"}};
            QStringList blank;
            // Blankness is judged by the row's cells, because `record` already holds defaults such
            // as "Unknown", "General", 1 copy and "Active", which would overwrite stored values.
            // This covers every row kept in update mode, also those with a number the catalogue
            // lacks.
            for (const auto& [column, key] : optional)
                if (row.text(column).isEmpty())
                    blank << QLatin1String(key);
            CsvImportTable::dropBlank(record, blank);
        }
        // `records` and `lines` grow together, so the same index gives a record and the line it
        // came from.
        result.records.push_back(std::move(record));
        result.lines.push_back(row.line);
    }
    return result;
}

namespace {

// Must name the columns in bookColumns(), since a filled-in template is meant to come back through
// readBooks(); the sample rows follow the same order.
const QString kHeader =
    QStringLiteral("Book Number,Title,Edition,Author,Category,ISBN,Publisher,Rack Location,"
                   "Total Copies,Status");
// A comma separates cells and these rows use no quotes, so a sample value must not contain one.
const QStringList kRows{
    QStringLiteral(
        "BK-1001,Fundamentals of Physics,10th Extended Edition,David Halliday,Science & Technology,"
        "978-0470469088,Wiley India,A-12,10,Active"),
    QStringLiteral("BK-1002,Higher Secondary Mathematics,2024 Revised Edition,R. D. Sharma,Mathematics,"
                   "978-8193663004,Dhanpat Rai Publications,B-04,15,Active"),
    QStringLiteral("BK-1003,High School English Grammar,Multi-Color Edition,Wren and Martin,"
                   "Literature & Languages,978-9352530144,S. Chand Publishing,C-08,20,Active")};

} // namespace

QString importTemplate() {
    return (QStringList{kHeader} + kRows).join(QLatin1Char('\n'));
}

// Shorter than importTemplate(): the heading and the first two rows, closed by a line break, where
// importTemplate() has every row and no break at the end. It needs at least two entries in
// `kRows`.
QString copiedTemplate() {
    return kHeader + QLatin1Char('\n') + kRows[0] + QLatin1Char('\n') + kRows[1] + QLatin1Char('\n');
}

} // namespace LibraryRecords
