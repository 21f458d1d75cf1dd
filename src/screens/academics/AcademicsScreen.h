#pragma once

#include "app/AppContext.h"
#include "app/ModuleScreen.h"
#include "screens/academics/AcademicsScreenState.h"

#include <QMap>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <QCoroTask>

class AcademicsPage;
class QAbstractButton;
class QScrollArea;
class QVBoxLayout;
class SchoolDataProvider;

// The academics module screen: a row of page pills (Sessions, Classes, Sections, Subjects, Class
// Schedule) above the chosen page. Pages read the store's lists on every reload and change records
// only through its operations. The screen reloads the shown page whenever the store notifies
// (a burst of notifications gives one reload) and fetches the academics lists after its first
// frame and on F5.
class AcademicsScreen final : public ModuleScreen {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AcademicsScreen)
public:
    // Fixed layout (body fills the height) from these window sizes; otherwise the page scrolls.
    static constexpr int fixedLayoutMinHeight = 650;

    AcademicsScreen(const AppContext& context, QString initialSubpage, QWidget* parent = nullptr);
    ~AcademicsScreen() override;

    // A sub-page key from the main layout: shown, also when it is the one given before (the
    // sidebar link of a page left through a pill leads back to it).
    void setSubpage(const QString& subpage) override;
    QString subpage() const override { return currentSubpage(); }

    // The pill keys in order: "sessions", "classes", "sections", "subjects", "schedules".
    static const QStringList& subpageKeys();
    QString initialSubpage() const { return _initialSubpage; }
    // The override when set, else the main layout's sub-page.
    QString currentSubpage() const;
    // A pill or a link inside the screen: shows that page without telling the main layout.
    void showSubpage(const QString& key);

    AcademicsScreenState& state() { return _state; }
    const AcademicsScreenState& state() const { return _state; }
    SchoolDataProvider& store() const { return _context.data; }
    const AppContext& context() const { return _context; }

    // Asks for a reload of the shown page after a change of the state (merged with others).
    void stateChanged();
    // Fetches the academics lists again (pull to refresh, F5).
    QCoro::Task<void> refresh();

    // The page shown now, and a page by key (made on first use).
    AcademicsPage* currentPage() const;
    AcademicsPage* page(const QString& key);
    QAbstractButton* pill(const QString& key) const;
    bool isFixedLayout() const { return _fixed; }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void _buildSubnav(QVBoxLayout* into);
    void _showCurrent();
    void _scheduleReload();
    void _reloadNow();
    void _applyLayout();

    AppContext _context;
    QString _initialSubpage;
    AcademicsScreenState _state;
    QScrollArea* _scroll = nullptr;
    QWidget* _inner = nullptr;
    QVBoxLayout* _pagesLayout = nullptr;
    QMap<QString, QAbstractButton*> _pills;
    QMap<QString, QPointer<AcademicsPage>> _pages;
    QPointer<AcademicsPage> _shown;
    bool _reloadQueued = false;
    bool _fetchStarted = false;
    bool _fixed = false;
    bool _layoutApplied = false;
};
