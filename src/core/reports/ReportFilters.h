#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

// Filters of each report the server computes; an empty text is no filter.
struct StudentReportFilters {
    QString classId;
    QString sectionId;
    QString status;
    QList<qint64> subjectIds; // in the order they were chosen
};
struct FeeReportFilters {
    QDate startDate;
    QDate endDate;
    QString paymentMode;
    QString classId;
    QString status;
    QString collectedBy;
    QList<qint64> subjectIds;
};
struct SalaryReportFilters {
    std::optional<int> month; // 1 to 12; none for the whole year
    int year = 0;
    QString department;
};
