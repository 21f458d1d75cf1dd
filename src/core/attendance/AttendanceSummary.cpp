/*
 * Turns a JSON attendance report into display text and numbers in one pass. The constructor walks
 * "summary" once, building the rows and summing the four counts, then reads "stats" and uses those
 * sums where the policy allows. The later queries, search and body state, work from the prepared
 * rows and the policy, so a new report needs a new object. Rows and totals go through the same
 * rate, band and percentage helpers, which keeps the two consistent.
 */
#include "core/attendance/AttendanceSummary.h"

#include "core/attendance/AttendanceFields.h"
#include "core/attendance/AttendanceRegister.h"
#include "core/json/Record.h"
#include "core/json/TreeRelease.h"

#include <algorithm>
#include <cmath>

namespace {

using Fields = AttendanceFields;

// A count that cannot be read as a number adds 0 to the sums instead of stopping the reading.
double numberOf(const Json& value) {
    return Record::number(value).value_or(0.0);
}

// A figure as the server sent it, or the worked-out number when it sent none.
QString figureText(const Json& value, double fallback) {
    // Only null takes the fallback. A value that is present but not numeric is still shown through
    // textOf, while the sums pass the same value through numberOf.
    if (!value.is_null())
        return Record::textOf(value, QString());
    // QString::number on a double keeps six significant digits, so 1234567 would read 1.23457e+06.
    // Whole numbers go through an integer instead, and the 1e15 limit keeps the cast within range.
    if (std::floor(fallback) == fallback && std::abs(fallback) < 1e15)
        return QString::number(static_cast<qlonglong>(fallback));
    return QString::number(fallback);
}

} // namespace

const AttendanceSummary::Policy& AttendanceSummary::Policy::attendanceScreen() {
    // Built once on first use and kept for the whole run. Each summary stores a reference to its
    // policy, so the object must outlive them all.
    static const Policy policy = [] {
        Policy p;
        p.rowPercentageFromServer = true;
        p.rowTotalFromCounts = true;
        p.missingName = QStringLiteral("Unnamed");
        p.emptyRollIsMissing = true;
        p.loadingText = QStringLiteral("Generating attendance register analytics...");
        p.readyTitle = QStringLiteral("Generate Attendance Register");
        p.readyText =
            QStringLiteral("Select Class, Section, and Date range from the filter above and click Generate.");
        return p;
    }();
    return policy;
}

const AttendanceSummary::Policy& AttendanceSummary::Policy::studentsTab() {
    // rowPercentageFromServer stays off here, so a row's percentage is worked out from its counts
    // even when the server sends one.
    static const Policy policy = [] {
        Policy p;
        p.totalsFromRows = true;
        p.rateFromTotals = true;
        p.percentOneDecimal = true;
        p.trimSearch = true;
        p.searchAdmission = true;
        p.missingName = QStringLiteral("Student");
        p.admissionLineAlways = true;
        p.readyWhileUnselected = true;
        p.wholeNumberIds = true;
        p.loadingText = QStringLiteral("Generating Student Attendance Register...");
        p.readyTitle = QStringLiteral("Ready to Generate Register");
        p.readyText = QStringLiteral("Select Class, Section, and Date range above and click Generate.");
        return p;
    }();
    return policy;
}

AttendanceSummary::Band AttendanceSummary::band(double percentage) {
    // Both limits are inclusive and compare the unrounded value, so 75 is Good and 74.9 is
    // Average. A NaN fails both tests and ends as Low.
    if (percentage >= 75)
        return Band::Good;
    if (percentage >= 50)
        return Band::Average;
    return Band::Low;
}

QString AttendanceSummary::bandWord(Band band) {
    switch (band) {
    case Band::Good:
        return QStringLiteral("Good");
    case Band::Average:
        return QStringLiteral("Average");
    case Band::Low:
        break;
    }
    return QStringLiteral("Low");
}

Tone AttendanceSummary::bandTone(Band band) {
    switch (band) {
    case Band::Good:
        return Tone::Green;
    case Band::Average:
        return Tone::Amber;
    case Band::Low:
        break;
    }
    return Tone::Red;
}

double AttendanceSummary::rate(double present, double late, double halfDay, double total) {
    // Written as a negation so that a NaN total also gives 0, along with zero and negative ones.
    if (!(total > 0))
        return 0;
    // With 6 present, 2 late, 1 half day and a total of 10 this is (6 + 1 + 0.5) / 10 * 100 = 75.
    // The result is not capped, so counts above the total give more than 100.
    return (present + 0.5 * late + 0.5 * halfDay) / total * 100;
}

QString AttendanceSummary::percentText(double percentage, bool oneDecimal) {
    // Only the text falls back to 0; the caller's own percentage is passed by value and stays as
    // it was.
    if (!std::isfinite(percentage))
        percentage = 0;
    // The decimal is dropped only for an exactly whole value: 90 gives "90%", but 89.96 rounds to
    // "90.0%".
    if (!oneDecimal && std::floor(percentage) == percentage)
        return QString::number(percentage, 'f', 0) + u'%';
    return QString::number(percentage, 'f', 1) + u'%';
}

Json AttendanceSummary::requestId(const Policy& policy, const Json& id) {
    return policy.wholeNumberIds ? AttendanceRegister::wholeNumberId(id) : id;
}

AttendanceSummary::AttendanceSummary(const Policy& policy, JsonPtr view)
    : _policy(policy)
    , _view(std::move(view)) {
    // Without a view the totals keep their defaults, so their texts are empty rather than "0".
    if (!_view)
        return;
    const Json& summary = Record::value(*_view, "summary");
    const Json& stats = Record::value(*_view, "stats");
    double sumPresent = 0, sumAbsent = 0, sumLate = 0, sumHalfDay = 0;
    // Anything but an array gives no rows and zero sums, yet "stats" is still read below.
    if (summary.is_array()) {
        _rows.reserve(summary.size());
        int index = -1;
        for (const Json& entry : summary) {
            // No entry is skipped, so this index is also the row's position in _rows.
            ++index;
            const Json& student = Record::value(entry, "student");
            const double present = numberOf(Record::value(entry, "present"));
            const double absent = numberOf(Record::value(entry, "absent"));
            const double late = numberOf(Record::value(entry, "late"));
            const double halfDay = numberOf(Record::value(entry, "half_day"));
            sumPresent += present;
            sumAbsent += absent;
            sumLate += late;
            sumHalfDay += halfDay;
            const Json& totalValue = Record::value(entry, "total");
            const double counted = _policy.rowTotalFromCounts ? present + absent + late + halfDay : 0;
            // For 8 present, 2 absent and no "total", the policy flag gives 10 and a worked-out
            // rate of 80%; without the flag the total is 0 and so is the rate.
            const double total = totalValue.is_null() ? counted : numberOf(totalValue);

            Row row;
            row.index = index;
            const Json& roll = Record::value(student, "roll_number");
            row.roll = Fields::shown(roll, QStringLiteral("N/A"), _policy.emptyRollIsMissing);
            const Json& name = Record::value(student, "name");
            row.name = Fields::shown(name, _policy.missingName);
            const Json& admission = Record::value(student, "admission_number");
            const QString admissionText = Fields::shown(admission, QString());
            // This policy prints the line for every student, with "N/A" only for null. Otherwise
            // an empty admission text leaves the line out.
            if (_policy.admissionLineAlways)
                row.admissionLine = QStringLiteral("Adm No: ") +
                                    (admission.is_null() ? QStringLiteral("N/A") : admissionText);
            else if (!admissionText.isEmpty())
                row.admissionLine = QStringLiteral("Adm No: ") + admissionText;
            row.present = figureText(Record::value(entry, "present"), 0);
            row.absent = figureText(Record::value(entry, "absent"), 0);
            row.late = figureText(Record::value(entry, "late"), 0);
            row.halfDay = figureText(Record::value(entry, "half_day"), 0);
            row.total = figureText(totalValue, counted);
            const std::optional<double> given = _policy.rowPercentageFromServer
                                                    ? Record::number(Record::value(entry, "percentage"))
                                                    : std::nullopt;
            // A "percentage" that cannot be read as a number counts as not given and is worked out
            // as well.
            row.percentage = given ? *given : rate(present, late, halfDay, total);
            row.percentText = percentText(row.percentage, _policy.percentOneDecimal);
            row.band = band(row.percentage);
            // Clamped because a percentage is not limited: 120 keeps its text but fills the bar
            // just to 1.
            row.bar = std::clamp(row.percentage / 100.0, 0.0, 1.0);
            // The search keys come from the raw values, so the fallback name and "N/A" shown above
            // are not what the search compares with.
            row.searchName = Fields::searchKey(name);
            row.searchRoll = Fields::searchKey(roll);
            row.searchAdmission = Fields::searchKey(admission);
            _rows.push_back(std::move(row));
        }
    }

    // Writes the shown text through the reference and returns the number for the sums below. With
    // rows of 3 and 4 present and no "total_present", totalsFromRows gives 7, otherwise 0.
    const auto total = [&](const char* key, double sum, QString& text) {
        const Json& value = Record::value(stats, key);
        const double fallback = _policy.totalsFromRows ? sum : 0;
        text = figureText(value, fallback);
        return value.is_null() ? fallback : numberOf(value);
    };
    const double present = total("total_present", sumPresent, _totals.present);
    const double absent = total("total_absent", sumAbsent, _totals.absent);
    const double late = total("total_late", sumLate, _totals.late);
    const double halfDay = total("total_half_day", sumHalfDay, _totals.halfDay);
    const Json& grandValue = Record::value(stats, "grand_total");
    // Adds the four totals just settled, so a mix of server figures and row sums is possible and
    // these must be read first.
    const double grand = grandValue.is_null() ? present + absent + late + halfDay : numberOf(grandValue);
    _totals.grand = figureText(grandValue, grand);
    const Json& rateValue = Record::value(stats, "overall_rate");
    // When neither branch applies the rate stays 0, which shows as zero percent in the Low band.
    if (!rateValue.is_null())
        _totals.rate = numberOf(rateValue);
    else if (_policy.rateFromTotals)
        _totals.rate = rate(present, late, halfDay, grand);
    _totals.rateText = percentText(_totals.rate, _policy.percentOneDecimal);
    _totals.band = band(_totals.rate);
    _totals.students = static_cast<int>(_rows.size());
}

AttendanceSummary::~AttendanceSummary() {
    releaseOffThread(_view);
}

std::vector<int> AttendanceSummary::shown(const QString& query) const {
    std::vector<int> out;
    out.reserve(_rows.size());
    // A query of spaces alone lists every row under both policies. Otherwise the spaces count
    // unless trimSearch is set: "ann " then finds "ann lee" but not "joann".
    const QString trimmed = query.trimmed();
    const QString needle = (_policy.trimSearch ? trimmed : query).toLower();
    for (int i = 0; i < static_cast<int>(_rows.size()); ++i) {
        const Row& row = _rows[static_cast<std::size_t>(i)];
        if (trimmed.isEmpty() || row.searchName.contains(needle) || row.searchRoll.contains(needle) ||
            (_policy.searchAdmission && row.searchAdmission.contains(needle)))
            out.push_back(i);
    }
    return out;
}

AttendanceSummary::BodyState AttendanceSummary::bodyState(bool loading, bool classAndSectionChosen) const {
    if (loading)
        return BodyState::Loading;
    if (_policy.readyWhileUnselected) {
        // Rows win over the selection here, so a table stays up after the class is cleared.
        if (!_rows.empty())
            return BodyState::Table;
        return classAndSectionChosen ? BodyState::Empty : BodyState::Ready;
    }
    // Under this policy a null view means nothing was generated yet, while a view without rows
    // means an empty result.
    if (!_view)
        return BodyState::Ready;
    return _rows.empty() ? BodyState::Empty : BodyState::Table;
}
