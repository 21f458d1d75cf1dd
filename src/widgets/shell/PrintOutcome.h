#pragma once

#include "print/DocumentPrinter.h"

#include <QString>

class QWidget;

// Where a print went, told in a notification. A print the user cancelled tells nothing.
namespace PrintOutcome {

// "Sent <title> to the printer." or "<title> saved to <file>."; with `done`, `done` for a printer
// and `done` " — saved to <file>." for a file; empty for a cancelled print.
QString text(const QString& title, const DocumentPrinter::Sent& sent, const QString& done = {});
// Shows text() over `over` (nothing when `over` is null or the print was cancelled).
void tell(QWidget* over, const QString& title, const DocumentPrinter::Sent& sent, const QString& done = {});
// Sends `document` through the print dialog over `context` (which also saves a PDF) and answers
// where it went.
DocumentPrinter::Sent printRegister(QWidget* context, const QString& title,
                                    const DocumentPrinter::Register& document);

} // namespace PrintOutcome
