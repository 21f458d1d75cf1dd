/*
 * Builds CSV text from lists of the academics store and shows it in a preview dialog that copies
 * it on opening. Each export differs only in its list, its filter and its wording; `showExport`
 * turns these into the dialog's options. Sections and subjects stop with a notification when there
 * are no rows, while classes and schedules open the dialog whatever the row count.
 */
#include "screens/academics/AcademicsCsvExportDialog.h"

#include "core/academics/AcademicsCsvExportBuilder.h"
#include "providers/SchoolDataProvider.h"
#include "providers/school_data/AcademicsStore.h"
#include "widgets/dialogs/AppModalDialog.h"
#include "widgets/dialogs/TextPreviewDialog.h"
#include "widgets/shell/AppToast.h"

namespace {

// The wording and layout of one export dialog. The exports fill it by position, so the order of
// the fields matters: swapping two of the QString fields would still compile and show the texts in
// the wrong places.
struct ExportTexts {
    QString title;
    QString subtitle;
    QString icon;
    QString banner;
    // When false, the caption above the text is left empty.
    bool previewLabel = true;
    int boxHeight = 140;
    QString confirm;
    QString cancel;
    // Also decides whether confirming copies again, since `showExport` derives `copyOnConfirm`
    // from it.
    QString copied; // notification of the confirm button; empty: confirm only closes
};

AppModalDialog* showExport(QWidget* context, const QString& text, const ExportTexts& t) {
    TextPreviewDialog::Options o;
    o.context = context;
    o.name = QStringLiteral("exportCsv");
    o.title = t.title;
    o.subtitle = t.subtitle;
    o.icon = t.icon;
    o.notice = t.banner;
    o.caption = t.previewLabel ? QStringLiteral("CSV Content Preview:") : QString();
    o.text = text;
    o.boxHeight = t.boxHeight;
    // Copying happens as the dialog opens, which is why the banners already speak of a finished
    // copy.
    o.copyOnOpen = true;
    o.confirmText = t.confirm;
    o.cancelText = t.cancel;
    // With "Classes CSV copied to clipboard!" the confirm button copies again and shows that
    // notice; with an empty text it does not copy.
    o.copyOnConfirm = !t.copied.isEmpty();
    o.copiedNotice = t.copied;
    return TextPreviewDialog::show(o);
}

} // namespace

AppModalDialog* AcademicsCsvExportDialog::exportClasses(QWidget* context, SchoolDataProvider& store) {
    // Takes the whole class list without a filter. The subtitle shows the builder's row count as
    // it is, so 3 rows read "3 class records exported".
    const auto csv = AcademicsCsvExportBuilder::classes(*store.academics().classes());
    return showExport(
        context, csv.text,
        {QStringLiteral("Export Classes to CSV"),
         QString::number(csv.rows) + QStringLiteral(" class records exported (matching website schema)"),
         QStringLiteral("download"),
         QStringLiteral("Classes CSV has been generated and copied to clipboard!"), true, 140,
         QStringLiteral("Copy CSV"), QStringLiteral("Close"),
         QStringLiteral("Classes CSV copied to clipboard!")});
}

AppModalDialog* AcademicsCsvExportDialog::exportSections(QWidget* context, SchoolDataProvider& store,
                                                         const Json& classFilter) {
    // The builder gets the class list as well as the sections, and applies the filter itself;
    // `csv.rows` is therefore the count to test, not the size of the stored list.
    const auto csv = AcademicsCsvExportBuilder::sections(*store.academics().sections(),
                                                         *store.academics().classes(), classFilter);
    // Returns before `showExport`, so the clipboard keeps what it held. Callers must accept a null
    // dialog.
    if (csv.rows == 0) {
        AppToast::show(context, QStringLiteral("No sections available to export."), AppToast::Kind::Info);
        return nullptr;
    }
    return showExport(
        context, csv.text,
        {QStringLiteral("Export Sections to CSV"),
         QString::number(csv.rows) + QStringLiteral(" section records exported (matching website schema)"),
         QStringLiteral("file_download"),
         QStringLiteral("Sections CSV has been generated and copied to clipboard!"), true, 140,
         QStringLiteral("Copy CSV Again"), QStringLiteral("Close"),
         QStringLiteral("Sections CSV copied to clipboard!")});
}

AppModalDialog* AcademicsCsvExportDialog::exportSubjects(QWidget* context, SchoolDataProvider& store,
                                                         const Json& classFilter) {
    const auto csv = AcademicsCsvExportBuilder::subjects(*store.academics().subjects(),
                                                         *store.academics().classes(), classFilter);
    // Same rule as for sections: a filter that leaves no subjects gives a notification and
    // nullptr, and the clipboard is not touched.
    if (csv.rows == 0) {
        AppToast::show(context, QStringLiteral("No subjects available to export."), AppToast::Kind::Info);
        return nullptr;
    }
    return showExport(
        context, csv.text,
        {QStringLiteral("Export Subjects to CSV"),
         QString::number(csv.rows) + QStringLiteral(" subject records exported (matching website schema)"),
         QStringLiteral("file_download"),
         QStringLiteral("Subjects CSV has been generated and copied to clipboard!"), true, 140,
         QStringLiteral("Copy CSV Again"), QStringLiteral("Close"),
         QStringLiteral("Subjects CSV copied to clipboard!")});
}

AppModalDialog* AcademicsCsvExportDialog::exportSchedules(QWidget* context, SchoolDataProvider& store) {
    const auto csv = AcademicsCsvExportBuilder::schedules(*store.academics().schedules());
    // The only export without a preview caption and with an empty last text, so "Done" makes no
    // second copy. Its subtitle gives no row count.
    return showExport(
        context, csv.text,
        {QStringLiteral("Export Schedules (CSV)"),
         QStringLiteral("CSV data generated and copied to clipboard"), QStringLiteral("download"),
         QStringLiteral("CSV content copied to clipboard! You can paste it into Excel or a text file."),
         false, 150, QStringLiteral("Done"), QStringLiteral("Cancel"), QString()});
}
