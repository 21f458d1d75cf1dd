#pragma once

#include "core/dashboard/DashboardFigures.h"
#include "core/json/Json.h"

#include <QString>

#include <optional>

// Money texts of the dashboard and its CSV summary. No widget code here.
class DashboardSummary final {
public:
    DashboardSummary() = delete;

    // Rupees with Indian digit grouping: 1234567.891 -> "₹12,34,567.89", -1500 -> "-₹1,500.00",
    // 264750 without decimals -> "₹2,64,750". Text is read as a number (0 when it is none).
    static QString formatCurrency(const Json& value, bool showDecimals = true);
    static QString formatCurrency(double value, bool showDecimals = true);
    // As above; "—" for a missing amount.
    static QString formatCurrency(std::optional<double> value, bool showDecimals = true);

    // The stored school's "name", else "Quenlow High School".
    static QString schoolName(const std::optional<Json>& school);

    // The whole CSV text: byte-order mark, eight metric lines, then the recent admissions and fee
    // collections sections. Every line ends with "\n".
    static QString csv(const QString& schoolName, const DashboardFigures& figures);
    // Entries of both recent lists (objects or not) plus the eight metric lines.
    static int itemCount(const DashboardFigures& figures);
    // "<count> Dashboard Summary items ready for spreadsheet import."
    static QString noticeText(int itemCount);
    // The first 1500 characters of the text (never half a surrogate pair).
    static QString previewText(const QString& csv);

    static constexpr int previewLength = 1500;
    static constexpr int metricLineCount = 8;
};
