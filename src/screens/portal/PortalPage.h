#pragma once

#include "core/json/Json.h"
#include "core/portal/PortalRows.h"
#include "print/DocumentPrinter.h"
#include "screens/portal/StudentPortalScreen.h"
#include "widgets/frame/ModulePage.h"
#include "widgets/table/AppTableColumn.h"

#include <QString>

#include <vector>

class AppErpTable;
class AppModalDialog;
class PortalBanner;
class QVBoxLayout;

// A page of the student portal: its header with an "Export" action, the student banner and the
// page's view under it (a table, with the overview's cards above). Every reload reads the banner
// and the view afresh from the store. Object names: portalPage_<key>, portalHeader_<key>,
// portalTable_<key>; the export dialog is "portalExport".
class PortalPage : public ModulePage<StudentPortalScreen> {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PortalPage)
public:
    // The page's texts: its header, and its export's label ("Fee Slips"), dialog title and subtitle
    // (where "%1" stands for the number of rows exported).
    struct Texts {
        QString key;
        QString title;
        QString subtitle;
        QString exportLabel;
        QString exportTitle;
        QString exportSubtitle;
    };

    PortalPage(StudentPortalScreen& screen, const Texts& texts);
    ~PortalPage() override = default;

    void reload() final;
    void setFillHeight(bool fill) override;

    PortalBanner* banner() const { return _banner; }
    AppErpTable* table() const { return _table; }
    // Opens the preview of the page's CSV, from which it is copied.
    AppModalDialog* exportCsv();
    // The CSV of the rows shown.
    virtual PortalRows::Export csv() const = 0;

protected:
    // Fills the view from the store.
    virtual void reloadView() = 0;
    // The page's table, placed last in the view.
    void setTable(const QString& title, std::vector<AppTableColumn> columns);
    // Places `widget` in the view above the table.
    void addAboveTable(QWidget* widget);
    // Shows a notification at the bottom of the window.
    void notify(const QString& text, bool isError = false);
    // A document of the signed-in student's: headed by the school, its lines naming the student,
    // their class and section and their admission number before the page's own.
    DocumentPrinter::Document studentDocument(const QString& title, const QString& subtitle) const;

    // Cells the views share.
    static AppTableCell titleCell(const Json& row);
    static AppTableColumn viewColumn(int width, std::function<void(const Json& row)> onView,
                                     const QString& tooltip);

private:
    Texts _texts;
    PortalBanner* _banner = nullptr;
    QVBoxLayout* _view = nullptr;
    AppErpTable* _table = nullptr;
};
