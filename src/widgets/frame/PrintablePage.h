#pragma once

#include <QString>
#include <QUrl>

#include <functional>

// A printable page the client made (a register, a list): written as a private temporary file
// (readable by its owner only) and opened in the system's viewer, from which it is printed or
// saved as PDF. No shell command is built. Tests replace the opener.
class PrintablePage final {
public:
    PrintablePage() = delete;

    using Opener = std::function<bool(const QUrl& url)>;
    // Replaces QDesktopServices::openUrl (empty: the system's).
    static void setOpener(Opener opener);

    struct Result {
        bool ok = false;
        bool written = false; // the file was written (it may still have failed to open)
        QString path;
        QString error;     // a readable reason when not ok
        QString fileError; // the file's own reason when it was not written
    };
    // Writes `html` to "<baseName>_XXXXXX.html" in the temporary folder and opens it.
    static Result open(const QString& html, const QString& baseName);
};
