#pragma once

#include "core/fees/FeeNameResolver.h"
#include "core/json/Json.h"

#include <QString>

// The fee pages' CSV exports. Each text is the byte-order mark, the header line (unquoted) and one
// line per record of the list, in list order; entries that are not records are skipped but still
// count for positions and for the entry count. A missing value gives an empty cell; a text cell is
// always quoted with inner quotes doubled; a number cell is bare.
class FeesCsvExport final {
public:
    FeesCsvExport() = delete;

    struct Export {
        QString csv;
        int count = 0;   // entries of the list, whatever they are
        QString label;   // "Fee Types"
        QString summary; // the count and the kind's summary text
        QString title;   // "Export Fee Types to CSV"
    };

    static Export feeTypes(const Json& list);
    static Export feeDurations(const Json& list);
    // Class, section, fee type and duration as the structures table shows them (names from the
    // record, else from its ids through `names`); due dates as "yyyy-MM-dd", as the import reads them.
    static Export feeStructures(const Json& list, const FeeNameResolver& names = {});
    static Export feeCollections(const Json& list);
    static Export pendingFees(const Json& students);
    static Export paymentRequests(const Json& list);

    // The preview texts: "<label> CSV generated and copied to clipboard (<count> entries)!",
    // "<label> CSV copied to clipboard!", and the first 1500 UTF-16 units of the text.
    static QString generatedText(const Export& e);
    static QString copiedText(const Export& e);
    static QString preview(const QString& csv);
};
