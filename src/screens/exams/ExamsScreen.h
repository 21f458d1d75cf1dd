#pragma once

#include "core/exams/ExamsScreenState.h"
#include "widgets/frame/AppContext.h"
#include "widgets/frame/ModuleScreen.h"
#include "widgets/frame/PillModuleScreen.h"

#include <QString>

#include <vector>

class SchoolDataProvider;

// The examinations module screen: a pill per page of the navigation table (the timetable page is
// reached from the list), one state shared by all its pages (ExamsScreenState), kept while an
// examinations route is shown. After the first frame the examinations, academics and students
// lists are fetched; the refresh button fetches the examinations and academics lists and reloads
// the shown page's view.
class ExamsScreen final : public PillModuleScreen {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ExamsScreen)
public:
    ExamsScreen(const AppContext& context, QString initialSubpage, QWidget* parent = nullptr);
    // Shows `message` at the bottom of the window (red when `error`).
    void notify(const QString& message, bool error);
    ~ExamsScreen() override;

    ExamsScreenState& state() { return _state; }
    const ExamsScreenState& state() const { return _state; }
    SchoolDataProvider& store() const { return _context.data; }
    const AppContext& context() const { return _context; }

    // A page reached from another (a header button, a row's action): shows it and reports it.
    void navigateTo(const QString& key) { showSubpage(key); }

protected:
    QCoro::Task<void> fetch() override;

private:
    std::vector<PageEntry> _pageTable();

    AppContext _context;
    ExamsScreenState _state;
    bool _fetchedOnce = false;
};
