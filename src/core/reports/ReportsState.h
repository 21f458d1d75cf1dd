#pragma once

#include "core/json/Json.h"
#include "core/reports/ReportFilters.h"
#include "core/utils/Clock.h"

#include <QDate>
#include <QString>

#include <utility>
#include <vector>

// What the reports screen keeps while it lives: the report shown, the filters of each report
// (shared by the hub's cards and the report pages), the filter choices and the last result of each
// report with its local search.
struct ReportsState {
    // The last report of one type: its rows, its summary (or grand total) and, when the server gave
    // none, the reason shown in the page's banner.
    struct Result {
        JsonPtr rows;    // a list; never null
        JsonPtr summary; // an object; never null
        QString notice;  // empty: the server's own report
        bool held = false;
        bool fromCache = false; // kept or built on this computer: the server could not be reached
        // What the report covers, as printed: its period and its filters by name.
        QString period{};
        std::vector<std::pair<QString, QString>> filters{};
    };

    QString reportType = QStringLiteral("hub"); // "hub", "students", "fees" or "salary"
    JsonPtr meta; // "classes", "sections", "departments", "staffUsers", "allSubjects"
    bool loadingMeta = false;
    int generating = 0; // report requests running

    StudentReportFilters students;
    FeeReportFilters fees{Clock::today(), Clock::today(), {}, {}, {}, {}, {}};
    SalaryReportFilters salary{std::nullopt, Clock::today().year(), {}};

    Result studentResult;
    Result feeResult;
    Result salaryResult;
    QString studentSearch;
    QString feeSearch;
    QString salarySearch;

    Result& resultOf(const QString& type) {
        if (type == QLatin1String("students"))
            return studentResult;
        if (type == QLatin1String("fees"))
            return feeResult;
        return salaryResult;
    }
};
