#pragma once

#include "core/json/Json.h"

#include <QString>

class AppModalDialog;
class SchoolDataProvider;
class QWidget;

// The library's CSV: the books import dialog and the exports of the catalogue, the loans and the
// categories to the clipboard with a preview.
namespace LibraryCsv {

// Sample rows are never exported; a list with nothing else shows the red "No ... to export."
// notice and answers nullptr.
AppModalDialog* exportBooks(QWidget* context, const Json& books);
AppModalDialog* exportIssues(QWidget* context, const Json& loans);
AppModalDialog* exportCategories(QWidget* context, const Json& categories);

// The books import: pasted CSV lines (the template stands ready), sent once to the server.
// `text` is a refused import's text, given back.
AppModalDialog* importBooks(QWidget* context, SchoolDataProvider& store, const QString& text = QString());

} // namespace LibraryCsv
