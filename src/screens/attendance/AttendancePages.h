#pragma once

#include "widgets/frame/ModulePage.h"

#include <QList>
#include <QPair>

#include <functional>

class AttendanceScreen;
class DailyRegisterPanel;
class ReportPanel;
class QWidget;

// The attendance screen's daily register page: breadcrumb, header with "Attendance Register",
// "Staff Attendance", "Export CSV" and "Import CSV", and the register.
class AttendanceDailyPage final : public ModulePage<AttendanceScreen> {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AttendanceDailyPage)
public:
    explicit AttendanceDailyPage(AttendanceScreen& screen);
    ~AttendanceDailyPage() override = default;

    DailyRegisterPanel* panel() const { return _panel; }
    void reload() override;

private:
    DailyRegisterPanel* _panel = nullptr;
};

// The attendance screen's report page: breadcrumb, header with "Print / Export PDF" and
// "Mark Attendance", and the report.
class AttendanceReportPage final : public ModulePage<AttendanceScreen> {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AttendanceReportPage)
public:
    explicit AttendanceReportPage(AttendanceScreen& screen);
    ~AttendanceReportPage() override = default;

    ReportPanel* panel() const { return _panel; }
    void reload() override;

private:
    ReportPanel* _panel = nullptr;
};
