/*
 * Parses CSV text into cells, mirrors each line and writes it back, so a,b,c comes out as c,b,a.
 */
#include "support/CsvColumns.h"

#include "core/utils/CsvReader.h"
#include "core/utils/CsvWriter.h"

#include <algorithm>

namespace CsvColumns {

QString reversed(const QString& csv) {
    QString out;
    for (QStringList cells : CsvReader::readTexts(csv)) {
        std::reverse(cells.begin(), cells.end());
        // Quoting comes before the join, so a comma inside a cell stays data.
        for (QString& cell : cells)
            cell = CsvWriter::quote(cell);
        out += cells.join(QLatin1Char(',')) + QLatin1Char('\n');
    }
    return out;
}

} // namespace CsvColumns
