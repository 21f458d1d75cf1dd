#pragma once

#include <QString>

#include <functional>

class AppModalDialog;
class QPlainTextEdit;
class QWidget;

// The frame of every CSV import dialog: a template box (heading, text, "Open CSV File" and
// "Sample CSV"), a text area for pasted rows, an optional note, the "update existing" switch, and
// a column guide the caller builds. The area opens with the caller's sample rows in its text (a
// sample left as it is is imported like any text), or empty with the placeholder as its hint. "Open CSV File"
// reads a chosen file with the size cap and encodings of TextFile and the line cap of CsvReader; a paste or
// drop is held to the same caps. A refusal is shown as a notification and the area keeps its text. A big file
// goes into the area over several passes of the event loop; the dialog is busy meanwhile. Confirm with an
// empty area says "Please paste CSV data before importing." and keeps the dialog, as does a text over the
// caps; otherwise the dialog closes and `onImport` gets the text as typed (so that the caller's messages can
// name the lines the user sees) and the switch. Object names: "csvImportForm", "csvTextArea",
// "csvOpenFileButton", "csvSampleButton", "csvUpdateExisting", "csvGuideBox".
class CsvImportDialog final {
public:
    CsvImportDialog() = delete;

    struct Options {
        QWidget* context = nullptr;
        QString title;
        QString subtitle;
        QString confirmText;
        double maxWidth = 680;
        QString name = QStringLiteral("importCsv"); // the dialog's "dialogName"

        QString templateHeading;
        QString templateText;
        bool templateIcon = true;
        QString sampleIcon = QStringLiteral("download");
        QString sampleButton = QStringLiteral("Sample CSV");
        std::function<void(QPlainTextEdit* area)> onSample; // the sample button

        QString areaLabel;
        QString placeholder = QStringLiteral("Paste CSV rows here...");
        QString sampleRows;  // the text the area opens with when no initialText is given
        QString initialText; // the user's own text the area opens with (a refused import's)
        int areaLines = 5;
        QString fieldNote;         // under the area when set
        QWidget* fields = nullptr; // more fields under the area and its note (the dialog takes ownership)

        QString updateText;
        bool updateInSettingsBox = true; // inside an "Import Settings" box, else on its own line

        QString guideHeading;
        QWidget* guide = nullptr; // the guide's body (the dialog takes ownership)

        // False for a text that holds nothing to import (default: only white space).
        std::function<bool(const QString& text)> hasRows;
        std::function<void(QString text, bool updateExisting)> onImport;
    };

    static AppModalDialog* show(const Options& options);

    // Asks the user for a file to open; an empty path means none. Replaceable for tests.
    using FileChooser = std::function<QString(QWidget* context)>;
    static void setFileChooser(FileChooser chooser);

    // The most characters the area takes, and the most bytes of a file it opens: the check of a
    // text this long on confirm keeps the window held well under a tenth of a second.
    static constexpr qsizetype maxTextLength = 1024 * 1024;
};
