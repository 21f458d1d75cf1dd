/*
 * Fills in the options of the CSV import dialog for one kind of academics record and hands them to
 * the shared import flow. Texts, templates and guide rows come from the parser, and the steps that
 * work on the store come from AcademicsCsvImport. Class schedules differ from the other kinds in
 * several places: a narrower dialog, a bullet text in place of the guide table, and a sample
 * button that also fills the text area. The options are complete before the flow takes them over
 * by move.
 */
#include "screens/academics/AcademicsCsvImportDialog.h"

#include "providers/SchoolDataProvider.h"
#include "providers/school_data/AcademicsCsvImport.h"
#include "theme/AppTheme.h"
#include "widgets/forms/CsvImportFlow.h"
#include "widgets/page/PageParts.h"
#include "widgets/shell/AppToast.h"

#include <QClipboard>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>

using Kind = AcademicsCsvImportDialog::Kind;
using Parser = AcademicsCsvImportParser;

namespace {

// One row of the column guide: name, requirement pill, sample and notes.
void addGuideRow(QGridLayout* grid, int row, const Parser::GuideRow& guide) {
    QLabel* column = PageParts::wrappedLabel(guide.column, 11.5, QFont::DemiBold, QStringLiteral("slate800"));
    column->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    grid->addWidget(column, row, 0);
    QLabel* pill =
        PageParts::wrappedLabel(guide.requirement, 10, QFont::DemiBold,
                                guide.required ? QStringLiteral("red600") : QStringLiteral("slate600"));
    // The pill has to stay on one line, or its rounded background would break over several.
    pill->setWordWrap(false);
    pill->setStyleSheet(AppTheme::css(
        guide.required
            ? QStringLiteral("color: @red600; background: @red100; border-radius: 6px; padding: 1px 6px;")
            : QStringLiteral(
                  "color: @slate600; background: @slate100; border-radius: 6px; padding: 1px 6px;")));
    // The alignment keeps the pill at its own size; without it the grid would stretch the coloured
    // background over the whole cell.
    grid->addWidget(pill, row, 1, Qt::AlignLeft | Qt::AlignVCenter);
    QLabel* sample = PageParts::wrappedLabel(guide.sample, 11.5, QFont::Normal, QStringLiteral("slate700"));
    sample->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    grid->addWidget(sample, row, 2);
    grid->addWidget(PageParts::wrappedLabel(guide.notes, 10.5, QFont::Normal, QStringLiteral("slate500")),
                    row, 3);
}

QWidget* guideTable(Kind kind, QWidget* parent) {
    auto* table = new QWidget(parent);
    table->setObjectName(QStringLiteral("csvGuideTable"));
    auto* grid = new QGridLayout(table);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(6);
    const QStringList heads = kind == Kind::Classes
                                  ? QStringList{"Column", "Required?", "Sample", "Notes"}
                                  : QStringList{"Column Header", "Required?", "Sample Value", "Notes"};
    for (int c = 0; c < heads.size(); ++c) {
        QLabel* head = PageParts::wrappedLabel(heads.at(c), 11, QFont::Bold, QStringLiteral("slate700"));
        head->setStyleSheet(
            AppTheme::css(QStringLiteral("color: @slate700; background: @slate100; padding: 4px 6px;")));
        grid->addWidget(head, 0, c);
    }
    // Row 0 holds the heads, so the guide rows start at 1.
    int row = 1;
    for (const Parser::GuideRow& guide : Parser::guide(kind))
        addGuideRow(grid, row++, guide);
    const bool subjects = kind == Kind::Subjects;
    // Stretch factors share out the width in proportion. For classes they add up to 12 + 9 + 10 +
    // 16 = 47, so the notes column gets roughly a third.
    grid->setColumnStretch(0, 12);
    grid->setColumnStretch(1, 9);
    grid->setColumnStretch(2, subjects ? 11 : 10);
    grid->setColumnStretch(3, 16);
    return table;
}

} // namespace

AppModalDialog* AcademicsCsvImportDialog::show(QWidget* context, SchoolDataProvider& store, Kind kind) {
    const Parser::Texts texts = Parser::texts(kind);
    const bool schedules = kind == Kind::Schedules;
    CsvImportFlow::Options flow;
    // A reference into flow, so what is set on it below travels along when flow is moved at the
    // end.
    CsvImportDialog::Options& o = flow.dialog;
    o.context = context;
    o.title = texts.title;
    o.subtitle = texts.subtitle;
    o.confirmText = texts.confirm;
    o.maxWidth = schedules ? 600 : 680;
    o.templateHeading = texts.templateHeading;
    o.templateText = texts.templateText;
    o.templateIcon = !schedules;
    o.sampleIcon = schedules ? QStringLiteral("content_copy") : QStringLiteral("download");
    // Runs on a later click, after show() has returned, so it captures its two values by copy. For
    // schedules the sample also replaces whatever the text area holds; for the other kinds the
    // area is left alone and the sample goes to the clipboard only.
    o.onSample = [kind, schedules](QPlainTextEdit* area) {
        const QString text = Parser::clipboardTemplate(kind);
        QGuiApplication::clipboard()->setText(text);
        if (schedules)
            area->setPlainText(text);
        AppToast::show(area, QStringLiteral("Sample CSV template copied to clipboard!"), AppToast::Kind::Info,
                       schedules ? 2000 : AppToast::defaultDurationMs);
    };
    o.areaLabel = texts.areaLabel;
    if (schedules)
        o.placeholder = QStringLiteral("Paste CSV rows here...\ne.g. Class 1,Section A,Monday,Period "
                                       "1,Mathematics,,09:00,09:45,Room 101,Active,");
    o.sampleRows = schedules ? QString() : Parser::templateText(kind);
    o.areaLines = schedules ? 6 : 5;
    o.fieldNote = texts.fieldNote;
    o.updateText = texts.updateText;
    o.updateInSettingsBox = !schedules;
    o.guideHeading = texts.guideHeading;
    if (schedules) {
        QLabel* bullets = PageParts::wrappedLabel(Parser::scheduleGuideText(), 11, QFont::Normal,
                                                  QStringLiteral("slate600"));
        bullets->setObjectName(QStringLiteral("csvGuideBullets"));
        o.guide = bullets;
    } else {
        // Built without a parent, as is the bullet label above; the options carry the bare pointer
        // to the dialog.
        o.guide = guideTable(kind, nullptr);
    }
    // Text that is empty after the parser's trimming counts as having no rows. A lone header line
    // still counts as rows here.
    o.hasRows = [](const QString& text) { return !Parser::trimmed(text).isEmpty(); };
    flow.steps = AcademicsCsvImport::steps(store, kind);
    return CsvImportFlow::show(std::move(flow));
}
