#pragma once

#include "core/utils/Clock.h"

#include <QDate>
#include <QMap>
#include <QString>

#include <optional>

// What the staff screen keeps while it lives: the searches, the register's marks and the leave
// filters survive a move between staff pages; leaving the module discards them.
struct StaffScreenState {
    QString searchQuery;
    // The marks made on the register, by staff id (as text): "P", "L", "A", "HD" or "OL"; a staff
    // member without one shows the server's mark for today.
    QMap<QString, QString> attendanceMarks;
    QDate attendanceDate = Clock::today();

    std::optional<QString> leaveStaffFilter; // a staff id as text; none: every staff member
    std::optional<QString> leaveStatusFilter;
    std::optional<int> leaveMonthFilter; // 1 to 12
    QString leaveYear = QString::number(Clock::today().year());
    QString leaveSearchQuery;

    // Require principal approval, exclude holidays, allow a negative balance.
    bool leavePolicy[3] = {true, true, false};
};
