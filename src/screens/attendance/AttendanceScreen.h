#pragma once

#include "app/AppContext.h"
#include "widgets/PillModuleScreen.h"

#include <QString>

class DailyRegisterPanel;
class ReportPanel;
class SchoolDataProvider;

// The student attendance screen: the daily register ("daily_attendance") and the attendance report
// over a date range ("attendance_report"). Both pages keep their selections, loaded data and
// searches while the screen lives. Once the store knows the classes, the first class and its first
// section become the default of both pages, which then load. A switch made inside the screen
// (pills, header buttons, breadcrumb) is reported to the main layout through the route callback.
class AttendanceScreen final : public PillModuleScreen {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AttendanceScreen)
public:
    AttendanceScreen(const AppContext& context, QString initialSubpage, RouteCallback onNavigate,
                     QWidget* parent = nullptr);
    ~AttendanceScreen() override;

    SchoolDataProvider& store() const { return _context.data; }
    // Shows the sub-page and reports its route.
    void switchToSubpage(const QString& key);
    void navigate(const QString& route, const QString& title) const;

    DailyRegisterPanel* dailyPanel();
    ReportPanel* reportPanel();

protected:
    SubPage* createPage(const QString& key) override;
    QCoro::Task<void> fetch() override;

private:
    void _selectDefaults();

    AppContext _context;
    RouteCallback _onNavigate;
    bool _defaultsChosen = false;
};
