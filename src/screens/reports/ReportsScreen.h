#pragma once

#include "core/reports/ReportsState.h"
#include "core/utils/PreparedValue.h"
#include "screens/reports/ReportChoiceLists.h"
#include "widgets/frame/AppContext.h"
#include "widgets/frame/PillModuleScreen.h"

#include <QString>

#include <QCoroTask>

#include <memory>

class SchoolDataProvider;

// The reports screen: the hub with its generator cards and the student directory, fee collection
// and salary summary reports, which the server computes. The screen keeps one state (report shown,
// filters, results) while it lives; a route to another reports page keeps it as it is. The filter
// choices are asked for when the screen opens, and a report's page opens with its request. A report
// the server does not give is shown from this computer with a banner that says so: the last report
// read for the same filters, else one put together from the cached lists (students and fee receipts;
// the salary report has no such source and stays empty).
class ReportsScreen final : public PillModuleScreen {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ReportsScreen)
public:
    ReportsScreen(const AppContext& context, QString initialSubpage, QWidget* parent = nullptr);
    ~ReportsScreen() override;

    ReportsState& state() { return _state; }
    const ReportsState& state() const { return _state; }
    SchoolDataProvider& store() const { return _context.data; }
    const AppContext& context() const { return _context; }

    // The main layout's routes of this screen keep the report shown.
    void setSubpage(const QString& subpage) override;

    // Asks the server for a report of `type` with the filters as they stand and shows its page.
    void generate(const QString& type);
    // Shows the hub; nothing is asked.
    void showHub();
    // The report of the type shown as CSV: copied and previewed (the hub: the reports on offer).
    void exportCsv();
    // The print confirmation of the report shown; "Print Now" opens the system's print dialog.
    void showPrintDialog();
    // Asks the shown page to show the state again.
    void stateChanged() { scheduleReload(); }

    // The list `member` of the filter choices (never null).
    JsonPtr metaList(const char* member) const;
    // What the filter drop-downs show of the choices as they stand; null while a whole school's
    // choices are read (the pages are reloaded once they are).
    std::shared_ptr<const ReportChoiceLists> choiceLists() const;
    // The title of the salary report for the filters as they stand.
    QString salaryTitle() const;

protected:
    QCoro::Task<void> fetch() override;

private:
    QCoro::Task<void> _fetchMeta();
    // Takes the filter choices; what the drop-downs show of them is read again for other choices.
    void _setMeta(const JsonPtr& meta);
    void _showMetaLoading();
    QCoro::Task<void> _generate(QString type);
    // The period and the named filters of the report of `type` as they stand.
    void _describeFilters(const QString& type, ReportsState::Result& result) const;

    AppContext _context;
    ReportsState _state;
    bool _shownOnce = false;
    bool _metaFetching = false;
    // The choices of the cached lists when the server gives none, and what the drop-downs show of
    // the choices: read on a preparation thread for a whole school's lists, and again only when one
    // of the lists is another.
    bool _metaFromLists = false;
    PreparedValue<Json> _localMeta;
    PreparedValue<ReportChoiceLists> _choiceLists;
};
