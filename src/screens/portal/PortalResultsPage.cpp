#include "screens/portal/PortalResultsPage.h"

#include "print/DocumentPrinter.h"
#include "providers/SchoolDataProvider.h"
#include "providers/school_data/PortalStore.h"
#include "theme/AppTheme.h"
#include "widgets/AppErpTable.h"
#include "widgets/FormParts.h"

#include <QPushButton>

namespace {

AppTableColumn textColumn(const QString& label, int width, const char* key, const QColor& color, int weight) {
    return AppTableColumn(label, width).withCell([key, color, weight](const Json& r, const AppTableRowInfo&) {
        AppCellItem item = AppCellItem::label(jsonCellText(r.value(key, Json()))).withWeight(weight);
        return AppTableCell(color.isValid() ? item.withColor(color) : item);
    });
}

} // namespace

PortalResultsPage::PortalResultsPage(StudentPortalScreen& screen)
    : PortalPage(screen,
                 {QStringLiteral("exams"), QStringLiteral("Exams & Performance Results"),
                  QStringLiteral("Quarterly assessments, subject mark sheets, grades and report cards."),
                  QStringLiteral("Report Card"), QStringLiteral("Export Academic Results to CSV"),
                  QStringLiteral("%1 subject grades exported")}) {
    std::vector<AppTableColumn> columns;
    columns.push_back(textColumn(QStringLiteral("Subject Name"), 240, "subject", QColor(), 600));
    columns.push_back(
        textColumn(QStringLiteral("Max Marks"), 120, "max", QColor(AppColors::textSecondary), 400)
            .narrowHidden());
    columns.push_back(
        textColumn(QStringLiteral("Marks Scored"), 130, "obtained", QColor(AppColors::slate900), 700));
    columns.push_back(
        textColumn(QStringLiteral("Percentage"), 130, "percent", QColor(AppColors::blue600), 600)
            .mediumHidden());
    columns.push_back(
        AppTableColumn(QStringLiteral("Grade"), 110).withCell([](const Json& r, const AppTableRowInfo&) {
            return AppTableCell(AppCellItem::pill(jsonCellText(r.value("grade", Json())),
                                                  QColor(AppColors::green100), QColor(AppColors::green800))
                                    .semiBold()
                                    .withSize(12));
        }));
    columns.push_back(viewColumn(
        90,
        [this](const Json& r) {
            notify(jsonCellText(r.value("subject", Json())) + QStringLiteral(": ") +
                   jsonCellText(r.value("obtained", Json())) + u'/' + jsonCellText(r.value("max", Json())) +
                   QStringLiteral(" (") + jsonCellText(r.value("grade", Json())) + u')');
        },
        QStringLiteral("View Subject Result Details")));
    setTable(QString(), std::move(columns));
    table()->setEmptyText(QStringLiteral("No results published yet"));
    QPushButton* print =
        FormParts::compactPrimaryButton(QStringLiteral("portalPrintReportCard"),
                                        QStringLiteral("Print Report Card"), QStringLiteral("print"));
    connect(print, &QPushButton::clicked, this, &PortalResultsPage::printReportCard);
    table()->setHeaderTrailing(print);
}

void PortalResultsPage::reloadView() {
    _shown = PortalRows::results(*store().portal().portalExams());
    std::vector<Json> rows;
    rows.reserve(_shown.rows.size());
    for (const PortalRows::SubjectRow& s : _shown.rows)
        rows.push_back(Json{{"subject", toStd(s.subject)},
                            {"max", toStd(s.max)},
                            {"obtained", toStd(s.obtained)},
                            {"percent", toStd(s.percent)},
                            {"grade", toStd(s.grade)}});
    table()->setTitle(_shown.title);
    table()->setRows(std::move(rows));
    table()->setCountLabel(QString::number(_shown.rows.size()) + QStringLiteral(" Subjects"));
}

PortalRows::Export PortalResultsPage::csv() const {
    return PortalRows::resultsCsv(_shown.rows);
}

void PortalResultsPage::printReportCard() {
    if (_shown.rows.empty()) {
        notify(QStringLiteral("No results published yet"), true);
        return;
    }
    DocumentPrinter::Document doc{QStringLiteral("Report Card"), _shown.title, {}};
    for (const PortalRows::SubjectRow& s : _shown.rows)
        doc.lines.emplace_back(s.subject, s.obtained + u'/' + s.max + QStringLiteral(" (") + s.percent +
                                              QStringLiteral(", ") + s.grade + u')');
    DocumentPrinter::print(this, doc);
}
