#pragma once

#include "core/json/Json.h"
#include "core/utils/Tone.h"

#include <QString>

#include <vector>

// An attendance report view read for showing: the six figures, one prepared row per student
// with its percentage and band, the grand totals, the search and the body state. Both reports
// (the attendance screen's and the students screen's register) are this one reading; what
// differs between them is its Policy.
class AttendanceSummary final {
public:
    enum class Band { Good, Average, Low };

    struct Policy {
        bool rowPercentageFromServer = false; // a row's "percentage" is shown when present
        bool rowTotalFromCounts = false;      // a row without "total" totals its four counts
        bool totalsFromRows = false;          // a missing stats total is the sum over the rows
        bool rateFromTotals = false;          // a missing "overall_rate" is worked out from the totals
        bool percentOneDecimal = false;       // every percentage with one decimal (else whole ones bare)
        bool trimSearch = false;              // the query is matched trimmed
        bool searchAdmission = false;         // the search also matches the admission number
        QString missingName;                  // shown for a student without "name"
        bool admissionLineAlways = false;     // "Adm No: N/A" also for a missing admission number
        bool emptyRollIsMissing = false;      // an empty roll number also shows "N/A"
        bool readyWhileUnselected = false;    // "Ready" follows the selection rather than the view
        bool wholeNumberIds = false;          // the request carries class and section as whole numbers
        QString loadingText;
        QString readyTitle;
        QString readyText;

        static const Policy& attendanceScreen();
        static const Policy& studentsTab();
    };

    struct Row {
        int index = 0;                                 // position in "summary"
        QString roll;                                  // as shown
        QString name;                                  // as shown
        QString admissionLine;                         // "Adm No: …", or "" when none is shown
        QString present, absent, late, halfDay, total; // as shown
        double percentage = 0;
        QString percentText; // "87.5%"
        Band band = Band::Low;
        double bar = 0;                                  // percentage / 100 held in 0..1
        QString searchName, searchRoll, searchAdmission; // lower-case
    };

    struct Totals {
        QString present, absent, late, halfDay, grand; // as shown
        double rate = 0;
        QString rateText; // "87.5%"
        Band band = Band::Low;
        int students = 0; // rows in "summary", whatever the search
    };

    enum class BodyState { Loading, Ready, Empty, Table };

    AttendanceSummary(const Policy& policy, JsonPtr view);
    // Lets the view go off the calling thread.
    ~AttendanceSummary();
    AttendanceSummary(const AttendanceSummary&) = delete;
    AttendanceSummary& operator=(const AttendanceSummary&) = delete;

    const Policy& policy() const { return _policy; }
    bool hasView() const { return static_cast<bool>(_view); }
    const std::vector<Row>& rows() const { return _rows; }
    const Totals& totals() const { return _totals; }

    // Positions of the rows the search shows, in the server's order.
    std::vector<int> shown(const QString& query) const;
    BodyState bodyState(bool loading, bool classAndSectionChosen) const;

    // Shared by both reports.
    static Band band(double percentage);
    static QString bandWord(Band band);
    // A band's colour: good green, average amber, low red.
    static Tone bandTone(Band band);
    // (present + 0.5 × late + 0.5 × half_day) / total × 100; 0 when total is not above 0.
    static double rate(double present, double late, double halfDay, double total);
    // "90%" or "87.5%"; with `oneDecimal` always one decimal ("90.0%").
    static QString percentText(double percentage, bool oneDecimal);
    // The id a report request carries under the policy: as held, or the whole number it spells
    // (null when it spells none).
    static Json requestId(const Policy& policy, const Json& id);

    static QString emptyTitle() { return QStringLiteral("No Records Found"); }
    static QString emptyText() {
        return QStringLiteral(
            "No attendance has been recorded for the selected class, section, and date range.");
    }

private:
    const Policy& _policy;
    JsonPtr _view;
    std::vector<Row> _rows;
    Totals _totals;
};
