/*
 * Opens the dialog at once in a busy state and fills it later from a coroutine that waits for the
 * store's answer. A shared Printed record links the three parties: the load writes it, while the
 * copy button and the print handler read it when clicked, so both can be wired before there is any
 * data. Each load checks that the dialog still exists before it touches a widget, then either
 * refuses with a message or composes the sheets, which serve both the preview and the printout.
 * The provider is held by plain pointer and must outlive a running load.
 */
#include "screens/exams/MarksheetDialogs.h"

#include "core/exams/MarksheetRoster.h"
#include "core/exams/MarksheetSheet.h"
#include "core/exams/MarksheetTranscript.h"
#include "core/json/Record.h"
#include "print/DocumentPrinter.h"
#include "providers/SchoolDataProvider.h"
#include "providers/school_data/AcademicsStore.h"
#include "providers/school_data/ExamsStore.h"
#include "providers/school_data/MarksheetStore.h"
#include "providers/school_data/StudentsStore.h"
#include "screens/exams/MarksheetSheetPainter.h"
#include "theme/AppTheme.h"
#include "widgets/dialogs/AppModalDialog.h"
#include "widgets/forms/RecordFormDialog.h"
#include "widgets/page/PageParts.h"
#include "widgets/shell/AppToast.h"

#include <QApplication>
#include <QBoxLayout>
#include <QClipboard>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include <QCoroTask>

#include <memory>
#include <vector>

using namespace PageParts;

namespace {

// Shared by the load, the copy handler and the print handler. It starts empty and stays so after a
// refused load, so empty sheets mean there is nothing to print.
struct Printed {
    QString title;
    QString transcript;
    QString copiedText;
    std::vector<MarksheetSheet::Sheet> sheets;
};

// Plain pointers to widgets that belong to the dialog's content. They are copied into the load and
// must not be used there once the dialog is gone.
struct Parts {
    QWidget* content = nullptr;
    QVBoxLayout* column = nullptr;
    QLabel* status = nullptr;
    QPushButton* copy = nullptr;
};

// Builds the content without a parent, so the caller has to hand it to a dialog. Sheets are later
// appended to the column below the status row.
Parts makeContent(const QString& waiting) {
    Parts parts;
    parts.content = new QWidget();
    parts.column = new QVBoxLayout(parts.content);
    parts.column->setContentsMargins(0, 0, 0, 0);
    parts.column->setSpacing(12);
    auto* tools = new QHBoxLayout();
    parts.status = wrappedLabel(waiting, 13, QFont::Medium, QStringLiteral("slate500"),
                                QStringLiteral("marksheetStatus"));
    tools->addWidget(parts.status, 1);
    parts.copy = button(QStringLiteral("marksheetCopyTranscript"), QStringLiteral("Copy Transcript"),
                        QStringLiteral("content_copy"), ButtonLook::Outlined, ButtonMetrics{});
    // Shown only once a load has filled the transcript; until then a click would put an empty text
    // on the clipboard.
    parts.copy->setVisible(false);
    tools->addWidget(parts.copy, 0, Qt::AlignTop);
    parts.column->addLayout(tools);
    return parts;
}

// Shows the dialog and returns it still busy. Ending that state is up to the load, either on
// success or through refuse().
AppModalDialog* openDialog(QWidget* context, const QString& name, const QString& title, QWidget* content,
                           const QString& confirm, std::shared_ptr<Printed> printed) {
    AppModalDialogOptions options;
    options.context = context;
    options.title = title;
    options.icon = QStringLiteral("description");
    options.content = content;
    options.cancelText = QStringLiteral("Close");
    options.confirmText = confirm;
    options.confirmIcon = QStringLiteral("print");
    options.confirmColor = QColor(AppColors::green600);
    options.maxWidth = 860;
    // Capturing the shared pointer keeps the record alive as long as this handler and lets it see
    // sheets that are added after the dialog opened.
    options.onConfirm = [printed](AppModalDialog& dialog) {
        if (printed->sheets.empty())
            return;
        // The drawing callback holds a reference, so it is given a local copy that stays the same
        // for the whole print call.
        const std::vector<MarksheetSheet::Sheet> sheets = printed->sheets;
        const DocumentPrinter::Sent sent =
            DocumentPrinter::printPagesTo(&dialog, printed->title, [&sheets](QPagedPaintDevice& device) {
                MarksheetSheetPainter::print(device, sheets);
            });
        // An outcome other than a file or a printer passes without a toast.
        if (sent.to == DocumentPrinter::Sent::To::file)
            AppToast::show(&dialog, printed->title + QStringLiteral(" saved to ") + sent.fileName + u'.');
        else if (sent.to == DocumentPrinter::Sent::To::printer)
            AppToast::show(&dialog, printed->title + QStringLiteral(" sent to the printer."));
    };
    options.name = name;
    AppModalDialog* dialog = AppModalDialog::show(options);
    dialog->setBusy(true);
    return dialog;
}

// The texts are read at the click, not here, so this may run before the load. With the content as
// context object, the connection ends when the content is destroyed.
void wireCopy(const Parts& parts, const std::shared_ptr<Printed>& printed) {
    QWidget* content = parts.content;
    QObject::connect(parts.copy, &QPushButton::clicked, content, [content, printed] {
        QApplication::clipboard()->setText(printed->transcript);
        AppToast::show(content, printed->copiedText);
    });
}

// Ends a load that got no view: the reason replaces the waiting text, and the copy button stays
// hidden because the transcript was never filled.
void refuse(AppModalDialog* dialog, const Parts& parts, const QString& message) {
    parts.status->setText(message);
    parts.status->setObjectName(QStringLiteral("marksheetUnavailable"));
    dialog->setBusy(false);
    // Comes after setBusy(false) so that the button ends up disabled whatever leaving the busy
    // state does to it.
    dialog->confirmButton()->setEnabled(false);
}

// Takes its parameters by value because the coroutine outlives the call that started it;
// references to the caller's locals would dangle after the wait.
QCoro::Task<void> loadSingle(QPointer<AppModalDialog> dialog, Parts parts, std::shared_ptr<Printed> printed,
                             SchoolDataProvider* store, qint64 studentId, qint64 examId) {
    const StoreView answer =
        co_await store->marksheets().fetchSingleMarksheet(ExamId(examId), StudentId(studentId));
    // The user may close the dialog during the wait, which clears the QPointer. Nothing in parts
    // may be touched before this check.
    if (!dialog)
        co_return;
    if (!answer.view) {
        refuse(dialog, parts,
               answer.result.message.isEmpty() ? MarksheetStore::marksheetOfflineText
                                               : answer.result.message);
        co_return;
    }
    // The store's lists are copied after the wait, so the sheet is assembled from what the store
    // holds when the answer arrives, not when the dialog opened.
    MarksheetSheet::Cached cached;
    cached.students = *store->students().students();
    cached.exams = *store->exams().exams();
    cached.subjects = *store->academics().subjects();
    cached.school = store->school();
    cached.schoolName = store->schoolName();
    const MarksheetSheet::Data data = MarksheetSheet::assemble(*answer.view, studentId, examId, cached);
    // One composed sheet goes to both the printer record and the preview, which keeps the two
    // alike.
    const MarksheetSheet::Sheet sheet = MarksheetSheet::compose(data);
    const QString name = Record::text(data.student, {"name"}, QStringLiteral("Student"));
    printed->title = QStringLiteral("Marksheet — ") + name;
    printed->transcript =
        MarksheetTranscript::single(data.school, data.exam, data.student, data.result, data.subjects);
    printed->copiedText =
        QStringLiteral("Marksheet transcript for ") + name + QStringLiteral(" copied to clipboard.");
    printed->sheets = {sheet};
    dialog->titleLabel()->setText(QStringLiteral("Marksheet Preview — ") + name);
    // The status line stays only as a notice that the data came from the cache; for a server
    // answer it is emptied and hidden.
    parts.status->setText(
        answer.fromCache ? QStringLiteral("Shown from this computer's copy (the server was not reached).")
                         : QString());
    parts.status->setVisible(answer.fromCache);
    parts.copy->setVisible(true);
    parts.column->addWidget(new MarksheetSheetView(sheet));
    dialog->setBusy(false);
}

// Works like loadSingle, but one answer yields many sheets, and the transcript is built from the
// whole list at once.
QCoro::Task<void> loadBulk(QPointer<AppModalDialog> dialog, Parts parts, std::shared_ptr<Printed> printed,
                           SchoolDataProvider* store, qint64 examId, qint64 classId,
                           std::optional<qint64> sectionId) {
    const StoreView answer = co_await store->marksheets().fetchBulkMarksheets(
        ClassId(classId), ExamId(examId),
        sectionId ? std::optional<SectionId>(SectionId(*sectionId)) : std::nullopt);
    if (!dialog)
        co_return;
    if (!answer.view) {
        refuse(dialog, parts,
               answer.result.message.isEmpty() ? MarksheetStore::marksheetOfflineText
                                               : answer.result.message);
        co_return;
    }
    const Json& view = MarksheetSheet::unwrap(*answer.view);
    // Each field is tested for presence and type before use, so an answer without a marksheets
    // array counts as an empty list: the status then reads "0 student transcripts assembled" and
    // printing stays disabled.
    const Json marksheets = view.is_object() && view.contains("marksheets") && view["marksheets"].is_array()
                                ? view["marksheets"]
                                : Json::array();
    const Json school = view.is_object() && view.contains("school") && view["school"].is_object()
                            ? view["school"]
                            : Json::object();
    const Json exam =
        view.is_object() && view.contains("exam") && view["exam"].is_object() ? view["exam"] : Json::object();
    const Json schoolClass = view.is_object() && view.contains("class") ? view["class"] : Json();
    const QString className = Record::text(schoolClass, {"class_name"}, QStringLiteral("Class"));
    const int count = static_cast<int>(marksheets.size());
    printed->title = QStringLiteral("Bulk Class Marksheets — ") + className;
    printed->transcript = MarksheetTranscript::bulk(school, exam, className, marksheets);
    printed->copiedText = QStringLiteral("Bulk marksheets for ") + QString::number(count) +
                          QStringLiteral(" students copied to clipboard.");
    dialog->titleLabel()->setText(printed->title);
    QString line = QString::number(count) + QStringLiteral(" student transcripts assembled");
    const Json unavailable = view.is_object() && view.contains("unavailable_student_ids")
                                 ? view["unavailable_student_ids"]
                                 : Json::array();
    // With 28 sheets and 2 unavailable ids the line reads "28 student transcripts assembled; 2
    // sheets are not available offline and are left out".
    if (unavailable.is_array() && !unavailable.empty())
        line += QStringLiteral("; ") + QString::number(unavailable.size()) +
                QStringLiteral(" sheets are not available offline and are left out");
    parts.status->setText(line);
    parts.status->setObjectName(QStringLiteral("marksheetBulkCount"));
    parts.copy->setText(QStringLiteral("Copy Transcripts"));
    parts.copy->setVisible(true);
    int k = 0;
    for (const Json& entry : marksheets) {
        ++k;
        if (!entry.is_object())
            continue;
        MarksheetSheet::Sheet sheet = MarksheetSheet::compose(MarksheetSheet::bulkEntry(*answer.view, entry));
        // The copy for printing must be taken before the next line moves the sheet into its
        // preview widget.
        printed->sheets.push_back(sheet);
        parts.column->addWidget(new MarksheetSheetView(std::move(sheet)));
        // The divider stands between sheets, not after the last: three sheets get "Page 1 of 3"
        // and "Page 2 of 3".
        if (k < count) {
            auto* rule = plainLabel(QStringLiteral("—— Page ") + QString::number(k) + QStringLiteral(" of ") +
                                        QString::number(count) + QStringLiteral(" ——"),
                                    11, QFont::DemiBold, QStringLiteral("slate400"));
            rule->setAlignment(Qt::AlignCenter);
            parts.column->addWidget(rule);
        }
    }
    dialog->confirmButton()->setText(QStringLiteral("Print All (") + QString::number(count) + u')');
    dialog->setBusy(false);
    // Set after the busy state is cleared, so a class without a single sheet leaves nothing to
    // confirm.
    dialog->confirmButton()->setEnabled(!printed->sheets.empty());
}

} // namespace

namespace MarksheetDialogs {

// Settles the examination before building any widget, so the nullptr return leaves nothing to
// clean up. A missing id, 0 or a negative one is replaced by the roster's effective id, if that is
// a whole number.
AppModalDialog* showSingle(QWidget* context, SchoolDataProvider& store, qint64 studentId,
                           std::optional<qint64> examId) {
    if (!examId || *examId < 1)
        examId = MarksheetRoster::wholeNumber(MarksheetRoster::effectiveId(*store.exams().exams(), Json()));
    if (!examId)
        return nullptr;
    Parts parts = makeContent(QStringLiteral("Assembling official student marksheet..."));
    auto printed = std::make_shared<Printed>();
    wireCopy(parts, printed);
    AppModalDialog* dialog =
        openDialog(context, QStringLiteral("marksheetPreview"), QStringLiteral("Marksheet Preview"),
                   parts.content, QStringLiteral("Print Marksheet"), printed);
    // The dialog as context governs only the empty callback. The load itself keeps running after
    // the dialog closes, which is why it carries its own QPointer check.
    QCoro::connect(loadSingle(dialog, parts, printed, &store, studentId, *examId), dialog, [] {});
    return dialog;
}

// Has no fallback examination as showSingle does: the ids go to the store as given, and an absent
// section is passed on as absent.
AppModalDialog* showBulk(QWidget* context, SchoolDataProvider& store, qint64 examId, qint64 classId,
                         std::optional<qint64> sectionId) {
    Parts parts = makeContent(QStringLiteral("Compiling class marksheets for bulk printing..."));
    auto printed = std::make_shared<Printed>();
    wireCopy(parts, printed);
    AppModalDialog* dialog =
        openDialog(context, QStringLiteral("marksheetBulk"), QStringLiteral("Bulk Class Marksheets"),
                   parts.content, QStringLiteral("Print All"), printed);
    QCoro::connect(loadBulk(dialog, parts, printed, &store, examId, classId, sectionId), dialog, [] {});
    return dialog;
}

} // namespace MarksheetDialogs
