#pragma once

#include "core/json/Json.h"

#include <QDateTime>
#include <QString>

// The plain-text finance statement behind "Print Report": revenue, expenditure, the operational
// result and liquidity of the dashboard view, under the school's name.
class FinanceReport final {
public:
    FinanceReport() = delete;

    // The whole text, each line ending with a line feed. `schoolName` is the stored school's name
    // (upper-cased in the banner); `generatedAt` the moment of the tap.
    static QString text(const Json& view, const QString& schoolName, const QDateTime& generatedAt);
    // "Period: 01 Apr 2026 to 31 Mar 2027" (empty dates when the view has none).
    static QString periodLine(const Json& view);

    static QString dialogTitle() { return QStringLiteral("Finance & Accounts Report Preview"); }
    // The printed document's name (print queue, PDF title).
    static QString printTitle() { return QStringLiteral("Finance & Accounts Report"); }
    static QString generatedNotice() {
        return QStringLiteral("Finance statement generated and copied to clipboard!");
    }
    static QString confirmText() { return QStringLiteral("Copy Summary"); }
    static QString cancelText() { return QStringLiteral("Close"); }
    static QString copiedNotice() { return QStringLiteral("Report copied to clipboard!"); }
};
