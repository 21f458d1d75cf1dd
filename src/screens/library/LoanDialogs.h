#pragma once

#include "core/json/Json.h"

#include <functional>

class AppModalDialog;
class SchoolDataProvider;
class QWidget;

// The dialogs that lend and take back a book.
namespace LoanDialogs {

// Lends one issuable book to a student or staff member (dialog "issueBook"). Without an issuable
// book it shows the notice "No Available Books in Catalog" (dialog "noBooks") whose "Add New Book"
// calls `addBook`. The borrower pickers offer the cached students or staff and filter as the user
// types; an empty list leaves a field to type the borrower in.
AppModalDialog* issue(QWidget* context, SchoolDataProvider& store, std::function<void()> addBook);

// Takes `loan` back with its return date, fine, whether it was paid and a remark (dialog
// "returnBook"). Online the return is sent at once and a refusal is shown in the dialog.
AppModalDialog* giveBack(QWidget* context, SchoolDataProvider& store, const Json& loan);

} // namespace LoanDialogs
