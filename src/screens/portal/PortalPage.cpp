/*
 * Gives the portal's pages their common frame: a banner, optional widgets, one table, and a CSV
 * export shown in a preview dialog. A derived constructor calls addAboveTable() for any extra
 * widgets and then setTable(); from then on reload() fills the banner and hands over to the page's
 * reloadView(). The export button asks the page for csv() when it is clicked.
 */
#include "screens/portal/PortalPage.h"

#include "core/json/Record.h"
#include "providers/AuthProvider.h"
#include "providers/SchoolDataProvider.h"
#include "providers/school_data/PortalStore.h"
#include "screens/portal/PortalBanner.h"
#include "screens/portal/StudentPortalScreen.h"
#include "theme/AppTheme.h"
#include "widgets/dialogs/TextPreviewDialog.h"
#include "widgets/page/AppPageHeader.h"
#include "widgets/shell/AppToast.h"
#include "widgets/table/AppErpTable.h"

#include <QVBoxLayout>

namespace {

// Limits only the text shown in the export dialog. A CSV of 4000 characters is previewed by its
// first 1500, while the dialog still gets all 4000 as its full text.
constexpr int previewLength = 1500;

} // namespace

PortalPage::PortalPage(StudentPortalScreen& screen, const Texts& texts)
    : ModulePage(screen, texts.key, texts.title, texts.subtitle, 12)
    , _texts(texts) {
    auto* body = new QWidget();
    body->setObjectName(QStringLiteral("portalBody_") + texts.key);
    _view = new QVBoxLayout(body);
    _view->setContentsMargins(0, 0, 0, 0);
    _view->setSpacing(12);
    _banner = new PortalBanner(body);
    _banner->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    _view->addWidget(_banner);
    // The callback reaches the pure virtual csv(), which works because it runs on a click, after
    // the derived page is fully built.
    header()->setOnExport([this] { exportCsv(); });
    setBody(body);
}

// Needs setTable() to have run, since the pages' reloadView() uses table() without checking it.
void PortalPage::reload() {
    const AppContext& context = screen().context();
    const JsonPtr dashboard = store().portal().portalDashboard();
    _banner->setBanner(PortalRows::banner(*dashboard, context.auth.userName(), context.auth.schoolName()));
    reloadView();
}

DocumentPrinter::Document PortalPage::studentDocument(const QString& title, const QString& subtitle) const {
    // Headed by the school and naming the student, as the page's banner does.
    const AppContext& context = screen().context();
    // Held in a local so that the dashboard stays alive while `student` is read from it.
    const JsonPtr dashboard = store().portal().portalDashboard();
    const Json& student = Record::value(*dashboard, "student");
    DocumentPrinter::Document doc{title, subtitle, {}, context.auth.schoolName()};
    doc.lines.emplace_back(QStringLiteral("Student"), context.auth.userName());
    // A class of 7 and a section of B read "7 - B".
    doc.lines.emplace_back(QStringLiteral("Class"), Record::text(student, {"class", "class_name"}) +
                                                        QStringLiteral(" - ") +
                                                        Record::text(student, {"section", "section_name"}));
    doc.lines.emplace_back(QStringLiteral("Admission No"), Record::text(student, {"admission_number"}));
    return doc;
}

// The last layout item is taken to be the stretch that setTable() adds. Before setTable() the last
// item is the banner or an added widget, and that would get the stretch factor instead.
void PortalPage::setFillHeight(bool fill) {
    if (_table)
        _table->setFillHeight(fill);
    // Height the table does not take stays below it, not between the parts above.
    _view->setStretch(_view->count() - 1, fill ? 0 : 1);
}

// Meant to be called once, as the last step of building the view: a second call would add another
// table and leave `_table` pointing at the newer one.
void PortalPage::setTable(const QString& title, std::vector<AppTableColumn> columns) {
    _table = new AppErpTable(title, std::move(columns));
    _table->setObjectName(QStringLiteral("portalTable_") + key());
    _table->setSearchEnabled(false);
    _view->addWidget(_table, 1);
    _view->addStretch(0);
}

// Appends to the layout, so the widget lands above the table only when this is called before
// setTable().
void PortalPage::addAboveTable(QWidget* widget) {
    _view->addWidget(widget);
}

void PortalPage::notify(const QString& text, bool isError) {
    AppToast::show(this, text, isError ? AppToast::Kind::Error : AppToast::Kind::Success);
}

AppModalDialog* PortalPage::exportCsv() {
    const PortalRows::Export out = csv();
    TextPreviewDialog::Options o;
    o.context = this;
    o.name = QStringLiteral("portalExport");
    o.title = _texts.exportTitle;
    // QString::arg() warns when the text has no place marker, and the overview's subtitle has
    // none. "%1 notices exported" with a count of 5 becomes "5 notices exported".
    o.subtitle = _texts.exportSubtitle.contains(QLatin1String("%1")) ? _texts.exportSubtitle.arg(out.count)
                                                                     : _texts.exportSubtitle;
    o.notice = QString::number(out.count) + u' ' + _texts.exportLabel +
               QStringLiteral(" items ready for spreadsheet import.");
    o.caption = QStringLiteral("CSV Content Preview:");
    o.text = out.text;
    o.shown = out.text.left(previewLength);
    o.confirmText = QStringLiteral("Copy CSV to Clipboard");
    o.cancelText = QStringLiteral("Close");
    o.closeOnConfirm = false;
    o.copiedNotice = _texts.exportLabel + QStringLiteral(" CSV copied to clipboard!");
    return TextPreviewDialog::show(o);
}

AppTableCell PortalPage::titleCell(const Json& row) {
    return AppTableCell::twoLine(AppCellItem::label(jsonCellText(row.value("title", Json()))).bold(),
                                 AppCellItem::label(jsonCellText(row.value("description", Json())))
                                     .withSize(11.5)
                                     .withColor(QColor(AppColors::textSecondary)));
}

AppTableColumn PortalPage::viewColumn(int width, std::function<void(const Json& row)> onView,
                                      const QString& tooltip) {
    return AppTableColumn(QStringLiteral("Action"), width)
        .action()
        .withCell([onView = std::move(onView), tooltip](const Json& row, const AppTableRowInfo&) {
            // The button holds its own copy of the record, so a click still works after the table
            // has been given other rows.
            return AppTableCell::actions({AppCellItem::view(tooltip, [onView, row] { onView(row); })});
        });
}
