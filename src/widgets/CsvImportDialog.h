#pragma once

#include <QString>

#include <functional>

class AppModalDialog;
class QPlainTextEdit;
class QWidget;

// The frame of every CSV import dialog: a template box (heading, text, "Open CSV File" and
// "Sample CSV"), a text area for pasted rows, an optional note, the "update existing" switch, and
// a column guide the caller builds. "Open CSV File" reads a chosen file with the size cap of
// TextFile; a refusal is shown as a notification and the area keeps its text. Confirm with an
// empty area says "Please paste CSV data before importing." and keeps the dialog; otherwise the
// dialog closes and `onImport` gets the text as typed (so that the caller's messages can name
// the lines the user sees) and the switch. Object names: "csvImportForm", "csvTextArea",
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

        QString templateHeading;
        QString templateText;
        bool templateIcon = true;
        QString sampleIcon = QStringLiteral("download");
        std::function<void(QPlainTextEdit* area)> onSample; // "Sample CSV"

        QString areaLabel;
        QString placeholder = QStringLiteral("Paste CSV rows here...");
        QString initialText;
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
};
