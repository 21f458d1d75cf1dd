#include "screens/academics/AcademicsCsvExportDialog.h"

#include "providers/SchoolDataProvider.h"
#include "screens/academics/AcademicsCsvExportBuilder.h"
#include "theme/AppIcons.h"
#include "theme/AppTheme.h"
#include "widgets/AppModalDialog.h"
#include "widgets/AppToast.h"

#include <QClipboard>
#include <QFontDatabase>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace {

struct ExportTexts {
    QString title;
    QString subtitle;
    QString icon;
    QString banner;
    bool previewLabel = true;
    int boxHeight = 140;
    QString confirm;
    QString cancel;
    QString copied; // notification of the confirm button; empty: confirm only closes
};

// The green banner with a check icon.
QWidget* banner(const QString& text, const QString& icon, QWidget* parent) {
    auto* frame = new QFrame(parent);
    frame->setObjectName(QStringLiteral("exportBanner"));
    frame->setStyleSheet(
        QStringLiteral("QFrame#exportBanner { background: #F0FDF4; border: 1px solid #BBF7D0; "
                       "border-radius: 8px; }"));
    auto* row = new QHBoxLayout(frame);
    row->setContentsMargins(10, 8, 10, 8);
    row->setSpacing(8);
    auto* mark = new QLabel(frame);
    mark->setFont(AppIcons::font(18));
    mark->setText(AppIcons::glyph(icon));
    mark->setStyleSheet(QStringLiteral("color: #16A34A; background: transparent; border: none;"));
    row->addWidget(mark, 0, Qt::AlignTop);
    auto* label = new QLabel(frame);
    label->setObjectName(QStringLiteral("exportBannerText"));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setText(text);
    label->setFont(AppTheme::font(12, QFont::DemiBold));
    label->setStyleSheet(QStringLiteral("color: #166534; background: transparent; border: none;"));
    row->addWidget(label, 1);
    return frame;
}

// The read-only monospace box holding the whole text.
QPlainTextEdit* textBox(const QString& text, int height, const QString& name, QWidget* parent) {
    auto* box = new QPlainTextEdit(parent);
    box->setObjectName(name);
    box->setReadOnly(true);
    box->setPlainText(text);
    box->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    box->setLineWrapMode(QPlainTextEdit::NoWrap);
    box->setFixedHeight(height);
    box->setStyleSheet(QStringLiteral("QPlainTextEdit { background: #0F172A; color: #E2E8F0; border: none; "
                                      "border-radius: 8px; padding: 6px; }"));
    return box;
}

AppModalDialog* showExport(QWidget* context, const QString& text, const ExportTexts& t) {
    QGuiApplication::clipboard()->setText(text);
    auto* content = new QWidget();
    content->setObjectName(QStringLiteral("csvExportPreview"));
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addWidget(banner(t.banner, QStringLiteral("check_circle"), content));
    if (t.previewLabel) {
        auto* caption = new QLabel(QStringLiteral("CSV Content Preview:"), content);
        caption->setTextFormat(Qt::PlainText);
        caption->setFont(AppTheme::font(12, QFont::DemiBold));
        layout->addWidget(caption);
    }
    layout->addWidget(textBox(text, t.boxHeight, QStringLiteral("csvExportText"), content));

    QPointer<QWidget> window(context ? context->window() : nullptr);
    AppModalDialogOptions options;
    options.context = context;
    options.title = t.title;
    options.subtitle = t.subtitle;
    options.icon = t.icon;
    options.content = content;
    options.confirmText = t.confirm;
    options.cancelText = t.cancel;
    options.maxWidth = 640;
    const QString copied = t.copied;
    options.onConfirm = [text, copied, window](AppModalDialog& dialog) {
        dialog.closeWith();
        if (copied.isEmpty())
            return;
        QGuiApplication::clipboard()->setText(text);
        if (window)
            AppToast::show(window, copied, AppToast::Kind::Info);
    };
    AppModalDialog* dialog = AppModalDialog::show(options);
    dialog->setProperty("academicsDialog", QStringLiteral("exportCsv"));
    return dialog;
}

} // namespace

AppModalDialog* AcademicsCsvExportDialog::exportClasses(QWidget* context, SchoolDataProvider& store) {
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
    const auto csv = AcademicsCsvExportBuilder::sections(*store.academics().sections(),
                                                         *store.academics().classes(), classFilter);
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
    return showExport(
        context, csv.text,
        {QStringLiteral("Export Schedules (CSV)"),
         QStringLiteral("CSV data generated and copied to clipboard"), QStringLiteral("download"),
         QStringLiteral("CSV content copied to clipboard! You can paste it into Excel or a text file."),
         false, 150, QStringLiteral("Done"), QStringLiteral("Cancel"), QString()});
}
