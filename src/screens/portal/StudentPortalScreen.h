#pragma once

#include "app/AppContext.h"
#include "app/ModuleScreen.h"

#include <QString>

class PlaceholderPanel;

// The student portal screen: the signed-in student's overview, timetable, attendance, fees, exams and
// notices.
class StudentPortalScreen final : public ModuleScreen {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StudentPortalScreen)
public:
    StudentPortalScreen(const AppContext& context, QString initialSubpage, QWidget* parent = nullptr);

    void setSubpage(const QString& subpage) override;
    QString subpage() const override { return _subpage; }

private:
    void _showPage(const QString& page);

    AppContext _context;
    QString _subpage;
    PlaceholderPanel* _panel = nullptr;
};
