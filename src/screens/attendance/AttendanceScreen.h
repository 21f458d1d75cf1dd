#pragma once

#include "widgets/frame/AppContext.h"
#include "widgets/frame/PillModuleScreen.h"

#include <QString>

class DailyRegisterPanel;
class ReportPanel;
class SchoolDataProvider;

// The student attendance screen: the daily register ("daily_attendance") and the attendance report
// over a date range ("attendance_report"). Both pages keep their selections, loaded data and
// searches while the screen lives. Once the store knows the classes, the first class and its first
// section become the default of both pages, which then load. A switch made inside the screen
// (pills, header buttons, breadcrumb) is reported once, as every pill screen reports its page; a
// link to another screen asks the main layout for its route (`requestRoute`).
class AttendanceScreen final : public PillModuleScreen {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AttendanceScreen)
public:
    AttendanceScreen(const AppContext& context, QString initialSubpage, QWidget* parent = nullptr);
    ~AttendanceScreen() override;

    SchoolDataProvider& store() const { return _context.data; }
    // Shows the sub-page and reports it; the report is fetched the first time its page is chosen
    // without one.
    void showSubpage(const QString& key) override;

    DailyRegisterPanel* dailyPanel();
    ReportPanel* reportPanel();

protected:
    QCoro::Task<void> fetch() override;

private:
    void _selectDefaults();

    AppContext _context;
    bool _defaultsChosen = false;
};
