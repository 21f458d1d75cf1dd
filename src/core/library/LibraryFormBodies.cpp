/*
 * Turns the values read from the book and category forms, and from a book's return, into JSON
 * request bodies. Typed text is trimmed on its way in, while the status and category values go
 * through as given. A new book is written field by field; an edit goes through putEdited(), which
 * weighs the typed value, the stored record and the field's touched flag. The functions keep no
 * state and check nothing, so callers settle beforehand whether the values are acceptable.
 */
#include "core/library/LibraryFormBodies.h"

#include "core/json/RecordFields.h"
#include "core/utils/ValueReader.h"

using RecordFields::putEdited;

namespace {

Json trimmedText(const QString& text) {
    return Json(toStd(text.trimmed()));
}

} // namespace

// A price that rupeesSent() gives no amount for is sent as null, so the "price" key is present
// either way.
Json LibraryFormBodies::newBook(const BookValues& v) {
    Json p = Json::object();
    p["book_number"] = trimmedText(v.number);
    p["title"] = trimmedText(v.title);
    p["edition"] = trimmedText(v.edition);
    p["author"] = trimmedText(v.author);
    p["publisher"] = trimmedText(v.publisher);
    p["category"] = v.category;
    p["isbn"] = trimmedText(v.isbn);
    p["publication_year"] = trimmedText(v.year);
    // The price as the one amount reader reads it ("1,00,000" is 100000); none when left blank.
    p["price"] = ValueReader::rupeesSent(v.price).value_or(Json());
    p["total_copies"] = v.copies;
    p["available_copies"] = v.copies;
    p["rack_location"] = trimmedText(v.rack);
    p["status"] = v.status;
    p["description"] = trimmedText(v.description);
    return p;
}

// Year, price, description and the available copies are left out of an edit, so changing them in
// `v` has no effect here.
Json LibraryFormBodies::editedBook(const BookValues& v, const Json& record, const Json& id) {
    Json p = Json::object();
    if (!id.is_null())
        p["id"] = id;
    // The book number cannot be changed: it goes back only as stored.
    putEdited(p, record, "book_number", trimmedText(v.number), false);
    putEdited(p, record, "title", trimmedText(v.title), v.titleTouched);
    putEdited(p, record, "edition", trimmedText(v.edition), v.editionTouched);
    putEdited(p, record, "author", trimmedText(v.author), v.authorTouched);
    putEdited(p, record, "publisher", trimmedText(v.publisher), v.publisherTouched);
    putEdited(p, record, "category", v.category, v.categoryTouched);
    putEdited(p, record, "isbn", trimmedText(v.isbn), v.isbnTouched);
    putEdited(p, record, "total_copies", v.copies, v.copiesTouched);
    putEdited(p, record, "rack_location", trimmedText(v.rack), v.rackTouched);
    putEdited(p, record, "status", v.status, v.statusTouched);
    return p;
}

Json LibraryFormBodies::bookReturn(const QString& date, double fine, bool finePaid, const QString& remarks) {
    Json payload = Json::object();
    payload["return_date"] = toStd(date);
    payload["fine_amount"] = fine;
    payload["fine_paid"] = finePaid;
    payload["remarks"] = trimmedText(remarks);
    return payload;
}

// Here `record` decides whether "id" is sent, where editedBook() looks at `id` itself. Name and
// description go out as typed even when unchanged; the touched flag covers the status alone.
Json LibraryFormBodies::category(const CategoryValues& v, const Json& record, const Json& id) {
    Json p = Json::object();
    if (record.is_object())
        p["id"] = id;
    p["name"] = toStd(v.name.trimmed());
    p["description"] = toStd(v.description.trimmed());
    putEdited(p, record, "status", v.status, v.statusTouched);
    return p;
}
