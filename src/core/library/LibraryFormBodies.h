#pragma once

#include "core/json/Json.h"

#include <QString>

// The request bodies of the book and category forms, from the values the forms read. `record` is
// the edited record (not an object when adding); a field of an edit that the user left as it
// opened (`...Touched` false) sends the record's own value as stored, and nothing when the record
// has none.
class LibraryFormBodies final {
public:
    LibraryFormBodies() = delete;

    struct BookValues {
        QString number;
        QString title;
        QString edition;
        QString author;
        QString publisher;
        Json category;
        QString isbn;
        QString year;
        QString price;
        qint64 copies = 1;
        QString rack;
        Json status;
        QString description;
        // An edit's changes; the book number is never sent changed.
        bool titleTouched = true;
        bool editionTouched = true;
        bool authorTouched = true;
        bool publisherTouched = true;
        bool categoryTouched = true;
        bool isbnTouched = true;
        bool copiesTouched = true;
        bool rackTouched = true;
        bool statusTouched = true;
    };
    // A new book: every field, texts trimmed, "total_copies" and "available_copies" both `copies`,
    // "price" the amount read (a whole amount whole, null when blank).
    static Json newBook(const BookValues& values);
    // An edit: "id" (when not null), then the fields the edit form holds, as putEdited puts them.
    static Json editedBook(const BookValues& values, const Json& record, const Json& id);

    // A book's return: "return_date" ("yyyy-MM-dd"), "fine_amount", "fine_paid", "remarks" (trimmed).
    static Json bookReturn(const QString& date, double fine, bool finePaid, const QString& remarks);

    struct CategoryValues {
        QString name;
        QString description;
        Json status;
        bool statusTouched = true;
    };
    // "name", "description", "status", after "id" when `record` is one (an edit).
    static Json category(const CategoryValues& values, const Json& record, const Json& id);
};
