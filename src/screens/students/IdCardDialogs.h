#pragma once

#include "core/json/Json.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <vector>

class AppModalDialog;
class QPaintDevice;
class QPagedPaintDevice;
class QWidget;

// The identity card dialogs: one student's card preview (front and back, printable), and the
// bulk page's "Print All" and "Download PDF" confirmations. Dialog names ("dialogName"):
// "idCardPreview", "printIdCards", "downloadIdCards". `school` is the record the cards are headed by.
class IdCardDialogs final {
public:
    IdCardDialogs() = delete;

    static AppModalDialog* showPreview(QWidget* context, const Json& student, const Json& school);
    static AppModalDialog* showPrintAll(QWidget* context, std::vector<Json> students, const Json& school,
                                        const QString& classLabel, const QString& sectionLabel);
    static AppModalDialog* showDownload(QWidget* context, std::vector<Json> students, const Json& school,
                                        const QString& classLabel, const QString& sectionLabel);

    // Where "Download Document" writes the PDF: the save dialog, or a test's replacement (empty:
    // the save dialog). An empty answer cancels.
    using SaveChooser = std::function<QString(QWidget* context, const QString& suggested)>;
    static void setSaveChooser(SaveChooser chooser);

    // Where the card pairs go on a page of `device`: each face at the card's own size (85.6 × 54 mm,
    // narrowed only to a page narrower than a card), front above back, as many pairs as fit
    // (two across and two down on A4).
    struct Sheet {
        QSizeF face;
        double gap = 0;
        int columns = 1;
        int rows = 1;
        double noteHeight = 0;
        int perPage() const { return columns * rows; }
    };
    static Sheet sheetOf(const QPaintDevice& device);
    // Card pairs laid on the pages as sheetOf says, with the cutting note.
    static void paintPages(QPagedPaintDevice& device, const std::vector<Json>& students, const Json& school,
                           const QDateTime& now);
    // Writes the cards as a PDF file; false (with the reason) when the file cannot be written.
    static bool writePdf(const QString& path, const std::vector<Json>& students, const Json& school,
                         const QDateTime& now, QString* error);
};
