/*
 * Checks finance logic without a window: JSON records go in as text, and list positions, totals,
 * display rows, form payloads, CSV text and printouts come back as plain values to compare. Many
 * tests are a pair, where a `_data` slot fills a table and Qt Test runs the matching slot once per
 * row. Results with several fields are joined with "|" so that one string comparison covers the
 * whole row. The index is the stateful part: it must be given a list through setRecords before
 * select answers for it, and the positions select returns are what total adds up. Forms run from
 * forNew or forEdit through validation to a payload, whose dump is compared character by
 * character.
 */
#include "core/finance/BankAccountForm.h"
#include "core/finance/BankAccountRow.h"
#include "core/finance/FinanceCategoryForm.h"
#include "core/finance/FinanceCsvExport.h"
#include "core/finance/FinanceEntry.h"
#include "core/finance/FinanceEntryForm.h"
#include "core/finance/FinanceEntryIndex.h"
#include "core/finance/FinanceLedgerRow.h"
#include "core/finance/FinanceRecordId.h"
#include "core/utils/AppDateUtils.h"
#include "support/LocalZone.h"

#include <QTest>

using Kind = FinanceEntry::Kind;

namespace {
// The byte order mark sits in front of the CSV text of the exports. Tables of expected CSV leave
// it out, and the comparison in exports() puts it back.
const QString kBom = QStringLiteral("\uFEFF");
// Malformed text makes Json::parse throw, so a typing mistake in a test record ends that test with
// an exception instead of passing as an empty value.
Json j(const QString& text) {
    return Json::parse(text.toStdString());
}
// Key order and number form both count in the result. Payload keys appear in the order they were
// added, and a floating-point amount of 1500 is written as 1500.0, so an integer in its place
// would fail the comparison.
QString dump(const Json& value) {
    return QString::fromStdString(value.dump());
}
// An empty selection gives an empty string, which is how the tables write "no rows shown".
// Positions 0, 2 and 5 give "0,2,5".
QString positions(const std::vector<std::size_t>& shown) {
    QStringList list;
    for (std::size_t i : shown)
        list << QString::number(i);
    return list.join(u',');
}
// Empty text means the range has no limit on that side, which is different from an invalid date.
// Text that is not ISO would give a present but invalid QDate, so the tables stick to yyyy-MM-dd
// or nothing.
std::optional<QDate> day(const QString& text) {
    if (text.isEmpty())
        return std::nullopt;
    return QDate::fromString(text, Qt::ISODate);
}
} // namespace

// The slots share no members. Each test builds its own index, form or records, so they can run in
// any order or singly by name.
class TestFinancePages final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The `shown` column holds positions in the source list, not row numbers on screen. Position 4
    // is a bare string and never appears, yet the record after it is still 5, so skipping an
    // element must not renumber the rest.
    void entrySelection_data() {
        QTest::addColumn<bool>("income");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("shown");
        // 0 Monthly Rent 2024-03-31 18:00 / 1 Utilities category 2024-04-01 / 2 undated
        // 3 unreadable date / 4 not a record / 5 reference RENT-9 2024-03-31
        QTest::newRow("everything") << true << ""
                                    << ""
                                    << ""
                                    << "0,1,2,3,5";
        // The blanks around "rent" are dropped and case is ignored. Position 0 matches by its
        // title and position 5 by its reference RENT-9, so the income search has to cover both
        // fields.
        QTest::newRow("income search is trimmed, any case") << true << "  rent "
                                                            << ""
                                                            << ""
                                                            << "0,5";
        // For expenses the blanks are part of the search. "Monthly Rent" has a space before "Rent"
        // but none after it, so " rent " finds nothing, although the trimmed text would have found
        // two rows.
        QTest::newRow("expense search is taken as typed") << false << " rent "
                                                          << ""
                                                          << ""
                                                          << "";
        // The record at position 1 is titled "Power", so the match can come only from its category
        // name.
        QTest::newRow("expense search reads category names") << false << "utilities"
                                                             << ""
                                                             << ""
                                                             << "1";
        // The same word and the same records as the row before, but as income. The two kinds
        // search different fields, and merging them into one rule would break one of these rows.
        QTest::newRow("income search skips category names") << true << "utilities"
                                                            << ""
                                                            << ""
                                                            << "";
        // The To date takes in its whole day, so the limit lies at the next midnight. Position 0
        // at 18:00 is kept, and position 1 at the start of 1 April is dropped. Positions 2 and 3
        // have no usable date and are not hidden by a date range.
        QTest::newRow("To 31 March keeps 18:00 that day, drops 1 April") << true << ""
                                                                         << ""
                                                                         << "2024-03-31"
                                                                         << "0,2,3,5";
        // A range of one day still holds a full day. A bare date counts as the start of its day,
        // so position 5 passes the From limit and position 0, at 18:00, passes the To limit.
        QTest::newRow("From = To = 31 March") << false << ""
                                              << "2024-03-31"
                                              << "2024-03-31"
                                              << "0,2,3,5";
        // A reversed range is neither swapped nor refused. With From at 2 April and To at 1 March
        // no moment can pass both limits, so just the rows without a readable date are left.
        QTest::newRow("From after To hides every dated row") << true << ""
                                                             << "2024-04-02"
                                                             << "2024-03-01"
                                                             << "2,3";
    }
    // The same six elements serve all rows of the table, and `income` decides which search rules
    // the index applies to them.
    void entrySelection() {
        QFETCH(bool, income);
        QFETCH(QString, search);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, shown);
        const Json list = j(R"([
            {"title":"Monthly Rent","transaction_date":"2024-03-31 18:00:00","amount":"1200.50"},
            {"title":"Power","category_name":"Utilities","transaction_date":"2024-04-01","amount":300},
            {"title":"Undated","amount":"abc"},
            {"title":"Odd","transaction_date":"31/03/2024"},
            "x",
            {"title":"Bus","reference_number":"RENT-9","transaction_date":"2024-03-31","amount":99.5}])");
        FinanceEntryIndex index;
        // A list this short is ready when setRecords returns, so select can be called straight
        // away. Large lists behave differently, as bigListKeysFollowWhenMade shows.
        index.setRecords(std::make_shared<const Json>(list),
                         income ? FinanceEntryIndex::Rows::Income : FinanceEntryIndex::Rows::Expense);
        QCOMPARE(positions(index.select({search, day(from), day(to)})), shown);
    }

    // Dates with a zone are read as local wall-clock moments, the same as the full parser moved
    // into local time, in a zone with clock changes.
    void entryMoments_data() {
        QTest::addColumn<QString>("text");
        // Britain moves its clocks forward at 01:00 UTC on this day. At 00:30 UTC local time still
        // equals UTC, so the expected time of day is 00:30.
        QTest::newRow("UTC") << "2026-03-29T00:30:00Z";
        // This is after the change: 01:30:00.250 UTC is 02:30:00.250 on the local clock, or
        // 9,000,250 ms past midnight. The fraction has to survive the conversion.
        QTest::newRow("UTC, lower-case z, fraction") << "2026-03-29T01:30:00.250z";
        // The offset moves the date as well as the time. 02:15 at +05:30 is 20:45 UTC on 24
        // October, which is 21:45 local summer time on the day before the one written.
        QTest::newRow("offset with colon") << "2026-10-25T02:15:00+05:30";
        // This one lands after the autumn change on the same date: 00:59:59 at -08:00 is 08:59:59
        // UTC, and local time is equal to UTC again by then.
        QTest::newRow("offset without colon") << "2026-10-25T00:59:59-0800";
        QTest::newRow("offset of hours") << "2026-12-31T23:00:00+02";
        QTest::newRow("no seconds") << "2026-07-01 12:00Z";
        QTest::newRow("no zone") << "2026-07-01T12:00:00";
        QTest::newRow("space before the zone") << "2026-07-01T12:00:00 Z";
        // The end-of-day form lies on the border between two dates, and the British summer hour is
        // added on top. The index has to agree with the parser on the day as well as on the time.
        QTest::newRow("end of day") << "2026-07-01T24:00:00Z";
    }
    // The full parser gives the reference answer, so the table needs no expected column. Both
    // readings must change together: if the parser accepts a new form, the index is expected to
    // give the same moment for it.
    void entryMoments() {
        QFETCH(QString, text);
        // The zone must be in place before the first conversion and stay there to the end of the
        // test, because toLocalTime and the index both depend on the local zone.
        const LocalZone zone("Europe/London");
        const auto parsed = AppDateUtils::parse(text);
        QVERIFY(parsed);
        const QDateTime local = parsed->toLocalTime();
        // A moment is the Julian day times the 86,400,000 ms of a day, plus the ms since local
        // midnight. It is a wall-clock number, not time since the epoch, so moments sort by what
        // the clock shows and a day limit is a plain multiple of a day.
        const qint64 expected = local.date().toJulianDay() * 86400000LL + local.time().msecsSinceStartOfDay();
        // The expected value is wrapped in an optional, so a text the index fails to read shows up
        // as a mismatch and not as a zero moment.
        QCOMPARE(FinanceEntryIndex::moment(Json(text.toStdString())), std::optional<qint64>(expected));
    }

    // Records with a bad or missing amount stay in the list but add nothing. The sum is 1200.50 +
    // 0 + 300 + 0 + 0 = 1500.5, so "1,500" counts as nothing here, although the entry form accepts
    // that text when it is typed.
    void totals() {
        FinanceEntryIndex index;
        index.setRecords(
            std::make_shared<const Json>(
                j(R"([{"amount":"1200.50"},{"amount":"abc"},{"amount":300},{"amount":"1,500"},{},7])")),
            FinanceEntryIndex::Rows::Income);
        // Default criteria hide nothing, so five of the six elements are counted. The bare 7 is
        // not a record and drops out.
        QCOMPARE(index.select({}).size(), std::size_t(5));
        QCOMPARE(index.total(index.select({})), 1500.5);
        QCOMPARE(index.total({}), 0.0);
    }

    // A whole school's keys are made on worker threads: until they are made the index answers for
    // the list before, then for the new one, and says so once.
    void bigListKeysFollowWhenMade() {
        FinanceEntryIndex index;
        int ready = 0;
        // The callback announces lists whose keys are finished later. It writes to a local
        // variable by reference, so `index` must not call it after this function has returned.
        index.setOnReady([&ready] { ++ready; });
        // True means the new list already answers. The select right below relies on that.
        QVERIFY(index.setRecords(std::make_shared<const Json>(j(R"([{"title":"Rent","amount":"10.50"}])")),
                                 FinanceEntryIndex::Rows::Expense));
        QCOMPARE(index.select({}).size(), std::size_t(1));
        Json big = Json::array();
        // Odd positions are "Fuel" and those not divisible by 3 are dated 1 April. In each run of
        // six, positions 1 and 5 meet both conditions, which gives 2000 of 6000. The amount 1.25
        // is exact in binary, so adding it thousands of times brings no rounding error.
        for (int i = 0; i < 6000; ++i)
            big.push_back(Json{{"title", i % 2 ? "Fuel" : "Rent"},
                               {"transaction_date", i % 3 ? "2024-04-01" : "2024-03-01"},
                               {"amount", 1.25}});
        // The pointer is kept because the checks below compare identity, not content. The array is
        // moved in, which spares a copy of 6000 records.
        const JsonPtr list = std::make_shared<const Json>(std::move(big));
        // False here means the keys are still being made, so a caller must wait for the callback
        // before it shows the new list.
        QVERIFY(!index.setRecords(list, FinanceEntryIndex::Rows::Expense));
        // The old list has to stay in place together with its keys. If the new list appeared
        // before its keys did, positions from one would be looked up in the other.
        QVERIFY(index.list() != list);
        // The wait keeps the event loop running while it checks, which lets work from other
        // threads be delivered. The count must still be 0 when the wait begins: had the short list
        // above called back too, the wait would end at once and the next check would see the old
        // list.
        QTRY_COMPARE(ready, 1);
        QVERIFY(index.list() == list);
        const auto fuel = index.select({QStringLiteral("fuel"), QDate(2024, 4, 1), std::nullopt});
        // 2000 matching records at 1.25 each make 2500, and all 6000 make 7500. Select and total
        // must therefore both work on the new list.
        QCOMPARE(fuel.size(), std::size_t(2000));
        QCOMPARE(index.total(fuel), 2500.0);
        QCOMPARE(index.total(index.select({})), 7500.0);
        // The same list again makes nothing.
        QVERIFY(!index.setRecords(list, FinanceEntryIndex::Rows::Expense));
        // False also covers a list that is already in place. Here no callback is due, and the
        // index goes on answering for the same list.
        QVERIFY(index.list() == list);
    }

    // Fee collections take their date from created_at and their money from paid_amount. With To at
    // 31 March, 23:00 that day is kept and midnight of 1 April is already out. The record without
    // a date stays, so the total is 500 + 5.
    void feeCollections() {
        const Json list = j(R"([{"created_at":"2024-03-31T23:00:00","paid_amount":"500"},
                                 {"created_at":"2024-04-01T00:00:00","paid_amount":700},{"paid_amount":5}])");
        FinanceEntryIndex index;
        index.setRecords(std::make_shared<const Json>(list), FinanceEntryIndex::Rows::FeeCollections);
        // The search text does not apply to fee collection rows.
        const auto shown = index.select({QStringLiteral("nothing"), std::nullopt, QDate(2024, 3, 31)});
        QCOMPARE(positions(shown), QStringLiteral("0,2"));
        QCOMPARE(index.total(shown), 505.0);
        // The number shown is the one the caller passes in and is not worked out from the record.
        // Missing fields become a dash, except the student, which reads "N/A".
        const auto row = FinanceEntry::feeCollectionRow(list[2], 2);
        QCOMPARE(QStringList({row.number, row.date, row.receipt, row.student, row.amount, row.paymentMode,
                              row.collectedBy})
                     .join(u'|'),
                 QStringLiteral("2|—|—|N/A|₹5.00|—|—"));
    }

    // The expected text reads number, date, title, category, amount, payment mode, reference,
    // recorder. Amounts on these rows have two decimals and no grouping, so 1234567.5 becomes
    // ₹1234567.50. The printout does group them.
    void entryRows_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("expected");
        QTest::newRow("full") << R"({"transaction_date":"2026-04-05","title":"Rent","category_name":"Rent",
                "amount":1234567.5,"payment_mode":"UPI","reference_number":"R1","recorded_by_name":"Asha"})"
                              << "3|2026-04-05|Rent|Rent|₹1234567.50|UPI|R1|Asha";
        // The title is the exception among the text fields: when missing it stays empty and gets
        // no dash. An empty reference counts as missing, and a missing amount reads as zero.
        QTest::newRow("missing values are missing, not invented") << R"({"reference_number":""})"
                                                                  << "3|—||—|₹0.00|—|—|—";
    }
    void entryRows() {
        QFETCH(QString, entry);
        QFETCH(QString, expected);
        const auto r = FinanceEntry::row(j(entry), 3);
        QCOMPARE(QStringList({r.number, r.date, r.title, r.category, r.amount, r.paymentMode, r.reference,
                              r.recordedBy})
                     .join(u'|'),
                 expected);
    }

    // A final_amount that is present wins even when it is 0, so the first payout counts as 0 and
    // its 900 is ignored. The second falls back to its amount of 1500.5, and the bare 7 is
    // skipped, which leaves 1500.5.
    void payouts() {
        const Json payouts = j(R"([{"final_amount":0,"amount":900,"month":"March","payment_date":"2026-03-31",
                                    "payout_number":"PO-1","staff_name":"Ravi"},
                                   {"amount":"1500.5","year":2026},7])");
        QCOMPARE(FinanceEntry::payoutTotal(payouts), 1500.5);
        const auto first = FinanceEntry::payoutRow(payouts[0], 1);
        QCOMPARE(QStringList({first.date, first.payoutNumber, first.staff, first.period, first.amount,
                              first.paymentMode})
                     .join(u'|'),
                 QStringLiteral("2026-03-31|PO-1|Ravi|March|₹0.00|—"));
        // The period is built from whatever is there. A month alone gives "March", and a year
        // alone, stored as a number, gives "2026" with no stray space or dash.
        QCOMPARE(FinanceEntry::payoutRow(payouts[1], 2).period, QStringLiteral("2026"));
        QCOMPARE(FinanceEntry::showingText(2, true), QStringLiteral("Showing latest 2 payouts"));
        QCOMPARE(FinanceEntry::showingText(1, false), QStringLiteral("Showing latest 1 collections"));
    }

    void pageTexts() {
        // The spacing at the end of these labels matters, because the printout puts the amount
        // directly behind the label. Changing it here also changes the total lines checked in
        // printout().
        QCOMPARE(FinanceEntry::totalLabel(Kind::Income, true), QStringLiteral("Total Operational Income: "));
        QCOMPARE(FinanceEntry::totalLabel(Kind::Income, false), QStringLiteral("Total Income:"));
        QCOMPARE(FinanceEntry::totalLabel(Kind::Expense, false),
                 QStringLiteral("Total Operational Expense:"));
        QCOMPARE(FinanceEntry::cardTitle(Kind::Expense), QStringLiteral("Operational Expense Transactions"));
        QCOMPARE(FinanceEntry::emptyText(Kind::Income), QStringLiteral("No income transactions found."));
        QCOMPARE(FinanceEntry::countText(4), QStringLiteral("4 Entries"));
    }

    // The expected text reads badge, title, payment mode, date and signed amount. The sign comes
    // from the direction of the entry, and a positive amount keeps its digits as held: 1250.5 does
    // not become 1250.50.
    void ledgerRows_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("expected");
        QTest::newRow("income")
            << R"({"type":"income","title":"Fees","amount":1250.5,"payment_mode":"upi","date":"2026-04-05"})"
            << "Income|Fees|UPI|2026-04-05|+₹1250.5";
        QTest::newRow("capital Income is income") << R"({"type":"Income","amount":10})"
                                                  << "Income|Transaction|—|—|+₹10";
        // The payment mode can also sit under `mode`, which is read when payment_mode is absent.
        // The missing amount counts as zero and still gets the sign of an expense.
        QTest::newRow("mode key") << R"({"mode":"UPI","type":"expense"})"
                                  << "Expense|Transaction|UPI|—|-₹0";
        QTest::newRow("no type is expense") << R"({"title":"Paper","amount":"12.50"})"
                                            << "Expense|Paper|—|—|-₹12.50";
        // A value that is not an object reads like an empty record, so the ledger shows a line of
        // defaults and does not fail.
        QTest::newRow("not a record") << "5"
                                      << "Expense|Transaction|—|—|-₹0";
        // One form for negatives: the minus before the sign, a negative amount turns the direction.
        QTest::newRow("negative income") << R"({"type":"income","amount":-2500})"
                                         << "Income|Transaction|—|—|-₹2500.00";
        // An expense of -0.125 is money coming in, so it gets a plus. Turned amounts are rounded
        // to two decimals, half away from zero, which makes 0.13. The positive 0.125 further down
        // is left as held.
        QTest::newRow("negative expense flows in") << R"({"type":"expense","amount":"-0.125"})"
                                                   << "Expense|Transaction|—|—|+₹0.13";
        QTest::newRow("zero income") << R"({"type":"income","amount":0})"
                                     << "Income|Transaction|—|—|+₹0";
        QTest::newRow("0.125 as held") << R"({"type":"income","amount":0.125})"
                                       << "Income|Transaction|—|—|+₹0.125";
        // Twelve digits and a fraction must come out in full, without an exponent or lost digits.
        QTest::newRow("large as held") << R"({"type":"expense","amount":123456789012.5})"
                                       << "Expense|Transaction|—|—|-₹123456789012.5";
        // The text would convert to a floating-point NaN, which has no sign or size to show. The
        // amount becomes a bare dash, without a direction or a rupee sign.
        QTest::newRow("NaN is no amount") << R"({"type":"income","amount":"NaN"})"
                                          << "Income|Transaction|—|—|—";
        // A double ends near 1.8e308, so this value would overflow to infinity. It is treated like
        // NaN and not shown as a number.
        QTest::newRow("out of range is no amount") << R"({"type":"expense","amount":"-1e309"})"
                                                   << "Expense|Transaction|—|—|—";
    }
    // The details text is checked on the same rows, so it has to use the title after the fallback:
    // a record without one gives "Transaction details for Transaction".
    void ledgerRows() {
        QFETCH(QString, entry);
        QFETCH(QString, expected);
        const auto r = FinanceLedgerRow::read(j(entry));
        QCOMPARE(QStringList({r.typeBadge, r.title, r.paymentMode, r.date, r.amount}).join(u'|'), expected);
        QCOMPARE(FinanceLedgerRow::detailsText(r), QStringLiteral("Transaction details for ") + r.title);
    }

    // The `errors` column holds the category, title and amount messages joined with "|", so "||"
    // means there are none. An empty payload column means that no payload is checked for that row.
    void newEntryForm_data() {
        QTest::addColumn<bool>("income");
        QTest::addColumn<QString>("categories");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("errors");
        QTest::addColumn<QString>("payload");
        // Title and amount are trimmed before use. The date comes from the caller, the mode starts
        // as Cash, and empty optional fields are sent as "" and not left out.
        QTest::newRow("income, trimmed, decimal amount")
            << true << R"([{"id":7,"name":"Fees"}])"
            << "  Monthly Fee  "
            << " 1500 "
            << "||"
            << R"({"income_category_id":7,"title":"Monthly Fee","amount":1500.0,"transaction_date":"2026-02-15","payment_mode":"Cash","reference_number":"","notes":""})";
        // The id goes back with the type it came with: "12" stays text and 7 stays a number. The
        // kind decides whether the key is income_category_id or expense_category_id.
        QTest::newRow("expense, text id kept as the list holds it")
            << false << R"([{"id":"12","name":"Rent"}])"
            << "Rent"
            << "99.5"
            << "||"
            << R"({"expense_category_id":"12","title":"Rent","amount":99.5,"transaction_date":"2026-02-15","payment_mode":"Cash","reference_number":"","notes":""})";
        // All three faults are reported together, so the user can correct them in one go. Blanks
        // count as no entry and give "required", not "valid amount".
        QTest::newRow("no categories, blank title and amount")
            << true << "[]"
            << "   "
            << "   "
            << "Please select category|Title is required|Amount is required"
            << "";
        QTest::newRow("zero amount") << false << R"([{"id":1}])"
                                     << "x"
                                     << "0"
                                     << "||Enter a valid amount"
                                     << "";
        QTest::newRow("negative amount") << false << R"([{"id":1}])"
                                         << "x"
                                         << "-5"
                                         << "||Enter a valid amount"
                                         << "";
        QTest::newRow("letters") << false << R"([{"id":1}])"
                                 << "x"
                                 << "abc"
                                 << "||Enter a valid amount"
                                 << "";
        QTest::newRow("paise are kept exactly")
            << false << R"([{"id":1}])"
            << "x"
            << "0.07"
            << "||"
            << R"({"expense_category_id":1,"title":"x","amount":0.07,"transaction_date":"2026-02-15","payment_mode":"Cash","reference_number":"","notes":""})";
        QTest::newRow("a leading point")
            << false << R"([{"id":1}])"
            << "x"
            << ".5"
            << "||"
            << R"({"expense_category_id":1,"title":"x","amount":0.5,"transaction_date":"2026-02-15","payment_mode":"Cash","reference_number":"","notes":""})";
        // A well-formed number with too many decimals is refused, not rounded, and has its own
        // message. Rounding would save a sum the user never typed.
        QTest::newRow("three decimals") << false << R"([{"id":1}])"
                                        << "x"
                                        << "1500.555"
                                        << "||Enter the amount to the paisa (at most two decimals)"
                                        << "";
        // The decimals are checked before the size. 0.001 would round to zero, but the user hears
        // about the paisa rule and not about an invalid amount.
        QTest::newRow("a tenth of a paisa") << false << R"([{"id":1}])"
                                            << "x"
                                            << "0.001"
                                            << "||Enter the amount to the paisa (at most two decimals)"
                                            << "";
        QTest::newRow("exponent form") << false << R"([{"id":1}])"
                                       << "x"
                                       << "1e3"
                                       << "||Enter a valid amount"
                                       << "";
        // Grouped rupees read as every form and import reads them; a decimal comma does not.
        QTest::newRow("grouping comma")
            << false << R"([{"id":1}])"
            << "x"
            << "1,500"
            << "||"
            << R"({"expense_category_id":1,"title":"x","amount":1500.0,"transaction_date":"2026-02-15","payment_mode":"Cash","reference_number":"","notes":""})";
        // A comma is accepted for grouping and must then be followed by a full group. "12,50" has
        // two digits behind it, so it is refused; dropping the comma would have turned 12.50 into
        // 1250.
        QTest::newRow("decimal comma") << false << R"([{"id":1}])"
                                       << "x"
                                       << "12,50"
                                       << "||Enter a valid amount"
                                       << "";
        // A thousand crore is 10,000,000,000, and this amount is about twelve times that. It is
        // well-formed, so the limit alone makes it invalid.
        QTest::newRow("beyond a thousand crore") << false << R"([{"id":1}])"
                                                 << "x"
                                                 << "123456789012"
                                                 << "||Enter a valid amount"
                                                 << "";
        // A new form looks just at the first element for its default category. It does not move on
        // to id 4 when that one is pending, so the user has to choose instead of getting a
        // category picked silently.
        QTest::newRow("a first category still waiting for its id is not chosen")
            << true << R"([{"id":1765000000000,"is_offline_pending":true},{"id":4}])"
            << "x"
            << "1"
            << "Please select category||"
            << "";
        QTest::newRow("first element not a record") << true << R"([3,{"id":1}])"
                                                    << "x"
                                                    << "1"
                                                    << "Please select category||"
                                                    << "";
    }
    // Category, date and mode are set by forNew, then title and amount are typed over the blank
    // fields, as a user would do. Validation comes before the payload, which is asked for just in
    // the rows where no error is expected.
    void newEntryForm() {
        QFETCH(bool, income);
        QFETCH(QString, categories);
        QFETCH(QString, title);
        QFETCH(QString, amount);
        QFETCH(QString, errors);
        QFETCH(QString, payload);
        FinanceEntryForm form = FinanceEntryForm::forNew(income ? Kind::Income : Kind::Expense, j(categories),
                                                         QDate(2026, 2, 15));
        form.title = title;
        form.amount = amount;
        const auto e = form.validate();
        QCOMPARE(e.category + u'|' + e.title + u'|' + e.amount, errors);
        if (!payload.isEmpty())
            QCOMPARE(dump(form.payload()), payload);
    }

    // Only categories that have their server id are offered.
    void categoryChoices() {
        const auto choices = FinanceEntryForm::categoryChoices(j(R"([{"id":1765000000000,"name":"New",
            "is_offline_pending":true},{"id":"12","name":"Rent"},{"name":"No id"},{"id":0},3,{"id":4}])"));
        QStringList shown;
        for (const auto& c : choices)
            shown << c.label + u'=' + dump(c.value);
        QCOMPARE(shown.join(u'|'), QStringLiteral(R"(Rent="12"|Category=4)"));
    }

    // The printout lists the entries given in their order, amounts in Indian grouping, with the total.
    void printout() {
        const Json records = j(R"([{"title":"Rent","amount":"1200.50","transaction_date":"2024-03-31",
            "category_name":"Rent","payment_mode":"UPI","reference_number":"T1","recorded_by_name":"Office"},
            {"title":"Skipped","amount":1},{"title":"Donation","amount":500}])");
        // The positions {2, 0} set both the choice and the order, so Donation comes first and
        // "Skipped" is left out. Rows are numbered afresh from 1, whatever their place in the
        // list. The total handed in matches the two rows: 500 + 1200.50 = 1700.50.
        const FinanceEntry::Printout p = FinanceEntry::printout(Kind::Income, records, {2, 0}, 1700.5);
        QCOMPARE(p.title, QStringLiteral("Income Transactions"));
        QCOMPARE(p.subtitle, QStringLiteral("2 Entries"));
        QCOMPARE(p.columns.join(u'|'),
                 QStringLiteral("#|Date|Title|Category|Amount (₹)|Payment Mode|Reference|Recorded By"));
        QCOMPARE(p.rows.size(), std::size_t(2));
        QCOMPARE(p.rows[0].join(u'|'), QStringLiteral("1|—|Donation|—|₹500.00|—|—|—"));
        QCOMPARE(p.rows[1].join(u'|'), QStringLiteral("2|2024-03-31|Rent|Rent|₹1,200.50|UPI|T1|Office"));
        QCOMPARE(p.total, QStringLiteral("Total Operational Income: ₹1,700.50"));
        // With no positions the printout still has its title and a total line of ₹0.00, so an
        // empty page can be printed without a special case.
        const FinanceEntry::Printout none = FinanceEntry::printout(Kind::Expense, records, {}, 0.0);
        QCOMPARE(none.title, QStringLiteral("Expense Transactions"));
        QVERIFY(none.rows.empty());
        QCOMPARE(none.total, QStringLiteral("Total Operational Expense:₹0.00"));
        // The export's printout: every entry the CSV export writes, in the list's order.
        const Json tagged = j(R"([{"title":"Fees","amount":150000,"type":"income"},
            {"title":"Repair","amount":20,"type":"expense"},{"title":"Hall","amount":"2.5"}, 7])");
        // Here the rows and the total are worked out from the whole list. The entry without a type
        // counts as income, while the expense and the bare 7 are left out, giving 150000 + 2.5.
        // Indian grouping takes three digits first and then pairs: 1,50,002.50.
        const FinanceEntry::Printout all = FinanceEntry::printoutOfExport(Kind::Income, tagged);
        QCOMPARE(all.rows.size(), std::size_t(2));
        QCOMPARE(all.rows[0][2], QStringLiteral("Fees"));
        QCOMPARE(all.rows[0][4], QStringLiteral("₹1,50,000.00"));
        QCOMPARE(all.rows[1][2], QStringLiteral("Hall"));
        QCOMPARE(all.subtitle, QStringLiteral("2 Entries"));
        QCOMPARE(all.total, QStringLiteral("Total Operational Income: ₹1,50,002.50"));
    }

    // A record opened and saved without changes should keep its meaning. The id is not part of the
    // payload, amounts are sent as floating-point numbers, and a readable date with a time is cut
    // to its day.
    void editEntryForm_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("payload");
        QTest::newRow("untouched entry goes back as stored")
            << R"({"id":4,"expense_category_id":3,"title":"Rent","amount":1500,"transaction_date":"2024-03-31T10:00:00","payment_mode":"Cheque","reference_number":"C1","notes":"n"})"
            << R"({"expense_category_id":3,"title":"Rent","amount":1500.0,"transaction_date":"2024-03-31","payment_mode":"Cheque","reference_number":"C1","notes":"n"})";
        // The date is not ISO and the mode is not on the standard list, yet both are sent back
        // word for word. Putting today or Cash in their place would change the record without the
        // user knowing.
        QTest::newRow("an unknown mode and an unreadable date are kept, not replaced")
            << R"({"expense_category_id":3,"title":"Rent","amount":"20","transaction_date":"31/03/2024","payment_mode":"Card"})"
            << R"({"expense_category_id":3,"title":"Rent","amount":20.0,"transaction_date":"31/03/2024","payment_mode":"Card","reference_number":"","notes":""})";
        // Absent date and mode go out as null, so they stay distinct from a chosen value. Absent
        // reference and notes go out as "", the same as in a new entry.
        QTest::newRow("missing date and mode stay missing")
            << R"({"expense_category_id":3,"title":"Rent","amount":5})"
            << R"({"expense_category_id":3,"title":"Rent","amount":5.0,"transaction_date":null,"payment_mode":null,"reference_number":"","notes":""})";
    }
    // No category list is passed in, so the category id must come from the entry itself.
    // Validation has to accept odd dates and modes, or old records could not be saved again.
    void editEntryForm() {
        QFETCH(QString, entry);
        QFETCH(QString, payload);
        const FinanceEntryForm form = FinanceEntryForm::forEdit(Kind::Expense, j(entry));
        QVERIFY(form.validate().ok());
        QCOMPARE(dump(form.payload()), payload);
    }

    // An entry without a category id gets no default when it is edited. The error makes the user
    // choose, where a silent default would file the entry under the wrong category.
    void editWithoutCategoryMustChoose() {
        const FinanceEntryForm form =
            FinanceEntryForm::forEdit(Kind::Income, j(R"({"title":"x","amount":1})"));
        QCOMPARE(form.validate().category, QStringLiteral("Please select category"));
        // A mode that is not one of the five standard ones is added at the end, so the list can
        // show what the record holds. A standard mode such as UPI adds nothing, which keeps the
        // count at five.
        QCOMPARE(FinanceEntryForm::paymentModes(QStringLiteral("Card")).join(u','),
                 QStringLiteral("Cash,UPI,Bank Transfer,Cheque,Online,Card"));
        QCOMPARE(FinanceEntryForm::paymentModes(QStringLiteral("UPI")).size(), 5);
    }

    void entryTexts_data() {
        QTest::addColumn<bool>("income");
        QTest::addColumn<QString>("expected");
        QTest::newRow("income")
            << true
            << "Record Income|Edit Income Transaction|Update Income Transaction|e.g. Monthly Fee "
               "Collection|e.g. TXN123456|Income transaction recorded successfully.|Failed to "
               "record income|Income transaction updated successfully.|Failed to update "
               "income|Delete Income Transaction|Are you sure you want to delete this income "
               "transaction (this income)? This action cannot be undone.|Income transaction "
               "deleted successfully.|Failed to delete income";
        QTest::newRow("expense")
            << false
            << "Record Expense|Edit Expense Transaction|Update Expense Transaction|e.g. Staff "
               "Salary Payment|e.g. CHQ123456|Expense transaction recorded successfully.|Failed "
               "to record expense|Expense transaction updated successfully.|Failed to update "
               "expense|Delete Expense Transaction|Are you sure you want to delete this expense "
               "transaction (this expense)? This action cannot be undone.|Expense transaction "
               "deleted successfully.|Failed to delete expense";
    }
    // The calls are listed in the order of the expected text, so a new text must go in the same
    // place in both tables and in this list. The empty record makes the delete question fall back
    // to "this income" or "this expense" in place of a title.
    void entryTexts() {
        QFETCH(bool, income);
        QFETCH(QString, expected);
        const Kind k = income ? Kind::Income : Kind::Expense;
        QCOMPARE(QStringList({FinanceEntryForm::recordTitle(k), FinanceEntryForm::editTitle(k),
                              FinanceEntryForm::updateText(k), FinanceEntryForm::titleHint(k),
                              FinanceEntryForm::referenceHint(k), FinanceEntryForm::recordedText(k),
                              FinanceEntryForm::recordFailedText(k), FinanceEntryForm::updatedText(k),
                              FinanceEntryForm::updateFailedText(k), FinanceEntryForm::deleteTitle(k),
                              FinanceEntryForm::deleteQuestion(k, j("{}")), FinanceEntryForm::deletedText(k),
                              FinanceEntryForm::deleteFailedText(k)})
                     .join(u'|'),
                 expected);
    }

    // An id can be used when it is a whole number above zero, whether it is held as an integer, a
    // real or text. Otherwise the record is refused with a text that says why.
    void serverIds_data() {
        QTest::addColumn<QString>("record");
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("integer") << R"({"id":42})" << qint64(42) << "";
        QTest::newRow("text 42") << R"({"id":"42"})" << qint64(42) << "";
        QTest::newRow("whole real") << R"({"id":42.0})" << qint64(42) << "";
        QTest::newRow("not a number") << R"({"id":"abc"})" << qint64(0) << FinanceRecordId::noIdText();
        QTest::newRow("zero") << R"({"id":0})" << qint64(0) << FinanceRecordId::noIdText();
        QTest::newRow("missing") << "{}" << qint64(0) << FinanceRecordId::noIdText();
        QTest::newRow("local id") << R"({"id":"loc_17"})" << qint64(0) << FinanceRecordId::noIdText();
        // The number looks like a good id, but the pending flag overrules it. The record has its
        // own message, because it is waiting for its id and is not broken.
        QTest::newRow("pending local record") << R"({"id":1765700000000,"is_offline_pending":true})"
                                              << qint64(0) << FinanceRecordId::pendingText();
    }
    void serverIds() {
        QFETCH(QString, record);
        QFETCH(qint64, id);
        QFETCH(QString, refusal);
        // An absent id is folded into 0 for the table. That loses nothing, since 0 itself is
        // refused as an id. The refusal is empty exactly in the rows where an id is expected.
        QCOMPARE(FinanceRecordId::serverId(j(record)).value_or(0), id);
        QCOMPARE(FinanceRecordId::refusal(j(record)), refusal);
    }

    // Creating sends the type and updating leaves it out, so a category's type is not part of an
    // edit. In the edit row the name is trimmed and a description of blanks becomes "".
    void categoryForms_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("record");
        QTest::addColumn<QString>("create");
        QTest::addColumn<QString>("update");
        QTest::newRow("new income") << "income"
                                    << ""
                                    << R"({"type":"income","name":"Fees","description":"","status":"Active"})"
                                    << R"({"name":"Fees","description":"","status":"Active"})";
        QTest::newRow("edit keeps a stored status as it is")
            << "expense"
            << R"({"id":3,"name":" Fees ","description":"   ","status":"inactive"})"
            << R"({"type":"expense","name":"Fees","description":"","status":"inactive"})"
            << R"({"name":"Fees","description":"","status":"inactive"})";
    }
    void categoryForms() {
        QFETCH(QString, type);
        QFETCH(QString, record);
        QFETCH(QString, create);
        QFETCH(QString, update);
        FinanceCategoryForm form = record.isEmpty() ? FinanceCategoryForm::forNew(type)
                                                    : FinanceCategoryForm::forEdit(type, j(record));
        // A new form starts without a name, so one is typed in. The edit form is left alone, which
        // shows that its name came from the record.
        if (record.isEmpty())
            form.name = QStringLiteral("Fees");
        QVERIFY(form.nameError().isEmpty());
        QCOMPARE(dump(form.createPayload()), create);
        QCOMPARE(dump(form.updatePayload()), update);
        // The name is checked after trimming, so blanks alone do not pass as a name.
        form.name = QStringLiteral("  ");
        QCOMPARE(form.nameError(), QStringLiteral("Category name is required"));
    }

    // The status is compared with its exact case: "Inactive" is shown as such, while "inactive" or
    // no status shows Active. The edit form keeps the stored spelling all the same. A missing name
    // stays empty, and a missing or blank description becomes a dash.
    void categoryRows_data() {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QString>("expected");
        QTest::newRow("full") << R"({"name":"Rent","description":"Hall","status":"Inactive"})"
                              << "Rent|Hall|Inactive";
        QTest::newRow("lower-case inactive shows Active") << R"({"name":"Rent","status":"inactive"})"
                                                          << "Rent|—|Active";
        QTest::newRow("blank description") << R"({"description":"  "})"
                                           << "|—|Active";
    }
    void categoryRows() {
        QFETCH(QString, record);
        QFETCH(QString, expected);
        const auto r = FinanceCategoryForm::row(j(record));
        QCOMPARE(r.name + u'|' + r.description + u'|' + r.status, expected);
    }

    // Categories take their type as text, not as the enum the entry forms use. A record without a
    // name is called "this category" in the delete question, so the sentence still reads well.
    void categoryTexts() {
        const QString e = QStringLiteral("expense");
        QCOMPARE(QStringList({FinanceCategoryForm::cardTitle(e), FinanceCategoryForm::addTitle(e),
                              FinanceCategoryForm::editTitle(e), FinanceCategoryForm::nameHint(e),
                              FinanceCategoryForm::emptyText(e), FinanceCategoryForm::createdText(e),
                              FinanceCategoryForm::updatedText(e), FinanceCategoryForm::deletedText(e),
                              FinanceCategoryForm::deleteTitle(e)})
                     .join(u'|'),
                 QStringLiteral(
                     "Expense Categories|Add Expense Category|Edit Expense Category|e.g. Staff Salary|No "
                     "expense categories yet.|Expense category created successfully.|Expense category "
                     "updated successfully.|Expense category deleted successfully.|Delete Expense Category"));
        QCOMPARE(FinanceCategoryForm::addTitle(QStringLiteral("income")),
                 QStringLiteral("Add Income Category"));
        QCOMPARE(FinanceCategoryForm::deleteQuestion(j("{}")),
                 QStringLiteral("Are you sure you want to delete the category \"this category\"? This action "
                                "cannot be undone."));
        QCOMPARE(FinanceCategoryForm::deleteQuestion(j(R"({"name":"Rent"})")),
                 QStringLiteral(
                     "Are you sure you want to delete the category \"Rent\"? This action cannot be undone."));
    }

    // Unlike an entry amount, an opening balance may be 0, but it may not be negative. The holder
    // is trimmed, and the IFSC code is sent in the case it was typed.
    void accountForms_data() {
        QTest::addColumn<QString>("opening");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("payload");
        QTest::newRow("zero")
            << "0"
            << ""
            << R"({"account_holder_name":"Main A/c","account_number":"109283746501","bank_name":"SBI","branch_name":"Town","ifsc_code":"sbin0001234","opening_balance":0.0,"status":"Active"})";
        QTest::newRow("decimal")
            << " 1500.50 "
            << ""
            << R"({"account_holder_name":"Main A/c","account_number":"109283746501","bank_name":"SBI","branch_name":"Town","ifsc_code":"sbin0001234","opening_balance":1500.5,"status":"Active"})";
        QTest::newRow("negative") << "-1"
                                  << "Enter a valid non-negative amount"
                                  << "";
        QTest::newRow("word") << "ten"
                              << "Enter a valid non-negative amount"
                              << "";
        QTest::newRow("exponent form") << "1e5"
                                       << "Enter a valid non-negative amount"
                                       << "";
        // The paisa rule and its message are the same as in the entry form: 10.005 is refused and
        // not rounded to 10.01.
        QTest::newRow("three decimals") << "10.005"
                                        << "Enter the amount to the paisa (at most two decimals)"
                                        << "";
        QTest::newRow("paise")
            << "0.10"
            << ""
            << R"({"account_holder_name":"Main A/c","account_number":"109283746501","bank_name":"SBI","branch_name":"Town","ifsc_code":"sbin0001234","opening_balance":0.1,"status":"Active"})";
        // Blanks count as nothing entered. An account must be opened with a stated balance, even
        // if it is 0, so this has its own message.
        QTest::newRow("empty") << "  "
                               << "Opening balance is required"
                               << "";
    }
    void accountForms() {
        QFETCH(QString, opening);
        QFETCH(QString, error);
        QFETCH(QString, payload);
        BankAccountForm form = BankAccountForm::forNew();
        // The field starts at "0.00", a valid value, so a user who leaves it alone opens the
        // account with nothing in it.
        QCOMPARE(form.openingBalance, QStringLiteral("0.00"));
        form.holder = QStringLiteral(" Main A/c ");
        form.number = QStringLiteral("109283746501");
        form.bank = QStringLiteral("SBI");
        form.branch = QStringLiteral("Town");
        form.ifsc = QStringLiteral("sbin0001234");
        form.openingBalance = opening;
        // Just the balance message is compared, because the other fields are filled in properly
        // and the same for all rows.
        QCOMPARE(form.validateNew().openingBalance, error);
        if (!payload.isEmpty())
            QCOMPARE(dump(form.createPayload()), payload);
    }

    // An update carries neither the account number nor the opening balance, so an edit cannot
    // change them. A stored status such as "Closed" is sent back as it is.
    void accountEdit() {
        BankAccountForm form =
            BankAccountForm::forEdit(j(R"({"id":5,"account_holder_name":"A","bank_name":"B","branch_name":"C",
                                          "ifsc_code":"D","account_number":"1234","status":"Closed"})"));
        QVERIFY(form.validateEdit().ok());
        QCOMPARE(
            dump(form.updatePayload()),
            QStringLiteral(
                R"({"account_holder_name":"A","bank_name":"B","branch_name":"C","ifsc_code":"D","status":"Closed"})"));
        // An empty record shows that the four text fields are required on edit too and are all
        // reported together. The status falls back to Active, so it needs no message.
        form = BankAccountForm::forEdit(j("{}"));
        const auto e = form.validateEdit();
        QCOMPARE(QStringList({e.holder, e.bank, e.branch, e.ifsc}).join(u'|'),
                 QStringLiteral(
                     "Account holder name is required|Bank name is required|Branch name is required|IFSC "
                     "code is required"));
        QCOMPARE(form.status, QStringLiteral("Active"));
        const auto n = BankAccountForm::forNew().validateNew();
        QCOMPARE(n.number, QStringLiteral("Account number is required"));
    }

    // The expected text ends with balance, balance tone, status and status tone. Longer account
    // numbers show their last four digits behind a mask, so 12345678 becomes ****5678. The status
    // tone ignores case, while the text keeps it: "active" is green.
    void accountRows_data() {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QString>("expected");
        QTest::newRow("full")
            << R"({"account_holder_name":"Main","account_number":"12345678","bank_name":"SBI",
                                    "branch_name":"Town","ifsc_code":"SBIN1","current_balance":"1500.5","status":"active"})"
            << "Main|****5678|SBI|Town|SBIN1|₹1500.50|green|active|green";
        // Four digits are enough for the mask, so "1234" shows in full behind the stars. The
        // opening balance stands in because there is no current one, and a status other than
        // active turns grey.
        QTest::newRow("opening balance when no current one")
            << R"({"account_number":"1234","opening_balance":12500,"status":"Closed"})"
            << "—|****1234|—|—|—|₹12500.00|green|Closed|grey";
        // A number shorter than four digits is shown without a mask. The minus goes before the
        // rupee sign, and a balance below zero is red.
        QTest::newRow("negative balance, missing status")
            << R"({"account_number":"123","current_balance":-250.5})"
            << "—|123|—|—|—|-₹250.50|red|Active|green";
        // A balance that cannot be read counts as zero, and zero is green, not red. The missing
        // number becomes a dash and gets no mask.
        QTest::newRow("no number") << R"({"current_balance":"abc"})"
                                   << "—|—|—|—|—|₹0.00|green|Active|green";
    }
    void accountRows() {
        QFETCH(QString, record);
        QFETCH(QString, expected);
        const auto r = BankAccountRow::forAccountsPage(j(record));
        // A tone that is neither green nor red is reported as grey, so a new tone would need its
        // own branch here before the table could tell it apart.
        auto tone = [](Tone t) {
            return t == Tone::Green ? QStringLiteral("green")
                   : t == Tone::Red ? QStringLiteral("red")
                                    : QStringLiteral("grey");
        };
        QCOMPARE(QStringList({r.holder, r.number, r.bank, r.branch, r.ifsc, r.balanceText,
                              tone(r.balanceTone), r.status, tone(r.statusTone)})
                     .join(u'|'),
                 expected);
    }

    // The preview column holds the count, label, summary and title. In the CSV, text is quoted
    // with inner quotes doubled, missing fields stay empty, and amounts that are plain numbers go
    // in without quotes.
    void exports_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("csv");
        QTest::addColumn<QString>("preview");
        // Four of the seven elements qualify; another type or a bare string does not. A nested
        // category name wins over category_name, and `source` stands in for a missing title. The
        // date with a "T" is cut to its day, while the one with a space is kept whole. A missing
        // amount is written as 0.
        QTest::newRow("income: type missing or income in any case")
            << "income"
            << "[{\"type\":\"income\",\"date\":\"2024-03-31T10:15:00Z\",\"title\":\"Fee \\\"A\\\"\","
               R"("category":{"name":"Rent"},
                   "category_name":"Other","amount":1500.5,"payment_mode":"UPI","reference_number":"R1"},
                  {"transaction_date":"2024-03-31 10:15:00","source":"Donor","category_name":"Grants","amount":"200"},
                  {"type":"Income","title":"Bus"},
                  {"type":"expense","title":"Paper"},
                  {"type":"Bank Deposit","title":"Cash in"},
                  "x",
                  {"category":{},"status":"CREDITED"}])"
            << "Date,Income Particulars,Category,Amount,Payment Mode,Reference Number,Status\n"
               "\"2024-03-31\",\"Fee \"\"A\"\"\",\"Rent\",1500.5,\"UPI\",\"R1\",\n"
               "\"2024-03-31 10:15:00\",\"Donor\",\"Grants\",200,,,\n"
               ",\"Bus\",,0,,,\n"
               ",,,0,,,\"CREDITED\"\n"
            << "4|Income Ledger|4 income transactions exported|Export Income Records to CSV";
        QTest::newRow("income: nothing qualifies")
            << "income"
            << R"([{"type":"expense"}])"
            << "Date,Income Particulars,Category,Amount,Payment Mode,Reference Number,Status\n"
            << "0|Income Ledger|0 income transactions exported|Export Income Records to CSV";
        // The rule for a missing type is turned round here: "Untyped" is left out, as the ledger
        // shows such a line as an expense. "Bank Deposit" is counted as income here but not in the
        // plain income export, so the two filters must stay apart.
        QTest::newRow("ledger: the lines the ledger shows as income")
            << "ledger"
            << R"([{"type":"income","title":"Fees","amount":10},{"title":"Untyped","amount":5},
                   {"type":"Bank Deposit","title":"Cash in","amount":7},{"type":"Income","title":"Bus"},
                   {"type":"expense","title":"Paper"}])"
            << "Date,Income Particulars,Category,Amount,Payment Mode,Reference Number,Status\n"
               ",\"Fees\",,10,,,\n"
               ",\"Cash in\",,7,,,\n"
               ",\"Bus\",,0,,,\n"
            << "3|Income Ledger|3 income transactions exported|Export Income Records to CSV";
        // An entry without a type counts as an expense in this export, and the tag is matched in
        // any case. The amount "1,500" is written as held, and it needs quotes because its comma
        // would otherwise split the column.
        QTest::newRow("expense: recorded entries and tagged expenses")
            << "expense"
            << R"([{"title":"Rent","transaction_date":"2024-03-31","amount":99.5,"category_name":"Rent",
                    "payment_mode":"Cheque","reference_number":"C1"},
                   {"type":"EXPENSE","particulars":"Chalk","amount":"1,500"},
                   {"type":"income","title":"Fees"}])"
            << "Date,Expense Particulars,Category,Amount,Payment Mode,Reference Number,Status\n"
               "\"2024-03-31\",\"Rent\",\"Rent\",99.5,\"Cheque\",\"C1\",\n"
               ",\"Chalk\",,\"1,500\",,,\n"
            << "2|Expense Ledger|2 expenditure transactions exported|Export Expense Records to CSV";
        // The bare 3 is counted but writes no line, so four registers go with three lines. The
        // balance is taken from current_balance, then opening_balance, then balance, with its
        // digits kept: 1500.0 and 1500.00 stay different. The branch wins over the IFSC code, and
        // a missing status is written as Active.
        QTest::newRow("accounts: every entry counts, nothing invented")
            << "accounts"
            << R"([{"account_holder_name":"Main","account_number":"109283746501","bank_name":"SBI",
                    "branch_name":"Town","ifsc_code":"SBIN1","current_balance":1500.0,"opening_balance":9,"status":"Active"},
                   {"account_name":"Petty","ifsc_code":"SBIN2","opening_balance":"1500.00","account_type":"Cash"},
                   {"name":"Other","branch":"West","balance":12},
                   3])"
            << "Account Name,Account Number,Bank Name,Branch / IFSC,Account Type,Current Balance,Status\n"
               "\"Main\",\"109283746501\",\"SBI\",\"Town\",,1500.0,\"Active\"\n"
               "\"Petty\",,,\"SBIN2\",\"Cash\",1500.00,\"Active\"\n"
               "\"Other\",,,\"West\",,12,\"Active\"\n"
            << "4|Bank Accounts|4 bank registers exported|Export Bank Accounts to CSV";
        QTest::newRow("accounts: empty list")
            << "accounts"
            << "[]"
            << "Account Name,Account Number,Bank Name,Branch / IFSC,Account Type,Current Balance,Status\n"
            << "0|Bank Accounts|0 bank registers exported|Export Bank Accounts to CSV";
    }
    // A kind the chain does not know ends up in the bank account export, so a new kind needs its
    // own branch before it gets a table row.
    void exports() {
        QFETCH(QString, kind);
        QFETCH(QString, list);
        QFETCH(QString, csv);
        QFETCH(QString, preview);
        const Json records = j(list);
        const FeesCsvExport::Export e =
            kind == QLatin1String("income")    ? FinanceCsvExport::income(records)
            : kind == QLatin1String("ledger")  ? FinanceCsvExport::ledgerIncome(records)
            : kind == QLatin1String("expense") ? FinanceCsvExport::expense(records)
                                               : FinanceCsvExport::bankAccounts(records);
        QCOMPARE(e.csv, kBom + csv);
        QCOMPARE(QString::number(e.count) + u'|' + e.label + u'|' + e.summary + u'|' + e.title, preview);
    }
};

// The guiless main sets up a core application, so no display is needed, and the event loop it
// provides is what the wait for the big list runs on. The moc include has to follow, because a
// class with Q_OBJECT that is defined in a source file gets its generated code from there.
QTEST_GUILESS_MAIN(TestFinancePages)
#include "tst_finance_pages.moc"
