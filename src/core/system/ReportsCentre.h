#pragma once

#include "core/json/Json.h"

#include <QDate>
#include <QString>

// The consolidated summary of the reports centre, worked out from the lists the store holds.
namespace ReportsCentre {

struct Summary {
    QString csv;
    int rows = 0;
};

// The header "Report Module,Metric / Description,Value,Status,Generated At" and one line, every
// cell quoted, per list the store holds records of: the students counted, the money the fee receipts
// collected (a cancelled receipt collected none), the staff counted. A list without records gives no line, so
// no figure is shown that the store does not hold.
Summary summary(const Json& students, const Json& feeCollections, const Json& staff, const QDate& today);

} // namespace ReportsCentre
