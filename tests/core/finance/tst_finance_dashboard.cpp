/*
 * Checks the numbers and texts behind a finance dashboard, from period ranges and rupee formats to
 * cards, chart geometry, account rows and a plain-text report. Input is mainly JSON written as
 * text in the test rows, so a row can choose between a number, a text, a null and an absent key. A
 * test parses that text, calls the function under test and often folds the returned structure into
 * one delimited string, which pins order, labels and values in a single comparison. Days and the
 * report's timestamp are passed in as fixed values, so the expected results do not depend on when
 * the tests run.
 */
#include "core/fees/FeesScreenState.h"
#include "core/finance/BankAccountRow.h"
#include "core/finance/FinanceDashboard.h"
#include "core/finance/FinanceDonut.h"
#include "core/finance/FinanceFormat.h"
#include "core/finance/FinancePeriod.h"
#include "core/finance/FinanceReport.h"

#include <QTest>

#include <cmath>

namespace {
// Serves the tests that hold their JSON as a literal. Tests fed from data rows parse a QString
// instead and go through toStdString(), which yields UTF-8.
Json j(const char* text) {
    return Json::parse(text);
}
} // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data fills the table for the slot
// with the same base name, which then runs once per row. QFETCH finds a column by its name and
// type, so renaming or retyping a column means changing both slots. The class has no fields, so no
// test depends on what another one left behind.
class TestFinanceDashboard final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The rows sit on the edges where month, quarter and session arithmetic can slip. Both
    // expected days belong to the range.
    void presetDates_data() {
        QTest::addColumn<QString>("preset");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        // 2028 is a leap year, so the end has to come from the real length of the month: 29
        // February, not 28.
        QTest::newRow("this month, leap February")
            << "this_month" << QDate(2028, 2, 10) << QDate(2028, 2, 1) << QDate(2028, 2, 29);
        // Going back from January must also lower the year. Starting on the 31st adds a day number
        // that many months lack.
        QTest::newRow("last month in January")
            << "last_month" << QDate(2026, 1, 31) << QDate(2025, 12, 1) << QDate(2025, 12, 31);
        QTest::newRow("last month over a leap February")
            << "last_month" << QDate(2028, 3, 15) << QDate(2028, 2, 1) << QDate(2028, 2, 29);
        // Quarters are calendar quarters starting in January, April, July and October. Month 1
        // opens its block, month 11 lies inside the block that starts at 10, and 30 June is the
        // last day of the block that starts at 4.
        QTest::newRow("quarter in January")
            << "this_quarter" << QDate(2026, 1, 31) << QDate(2026, 1, 1) << QDate(2026, 3, 31);
        QTest::newRow("quarter in November")
            << "this_quarter" << QDate(2026, 11, 15) << QDate(2026, 10, 1) << QDate(2026, 12, 31);
        QTest::newRow("quarter in June")
            << "this_quarter" << QDate(2026, 6, 30) << QDate(2026, 4, 1) << QDate(2026, 6, 30);
        QTest::newRow("year") << "this_year" << QDate(2026, 11, 15) << QDate(2026, 1, 1)
                              << QDate(2026, 12, 31);
        // A session runs from 1 April to 31 March, so a day in January to March belongs to the
        // session that began in the previous calendar year.
        QTest::newRow("session in January starts the year before")
            << "this_session" << QDate(2026, 1, 10) << QDate(2025, 4, 1) << QDate(2026, 3, 31);
        // This row and the next are neighbouring days on both sides of the switch: 31 March 2026
        // still gives the session from 2025, and 1 April 2026 gives the one ending in 2027.
        QTest::newRow("session on 31 March")
            << "this_session" << QDate(2026, 3, 31) << QDate(2025, 4, 1) << QDate(2026, 3, 31);
        QTest::newRow("session from 1 April")
            << "this_session" << QDate(2026, 4, 1) << QDate(2026, 4, 1) << QDate(2027, 3, 31);
        QTest::newRow("session in December")
            << "this_session" << QDate(2026, 12, 31) << QDate(2026, 4, 1) << QDate(2027, 3, 31);
        // A key without a rule of its own does not give an empty range but falls back to the
        // session, here 1 April 2025 to 31 March 2026 for a day in February 2026.
        QTest::newRow("unknown key is the session")
            << "custom" << QDate(2026, 2, 15) << QDate(2025, 4, 1) << QDate(2026, 3, 31);
    }
    void presetDates() {
        QFETCH(QString, preset);
        QFETCH(QDate, today);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        const FinancePeriod::Range r = FinancePeriod::range(preset, today);
        QCOMPARE(r.from, from);
        QCOMPARE(r.to, to);
    }

    // Fixes the keys, the labels and their order together. The keys are the same texts that the
    // range rows above pass in, and "custom" is not offered among the presets.
    void presetChips() {
        QStringList shown;
        for (const auto& p : FinancePeriod::presets())
            shown << p.key + u'=' + p.label;
        QCOMPARE(shown.join(u'|'),
                 QStringLiteral("this_month=This Month|last_month=Last Month|this_quarter=This "
                                "Quarter|this_year=This Year|this_session=Academic Session"));
    }

    // The steps share one state object and build on each other: the first request, then a chosen
    // preset, then picked days. Reordering them changes what the later comparisons see.
    void periodRequests() {
        FeesScreenState state(QStringLiteral("finance_dashboard"), QDate(2026, 2, 15));
        // The first request names the preset but leaves both dates empty, although the state
        // already holds a range. For 15 February 2026 that range ends on 28 February, as current()
        // shows on the same state.
        FinancePeriod::Request r = FinancePeriod::initial(state);
        QCOMPARE(r.preset + u'|' + r.dateFrom + u'|' + r.dateTo, QStringLiteral("this_month||"));
        QCOMPARE(FinancePeriod::current(state).dateTo, QStringLiteral("2026-02-28"));

        // Choosing a preset does two things at once: it returns the request with computed dates
        // and stores the preset and dates in the state. The comparisons below cover both, since
        // either could work without the other.
        r = FinancePeriod::selectPreset(state, QStringLiteral("this_session"), QDate(2026, 2, 15));
        QCOMPARE(r.preset + u'|' + r.dateFrom + u'|' + r.dateTo,
                 QStringLiteral("this_session|2025-04-01|2026-03-31"));
        QCOMPARE(state.financePreset, QStringLiteral("this_session"));
        QCOMPARE(state.financeFromText(), QStringLiteral("2025-04-01"));

        // Picked days are sent as they are under "custom", also From after To.
        state.financeDateFrom = QDate(2026, 5, 1);
        state.financeDateTo = QDate(2026, 4, 1);
        // The state still carries "this_session" at this point, so the "custom" in the request
        // comes from applyCustom() itself.
        r = FinancePeriod::applyCustom(state);
        QCOMPARE(r.preset + u'|' + r.dateFrom + u'|' + r.dateTo,
                 QStringLiteral("custom|2026-05-01|2026-04-01"));
        // current() receives nothing but the state, so this shows that applyCustom() also stored
        // the new preset there.
        QCOMPARE(FinancePeriod::current(state).preset, QStringLiteral("custom"));
    }

    // The value column holds JSON text, so 1500 and "1500" in inner quotes are different cases: a
    // number and a string that has to be converted.
    void currency_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("null") << "null"
                              << "0.00";
        QTest::newRow("zero") << "0"
                              << "0.00";
        QTest::newRow("999") << "999"
                             << "999.00";
        QTest::newRow("1234.5") << "1234.5"
                                << "1,234.50";
        // Grouping is Indian: the last three digits form one group and the digits before them go
        // in pairs. 100000 becomes 1,00,000, and 12345678 splits into 1, 23, 45 and 678.
        QTest::newRow("lakh") << "100000"
                              << "1,00,000.00";
        QTest::newRow("crore") << "12345678.5"
                               << "1,23,45,678.50";
        QTest::newRow("negative") << "-98765.4"
                                  << "-98,765.40";
        QTest::newRow("text") << "\"1500\""
                              << "1,500.00";
        // Text that cannot be read as a number becomes zero in this formatter. The signed rupee
        // form treats the same text differently and shows a dash.
        QTest::newRow("bad text") << "\"abc\""
                                  << "0.00";
        // Rounding has to come before grouping. 999.999 first becomes 1000.00 and only then needs
        // a comma; grouping the unrounded whole part 999 would miss it.
        QTest::newRow("rounds up across the point") << "999.999"
                                                    << "1,000.00";
        QTest::newRow("ten lakh") << "1000000"
                                  << "10,00,000.00";
        QTest::newRow("large") << "123456789012"
                               << "1,23,45,67,89,012.00";
        // 0.125 is exact in binary, so this is a true tie. Rounding half to even would give 0.12.
        QTest::newRow("half away from zero") << "0.125"
                                             << "0.13";
        // The sign has to be decided after rounding: -0.004 rounds to zero, and a minus in front
        // of 0.00 would be misleading.
        QTest::newRow("tiny negative has no sign") << "-0.004"
                                                   << "0.00";
    }
    void currency() {
        QFETCH(QString, value);
        QFETCH(QString, expected);
        QCOMPARE(FinanceFormat::currency(Json::parse(value.toStdString())), expected);
    }

    void dates_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("null") << "null"
                              << "";
        QTest::newRow("date") << "\"2025-04-05\""
                              << "05 Apr 2025";
        // The day is taken as written, without converting time zones. 18:30 UTC is already
        // midnight of 6 April at +05:30, yet the result stays 5 April.
        QTest::newRow("date-time with zone keeps its day") << "\"2025-04-05T18:30:00.000Z\""
                                                           << "05 Apr 2025";
        // The opposite direction: 01:00 at +05:30 is 19:30 UTC on 4 April, so a conversion to UTC
        // would move the day back.
        QTest::newRow("late offset does not move the day") << "\"2025-04-05 01:00+05:30\""
                                                           << "05 Apr 2025";
        QTest::newRow("without dashes") << "\"20250405\""
                                        << "05 Apr 2025";
        // Text that does not fit an accepted form is handed back unchanged instead of being
        // guessed at or blanked.
        QTest::newRow("one-digit month stays") << "\"2025-4-5\""
                                               << "2025-4-5";
        QTest::newRow("other form stays") << "\"05/04/2025\""
                                          << "05/04/2025";
        // This has the right shape but names no real day. It must come back as it was and not roll
        // over into March.
        QTest::newRow("no such day stays") << "\"2025-02-30\""
                                           << "2025-02-30";
        QTest::newRow("December") << "\"2026-12-31\""
                                  << "31 Dec 2026";
    }
    void dates() {
        QFETCH(QString, value);
        QFETCH(QString, expected);
        QCOMPARE(FinanceFormat::date(Json::parse(value.toStdString())), expected);
    }

    // Covers the formatter that shows a value without fixing its decimals. The percentages in the
    // report and in the category lists have the same look, for example 25.0 shown as 25.
    void valueTexts_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("integer") << "25"
                                 << "25";
        QTest::newRow("whole real") << "25.0"
                                    << "25";
        // All eight significant digits must survive. The default six digits of QString::number
        // would give 12.3457.
        QTest::newRow("real") << "12.345678"
                              << "12.345678";
        // A string passes through as text, so its trailing zero stays; read as a number it would
        // turn into 12.5.
        QTest::newRow("text") << "\"12.50\""
                              << "12.50";
        QTest::newRow("bool") << "true"
                              << "true";
        QTest::newRow("huge") << "1e21"
                              << "1e+21";
    }
    void valueTexts() {
        QFETCH(QString, value);
        QFETCH(QString, expected);
        QCOMPARE(FinanceFormat::valueText(Json::parse(value.toStdString())), expected);
    }

    // The expected text reads label=value[detail=value;detail=value] for each card, with cards
    // separated by a bar. The colon before an equals sign belongs to the detail's label, and a
    // star marks a detail drawn as a pill.
    void cards_data() {
        QTest::addColumn<QString>("view");
        QTest::addColumn<QString>("expected");
        // Percentages on cards have one decimal with halves away from zero, so 12.25 becomes
        // 12.3%. The account count is the length of the list: one empty object counts as one
        // account. The fee total is given as text to show that it is converted.
        QTest::newRow("profit")
            << R"({"total_income":150000,"total_fee_income":"100000","total_direct_income":50000,
            "total_expenses":90000.5,"total_salary_expense":60000,"total_direct_expense":30000.5,
            "net_balance":59999.5,"is_profit":true,"profit_margin":12.25,"expense_ratio":60,
            "total_bank_balance":1234567,"bank_accounts":[{}]})"
            << "TOTAL REVENUE=₹1,50,000.00[Student Fees:=₹1,00,000.00;Direct Income:=₹50,000.00]"
               "|TOTAL EXPENDITURE=₹90,000.50[Staff Salaries:=₹60,000.00;Operational:=₹30,000.50]"
               "|NET PROFIT (SURPLUS)=+₹59,999.50[Net Margin:=12.3%*;Expense Ratio:=60.0%]"
               "|TOTAL BANK LIQUIDITY=₹12,34,567.00[Active Accounts:=1 accounts;Liquidity "
               "Status:=Healthy*]";
        // The sign of net_balance alone picks the heading, and the contradicting flag is ignored.
        // The keys left out of this view read as zero, so the other cards still appear in full.
        QTest::newRow("a negative net is a loss whatever is_profit says")
            << R"({"net_balance":-500,"is_profit":true,"profit_margin":-3.33})"
            << "TOTAL REVENUE=₹0.00[Student Fees:=₹0.00;Direct Income:=₹0.00]"
               "|TOTAL EXPENDITURE=₹0.00[Staff Salaries:=₹0.00;Operational:=₹0.00]"
               "|NET LOSS (DEFICIT)=-₹500.00[Net Margin:=-3.3%*;Expense Ratio:=0.0%]"
               "|TOTAL BANK LIQUIDITY=₹0.00[Active Accounts:=0 accounts;Liquidity Status:=Healthy*]";
        // Zero lies on the profit side: a loss starts below zero. The plus sign is shown even for
        // 0.00.
        QTest::newRow("zero net is a profit even when is_profit is false")
            << R"({"net_balance":0,"is_profit":false})"
            << "TOTAL REVENUE=₹0.00[Student Fees:=₹0.00;Direct Income:=₹0.00]"
               "|TOTAL EXPENDITURE=₹0.00[Staff Salaries:=₹0.00;Operational:=₹0.00]"
               "|NET PROFIT (SURPLUS)=+₹0.00[Net Margin:=0.0%*;Expense Ratio:=0.0%]"
               "|TOTAL BANK LIQUIDITY=₹0.00[Active Accounts:=0 accounts;Liquidity Status:=Healthy*]";
        // A net that cannot be read shows a dash, so it is not mistaken for a balanced result. The
        // heading stays on the profit side because the value is not below zero. The text total
        // "-2500" still converts and keeps its minus before the rupee sign.
        QTest::newRow("a net that is no number is not shown as zero")
            << R"({"net_balance":"NaN","total_income":"-2500"})"
            << "TOTAL REVENUE=-₹2,500.00[Student Fees:=₹0.00;Direct Income:=₹0.00]"
               "|TOTAL EXPENDITURE=₹0.00[Staff Salaries:=₹0.00;Operational:=₹0.00]"
               "|NET PROFIT (SURPLUS)=—[Net Margin:=0.0%*;Expense Ratio:=0.0%]"
               "|TOTAL BANK LIQUIDITY=₹0.00[Active Accounts:=0 accounts;Liquidity Status:=Healthy*]";
    }
    void cards() {
        QFETCH(QString, view);
        QFETCH(QString, expected);
        QStringList shown;
        for (const auto& card : FinanceDashboard::cards(Json::parse(view.toStdString()))) {
            QStringList details;
            // The star makes the pill flag part of the compared text, so a detail that gains or
            // loses its pill fails the test.
            for (const auto& d : card.details)
                details << d.label + u'=' + d.value + (d.pill ? QStringLiteral("*") : QString());
            shown << card.label + u'=' + card.value + u'[' + details.join(u';') + u']';
        }
        QCOMPARE(shown.join(u'|'), expected);
    }

    // One form for money: the minus before the rupee sign, halves away from zero, no number as "—".
    void moneyForms_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("grouped");
        QTest::addColumn<QString>("plain");
        QTest::newRow("negative") << -2500.0 << "-₹2,500.00"
                                  << "-₹2500.00";
        QTest::newRow("half up") << 0.125 << "₹0.13"
                                 << "₹0.13";
        QTest::newRow("negative half") << -0.125 << "-₹0.13"
                                       << "-₹0.13";
        // Like the plain currency form, both money forms drop the minus once the amount rounds to
        // zero.
        QTest::newRow("rounds to zero") << -0.004 << "₹0.00"
                                        << "₹0.00";
        // The two forms differ in grouping only: the same amount gives 12,34,567.89 with commas
        // and 1234567.89 without them.
        QTest::newRow("lakhs") << 1234567.891 << "₹12,34,567.89"
                               << "₹1234567.89";
        QTest::newRow("not a number") << std::nan("") << "—"
                                      << "—";
        // -HUGE_VAL is negative infinity. The dash replaces the whole text, so no minus or rupee
        // sign remains around it.
        QTest::newRow("infinite") << -HUGE_VAL << "—"
                                  << "—";
    }
    void moneyForms() {
        QFETCH(double, value);
        QFETCH(QString, grouped);
        QFETCH(QString, plain);
        QCOMPARE(FinanceFormat::rupees(value), grouped);
        QCOMPARE(FinanceFormat::plainRupees(value), plain);
    }

    // The flag gives the direction of the money and the amount's own sign can reverse it: income
    // of -2500 is shown with a minus. For zero the direction still decides, giving +₹0.00 or
    // -₹0.00. A null counts as zero, while text that is no number gives a dash.
    void signedAmounts_data() {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<bool>("income");
        QTest::addColumn<QString>("expected");
        QTest::newRow("income") << "1500" << true << "+₹1,500.00";
        QTest::newRow("expense") << "1500" << false << "-₹1,500.00";
        QTest::newRow("negative income") << "-2500" << true << "-₹2,500.00";
        QTest::newRow("text amount") << R"("0.125")" << true << "+₹0.13";
        QTest::newRow("zero income") << "0" << true << "+₹0.00";
        QTest::newRow("zero expense") << "0" << false << "-₹0.00";
        QTest::newRow("missing") << "null" << true << "+₹0.00";
        QTest::newRow("NaN text") << R"("NaN")" << true << "—";
        QTest::newRow("not a number") << R"("abc")" << false << "—";
    }
    void signedAmounts() {
        QFETCH(QString, amount);
        QFETCH(bool, income);
        QFETCH(QString, expected);
        const Json value = Json::parse(amount.toStdString());
        QCOMPARE(FinanceFormat::signedRupees(value, income), expected);
        Json entry{{"type", income ? "income" : "expense"}};
        // For a null row the key is left out altogether, so the transaction case tests an absent
        // amount and the direct call above tests a null one. Both must give the same text.
        if (!value.is_null())
            entry["amount"] = value;
        // The same expected text is used for the formatter and for the transaction row, so the two
        // cannot drift apart.
        QCOMPARE(FinanceDashboard::transaction(entry).amount, expected);
    }

    // Relies on the card order fixed in the card rows: index 2 is the net card and its first
    // detail is the net margin pill. The casts to int give QCOMPARE plain numbers to print when a
    // tone differs.
    void netCardTone() {
        const auto loss = FinanceDashboard::cards(j(R"({"net_balance":-1})"));
        QCOMPARE(int(loss[2].tone), int(Tone::Red));
        QCOMPARE(int(loss[2].details[0].pillTone), int(Tone::Red));
        // is_profit contradicts the net here as well, and the tones must follow the net. In profit
        // the card and its pill have different tones, while in a loss both are red.
        const auto profit = FinanceDashboard::cards(j(R"({"net_balance":1,"is_profit":false})"));
        QCOMPARE(int(profit[2].tone), int(Tone::Indigo));
        QCOMPARE(int(profit[2].details[0].pillTone), int(Tone::Green));
    }

    void activePeriod_data() {
        QTest::addColumn<QString>("view");
        QTest::addColumn<QString>("expected");
        // The view's own period wins over the arguments passed by the test. The preset key is
        // turned into a caption by replacing underscores with spaces and using capitals.
        QTest::newRow("view's period")
            << R"({"date_from":"2026-04-01","date_to":"2027-03-31","preset":"this_session"})"
            << "01 Apr 2026|31 Mar 2027|THIS SESSION";
        // With nothing in the view, the dates and the preset passed in as arguments are used, in
        // the same display form.
        QTest::newRow("state's period where the view has none") << "{}"
                                                                << "01 Feb 2026|28 Feb 2026|CUSTOM";
    }
    void activePeriod() {
        QFETCH(QString, view);
        QFETCH(QString, expected);
        const auto p = FinanceDashboard::activePeriod(
            Json::parse(view.toStdString()), QStringLiteral("custom"), QDate(2026, 2, 1), QDate(2026, 2, 28));
        QCOMPARE(p.from + u'|' + p.to + u'|' + p.preset, expected);
    }

    // The columns text reads month:incomeHeight/expenseHeight:netPill. A bar's height is value /
    // scale * 140, with a minimum of 4, so a zero month still shows a stub.
    void trend_data() {
        QTest::addColumn<QString>("view");
        QTest::addColumn<double>("scale");
        QTest::addColumn<QString>("columns");
        // The scale does not go below 1000, so 500 gives 500 / 1000 * 140 = 70 and small sums do
        // not fill the chart. The net of 12500 is 12.5 thousand and rounds to +13k.
        QTest::newRow("small values scale against 1000")
            << R"({"trend_months":["Apr"],"trend_income":[500],"trend_expense":[0],"trend_net":[12500]})"
            << 1000.0 << "Apr:70/4:+13k";
        // The 9000 has no month of its own but still sets the scale. January becomes 3000 / 9000 *
        // 140 = 46.6667 and 1500 / 9000 * 140 = 23.3333. February's 200 would be about 3.1 high
        // and its -5 below zero, so both are lifted to 4. A net of -300 rounds to 0k but keeps its
        // minus.
        QTest::newRow("largest value sets the scale, also beyond the months")
            << R"({"trend_months":["Jan","Feb"],"trend_income":[3000,"200",9000],"trend_expense":[1500,-5],
                  "trend_net":[-2400,-300]})"
            << 9000.0 << "Jan:46.6667/23.3333:-2k|Feb:4/4:-0k";
        // The months decide how many columns there are; entries missing from the other lists count
        // as zero. A month given as the number 4 becomes the text "4".
        QTest::newRow("short lists read 0")
            << R"({"trend_months":["Mar",4],"trend_income":[3000]})" << 3000.0 << "Mar:140/4:+0k|4:4/4:+0k";
        // The scale is worked out from the values even when there is no month to draw.
        QTest::newRow("no months") << R"({"trend_income":[5000]})" << 5000.0 << "";
    }
    void trend() {
        QFETCH(QString, view);
        QFETCH(double, scale);
        QFETCH(QString, columns);
        const auto t = FinanceDashboard::trend(Json::parse(view.toStdString()));
        QCOMPARE(t.scale, scale);
        QStringList shown;
        // QString::number keeps six significant digits by default, which is why the expected
        // heights read 46.6667 and 23.3333.
        for (const auto& c : t.columns)
            shown << c.month + u':' + QString::number(c.incomeHeight) + u'/' +
                         QString::number(c.expenseHeight) + u':' + c.netPill;
        QCOMPARE(shown.join(u'|'), columns);
    }

    // The tips carry the full amount with paise, unlike the net pill, which is rounded to
    // thousands.
    void trendTips() {
        const auto t = FinanceDashboard::trend(
            j(R"({"trend_months":["Apr"],"trend_income":[125000],"trend_expense":["4000.5"]})"));
        QCOMPARE(t.columns[0].incomeTip, QStringLiteral("Income: ₹1,25,000.00"));
        QCOMPARE(t.columns[0].expenseTip, QStringLiteral("Expense: ₹4,000.50"));
    }

    void distribution_data() {
        QTest::addColumn<bool>("income");
        QTest::addColumn<QString>("view");
        QTest::addColumn<QString>("expected");
        // An entry that is no object still takes a row with default texts and uses up colour 2, so
        // Bus gets colour 3. An unreadable amount shows as ₹0.00, while a percentage given as text
        // appears as written.
        QTest::newRow("income rows")
            << true << R"({"total_income":15000,"income_by_category":[
                   {"category_name":"Tuition","total_amount":"12000","percentage":80},
                   {"total_amount":3000,"percentage":20.0},
                   5,
                   {"category_name":"Bus","total_amount":"x","percentage":"33.3333"}]})"
            << "Income Distribution|By category and student fee collections|₹15,000.00|"
               "0 Tuition 80% ₹12,000.00;1 Category 20% ₹3,000.00;2 Category 0% ₹0.00;"
               "3 Bus 33.3333% ₹0.00";
        // The total comes from the view's total_expenses and is not summed from the rows: it shows
        // ₹2,500.00 although there are no categories.
        QTest::newRow("expense card")
            << false << R"({"total_expenses":"2500"})"
            << "Expense Allocation|By staff salaries & operational categories|₹2,500.00|";
    }
    void distribution() {
        QFETCH(bool, income);
        QFETCH(QString, view);
        QFETCH(QString, expected);
        const auto d = FinanceDashboard::distribution(Json::parse(view.toStdString()), income);
        QStringList rows;
        for (const auto& r : d.rows)
            rows << QString::number(r.colorIndex) + u' ' + r.name + u' ' + r.percentage + u' ' + r.amount;
        QCOMPARE(d.title + u'|' + d.subtitle + u'|' + d.total + u'|' + rows.join(u';'), expected);
    }

    // The colour index is the row's position modulo the palette size. Index 10 wraps to 0 for
    // income, index 8 wraps to 0 for expenses, and index 7 is the last expense colour before the
    // wrap.
    void paletteRepeats_data() {
        QTest::addColumn<bool>("income");
        QTest::addColumn<int>("entries");
        QTest::addColumn<int>("lastColor");
        QTest::newRow("eleventh income category") << true << 11 << 0;
        QTest::newRow("ninth expense category") << false << 9 << 0;
        QTest::newRow("eighth expense category") << false << 8 << 7;
    }
    void paletteRepeats() {
        QFETCH(bool, income);
        QFETCH(int, entries);
        QFETCH(int, lastColor);
        Json list = Json::array();
        for (int i = 0; i < entries; ++i)
            list.push_back(j(R"({"total_amount":1})"));
        Json view = Json::object();
        view[income ? "income_by_category" : "expense_by_category"] = list;
        const auto d = FinanceDashboard::distribution(view, income);
        QCOMPARE(d.rows.back().colorIndex, lastColor);
        // The list and the ring work out their colours separately, so the ring gets the palette
        // size of the same side. If the two disagreed, a slice would not match the colour of its
        // row.
        const auto ring = FinanceDonut::ring(d.values, income ? FinanceDashboard::incomePaletteSize
                                                              : FinanceDashboard::expensePaletteSize);
        QCOMPARE(ring.slices.back().colorIndex, lastColor);
    }

    // Each slice is written as start+sweep@colour, in degrees. For 1, 1, 2 the sum is 4, so the
    // sweeps are 90, 90 and 180, and each slice starts where the one before it ends.
    void donut_data() {
        QTest::addColumn<QList<double>>("values");
        QTest::addColumn<bool>("empty");
        QTest::addColumn<QString>("slices");
        QTest::newRow("one value is a full ring") << QList<double>{5} << false << "0+360@0";
        QTest::newRow("1, 1, 2") << QList<double>{1, 1, 2} << false << "0+90@0|90+90@1|180+180@2";
        // A zero yields a slice with no sweep instead of being dropped, so the value after it
        // keeps colour 2.
        QTest::newRow("a zero keeps its colour position")
            << QList<double>{1, 0, 1} << false << "0+180@0|180+0@1|180+180@2";
        QTest::newRow("colours repeat")
            << QList<double>{1, 1, 1, 1} << false << "0+90@0|90+90@1|180+90@2|270+90@0";
        // Only positive values make up the whole: 300 + 100 = 400 gives sweeps of 270 and 90.
        // Unlike a zero, the negative value yields no slice, yet its colour position stays used,
        // so the last slice has colour 2.
        QTest::newRow("a negative total has no arc; the others share the positive sum")
            << QList<double>{300, -100, 100} << false << "0+270@0|270+90@2";
        // With no positive value there is no sum to divide by, so the ring is flagged as empty and
        // has no slices.
        QTest::newRow("only negative totals is the empty ring") << QList<double>{-5, 0} << true << "";
        QTest::newRow("all zero is the empty ring") << QList<double>{0, 0} << true << "";
        QTest::newRow("no values is the empty ring") << QList<double>{} << true << "";
    }
    void donut() {
        QFETCH(QList<double>, values);
        QFETCH(bool, empty);
        QFETCH(QString, slices);
        // The row with four values gets a palette of three so that its last colour wraps to 0; the
        // other rows get ten and do not wrap. Another row with four values would also get the
        // small palette.
        const auto ring = FinanceDonut::ring(std::vector<double>(values.begin(), values.end()),
                                             values.size() == 4 ? 3 : 10);
        QCOMPARE(ring.empty, empty);
        QStringList shown;
        for (const auto& s : ring.slices)
            shown << QString::number(s.startDegrees) + u'+' + QString::number(s.sweepDegrees) + u'@' +
                         QString::number(s.colorIndex);
        QCOMPARE(shown.join(u'|'), slices);
        QCOMPARE(FinanceDonut::radius(100), 40.0);
    }

    void maskedNumber_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("ten digits") << "\"1234567890\""
                                    << "****7890";
        // The mask is four stars whatever the length, so the result does not tell how many
        // characters were hidden.
        QTest::newRow("eight digits") << "\"12345678\""
                                      << "****5678";
        // Four characters is the shortest text that gets the stars; three characters come back
        // unchanged.
        QTest::newRow("four") << "\"ABCD\""
                              << "****ABCD";
        QTest::newRow("three stay") << "\"123\""
                                    << "123";
        // A number is turned into text first and then masked like any other account number.
        QTest::newRow("a number") << "1234567"
                                  << "****4567";
        QTest::newRow("empty is missing") << "\"\""
                                          << "—";
        QTest::newRow("missing") << "null"
                                 << "—";
    }
    void maskedNumber() {
        QFETCH(QString, value);
        QFETCH(QString, expected);
        QCOMPARE(BankAccountRow::maskedNumber(Json::parse(value.toStdString())), expected);
    }

    // The four entries are a complete record, one using the keys name and balance, one with a
    // blank status, and one that is no object. None is skipped, so the rows stay in line with the
    // list. The status is compared exactly: "Active" is green and "active" is grey. A missing
    // status, as in the last entry, reads as "Active", while a blank one stays blank and is grey.
    void dashboardAccounts() {
        const Json view = j(R"({"total_bank_balance":250000,"bank_accounts":[
            {"account_holder_name":"Main A/c","account_number":"109283746501","bank_name":"SBI","branch_name":"Town",
             "status":"Active","current_balance":"150000.5"},
            {"name":"Petty Cash","status":"active","balance":-250},
            {"status":""},
            7]})");
        QStringList shown;
        for (const auto& a : FinanceDashboard::bankAccounts(view))
            shown
                << QStringList{a.holder,
                               a.number,
                               a.bank,
                               a.branch,
                               a.status,
                               a.statusTone == Tone::Green ? QStringLiteral("green") : QStringLiteral("grey"),
                               a.balanceText}
                       .join(u',');
        QCOMPARE(shown.join(u'|'), QStringLiteral("Main A/c,****6501,SBI,Town,Active,green,₹1,50,000.50"
                                                  "|Petty Cash,—,—,—,active,grey,-₹250.00"
                                                  "|—,—,—,—,,grey,₹0.00"
                                                  "|—,—,—,—,Active,green,₹0.00"));
        // The total is the view's own figure. The rows would add up to 150000.5 - 250 = 149750.5,
        // not 250000.
        QCOMPARE(FinanceDashboard::totalBankBalance(view), QStringLiteral("₹2,50,000.00"));
    }

    void recentTransactions_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("expected");
        QTest::newRow("income")
            << R"({"transaction_date":"2026-04-05T10:00:00","type":"income","title":"Fees","amount":1500})"
            << "05 Apr 2026|Income|Fees|+₹1,500.00";
        // The type is matched without regard to case, and the row shows a normalised word instead
        // of the text received. The date stays blank and the title falls back to "Transaction".
        QTest::newRow("capital INCOME") << R"({"type":"INCOME","amount":"20"})"
                                        << "|Income|Transaction|+₹20.00";
        // A type that merely contains the word deposit counts as income, so the match is not on
        // the whole text.
        QTest::newRow("Bank Deposit") << R"({"type":"Bank Deposit"})"
                                      << "|Income|Transaction|+₹0.00";
        QTest::newRow("deposit in lower case") << R"({"type":"deposit"})"
                                               << "|Income|Transaction|+₹0.00";
        // Whatever is not recognised as income is treated as an expense, and a missing type is one
        // such case.
        QTest::newRow("no type is expense") << R"({"title":"Paper","amount":"7"})"
                                            << "|Expense|Paper|-₹7.00";
        QTest::newRow("an amount that is no number is not shown as zero")
            << R"({"title":"Paper","amount":"abc"})"
            << "|Expense|Paper|—";
        // The type stays Expense but the sign flips: an outflow of -5 is money coming in, shown as
        // +₹5.00.
        QTest::newRow("a negative expense flows in") << R"({"type":"expense","amount":-5})"
                                                     << "|Expense|Transaction|+₹5.00";
        QTest::newRow("negative income") << R"({"type":"income","amount":-2500})"
                                         << "|Income|Transaction|-₹2,500.00";
        // A bare number in the list still produces a row with defaults, and its absent amount is
        // shown as an expense of zero.
        QTest::newRow("not a record") << "3"
                                      << "|Expense|Transaction|-₹0.00";
    }
    void recentTransactions() {
        QFETCH(QString, entry);
        QFETCH(QString, expected);
        Json view = Json::object();
        view["recent_transactions"] = Json::array({Json::parse(entry.toStdString())});
        const auto rows = FinanceDashboard::recentTransactions(view);
        // A failed QCOMPARE returns from the test, so front() below is not reached on an empty
        // result. The cast gives both sides the same type, which QCOMPARE needs.
        QCOMPARE(rows.size(), std::size_t(1));
        const auto& t = rows.front();
        QCOMPARE(t.date + u'|' + t.type + u'|' + t.title + u'|' + t.amount, expected);
    }

    // The part after the arrow is the subpage key behind each tile, so changing a key or the order
    // of the tiles shows up here.
    void launchpad() {
        QStringList shown;
        for (const auto& l : FinanceDashboard::launchpad())
            shown << l.title + u'>' + l.subpage;
        QCOMPARE(shown.join(u'|'), QStringLiteral("Income Manager>income|Expense Manager>expense|Bank & Cash "
                                                  "Accounts>accounts|Finance Categories>categories"));
    }

    void report_data() {
        QTest::addColumn<QString>("view");
        QTest::addColumn<QString>("school");
        QTest::addColumn<QString>("expected");
        // The school name is put in capitals, the time part of date_to is dropped, and the preset
        // is spelled out as on the dashboard. The margin keeps its full 12.345678, where a card
        // would show 12.3%, and the negative net keeps the label "Net Profit / Surplus".
        QTest::newRow("full view")
            << R"({"date_from":"2026-04-01","date_to":"2027-03-31T00:00:00Z","preset":"this_quarter",
                  "total_fee_income":100000,"total_direct_income":"50000","total_income":"150000",
                  "total_salary_expense":60000,"total_direct_expense":30000.5,"total_expenses":90000.5,
                  "net_balance":-1234.5,"profit_margin":12.345678,"expense_ratio":25.0,"total_bank_balance":1234567})"
            << "Quenlow Public School"
            << "==================================================\n"
               "        QUENLOW PUBLIC SCHOOL - FINANCE REPORT\n"
               "==================================================\n"
               "Period: 01 Apr 2026 to 31 Mar 2027\n"
               "Preset: THIS QUARTER\n"
               "\n"
               "1. REVENUE / INCOME:\n"
               "   - Student Fee Collections:  ₹1,00,000.00\n"
               "   - Direct Manual Income:     ₹50,000.00\n"
               "   -----------------------------------------------\n"
               "   TOTAL REVENUE:              ₹1,50,000.00\n"
               "\n"
               "2. EXPENDITURE:\n"
               "   - Staff Salaries & Payroll: ₹60,000.00\n"
               "   - Operational Expenses:     ₹30,000.50\n"
               "   -----------------------------------------------\n"
               "   TOTAL EXPENDITURE:          ₹90,000.50\n"
               "\n"
               "3. OPERATIONAL RESULT:\n"
               "   - Net Profit / Surplus:     -₹1,234.50\n"
               "   - Profit Margin:            12.345678%\n"
               "   - Expense Ratio:            25%\n"
               "\n"
               "4. LIQUIDITY:\n"
               "   - Total Liquid Bank Balance: ₹12,34,567.00\n"
               "==================================================\n"
               "Generated on: 2026-12-14 21:05:09\n";
        // A view without data still gives the complete layout with zeros. Without a school name
        // the heading loses its dash as well, missing dates leave the period ends blank, and a
        // missing preset reads as THIS MONTH.
        QTest::newRow("empty view, no school name") << "{}"
                                                    << ""
                                                    << "==================================================\n"
                                                       "        FINANCE REPORT\n"
                                                       "==================================================\n"
                                                       "Period:  to \n"
                                                       "Preset: THIS MONTH\n"
                                                       "\n"
                                                       "1. REVENUE / INCOME:\n"
                                                       "   - Student Fee Collections:  ₹0.00\n"
                                                       "   - Direct Manual Income:     ₹0.00\n"
                                                       "   -----------------------------------------------\n"
                                                       "   TOTAL REVENUE:              ₹0.00\n"
                                                       "\n"
                                                       "2. EXPENDITURE:\n"
                                                       "   - Staff Salaries & Payroll: ₹0.00\n"
                                                       "   - Operational Expenses:     ₹0.00\n"
                                                       "   -----------------------------------------------\n"
                                                       "   TOTAL EXPENDITURE:          ₹0.00\n"
                                                       "\n"
                                                       "3. OPERATIONAL RESULT:\n"
                                                       "   - Net Profit / Surplus:     ₹0.00\n"
                                                       "   - Profit Margin:            0%\n"
                                                       "   - Expense Ratio:            0%\n"
                                                       "\n"
                                                       "4. LIQUIDITY:\n"
                                                       "   - Total Liquid Bank Balance: ₹0.00\n"
                                                       "==================================================\n"
                                                       "Generated on: 2026-12-14 21:05:09\n";
    }
    // The text is compared first, and a mismatch ends the test there, so the column check below
    // runs on text equal to the expected rows and guards their alignment too. The bank balance
    // line is exempt because its label is longer: its amount starts in column 33.
    void report() {
        QFETCH(QString, view);
        QFETCH(QString, school);
        QFETCH(QString, expected);
        // The time is passed in, which keeps the "Generated on" line the same on every run.
        const QString text = FinanceReport::text(Json::parse(view.toStdString()), school,
                                                 QDateTime(QDate(2026, 12, 14), QTime(21, 5, 9)));
        QCOMPARE(text, expected);
        // The amount ("₹…" or "-₹…") starts in column 32 on the item and total lines.
        for (const QString& line : text.split(u'\n'))
            if (line.startsWith(QLatin1String("   ")) && line.contains(u'₹') &&
                !line.contains(QLatin1String("Liquid")))
                QVERIFY2(line.mid(31).startsWith(u'₹') || line.mid(31).startsWith(QStringLiteral("-₹")),
                         qPrintable(line));
    }

    // A missing end date leaves the line open after "to", with its trailing space; no date is
    // filled in.
    void reportPeriodLine() {
        QCOMPARE(FinanceReport::periodLine(j(R"({"date_from":"2026-01-01"})")),
                 QStringLiteral("Period: 01 Jan 2026 to "));
    }
};

// The guiless main creates a QCoreApplication, which is enough because no widget or window is
// used. The include below it brings in the generated meta-object code, which a Q_OBJECT class
// defined in a .cpp file needs in order to link.
QTEST_GUILESS_MAIN(TestFinanceDashboard)
#include "tst_finance_dashboard.moc"
