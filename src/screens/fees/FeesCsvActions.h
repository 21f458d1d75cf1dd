#pragma once

#include "core/fees/FeesCsvImport.h"
#include "core/fees/FeesPages.h"

#include <QString>

class AppModalDialog;
class SchoolDataProvider;
class QWidget;

// The fees screen's CSV export preview, the fee list imports and the header actions that run them.
namespace FeesCsvActions {

// Puts `csv` on the clipboard at once, then opens the preview: a green strip "<label> CSV generated
// and copied to clipboard (<count> entries)!", the first 1500 characters of the text, "Copy CSV"
// (copies again, notifies "<label> CSV copied to clipboard!", stays open) and "Close".
AppModalDialog* showPreview(QWidget* context, int count, const QString& csv, const QString& label,
                            const QString& subtitle, const QString& title);

// Opens the import dialog of a fee list: the sample rows (or `text`), the update switch and the
// column guide; confirm reads the rows (skipped rows are reported with their reason) and sends the
// valid ones in one request. When nothing can be sent or the server refuses, the dialog opens
// again with the text as the user left it.
AppModalDialog* showImport(QWidget* context, SchoolDataProvider& store, FeesCsvImport::Kind kind,
                           const QString& text = QString());

// Runs the export or import of a fee list named by `action`, reading the store's list at this
// moment. Answers false for an action that is not one of them.
bool run(FeesPages::Action action, SchoolDataProvider& store, QWidget* context);

} // namespace FeesCsvActions
