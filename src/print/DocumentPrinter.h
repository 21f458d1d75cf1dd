#pragma once

#include <QFont>
#include <QList>
#include <QPageLayout>
#include <QString>
#include <QStringList>
#include <QTextOption>

#include <functional>
#include <utility>
#include <vector>

class QPaintDevice;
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
// An identity card prints at its own size: its text may go down to this size instead.
inline constexpr double cardSmallestPoints = 6;

// A font for paper: `base` at `points` (never below smallestPoints), drawn without ligatures so that
// printed text reads back as written (a PDF maps a ligature's glyph to no letters).
QFont paperFont(const QFont& base, double points);
// `font` drawn without ligatures, at its own size: for pages painted at a scale of their own.
QFont withoutLigatures(const QFont& font);

// Text wrapped between words, and inside a word only where the word alone is wider than the line
// (for QPainter::drawText with a QTextOption).
QTextOption wrapping(Qt::Alignment alignment);
// The height `text` takes wrapped so in `width` (the device's units; none: the screen's).
double wrappedHeight(const QFont& font, double width, const QString& text,
                     const QPaintDevice* device = nullptr);

// Prints a text document on the pages of `device`: text in points (the default font at
// `points`), lines broken only between words, pages turned as `orientation` says.
void printTextDocument(QPagedPaintDevice& device, QTextDocument& document,
                       QPageLayout::Orientation orientation = QPageLayout::Portrait, double points = 10);

// What a printed register (a report, a list of entries) says of itself above its table: the school,
// what it is, the session, the period and the filters it covers, when it was printed and, when it
// was printed from this computer's copy while the server could not be reached, that too.
struct Heading {
    QString school;
    QString title;
    QString session;                                  // "Academic Session: …" when not empty
    QString period;                                   // "Period: …" when not empty
    std::vector<std::pair<QString, QString>> filters; // "Filters: Class: Class 10 · …" (none: "none")
    QString printedOn;
    QString count;            // "30 records", after the printed time
    bool fromCache = false;   // adds cacheNote()
    bool namesFilters = true; // false: a document with no filters prints no "Filters:" line
};
// The note a register printed from this computer's copy carries.
QString cacheNote();
// The heading's lines as printed, in order (the school and the title first).
QStringList headingLines(const Heading& heading);

// A register's table: its column headings, repeated on every page, and its rows, each printed
// whole on one page. A cell of a `whole` column (a receipt or admission number, an amount) is
// never broken over two lines; other cells wrap between words.
struct Table {
    QStringList columns;
    std::vector<QStringList> rows;
    QList<int> whole;
    QList<int> right; // right-aligned columns
};
struct Register {
    Heading heading;
    Table table;
    QStringList footer; // lines under the table (its totals)
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
};

// Where a register's parts fall on its pages, in the device's units: the heading on the first page,
// the column headings at the top of every page's table, every row whole on one page.
struct LaidOutRegister {
    struct Row {
        int index = 0; // in Table::rows
        double top = 0;
        double bottom = 0;
    };
    struct Page {
        double headingsTop = 0; // the column headings' row
        double headingsBottom = 0;
        std::vector<Row> rows;
        QStringList footer; // footer lines printed on this page
    };
    std::vector<double> columnWidths;
    double bodyTop = 0;    // where a page's content may start
    double bodyBottom = 0; // and where it must end (the page number sits below)
    std::vector<Page> pages;
};
// Lays `document` out on pages of `device` (already turned as the register says).
LaidOutRegister layOutRegister(const QPaintDevice& device, const Register& document);
// Turns the device's pages as the register says, then paints it as layOutRegister places it.
void printRegister(QPagedPaintDevice& device, const Register& document);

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
