#pragma once

#include <QFont>
#include <QPageLayout>
#include <QString>

#include <functional>
#include <utility>
#include <vector>

class QPagedPaintDevice;
class QTextDocument;
class QWidget;

// Prints a small document (a title, a subtitle and label/value lines, all plain text) through the
// system's print dialog. Answers true when it was sent to a printer (false: the user cancelled).
// Lives in its own library (school_print) so that only it is built against Qt Print Support.
namespace DocumentPrinter {

struct Document {
    QString title;
    QString subtitle;
    std::vector<std::pair<QString, QString>> lines;
    // Printed above the title when not empty (the school's name on a receipt).
    QString heading = {};
};

bool print(QWidget* context, const Document& document);

// Lays `document` out on the pages of `device` (the same pages print() sends).
void paintDocument(QPagedPaintDevice& device, const Document& document);

// The smallest text size printed on paper, in points.
inline constexpr double smallestPoints = 9;

// A font for paper: `base` at `points` (never below smallestPoints), drawn without ligatures so that
// printed text reads back as written (a PDF maps a ligature's glyph to no letters).
QFont paperFont(const QFont& base, double points);
// `font` drawn without ligatures, at its own size: for pages painted at a scale of their own.
QFont withoutLigatures(const QFont& font);

// Prints a text document on the pages of `device`: text in points (the default font at
// `points`), lines broken only between words, pages turned as `orientation` says.
void printTextDocument(QPagedPaintDevice& device, QTextDocument& document,
                       QPageLayout::Orientation orientation = QPageLayout::Portrait, double points = 10);

// The name a print offers for its file: the title with the characters a file name cannot hold
// replaced, ending in ".pdf".
QString fileNameOf(const QString& title);

// Tests replace the print dialog: the hook gets the document and answers as the dialog would.
using Hook = std::function<bool(const Document&)>;
void setHook(Hook hook);

// Prints pages the caller paints: the print dialog (which also offers "Save as PDF" / print to
// file) picks the printer, then `paint` draws on it (QPainter on the device, newPage() between
// pages; a QTextDocument prints with its print()). Answers true when it was sent, false when the
// user cancelled.
using PagePainter = std::function<void(QPagedPaintDevice&)>;
bool printPages(QWidget* context, const QString& title, const PagePainter& paint);

// Tests replace the print dialog of printPages: the hook gets the title and the painter (it may
// run it on a device of its own) and answers as the dialog would.
using PagesHook = std::function<bool(const QString& title, const PagePainter& paint)>;
void setPagesHook(PagesHook hook);

// Where printPagesTo sent the pages: nowhere (the user cancelled), to a printer, or into a file
// (the dialog's "Save as PDF" / print to file), with the file's name.
struct Sent {
    enum class To { nothing, printer, file };
    To to = To::nothing;
    QString fileName;
};
// printPages, answering where the pages went.
Sent printPagesTo(QWidget* context, const QString& title, const PagePainter& paint);

// Tests replace the print dialog of printPagesTo (before the pages hook): the hook answers where
// the dialog would have sent the pages.
using SentHook = std::function<Sent(const QString& title, const PagePainter& paint)>;
void setSentHook(SentHook hook);

// Opens Qt's print preview of pages the caller paints (modal); its print button goes through the
// system's printer setup, which also writes PDF files. Tests replace the preview: the hook gets the
// title and the painter (it may run it on a device of its own).
void previewPages(QWidget* context, const QString& title, const PagePainter& paint);
using PreviewHook = std::function<void(const QString& title, const PagePainter& paint)>;
void setPreviewHook(PreviewHook hook);

} // namespace DocumentPrinter
