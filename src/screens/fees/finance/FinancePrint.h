#pragma once

#include "core/finance/FinanceEntry.h"

#include <QString>

class QWidget;

// The finance pages' printing: through the print dialog (which also offers Save as PDF), then a
// notification over `context` of where the pages went (nothing when the user cancelled). Every
// text is printed as plain text.
namespace FinancePrint {

// An entries page's printout: a heading, the count and a table with the total under it.
void printEntries(QWidget* context, const FinanceEntry::Printout& printout);
// A prepared text (the finance report) in a fixed-width font, line for line.
void printText(QWidget* context, const QString& title, const QString& text);

} // namespace FinancePrint
