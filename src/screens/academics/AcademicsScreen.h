#pragma once

#include "core/academics/AcademicsScreenState.h"
#include "widgets/frame/AppContext.h"
#include "widgets/frame/PillModuleScreen.h"

#include <QString>
#include <QStringList>

class SchoolDataProvider;

// The academics module screen: pills for Sessions, Classes, Sections, Subjects and Class Schedule
// above the chosen page. Pages read the store's lists on every reload and change records only
// through its operations. The shown page reloads whenever the store notifies; the academics lists
// are fetched after the first frame, on the refresh button and on F5.
class AcademicsScreen final : public PillModuleScreen {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AcademicsScreen)
public:
    AcademicsScreen(const AppContext& context, QString initialSubpage, QWidget* parent = nullptr);
    ~AcademicsScreen() override;

    // The pill keys in order: "sessions", "classes", "sections", "subjects", "schedules".
    static const QStringList& subpageKeys();

    AcademicsScreenState& state() { return _state; }
    const AcademicsScreenState& state() const { return _state; }
    SchoolDataProvider& store() const { return _context.data; }
    const AppContext& context() const { return _context; }

    // Asks for a reload of the shown page after a change of the state (merged with others).
    void stateChanged() { scheduleReload(); }

protected:
    QCoro::Task<void> fetch() override;

private:
    AppContext _context;
    AcademicsScreenState _state;
};
