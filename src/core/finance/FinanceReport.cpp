/*
 * Writes the finance statement as plain text from the dashboard view. text() prepares the banner,
 * the preset and the percentages, then lists all lines in order and joins them. Totals are read
 * from the view like the other figures, not added up here, so they agree with the lines above them
 * only if the view does.
 */
#include "core/finance/FinanceReport.h"

#include "core/finance/FinanceFormat.h"
#include "core/json/Record.h"

#include <QStringList>

namespace {

// A missing or unreadable amount is printed as zero rupees, so each line keeps a figure.
QString amountOf(const Json& view, const char* key) {
    return FinanceFormat::rupees(FinanceFormat::amount(Record::value(view, key)));
}

} // namespace

QString FinanceReport::periodLine(const Json& view) {
    return QStringLiteral("Period: ") + FinanceFormat::date(Record::value(view, "date_from")) +
           QStringLiteral(" to ") + FinanceFormat::date(Record::value(view, "date_to"));
}

QString FinanceReport::text(const Json& view, const QString& schoolName, const QDateTime& generatedAt) {
    const QString rule(50, QLatin1Char('='));
    // Three spaces and 47 dashes make 50 characters, the width of `rule`.
    const QString dashes = QStringLiteral("   ") + QString(47, QLatin1Char('-'));
    const QString name = schoolName.trimmed().toUpper();
    // A blank name drops the separator too; " Hill School " gives "HILL SCHOOL - FINANCE REPORT".
    const QString banner =
        name.isEmpty() ? QStringLiteral("FINANCE REPORT") : name + QStringLiteral(" - FINANCE REPORT");
    const Json& preset = Record::value(view, "preset");
    // The default is a key, not a caption, so it takes the same path and prints "THIS MONTH".
    const QString presetText = FinanceFormat::presetCaption(
        preset.is_null() ? QStringLiteral("this_month") : FinanceFormat::valueText(preset));
    // Percentages are printed as held, without rounding: 12.5 gives "12.5%", a missing one "0%".
    const QString margin =
        FinanceFormat::valueText(Record::value(view, "profit_margin"), QStringLiteral("0"));
    const QString ratio = FinanceFormat::valueText(Record::value(view, "expense_ratio"), QStringLiteral("0"));

    // Labels in sections 1 to 3 are padded to 31 characters so that the figures start in one
    // column; a changed label needs its spaces adjusted. Empty strings are blank lines.
    const QStringList lines{
        rule,
        QStringLiteral("        ") + banner,
        rule,
        periodLine(view),
        QStringLiteral("Preset: ") + presetText,
        QString(),
        QStringLiteral("1. REVENUE / INCOME:"),
        QStringLiteral("   - Student Fee Collections:  ") + amountOf(view, "total_fee_income"),
        QStringLiteral("   - Direct Manual Income:     ") + amountOf(view, "total_direct_income"),
        dashes,
        QStringLiteral("   TOTAL REVENUE:              ") + amountOf(view, "total_income"),
        QString(),
        QStringLiteral("2. EXPENDITURE:"),
        QStringLiteral("   - Staff Salaries & Payroll: ") + amountOf(view, "total_salary_expense"),
        QStringLiteral("   - Operational Expenses:     ") + amountOf(view, "total_direct_expense"),
        dashes,
        QStringLiteral("   TOTAL EXPENDITURE:          ") + amountOf(view, "total_expenses"),
        QString(),
        QStringLiteral("3. OPERATIONAL RESULT:"),
        QStringLiteral("   - Net Profit / Surplus:     ") + amountOf(view, "net_balance"),
        QStringLiteral("   - Profit Margin:            ") + margin + u'%',
        QStringLiteral("   - Expense Ratio:            ") + ratio + u'%',
        QString(),
        QStringLiteral("4. LIQUIDITY:"),
        QStringLiteral("   - Total Liquid Bank Balance: ") + amountOf(view, "total_bank_balance"),
        rule,
        QStringLiteral("Generated on: ") + generatedAt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
    };
    // join() puts line feeds only between lines, so the last line gets its own.
    return lines.join(u'\n') + u'\n';
}
