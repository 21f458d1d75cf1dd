#pragma once

#include <QString>

// What the library screen keeps while it lives: the search texts and filters of its pages. Nothing
// of it is stored or sent; an empty filter means "all".
struct LibraryScreenState {
    // Books: the query (filter card on Enter or "Search", trimmed; the table's box as typed), the
    // card's own field text, and the category and status filters.
    QString bookSearch;
    QString bookSearchField;
    QString bookCategory;
    QString bookStatus;

    QString categorySearch;

    // Circulation: the query, the card's field text, the status ("Issued", "Returned", "Lost") and
    // the member type ("Student", "Staff").
    QString issueSearch;
    QString issueSearchField;
    QString issueStatus;
    QString issueMemberType;
};
