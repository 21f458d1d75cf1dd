#include "screens/academics/AcademicsCsvImportDialog.h"

#include "providers/SchoolDataProvider.h"
#include "screens/academics/AcademicsCsvImport.h"
#include "screens/academics/AcademicsUi.h"
#include "theme/AppIcons.h"
#include "theme/AppTheme.h"
#include "widgets/AppModalDialog.h"
#include "widgets/AppToast.h"

#include <QCheckBox>
#include <QClipboard>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

using Kind = AcademicsCsvImportDialog::Kind;
using Parser = AcademicsCsvImportParser;

namespace {

AcademicsCsvImportDialog::FileChooser& fileChooser() {
    static AcademicsCsvImportDialog::FileChooser chooser;
    return chooser;
}

QString chooseFile(QWidget* context) {
    if (fileChooser())
        return fileChooser()(context);
    return QFileDialog::getOpenFileName(context, QStringLiteral("Open CSV File"), QString(),
                                        QStringLiteral("CSV files (*.csv *.txt);;All files (*)"));
}

QLabel* label(const QString& text, double px, int weight, const char* color, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setTextFormat(Qt::PlainText);
    l->setText(text);
    l->setWordWrap(true);
    l->setFont(AppTheme::font(px, weight));
    l->setStyleSheet(
        QStringLiteral("color: %1; background: transparent; border: none;").arg(QLatin1String(color)));
    return l;
}

QFrame* box(const QString& name, const char* background, const char* border, QWidget* parent) {
    auto* frame = new QFrame(parent);
    frame->setObjectName(name);
    frame->setStyleSheet(
        QStringLiteral("QFrame#%1 { background: %2; border: 1px solid %3; border-radius: 10px; }")
            .arg(name, QLatin1String(background), QLatin1String(border)));
    return frame;
}

QPushButton* outlinedButton(const QString& text, const QString& icon, const QString& name, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setIcon(AppIcons::icon(icon, QColor(AppColors::primary)));
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// One row of the column guide: name, requirement pill, sample and notes.
void addGuideRow(QGridLayout* grid, int row, const Parser::GuideRow& guide, QWidget* parent) {
    QLabel* column = label(guide.column, 11.5, QFont::DemiBold, "#1E293B", parent);
    column->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    grid->addWidget(column, row, 0);
    QLabel* pill =
        label(guide.requirement, 10, QFont::DemiBold, guide.required ? "#DC2626" : "#475569", parent);
    pill->setWordWrap(false);
    pill->setStyleSheet(
        guide.required
            ? QStringLiteral("color: #DC2626; background: #FEE2E2; border-radius: 6px; padding: 1px 6px;")
            : QStringLiteral("color: #475569; background: #F1F5F9; border-radius: 6px; padding: 1px 6px;"));
    grid->addWidget(pill, row, 1, Qt::AlignLeft);
    QLabel* sample = label(guide.sample, 11.5, QFont::Normal, "#334155", parent);
    sample->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    grid->addWidget(sample, row, 2);
    grid->addWidget(label(guide.notes, 10.5, QFont::Normal, "#64748B", parent), row, 3);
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
        QLabel* head = label(heads.at(c), 11, QFont::Bold, "#334155", table);
        head->setStyleSheet(QStringLiteral("color: #334155; background: #F1F5F9; padding: 4px 6px;"));
        grid->addWidget(head, 0, c);
    }
    int row = 1;
    for (const Parser::GuideRow& guide : Parser::guide(kind))
        addGuideRow(grid, row++, guide, table);
    const bool subjects = kind == Kind::Subjects;
    grid->setColumnStretch(0, 12);
    grid->setColumnStretch(1, 9);
    grid->setColumnStretch(2, subjects ? 11 : 10);
    grid->setColumnStretch(3, 16);
    return table;
}

QCoro::Task<void> runImport(QPointer<SchoolDataProvider> store, QPointer<QWidget> window, Kind kind,
                            QString text, bool updateExisting) {
    if (!store)
        co_return;
    const AcademicsCsvImport::Outcome outcome =
        co_await AcademicsCsvImport::run(*store, kind, text, updateExisting);
    if (window)
        AppToast::show(window, outcome.message,
                       outcome.success ? AppToast::Kind::Info : AppToast::Kind::Error);
}

} // namespace

void AcademicsCsvImportDialog::setFileChooser(FileChooser chooser) {
    fileChooser() = std::move(chooser);
}

AppModalDialog* AcademicsCsvImportDialog::show(QWidget* context, SchoolDataProvider& store, Kind kind) {
    const Parser::Texts texts = Parser::texts(kind);
    const bool schedules = kind == Kind::Schedules;

    auto* content = new QWidget();
    content->setObjectName(QStringLiteral("csvImportForm"));
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);

    // Template box.
    QFrame* templateBox = box(QStringLiteral("csvTemplateBox"), "#EEF2FF", "#C7D2FE", content);
    auto* templateRow = new QHBoxLayout(templateBox);
    templateRow->setContentsMargins(12, 10, 12, 10);
    templateRow->setSpacing(10);
    if (!schedules) {
        QLabel* icon =
            label(AppIcons::glyph(QStringLiteral("table_chart")), 20, QFont::Normal, "#4F46E5", templateBox);
        icon->setFont(AppIcons::font(20));
        icon->setFixedSize(36, 36);
        icon->setAlignment(Qt::AlignCenter);
        icon->setStyleSheet(QStringLiteral("color: #4F46E5; background: #E0E7FF; border-radius: 18px;"));
        templateRow->addWidget(icon);
    }
    auto* templateTexts = new QVBoxLayout();
    templateTexts->setSpacing(2);
    templateTexts->addWidget(label(texts.templateHeading, 13, QFont::Bold, "#1E293B", templateBox));
    templateTexts->addWidget(label(texts.templateText, 11, QFont::Normal, "#475569", templateBox));
    templateRow->addLayout(templateTexts, 1);
    QPushButton* sample = outlinedButton(
        QStringLiteral("Sample CSV"), schedules ? QStringLiteral("content_copy") : QStringLiteral("download"),
        QStringLiteral("csvSampleButton"), templateBox);
    QPushButton* openFile = outlinedButton(QStringLiteral("Open CSV File"), QStringLiteral("folder_open"),
                                           QStringLiteral("csvOpenFileButton"), templateBox);
    templateRow->addWidget(openFile);
    templateRow->addWidget(sample);
    layout->addWidget(templateBox);

    // Text area.
    layout->addWidget(label(texts.areaLabel, 12, QFont::DemiBold, "#334155", content));
    auto* area = new QPlainTextEdit(content);
    area->setObjectName(QStringLiteral("csvTextArea"));
    area->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    area->setPlaceholderText(
        schedules ? QStringLiteral("Paste CSV rows here...\ne.g. Class 1,Section A,Monday,Period "
                                   "1,Mathematics,,09:00,09:45,Room 101,Active,")
                  : QStringLiteral("Paste CSV rows here..."));
    area->setStyleSheet(QStringLiteral("QPlainTextEdit { background: #F8FAFC; border: 1px solid #CBD5E1; "
                                       "border-radius: 8px; padding: 6px; }"
                                       "QPlainTextEdit:focus { border: 1px solid #4F46E5; }"));
    const int lines = schedules ? 6 : 5;
    area->setFixedHeight(area->fontMetrics().lineSpacing() * lines + 20);
    if (!schedules)
        area->setPlainText(Parser::templateText(kind));
    layout->addWidget(area);
    if (!texts.fieldNote.isEmpty()) {
        QLabel* note = label(texts.fieldNote, 10.5, QFont::Normal, "#64748B", content);
        note->setObjectName(QStringLiteral("csvFieldNote"));
        layout->addWidget(note);
    }

    // Update-existing flag.
    auto* update = new QCheckBox(texts.updateText);
    update->setObjectName(QStringLiteral("csvUpdateExisting"));
    update->setChecked(true);
    if (schedules) {
        layout->addWidget(update);
    } else {
        QFrame* settings = box(QStringLiteral("csvImportSettings"), "#F8FAFC", "#E2E8F0", content);
        auto* settingsLayout = new QVBoxLayout(settings);
        settingsLayout->setContentsMargins(12, 10, 12, 10);
        settingsLayout->addWidget(
            label(QStringLiteral("Import Settings"), 12, QFont::Bold, "#1E293B", settings));
        update->setParent(settings);
        settingsLayout->addWidget(update);
        layout->addWidget(settings);
    }

    // Column guide.
    QFrame* guide = box(QStringLiteral("csvGuideBox"), "#F8FAFC", "#E2E8F0", content);
    auto* guideLayout = new QVBoxLayout(guide);
    guideLayout->setContentsMargins(12, 10, 12, 10);
    guideLayout->setSpacing(8);
    auto* guideHead = new QHBoxLayout();
    QLabel* info = label(AppIcons::glyph(QStringLiteral("info")), 16, QFont::Normal, "#4F46E5", guide);
    info->setFont(AppIcons::font(16));
    guideHead->addWidget(info);
    guideHead->addWidget(label(texts.guideHeading, 12, QFont::Bold, "#1E293B", guide), 1);
    guideLayout->addLayout(guideHead);
    if (schedules) {
        QLabel* bullets = label(Parser::scheduleGuideText(), 11, QFont::Normal, "#475569", guide);
        bullets->setObjectName(QStringLiteral("csvGuideBullets"));
        guideLayout->addWidget(bullets);
    } else {
        guideLayout->addWidget(guideTable(kind, guide));
    }
    layout->addWidget(guide);

    QPointer<QPlainTextEdit> areaGuard(area);
    QObject::connect(sample, &QPushButton::clicked, area, [areaGuard, kind, schedules] {
        const QString text = Parser::clipboardTemplate(kind);
        QGuiApplication::clipboard()->setText(text);
        if (schedules && areaGuard)
            areaGuard->setPlainText(text);
        if (areaGuard)
            AppToast::show(areaGuard, QStringLiteral("Sample CSV template copied to clipboard!"),
                           AppToast::Kind::Info, schedules ? 2000 : AppToast::defaultDurationMs);
    });
    QObject::connect(openFile, &QPushButton::clicked, area, [areaGuard] {
        if (!areaGuard)
            return;
        const QString path = chooseFile(areaGuard);
        if (path.isEmpty() || !areaGuard)
            return;
        const AcademicsCsvImport::FileText file = AcademicsCsvImport::readFile(path);
        if (!file.ok) {
            AppToast::show(areaGuard, file.error, AppToast::Kind::Error);
            return;
        }
        areaGuard->setPlainText(file.text);
    });

    QPointer<SchoolDataProvider> storeGuard(&store);
    QPointer<QWidget> window(context ? context->window() : nullptr);
    AppModalDialogOptions options;
    options.context = context;
    options.title = texts.title;
    options.subtitle = texts.subtitle;
    options.icon = QStringLiteral("upload_file");
    options.content = content;
    options.confirmText = texts.confirm;
    options.maxWidth = schedules ? 600 : 680;
    options.onConfirm = [area, update, storeGuard, window, kind](AppModalDialog& dialog) {
        // Sent as typed, so that messages name the lines the user sees.
        const QString text = area->toPlainText();
        if (Parser::trimmed(text).isEmpty()) {
            AppToast::show(&dialog, QStringLiteral("Please paste CSV data before importing."),
                           AppToast::Kind::Error);
            return;
        }
        const bool updateExisting = update->isChecked();
        dialog.closeWith();
        if (storeGuard)
            QCoro::connect(runImport(storeGuard, window, kind, text, updateExisting), storeGuard.data(),
                           [] {});
    };
    AppModalDialog* dialog = AppModalDialog::show(options);
    dialog->setProperty("academicsDialog", QStringLiteral("importCsv"));
    return dialog;
}
