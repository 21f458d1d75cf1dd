/*
 * Shows the identity card dialogs and turns student records into pages of cards. Each show
 * function fills an options struct with content, texts and a confirm handler; the real work
 * happens later, in that handler, on copies it holds. Preview and bulk print hand paintPages to
 * the document printer, while download picks a path and calls writePdf, which runs the same
 * paintPages on a PDF writer. sheetOf works out the grid for whatever device it gets, so paper and
 * PDF follow one layout. A handler closes its dialog once the job is reported done; a cancelled or
 * failed attempt leaves it open for another try.
 */
#include "screens/students/IdCardDialogs.h"

#include "core/utils/Clock.h"
#include "print/DocumentPrinter.h"
#include "screens/students/IdCardFace.h"
#include "screens/students/StudentsParts.h"
#include "theme/AppTheme.h"
#include "widgets/dialogs/AppModalDialog.h"
#include "widgets/forms/RecordFormDialog.h"
#include "widgets/page/WidthSwitch.h"
#include "widgets/shell/AppToast.h"

#include <QBoxLayout>
#include <QFile>
#include <QFileDialog>
#include <QFontMetricsF>
#include <QFrame>
#include <QLabel>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPointer>
#include <QRegularExpression>
#include <QStandardPaths>

using namespace StudentsParts;

namespace {

// The two faces side by side when the sheet is wide enough, else one under the other.
QWidget* facesRow(const Json& student, const Json& school, const QDateTime& now) {
    auto* row = new QWidget();
    auto* front = new IdCardFace(IdCardFace::Side::Front, student, school, now, row);
    auto* back = new IdCardFace(IdCardFace::Side::Back, student, school, now, row);
    // Only the width is fixed here; the height follows from the face's own heightForWidth.
    front->setFixedWidth(350);
    back->setFixedWidth(350);
    // The switch below gets 350 * 2 + 24 = 724, two faces and the space between them, so that sum
    // must follow any change to the fixed widths above.
    auto* layout = new QBoxLayout(QBoxLayout::LeftToRight, row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(front);
    layout->addWidget(back);
    layout->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    (new WidthSwitch(row, layout, 350 * 2 + 24))->setSpacings(24, 20);
    return row;
}

// Changes the label it is given and returns the same pointer, so that a call can sit inside
// addWidget.
QLabel* centred(QLabel* label) {
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    return label;
}

// Class "5" with section "A" gives "5 (A)"; the brackets are left out when there is no section.
QString cohort(const QString& classLabel, const QString& sectionLabel) {
    return classLabel + u' ' + (sectionLabel.isEmpty() ? QString() : u'(' + sectionLabel + u')');
}

// The body of a bulk confirmation: a tinted box of facts and a note under it.
QWidget* confirmContent(const QString& name, const QString& background, const QString& border,
                        const QStringList& lines, const QString& note) {
    // Made without a parent and returned to the caller, who passes it on as the dialog's content;
    // the box and the note become its children through the layout.
    auto* content = new QWidget();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    QFrame* box = card(name, background, border, {});
    auto* facts = new QVBoxLayout(box);
    facts->setContentsMargins(14, 12, 14, 12);
    facts->setSpacing(6);
    for (const QString& text : lines) {
        auto* label = plainLabel(text, 13, QFont::DemiBold, QStringLiteral("slate700"));
        label->setWordWrap(true);
        facts->addWidget(label);
    }
    column->addWidget(box);
    auto* noteLabel = plainLabel(note, 13, QFont::Normal, QStringLiteral("slate600"));
    noteLabel->setWordWrap(true);
    column->addWidget(noteLabel);
    return content;
}

// One chooser for the whole process, built empty on the first call. Returning a reference lets
// setSaveChooser replace the very object that pickPdfPath reads.
IdCardDialogs::SaveChooser& saveChooser() {
    static IdCardDialogs::SaveChooser chooser;
    return chooser;
}

// An empty std::function tests false, so the save dialog is used until a chooser is set. Both ways
// answer an empty string for a cancelled choice, which the download handler checks.
QString pickPdfPath(QWidget* context, const QString& suggested) {
    if (saveChooser())
        return saveChooser()(context, suggested);
    return QFileDialog::getSaveFileName(context, QStringLiteral("Save ID Cards PDF"), suggested,
                                        QStringLiteral("PDF documents (*.pdf)"));
}

} // namespace

// Stays in force for later downloads until it is set again; passing an empty function brings the
// save dialog back.
void IdCardDialogs::setSaveChooser(SaveChooser chooser) {
    saveChooser() = std::move(chooser);
}

// Works in the device's own units, so the same code serves a printer and a PDF writer of different
// resolutions. paintPages relies on columns and rows being at least 1, since it divides by them.
IdCardDialogs::Sheet IdCardDialogs::sheetOf(const QPaintDevice& device) {
    // At 150 dots per inch this is about 5.9 units per millimetre, which makes a card of 85.6 mm
    // about 505 units wide.
    const double perMm = device.logicalDpiX() / 25.4;
    const QFont noteFont = DocumentPrinter::paperFont(AppTheme::font(10), 10);
    Sheet sheet;
    // Room for two lines of the note's font, kept free at the foot of the page; the note is drawn
    // centred in it.
    sheet.noteHeight = QFontMetricsF(noteFont, &device).height() * 2;
    const double width = std::min(IdCardFace::cardWidthMm * perMm, static_cast<double>(device.width()));
    // The height is derived from the width, so a card narrowed to a small page keeps its
    // proportions.
    sheet.face = QSizeF(width, width * IdCardFace::cardHeightMm / IdCardFace::cardWidthMm);
    sheet.gap = 4 * perMm;
    // Front and back of one card stand half a gap apart, closer than neighbouring pairs: 54 + 2 +
    // 54 = 110 mm.
    const double pairHeight = sheet.face.height() * 2 + sheet.gap / 2;
    // n cards have n - 1 gaps between them, so one gap is added to the page width before dividing
    // by card plus gap. On A4 with 12 mm margins, 186 mm wide, that is (186 + 4) / (85.6 + 4) =
    // 2.1, so two columns. The lower limit of 1 holds on a page too small for a card.
    sheet.columns =
        static_cast<int>(std::max(1.0, std::floor((device.width() + sheet.gap) / (width + sheet.gap))));
    // The same count downwards, after the note's strip is taken off. Two pairs need 110 + 4 + 110
    // = 224 mm of the 273 mm that 12 mm margins leave on A4, and a third would need 338.
    sheet.rows = static_cast<int>(std::max(
        1.0, std::floor((device.height() - sheet.noteHeight + sheet.gap) / (pairHeight + sheet.gap))));
    return sheet;
}

// Opens its own painter on the device and ends it on return, so the caller must have set page
// size, margins and resolution before, and no other painter may be active on the device.
void IdCardDialogs::paintPages(QPagedPaintDevice& device, const std::vector<Json>& students,
                               const Json& school, const QDateTime& now) {
    QPainter painter(&device);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF page(0, 0, device.width(), device.height());
    // Has to be the same font that sheetOf measures, or the note may not fit the strip kept for
    // it.
    const QFont noteFont = DocumentPrinter::paperFont(AppTheme::font(10), 10);
    const Sheet sheet = sheetOf(device);
    const auto perPage = static_cast<std::size_t>(sheet.perPage());
    const auto columns = static_cast<std::size_t>(sheet.columns);
    const double faceWidth = sheet.face.width();
    const double faceHeight = sheet.face.height();
    const double gap = sheet.gap;
    const double pairHeight = faceHeight * 2 + gap / 2;
    // The pairs are centred across the page.
    const double left = (page.width() - (static_cast<double>(columns) * (faceWidth + gap) - gap)) / 2;
    for (std::size_t i = 0; i < students.size(); ++i) {
        // The place on the current page, counted row by row. With four pairs a page, student index
        // 5 has slot 1: second page, first row, second column.
        const std::size_t slot = i % perPage;
        if (i > 0 && slot == 0)
            device.newPage();
        // The first slot of a page also draws that page's note, so each page with cards carries it
        // once.
        if (slot == 0) {
            painter.setPen(QColor(AppColors::slate500));
            painter.setFont(noteFont);
            painter.drawText(QRectF(0, page.height() - sheet.noteHeight, page.width(), sheet.noteHeight),
                             Qt::AlignCenter,
                             QStringLiteral("Cut along the card edges after printing on A4 paper."));
        }
        const double x = left + static_cast<double>(slot % columns) * (faceWidth + gap);
        const double y = static_cast<double>(slot / columns) * (pairHeight + gap);
        // A record that is not an object is painted as an empty one and still takes its slot, so
        // the cards after it do not move up.
        const Json& student = students[i].is_object() ? students[i] : Json::object();
        IdCardFace::paint(painter, QRectF(x, y, faceWidth, faceHeight), IdCardFace::Side::Front, student,
                          school, now);
        IdCardFace::paint(painter, QRectF(x, y + faceHeight + gap / 2, faceWidth, faceHeight),
                          IdCardFace::Side::Back, student, school, now);
    }
}

// The caller may pass null for error when the reason is not wanted.
bool IdCardDialogs::writePdf(const QString& path, const std::vector<Json>& students, const Json& school,
                             const QDateTime& now, QString* error) {
    QPdfWriter writer(path);
    // The page layout and resolution are set before paintPages, because sheetOf reads the device's
    // size and resolution to place the cards. The margins leave 186 by 273 mm of the page for
    // them.
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(12, 12, 12, 12), QPageLayout::Millimeter);
    writer.setTitle(QStringLiteral("Student ID Cards"));
    writer.setResolution(150);
    paintPages(writer, students, school, now);
    // The painter ended when paintPages returned, which finishes the document, so the file can be
    // looked at here although the writer still exists.
    QFile written(path);
    if (!written.exists() || written.size() == 0) {
        if (error)
            *error = QStringLiteral("The PDF could not be written to ") + path;
        return false;
    }
    return true;
}

AppModalDialog* IdCardDialogs::showPreview(QWidget* context, const Json& student, const Json& school) {
    // Taken once for the preview and kept for its print, so that the printed card is dated like
    // the one on screen.
    const QDateTime now = Clock::now();
    auto* sheet = new QWidget();
    sheet->setObjectName(QStringLiteral("idCardSheet"));
    sheet->setMaximumWidth(800);
    auto* column = new QVBoxLayout(sheet);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(16);
    column->addWidget(centred(
        plainLabel(QStringLiteral("STUDENT IDENTITY CARD"), 14, QFont::Black, QStringLiteral("slate800"))));
    column->addWidget(facesRow(student, school, now));
    column->addWidget(
        centred(plainLabel(QStringLiteral("Cut along the card edges after printing on A4 paper."), 12,
                           QFont::Normal, QStringLiteral("slate500"))));

    AppModalDialogOptions options;
    options.context = context;
    options.title = QStringLiteral("Student ID Card");
    options.icon = QStringLiteral("badge");
    options.content = sheet;
    options.cancelText = QStringLiteral("Back");
    options.confirmText = QStringLiteral("Print ID Card");
    options.confirmIcon = QStringLiteral("print");
    options.maxWidth = 880;
    // The handler runs after this function has returned, when the caller's references may be gone,
    // so it holds its own copies of the student and the school.
    const Json record = student;
    // The context widget may be destroyed while the dialog is open; the guarded pointer then turns
    // null and the closing message is left out.
    QPointer<QWidget> owner(context);
    options.onConfirm = [record, school, now, owner](AppModalDialog& dialog) {
        const std::vector<Json> one{record};
        const DocumentPrinter::Sent sent = DocumentPrinter::printPagesTo(
            &dialog, QStringLiteral("Student ID Card"),
            [&](QPagedPaintDevice& device) { paintPages(device, one, school, now); });
        // Nothing was printed or saved, so the dialog stays open and no message is shown.
        if (sent.to == DocumentPrinter::Sent::To::nothing)
            return;
        dialog.closeWith();
        if (owner)
            AppToast::show(owner, sent.to == DocumentPrinter::Sent::To::file
                                      ? QString(QStringLiteral("ID card saved to ") + sent.fileName + u'.')
                                      : QStringLiteral("ID card sent to the printer."));
    };
    options.name = QStringLiteral("idCardPreview");
    return AppModalDialog::show(options);
}

AppModalDialog* IdCardDialogs::showPrintAll(QWidget* context, std::vector<Json> students, const Json& school,
                                            const QString& classLabel, const QString& sectionLabel) {
    // Counted before the list is moved into the handler below; afterwards students must not be
    // read here.
    const int n = static_cast<int>(students.size());
    QWidget* content = confirmContent(
        QStringLiteral("idCardsPrintInfo"), QStringLiteral("slate50"), QStringLiteral("slate200"),
        {QStringLiteral("Cohort: ") + cohort(classLabel, sectionLabel),
         QStringLiteral("Total ID Badges: ") + QString::number(n) +
             QStringLiteral(" Cards (Front & Back Pairs)"),
         QStringLiteral("Paper Format: Standard A4 Sheet (4 Card Pairs / Page)")},
        QStringLiteral(
            "High-resolution vector printable layout prepared with school branding, student credentials, "
            "barcodes, and institutional instructions."));

    AppModalDialogOptions options;
    options.context = context;
    options.title = QStringLiteral("Print Bulk ID Cards (") + classLabel + u')';
    options.icon = QStringLiteral("print");
    options.content = content;
    options.confirmText = QStringLiteral("Send to Printer");
    options.confirmIcon = QStringLiteral("print");
    options.maxWidth = 440;
    QPointer<QWidget> owner(context);
    options.onConfirm = [students = std::move(students), school, classLabel, n,
                         owner](AppModalDialog& dialog) {
        // Taken at confirmation rather than when the dialog opened, and shared by all cards of the
        // job.
        const QDateTime now = Clock::now();
        const DocumentPrinter::Sent sent = DocumentPrinter::printPagesTo(
            &dialog, QStringLiteral("Bulk ID Cards (") + classLabel + u')',
            [&](QPagedPaintDevice& device) { paintPages(device, students, school, now); });
        if (sent.to == DocumentPrinter::Sent::To::nothing)
            return;
        dialog.closeWith();
        // The message goes on the context widget, because the dialog has just been closed.
        if (owner)
            AppToast::show(owner,
                           sent.to == DocumentPrinter::Sent::To::file
                               ? QString(QString::number(n) + QStringLiteral(" ID cards (") + classLabel +
                                         QStringLiteral(") saved to ") + sent.fileName + u'.')
                               : QString(QStringLiteral("Print job sent for ") + QString::number(n) +
                                         QStringLiteral(" ID cards (") + classLabel + u')'));
    };
    options.name = QStringLiteral("printIdCards");
    return AppModalDialog::show(options);
}

AppModalDialog* IdCardDialogs::showDownload(QWidget* context, std::vector<Json> students, const Json& school,
                                            const QString& classLabel, const QString& sectionLabel) {
    // As in showPrintAll, the count must be read before the handler takes the list.
    const int n = static_cast<int>(students.size());
    QWidget* content = confirmContent(
        QStringLiteral("idCardsDownloadInfo"), QStringLiteral("green50"), QStringLiteral("green200"),
        {QStringLiteral("Class: ") + cohort(classLabel, sectionLabel),
         QStringLiteral("Total Count: ") + QString::number(n) + QStringLiteral(" Student Cards")},
        QStringLiteral("Generate a consolidated PDF document containing double-sided ID cards with cutting "
                       "guidelines ready for PVC or cardstock printing."));

    AppModalDialogOptions options;
    options.context = context;
    options.title = QStringLiteral("Download Bulk ID Cards PDF");
    options.icon = QStringLiteral("picture_as_pdf");
    options.content = content;
    options.confirmText = QStringLiteral("Download Document");
    options.confirmIcon = QStringLiteral("download");
    options.confirmColor = QColor(AppColors::green600);
    options.maxWidth = 440;
    QPointer<QWidget> owner(context);
    options.onConfirm = [students = std::move(students), school, classLabel, owner](AppModalDialog& dialog) {
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        // Each run of characters other than ASCII letters and digits becomes one underscore, so
        // "Grade 10-A" suggests id_cards_Grade_10_A.pdf. The label is copied first because replace
        // edits the string in place, and the captured one is still needed for the message.
        const QString suggested =
            folder + QStringLiteral("/id_cards_") +
            QString(classLabel)
                .replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("_")) +
            QStringLiteral(".pdf");
        const QString path = pickPdfPath(&dialog, suggested);
        if (path.isEmpty())
            return;
        QString error;
        // On failure the reason is shown on the dialog itself, which stays open so that another
        // place can be chosen.
        if (!writePdf(path, students, school, Clock::now(), &error)) {
            AppToast::show(&dialog, error, AppToast::Kind::Error);
            return;
        }
        dialog.closeWith();
        if (owner)
            AppToast::show(owner, QStringLiteral("ID Cards PDF saved for ") + classLabel +
                                      QStringLiteral(": ") + path);
    };
    options.name = QStringLiteral("downloadIdCards");
    return AppModalDialog::show(options);
}
