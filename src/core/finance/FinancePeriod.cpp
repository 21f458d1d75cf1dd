/*
 * Works out the days of a finance preset and keeps the choice in the shared FeesScreenState.
 * selectPreset() and applyCustom() change the state first and then build their request with
 * current(), so the request matches what the state holds.
 */
#include "core/finance/FinancePeriod.h"

#include "core/fees/FeesScreenState.h"
#include "core/utils/AppDateUtils.h"

const std::vector<FinancePeriod::Preset>& FinancePeriod::presets() {
    static const std::vector<Preset> p{
        {QStringLiteral("this_month"), QStringLiteral("This Month")},
        {QStringLiteral("last_month"), QStringLiteral("Last Month")},
        {QStringLiteral("this_quarter"), QStringLiteral("This Quarter")},
        {QStringLiteral("this_year"), QStringLiteral("This Year")},
        {QStringLiteral("this_session"), QStringLiteral("Academic Session")},
    };
    return p;
}

FinancePeriod::Range FinancePeriod::range(const QString& preset, const QDate& today) {
    // Counting from day 1 spares addMonths() from clipping a day. A month's end is the day before
    // the next month starts, which settles month lengths and leap years.
    const QDate monthStart(today.year(), today.month(), 1);
    if (preset == QLatin1String("this_month"))
        return {monthStart, monthStart.addMonths(1).addDays(-1)};
    if (preset == QLatin1String("last_month"))
        return {monthStart.addMonths(-1), monthStart.addDays(-1)};
    if (preset == QLatin1String("this_quarter")) {
        // Whole-number division finds the quarter: May gives (5 - 1) / 3 * 3 + 1 = 4, so 1 April
        // to 30 June.
        const QDate first(today.year(), (today.month() - 1) / 3 * 3 + 1, 1);
        return {first, first.addMonths(3).addDays(-1)};
    }
    if (preset == QLatin1String("this_year"))
        return {QDate(today.year(), 1, 1), QDate(today.year(), 12, 31)};
    // 15 February 2026 gives 2025, so 1 April 2025 to 31 March 2026.
    const int startYear = today.month() >= 4 ? today.year() : today.year() - 1;
    return {QDate(startYear, 4, 1), QDate(startYear + 1, 3, 31)};
}

FinancePeriod::Request FinancePeriod::selectPreset(FeesScreenState& state, const QString& preset,
                                                   const QDate& today) {
    const Range r = range(preset, today);
    // The key is stored as given, even an unknown one that got the session's days.
    state.financePreset = preset;
    state.financeDateFrom = r.from;
    state.financeDateTo = r.to;
    return current(state);
}

FinancePeriod::Request FinancePeriod::applyCustom(FeesScreenState& state) {
    state.financePreset = QStringLiteral("custom");
    return current(state);
}

FinancePeriod::Request FinancePeriod::current(const FeesScreenState& state) {
    return {state.financePreset, AppDateUtils::formatYmd(state.financeDateFrom),
            AppDateUtils::formatYmd(state.financeDateTo)};
}

// Dates the state may already hold are left out.
FinancePeriod::Request FinancePeriod::initial(const FeesScreenState& state) {
    return {state.financePreset, {}, {}};
}
