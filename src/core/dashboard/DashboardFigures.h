#pragma once

#include "core/json/Json.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The figures of one dashboard rebuild: the cached statistics ("dashboard_stats") read figure by
// figure, with the store's lists where a figure is missing. No widget code here.
//
// Figures the server did not send and the store cannot give are left missing, never invented:
// the session income and expense totals are std::nullopt, a series that was not sent is empty
// (drawn as nothing), and a recent row built from the store leaves out the keys the record lacks.
struct DashboardFigures {
    QString sessionName;
    qint64 totalStudents = 0;
    qint64 totalStaff = 0;
    double todayFees = 0;
    double totalCollectedFees = 0;
    std::optional<double> totalIncome;
    std::optional<double> totalExpense;
    QStringList months;
    QList<double> incomeData;
    QList<double> expenseData;
    QList<double> depositData;
    QList<double> withdrawalData;
    // Lists of rows as the card shows them; entries that are not objects are kept as they came.
    Json recentAdmissions = Json::array();
    Json recentFees = Json::array();

    // The store's lists the figures fall back on (each a list of records).
    struct StoreLists {
        const Json& sessions;
        const Json& students;
        const Json& staff;
        const Json& feeCollections;
    };

    bool operator==(const DashboardFigures&) const = default;

    // `stats` may be null (nothing usable cached).
    static DashboardFigures read(const Json* stats, const StoreLists& store);

    // An object as it is, null for anything else.
    static Json asMap(const Json& value);

    // Month labels used when the statistics send none.
    static QStringList sampleMonths();
    // The session name used when neither the statistics nor the sessions give one.
    static QString fallbackSessionName();

    // Rows made from the store when the statistics send no recent list (at most five).
    static Json admissionRowFromStudent(const Json& student);
    static Json feeRowFromCollection(const Json& collection);

    // The admission number of a recent admission row: "admission_number", else "admission_no".
    static const Json& admissionNumberOf(const Json& row);
};

// What one recent admission row shows.
struct RecentAdmissionText {
    QString name;         // "Student" when absent
    QString mobile;       // "—" when absent
    QString admissionNo;  // "—" when absent
    QString classSection; // "Class" when absent; " - " and the section when it is not empty
    QString date;         // "—" when absent

    static RecentAdmissionText of(const Json& row);
};

// What one recent fee row shows.
struct RecentFeeText {
    QString receipt; // "—" when absent
    QString student; // "Student" when absent
    QString amount;  // rupees with decimals; "—" when absent
    QString mode;    // "Cash" when absent
    QString date;    // "—" when absent

    static RecentFeeText of(const Json& row);
};
