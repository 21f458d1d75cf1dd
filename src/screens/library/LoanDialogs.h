#pragma once

#include "core/json/Json.h"

#include <functional>
#include <vector>

class AppModalDialog;
class SchoolDataProvider;
class QWidget;

// The dialogs that lend and take back a book.
namespace LoanDialogs {

// Lends one issuable book to a student or staff member (dialog "issueBook"). Without an issuable
// book it shows the notice "No Available Books in Catalog" (dialog "noBooks") whose "Add New Book"
// calls `addBook`. The borrower pickers offer the cached students or staff and filter as the user
// types; an empty list leaves a field to type the borrower in.
// `issuable`, when given, holds what issuableBooks() answers for the store's current books.
AppModalDialog* issue(QWidget* context, SchoolDataProvider& store, std::function<void()> addBook,
                      const std::vector<int>* issuable = nullptr);

// The positions in `books` of the books that can be issued; a big catalogue is read on the worker
// threads.
std::vector<int> issuableBooks(const Json& books);

// Takes `loan` back with its return date, fine, whether it was paid and a remark (dialog
// "returnBook"). Online the return is sent at once and a refusal is shown in the dialog.
AppModalDialog* giveBack(QWidget* context, SchoolDataProvider& store, const Json& loan);

} // namespace LoanDialogs
