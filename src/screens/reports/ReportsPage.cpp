/*
 * Lays out the frame shared by the hub and the report pages, and switches it between a notice
 * banner, a busy ring and the page's own view. The constructor stacks banner and ring in one
 * column, and setView puts the subclass's view below them. On reload() the page reads the screen's
 * shared state, decides which parts are visible and, unless its own report is being generated,
 * lets the subclass fill its view through showState(). The hub uses the same frame but shows
 * neither banner nor ring.
 */
#include "screens/reports/ReportsPage.h"

#include "core/reports/ReportFormat.h"
#include "screens/reports/ReportsScreen.h"
#include "theme/AppTheme.h"
#include "widgets/page/AppPageHeader.h"
#include "widgets/page/PageParts.h"
#include "widgets/page/ProgressRing.h"
#include "widgets/shell/Breadcrumb.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString titleOf(const QString& key) {
    return key == QLatin1String("hub") ? QStringLiteral("Reports Center") : ReportFormat::fullTitle(key);
}

QString subtitleOf(const QString& key) {
    return key == QLatin1String("hub")
               ? QStringLiteral(
                     "Institutional academic lists, fee collections and payroll registers in one place.")
               : ReportFormat::subtitle(key);
}

} // namespace

ReportsPage::ReportsPage(ReportsScreen& screen, const QString& key)
    : ModulePage(screen, key, titleOf(key), subtitleOf(key), 16) {
    AppPageHeader* head = header();
    // The hub exports through the header's own action, while a report page brings its own print
    // and export buttons. The lambdas write this->screen() because the constructor's parameter
    // hides the method of that name.
    if (key == QLatin1String("hub")) {
        head->setOnExport([this] { this->screen().exportCsv(); });
    } else {
        QPushButton* print =
            PageParts::button(QStringLiteral("reportsPrint"), QStringLiteral("Print Register"),
                              QStringLiteral("print"), PageParts::ButtonLook::Outlined, {});
        connect(print, &QPushButton::clicked, this, [this] { this->screen().showPrintDialog(); });
        QPushButton* exportCsv =
            PageParts::button(QStringLiteral("reportsExport"), QStringLiteral("Export CSV"),
                              QStringLiteral("download"), PageParts::ButtonLook::Filled, {});
        connect(exportCsv, &QPushButton::clicked, this, [this] { this->screen().exportCsv(); });
        head->setExtraActions({print, exportCsv});
        QWidget* crumb =
            Breadcrumb::line(QStringLiteral("reportsBreadcrumb"),
                             {{QStringLiteral("Reports Center"), QStringLiteral("reportsBackToHub"),
                               [this] { this->screen().showHub(); }}},
                             ReportFormat::shortTitle(key), QStringLiteral("reportsCurrent"),
                             {QStringLiteral("/"), 6, 8, true, true});
        // Index 0 puts the breadcrumb above what the page's layout already holds.
        if (auto* column = qobject_cast<QVBoxLayout*>(layout()))
            column->insertWidget(0, crumb);
    }

    auto* holder = new QWidget();
    _column = new QVBoxLayout(holder);
    _column->setContentsMargins(0, 0, 0, 0);
    _column->setSpacing(12);
    _banner = PageParts::card(QStringLiteral("reportsBanner_") + key, QStringLiteral("amber50"),
                              QStringLiteral("amber200"), QStringLiteral("amber500"));
    auto* bannerRow = new QHBoxLayout(_banner);
    bannerRow->setContentsMargins(16, 10, 12, 10);
    _bannerText = PageParts::wrappedLabel(QString(), 13, QFont::Medium, QStringLiteral("amber800"),
                                          QStringLiteral("reportsBannerText_") + key);
    bannerRow->addWidget(_bannerText, 1);
    _banner->hide();
    _column->addWidget(_banner);
    _busy = new QWidget();
    _busy->setObjectName(QStringLiteral("reportsBusy_") + key);
    auto* busyRow = new QHBoxLayout(_busy);
    busyRow->setContentsMargins(0, 60, 0, 60);
    busyRow->addStretch(1);
    busyRow->addWidget(new ProgressRing(36, 3, QColor(AppColors::primary)));
    busyRow->addStretch(1);
    _busy->hide();
    _column->addWidget(_busy);
    setBody(holder);
}

void ReportsPage::setView(QWidget* view) {
    _view = view;
    _column->addWidget(view, 1);
}

const ReportsState::Result& ReportsPage::result() const {
    return state().resultOf(key());
}

QString ReportsPage::bannerText() const {
    // isHidden() reads the banner's own flag, so the answer holds even while the whole page is off
    // screen.
    return _banner->isHidden() ? QString() : _bannerText->text();
}

bool ReportsPage::isBusy() const {
    return !_busy->isHidden();
}

void ReportsPage::setFillHeight(bool fill) {
    fillHeight(fill);
}

void ReportsPage::reload() {
    const ReportsState& s = state();
    // A running request marks only the page whose key is the current report type; with "fees"
    // being generated, the students page stays as it is.
    const bool busy = key() != QLatin1String("hub") && s.generating > 0 && s.reportType == key();
    _busy->setVisible(busy);
    if (_view)
        _view->setVisible(!busy);
    const QString notice = key() == QLatin1String("hub") ? QString() : result().notice;
    _bannerText->setText(notice);
    // The notice belongs to the result held before the request, so it stays hidden until the new
    // one is in.
    _banner->setVisible(!busy && !notice.isEmpty());
    // While busy the view keeps its old content unseen; the reload scheduled at the end of the
    // request fills it.
    if (!busy)
        showState();
}
