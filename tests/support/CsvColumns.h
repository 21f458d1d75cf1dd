#pragma once

#include <QString>

// Test help for imports: a CSV text with its columns in another order, as a spreadsheet user
// might move them.
namespace CsvColumns {

// The text with the columns of every line in reverse order, every cell quoted.
QString reversed(const QString& csv);

} // namespace CsvColumns
