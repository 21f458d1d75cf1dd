#pragma once

#include "core/library/LibraryScreenState.h"
#include "widgets/frame/AppContext.h"
#include "widgets/frame/PillModuleScreen.h"

#include <QString>

class SchoolDataProvider;

// The library module screen: the books catalogue, the book categories, the circulation ledger and
// the circulation policy, one pill each. A key that names none of them shows the catalogue. The
// search texts and filters live in the screen's state while it lives. After the first frame the
// library lists are fetched, and the students and staff when none are cached (the issue dialog's
// borrowers); the refresh button and F5 fetch the library lists again.
class LibraryScreen final : public PillModuleScreen {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LibraryScreen)
public:
    LibraryScreen(const AppContext& context, QString initialSubpage, QWidget* parent = nullptr);
    ~LibraryScreen() override;

    LibraryScreenState& state() { return _state; }
    const LibraryScreenState& state() const { return _state; }
    SchoolDataProvider& store() const { return _context.data; }

protected:
    QCoro::Task<void> fetch() override;

private:
    AppContext _context;
    LibraryScreenState _state;
    bool _fetchedOnce = false;
};
