/*
 * Lays out three report cards whose buttons only show a notice, and exports one summary drawn from
 * the store's students, fee collections and staff. The cards are made once in the constructor.
 * After that _place() just moves them between a two-column and a one-column grid as the page's
 * width changes. The export works from the store alone and does not depend on the cards.
 */
#include "screens/system/ReportsCentrePage.h"

#include "core/system/ReportsCentre.h"
#include "core/utils/Clock.h"
#include "providers/SchoolDataProvider.h"
#include "providers/school_data/FeesStore.h"
#include "providers/school_data/StaffStore.h"
#include "providers/school_data/StudentsStore.h"
#include "screens/system/SystemScreen.h"
#include "theme/AppIcons.h"
#include "theme/AppTheme.h"
#include "widgets/frame/PageScrollBody.h"
#include "widgets/page/AppPageHeader.h"
#include "widgets/page/PageParts.h"
#include "widgets/shell/AppToast.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace {

// The first colour is used for both the icon and the button, the second for the tile behind the
// icon. Both must be names the theme knows.
struct ReportCard {
    const char* title;
    const char* desc;
    const char* icon;
    const char* color; // theme token
    const char* tint;  // theme token
};

// The constructor's loop runs to a fixed 3, so a card added here also needs that bound raised.
const ReportCard kCards[] = {
    {"Student Directory Report",
     "Export student rosters with roll numbers, contact numbers, active session, and academic status.",
     "groups", "blue600", "blue50"},
    {"Fee Collections Report",
     "Detailed financial collection logs by payment mode (Cash, UPI, Cheque, Bank Transfer) and date ranges.",
     "currency_rupee", "amber600", "amber50"},
    {"Salary Summary Report",
     "Monthly payroll statements, allowances, deductions, and disbursement records for staff.", "payments",
     "emerald700", "emerald50"},
};

// The smallest page width, in pixels, that gets two columns.
constexpr int twoColumnsFrom = 650;

} // namespace

ReportsCentrePage::ReportsCentrePage(SystemScreen& screen)
    : ModulePage(screen, QStringLiteral("reports"), QStringLiteral("Reports Center"),
                 QStringLiteral("Generate student directory, fee collection and salary summary reports."),
                 16) {
    header()->setOnExport([this] { exportCsv(); });
    auto* body = new PageScrollBody(QStringLiteral("systemReportsBody"));
    auto* grid = new QWidget();
    _grid = new QGridLayout(grid);
    _grid->setContentsMargins(0, 0, 0, 0);
    _grid->setSpacing(14);
    for (int i = 0; i < 3; ++i) {
        const ReportCard& spec = kCards[i];
        QFrame* card = PageParts::whiteCard(QStringLiteral("systemReportCard_") + QString::number(i));
        card->setMinimumHeight(190);
        auto* column = new QVBoxLayout(card);
        column->setContentsMargins(18, 16, 18, 16);
        column->setSpacing(10);
        auto* top = new QHBoxLayout();
        top->setSpacing(12);
        auto* tile = new QLabel();
        tile->setFixedSize(40, 40);
        tile->setAlignment(Qt::AlignCenter);
        // The icon needs a real colour, so the token is looked up here, while the style sheets
        // below name it with "@" and leave the lookup to AppTheme::css().
        tile->setPixmap(AppIcons::icon(QLatin1String(spec.icon), AppTheme::token(QLatin1String(spec.color)))
                            .pixmap(22, 22));
        tile->setStyleSheet(AppTheme::css(
            QStringLiteral("background: @%1; border-radius: 10px;").arg(QLatin1String(spec.tint))));
        top->addWidget(tile);
        top->addWidget(
            PageParts::wrappedLabel(QLatin1String(spec.title), 15, QFont::Bold, QStringLiteral("slate900")),
            1);
        column->addLayout(top);
        column->addWidget(
            PageParts::wrappedLabel(QLatin1String(spec.desc), 13, QFont::Normal, QStringLiteral("slate500")));
        column->addStretch(1);
        // The doubled ampersand shows as a single one; a lone "&" would mark a keyboard shortcut.
        auto* b = new QPushButton(QStringLiteral("Generate && Download Report"));
        b->setObjectName(QStringLiteral("systemReportButton_") + QString::number(i));
        b->setCursor(Qt::PointingHandCursor);
        b->setIcon(AppIcons::icon(QStringLiteral("download"), QColor(AppColors::white)));
        b->setStyleSheet(
            AppTheme::css(QStringLiteral("QPushButton { background: @%1; color: @white; border: none; "
                                         "border-radius: 8px; padding: 9px 14px; font-weight: 600; }")
                              .arg(QLatin1String(spec.color))));
        // Made once for each card and captured by value. The first card gives "Generating the
        // Student Directory Report here is not available in this version."
        const QString notice = QStringLiteral("Generating the ") + QLatin1String(spec.title) +
                               QStringLiteral(" here is not available in this version.");
        connect(b, &QPushButton::clicked, this,
                [this, notice] { AppToast::show(this, notice, AppToast::Kind::Info); });
        column->addWidget(b);
        _cards << card;
    }
    body->column()->addWidget(grid);
    // Takes the spare height below the grid, so the cards stay at the top.
    body->column()->addStretch(1);
    // Has to follow the loop, because it places what is in _cards. Two columns are the starting
    // layout until a resize tells the width.
    _place(2);
    setBody(body);
}

void ReportsCentrePage::_place(int columns) {
    // A resize that stays on the same side of the limit ends here, without laying the cards out
    // again.
    if (columns == _columns)
        return;
    _columns = columns;
    // removeWidget() takes a card out of the layout but neither deletes nor hides it, so the same
    // card can be added again below.
    for (QFrame* card : std::as_const(_cards))
        _grid->removeWidget(card);
    // Fills row by row. With two columns, cards 0, 1 and 2 go to row 0 column 0, row 0 column 1
    // and row 1 column 0; with one column they go to rows 0, 1 and 2.
    for (int i = 0; i < _cards.size(); ++i)
        _grid->addWidget(_cards.at(i), i / columns, i % columns);
    // Goes over both columns even when one is in use: a stretch left on the empty second column
    // would still claim half the width.
    for (int c = 0; c < 2; ++c)
        _grid->setColumnStretch(c, c < columns ? 1 : 0);
}

// A width of 650 gives two columns and 649 gives one. The size comes from the event, after the
// base class has handled it.
void ReportsCentrePage::resizeEvent(QResizeEvent* event) {
    ModulePage::resizeEvent(event);
    _place(event->size().width() >= twoColumnsFrom ? 2 : 1);
}

// Summarises the lists as the store holds them now and starts no fetch. The date is passed in, and
// the row count and the CSV come from the same summary, so the two belong together.
void ReportsCentrePage::exportCsv() {
    SchoolDataProvider& s = store();
    const ReportsCentre::Summary summary = ReportsCentre::summary(
        *s.students().students(), *s.fees().feeCollections(), *s.staff().staff(), Clock::today());
    screen().showCsvPreview(this, summary.rows, summary.csv, QStringLiteral("Reports Center"),
                            QStringLiteral("Comprehensive audit summary across school modules"),
                            QStringLiteral("Export Consolidated Institutional Report to CSV"));
}
