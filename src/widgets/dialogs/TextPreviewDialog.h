#pragma once

#include <QString>

class AppModalDialog;
class QWidget;

// The dialog that shows a text the client made (a CSV export, a routine): a green notice, an
// optional caption and the text in a read-only fixed-width box. Confirm copies the whole text to
// the clipboard. Object names: "textPreview" (content), "previewNotice", "previewText".
class TextPreviewDialog final {
public:
    TextPreviewDialog() = delete;

    struct Options {
        QWidget* context = nullptr;
        QString name; // the dialog's "dialogName"
        QString title;
        QString subtitle;
        QString icon = QStringLiteral("download");
        QString notice;  // the green line above the text
        QString caption; // shown above the box when set (e.g. "CSV Content Preview:")
        QString text;    // what is copied
        QString shown;   // what the box shows; empty: `text`
        bool wrap = false;
        int boxHeight = 140;
        bool copyOnOpen = false; // put `text` on the clipboard when the dialog opens
        QString confirmText = QStringLiteral("Copy CSV");
        QString cancelText = QStringLiteral("Close");
        bool copyOnConfirm = true;
        bool closeOnConfirm = true;
        QString copiedNotice; // notification after confirm copies; empty: none
        double maxWidth = 640;
    };

    static AppModalDialog* show(const Options& options);
};
