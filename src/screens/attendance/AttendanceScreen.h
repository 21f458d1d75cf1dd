#pragma once

#include "app/AppContext.h"
#include "app/ModuleScreen.h"

#include <QString>

class PlaceholderPanel;

// The student attendance screen: the daily register and the attendance report.
class AttendanceScreen final : public ModuleScreen {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AttendanceScreen)
public:
    AttendanceScreen(const AppContext& context, QString initialSubpage, RouteCallback onNavigate,
                     QWidget* parent = nullptr);

    void setSubpage(const QString& subpage) override;
    QString subpage() const override { return _subpage; }

private:
    void _showPage(const QString& page);
    void _openPage(const QString& page);

    AppContext _context;
    RouteCallback _onNavigate;
    QString _subpage;
    PlaceholderPanel* _panel = nullptr;
};
