#pragma once

#include "widgets/frame/ModulePage.h"

class DailyRegisterPanel;
class ReportPanel;
class StudentsScreen;

// The students screen's own attendance pages, reached by their keys ("daily_attendance",
// "attendance_report") and by each other's header buttons: the daily register and the register
// over a date range, the same panels as the attendance screen's with the students screen's
// policies.
class StudentDailyAttendancePage final : public ModulePage<StudentsScreen> {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StudentDailyAttendancePage)
public:
    explicit StudentDailyAttendancePage(StudentsScreen& screen);
    ~StudentDailyAttendancePage() override = default;

    DailyRegisterPanel* panel() const { return _panel; }
    void reload() override;

private:
    DailyRegisterPanel* _panel = nullptr;
};

class StudentAttendanceReportPage final : public ModulePage<StudentsScreen> {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StudentAttendanceReportPage)
public:
    explicit StudentAttendanceReportPage(StudentsScreen& screen);
    ~StudentAttendanceReportPage() override = default;

    ReportPanel* panel() const { return _panel; }
    void reload() override;

private:
    ReportPanel* _panel = nullptr;
};
