#pragma once

#include "core/finance/FinanceEntry.h"
#include "print/DocumentPrinter.h"

#include <QString>

class QWidget;

// The finance pages' printing: through the print dialog (which also offers Save as PDF), then a
// notification over `context` of where the pages went (nothing when the user cancelled). Every
// text is printed as plain text.
namespace FinancePrint {

// An entries page's printout as a register: `about` (the school, the session, the time, whether
// the server could be reached) with the printout's title and count, every date and no filter, the
// table and the total under it.
void printEntries(QWidget* context, const FinanceEntry::Printout& printout, DocumentPrinter::Heading about);
// The register printEntries prints.
DocumentPrinter::Register entriesRegister(const FinanceEntry::Printout& printout,
                                          DocumentPrinter::Heading about);
// A prepared text (the finance report) in a fixed-width font, line for line.
void printText(QWidget* context, const QString& title, const QString& text);

} // namespace FinancePrint
