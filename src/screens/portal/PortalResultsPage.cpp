/*
 * Shows the subjects of the student's first exam as a mark sheet that can be exported or printed.
 * reloadView() stores the exam list in `_exams` and lets the table share it; csv() and
 * printReportCard() work from that same member, so they match the rows on screen even if the store
 * has changed since. Each cell turns its raw record into a PortalRows::SubjectRow and shows one
 * field of it.
 */
#include "screens/portal/PortalResultsPage.h"

#include "core/json/Record.h"
#include "print/DocumentPrinter.h"
#include "providers/AuthProvider.h"
#include "providers/SchoolDataProvider.h"
#include "providers/school_data/PortalStore.h"
#include "theme/AppTheme.h"
#include "widgets/forms/FormParts.h"
#include "widgets/table/AppErpTable.h"

#include <QPushButton>

namespace {

using Field = QString PortalRows::SubjectRow::*;

// `field` is a pointer to the member of SubjectRow that the column shows, so one function serves
// all the plain text columns. An invalid `color`, such as the QColor() given for the subject,
// leaves the label's own colour in place.
AppTableColumn textColumn(const QString& label, int width, Field field, const QColor& color, int weight) {
    return AppTableColumn(label, width)
        .withCell([field, color, weight](const Json& r, const AppTableRowInfo&) {
            AppCellItem item = AppCellItem::label(PortalRows::subjectRow(r).*field).withWeight(weight);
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
    columns.push_back(
        textColumn(QStringLiteral("Subject Name"), 240, &PortalRows::SubjectRow::subject, QColor(), 600));
    columns.back().kept();
    columns.push_back(textColumn(QStringLiteral("Max Marks"), 120, &PortalRows::SubjectRow::max,
                                 QColor(AppColors::textSecondary), 400)
                          .narrowHidden());
    columns.push_back(textColumn(QStringLiteral("Marks Scored"), 130, &PortalRows::SubjectRow::obtained,
                                 QColor(AppColors::slate900), 700));
    columns.push_back(textColumn(QStringLiteral("Percentage"), 130, &PortalRows::SubjectRow::percent,
                                 QColor(AppColors::blue600), 600)
                          .mediumHidden());
    columns.push_back(
        AppTableColumn(QStringLiteral("Grade"), 110).withCell([](const Json& r, const AppTableRowInfo&) {
            return AppTableCell(AppCellItem::pill(PortalRows::subjectRow(r).grade,
                                                  QColor(AppColors::green100), QColor(AppColors::green800))
                                    .semiBold()
                                    .withSize(12));
        }));
    columns.push_back(viewColumn(
        90,
        [this](const Json& r) {
            const PortalRows::SubjectRow row = PortalRows::subjectRow(r);
            // For 78 of 100 marks in Physics with grade B this reads "Physics: 78/100 (B)".
            notify(row.subject + QStringLiteral(": ") + row.obtained + u'/' + row.max + QStringLiteral(" (") +
                   row.grade + u')');
        },
        QStringLiteral("View Subject Result Details")));
    // The title stays empty here because it depends on the exam; reloadView() sets it.
    setTable(QString(), std::move(columns));
    table()->setEmptyText(QStringLiteral("No results published yet"));
    // Built after setTable(), because table() is null until then.
    QPushButton* print =
        FormParts::compactPrimaryButton(QStringLiteral("portalPrintReportCard"),
                                        QStringLiteral("Print Report Card"), QStringLiteral("print"));
    connect(print, &QPushButton::clicked, this, &PortalResultsPage::printReportCard);
    table()->setHeaderTrailing(print);
}

void PortalResultsPage::reloadView() {
    _exams = store().portal().portalExams();
    // The first exam's subjects, shared with the cached list (not copied).
    const Json& subjects = PortalRows::subjectsOf(*_exams);
    // Holds the positions of the subjects to show, so the records themselves need not be filtered
    // into a new list.
    std::vector<int> shown = PortalRows::objectPositions(subjects);
    // Taken before `shown` is moved into the table, after which its size can no longer be relied
    // on.
    const auto count = shown.size();
    table()->setTitle(PortalRows::resultsTitle(*_exams));
    // This pointer refers to the subjects but shares ownership of the whole exam list, so the
    // subjects stay valid for as long as the table holds it.
    table()->setRows(JsonPtr(_exams, &subjects), std::move(shown));
    table()->setCountLabel(QString::number(count) + QStringLiteral(" Subjects"));
}

// Before the first reload `_exams` is an empty array, so there is always a list to read.
PortalRows::Export PortalResultsPage::csv() const {
    return PortalRows::resultsCsv(PortalRows::results(*_exams).rows);
}

void PortalResultsPage::printReportCard() {
    const PortalRows::Results shown = PortalRows::results(*_exams);
    // With no subject rows the user gets an error notice and the print dialog is not opened.
    if (shown.rows.empty()) {
        notify(QStringLiteral("No results published yet"), true);
        return;
    }
    DocumentPrinter::Document doc = studentDocument(QStringLiteral("Report Card"), shown.title);
    // The subjects follow the student lines that studentDocument() has already put in. Marks of 78
    // out of 100, a percentage text of 78% and grade B print as "78/100 (78%, B)".
    for (const PortalRows::SubjectRow& s : shown.rows)
        doc.lines.emplace_back(s.subject, s.obtained + u'/' + s.max + QStringLiteral(" (") + s.percent +
                                              QStringLiteral(", ") + s.grade + u')');
    DocumentPrinter::print(this, doc);
}
