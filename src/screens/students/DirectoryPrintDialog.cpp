/*
 * Shows a dialog that previews a student directory and can copy it, open it in the browser or
 * print it. The rows are moved into one shared vector, which the three handlers hold so that it
 * outlives show(). Preview, clipboard and browser page get their text from StudentDirectoryPrint,
 * while printing draws through DirectorySheetPainter. The heading data is gathered once for the
 * preview and again for each action. The store is kept by pointer and must live as long as the
 * dialog can be used.
 */
#include "screens/students/DirectoryPrintDialog.h"

#include "theme/AppTheme.h"

#include "core/network/ApiClient.h"
#include "core/students/StudentDirectoryPrint.h"
#include "core/utils/Clock.h"
#include "print/DocumentPrinter.h"
#include "providers/SchoolDataProvider.h"
#include "providers/school_data/AcademicsStore.h"
#include "screens/students/DirectorySheetPainter.h"
#include "screens/students/StudentsParts.h"
#include "widgets/dialogs/AppModalDialog.h"
#include "widgets/forms/RecordFormDialog.h"
#include "widgets/frame/PrintablePage.h"
#include "widgets/shell/AppToast.h"

#include <QApplication>
#include <QBoxLayout>
#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>

using namespace StudentsParts;

namespace {

// Gathers what the directory shows besides its rows. The handlers call it again at each click, so
// the time, school and session are those of the action and can differ from the preview's.
StudentDirectoryPrint::Page pageNow(SchoolDataProvider& store) {
    StudentDirectoryPrint::Page page;
    page.styleSheet = AppTheme::css(StudentDirectoryPrint::styleSheet());
    page.schoolName = store.schoolName().value_or(QStringLiteral("School MorveskERP"));
    page.sessionName = store.academics().currentSessionName();
    page.printedAt = Clock::now();
    QUrl base(ApiClient::baseUrl());
    // The path is replaced, not extended, and the query and fragment are emptied, so only what
    // stands before the path of the API address is kept: a base with port 8080 and path /api keeps
    // the port and loses /api.
    base.setPath(QStringLiteral("/school/students"));
    base.setQuery(QString());
    base.setFragment(QString());
    page.webAddress = base.toString();
    return page;
}

// Lends the rows without copying their JSON. The pointers hold only while the vector exists and is
// not resized; `shared` is left unchanged after it is made.
std::vector<const Json*> pointers(const std::vector<Json>& rows) {
    std::vector<const Json*> out;
    out.reserve(rows.size());
    for (const Json& row : rows)
        out.push_back(&row);
    return out;
}

} // namespace

AppModalDialog* DirectoryPrintDialog::show(QWidget* context, SchoolDataProvider& store,
                                           std::vector<Json> rows) {
    // The handlers run after this function has returned, so they need the rows kept alive. Each
    // one copies the shared pointer, not the rows, and the last to go frees them.
    auto shared = std::make_shared<std::vector<Json>>(std::move(rows));
    const StudentDirectoryPrint::Page page = pageNow(store);
    // Taken from the whole list, so the title, the note and the preview give the full number even
    // when the preview is cut.
    const int count = static_cast<int>(shared->size());

    auto* content = new QWidget();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    auto* tools = new QHBoxLayout();
    tools->setSpacing(8);
    tools->addStretch(1);
    auto* copy = makeButton(QStringLiteral("directoryCopyTable"), QStringLiteral("Copy Table"),
                            QStringLiteral("content_copy"), ButtonLook::Outlined);
    auto* open = makeButton(QStringLiteral("directoryOpenBrowser"), QStringLiteral("Open in Browser"),
                            QStringLiteral("open_in_new"), ButtonLook::Outlined);
    tools->addWidget(copy);
    tools->addWidget(open);
    column->addLayout(tools);
    auto* view = new QTextBrowser();
    view->setObjectName(QStringLiteral("directoryPreview"));
    // Otherwise a click on a link would make the browser widget load its target in place of the
    // preview.
    view->setOpenLinks(false);
    view->setMinimumHeight(420);
    // A long directory is previewed by its first rows; printing, copying and the page hold all.
    std::vector<const Json*> shown = pointers(*shared);
    if (shown.size() > previewRows) {
        // Drops pointers only; the rows themselves stay in `shared` for the handlers.
        shown.resize(previewRows);
        auto* note =
            plainLabel(QStringLiteral("The preview shows the first ") + QString::number(previewRows) +
                           QStringLiteral(" of ") + QString::number(count) +
                           QStringLiteral(" students; printing, copying and the browser page hold all."),
                       12, QFont::Medium, QStringLiteral("slate600"));
        note->setObjectName(QStringLiteral("directoryPreviewNote"));
        note->setWordWrap(true);
        column->addWidget(note);
    }
    // The total is passed separately because `shown` can be shorter than the directory.
    view->setHtml(StudentDirectoryPrint::html(shown, page, count));
    column->addWidget(view, 1);

    SchoolDataProvider* data = &store;
    // With `content` as the context, the connection ends when that widget is destroyed, so the
    // captured pointer is not used after it. The text is built from all rows at the click, not
    // from the preview.
    QObject::connect(copy, &QPushButton::clicked, content, [content, shared, data] {
        const QString text = StudentDirectoryPrint::copyText(pointers(*shared), pageNow(*data));
        QApplication::clipboard()->setText(text);
        AppToast::show(content, QStringLiteral("Students directory roster copied to clipboard!"));
    });
    QObject::connect(open, &QPushButton::clicked, content, [content, shared, data] {
        // This `page` is the result of writing and opening the file, unlike the heading data of
        // the same name above. The file's name is the prefix without its last character.
        const PrintablePage::Result page =
            PrintablePage::open(StudentDirectoryPrint::html(pointers(*shared), pageNow(*data)),
                                StudentDirectoryPrint::filePrefix(Clock::now()).chopped(1));
        // Writing is tested before opening, since the two failures have different messages: the
        // first gives the file error, the second the path, so that the user can still find the
        // page that was written.
        if (!page.written) {
            AppToast::show(content, QStringLiteral("Could not write the printable page: ") + page.fileError,
                           AppToast::Kind::Error);
            return;
        }
        if (!page.ok) {
            AppToast::show(content, QStringLiteral("Could not open the printable page ") + page.path,
                           AppToast::Kind::Error);
            return;
        }
        AppToast::show(content, QStringLiteral("Opened the printable page in the browser."));
    });

    AppModalDialogOptions options;
    options.context = context;
    options.title = StudentDirectoryPrint::previewTitle(count);
    options.icon = QStringLiteral("print");
    options.content = content;
    options.cancelText = QStringLiteral("Close");
    options.confirmText = QStringLiteral("Print / Save as PDF");
    options.confirmIcon = QStringLiteral("print");
    options.maxWidth = 880;
    // The rows go to the painter uncut. `all` and `now` are locals captured by reference, so the
    // painting has to be finished when printPagesTo() returns.
    options.onConfirm = [shared, data](AppModalDialog& dialog) {
        const StudentDirectoryPrint::Page now = pageNow(*data);
        const std::vector<const Json*> all = pointers(*shared);
        const DocumentPrinter::Sent sent = DocumentPrinter::printPagesTo(
            &dialog, QStringLiteral("Students Directory"),
            [&](QPagedPaintDevice& device) { DirectorySheetPainter::paint(device, all, now); });
        // Only a saved file or a job sent to the printer is reported; any other outcome shows no
        // message here.
        if (sent.to == DocumentPrinter::Sent::To::file)
            AppToast::show(&dialog, QStringLiteral("Students directory saved to ") + sent.fileName + u'.');
        else if (sent.to == DocumentPrinter::Sent::To::printer)
            AppToast::show(&dialog, QStringLiteral("Students directory sent to the printer."));
    };
    options.name = QStringLiteral("printDirectory");
    return AppModalDialog::show(options);
}
