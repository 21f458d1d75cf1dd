/*
 * Writes the HTML to a temporary file, then hands its URL to the replaced opener or to the
 * desktop. A failure at either step returns early with a message.
 */
#include "widgets/frame/PrintablePage.h"

#include <QDesktopServices>
#include <QDir>
#include <QTemporaryFile>

namespace {

// Built on first use and kept for the whole process; an empty function means the desktop's opener.
PrintablePage::Opener& opener() {
    static PrintablePage::Opener replaced;
    return replaced;
}

} // namespace

void PrintablePage::setOpener(Opener replacement) {
    opener() = std::move(replacement);
}

PrintablePage::Result PrintablePage::open(const QString& html, const QString& baseName) {
    Result result;
    QTemporaryFile file(QDir::temp().filePath(baseName + QStringLiteral("_XXXXXX.html")));
    // The viewer reads the file after this function has returned, so it must outlive the
    // QTemporaryFile object.
    file.setAutoRemove(false);
    if (!file.open()) {
        result.fileError = file.errorString();
        result.error = QStringLiteral("The printable page could not be written: ") + result.fileError;
        return result;
    }
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QByteArray bytes = html.toUtf8();
    // A short write and a failed flush both count as errors, as buffered bytes may fail only when
    // flushed. The reason is read before the half-written file is removed by hand.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        result.fileError = file.errorString();
        result.error = QStringLiteral("The printable page could not be written: ") + result.fileError;
        file.remove();
        return result;
    }
    // Set before opening, so a caller still gets the path when no program opens it.
    result.written = true;
    result.path = file.fileName();
    file.close();
    const QUrl url = QUrl::fromLocalFile(result.path);
    const bool opened = opener() ? opener()(url) : QDesktopServices::openUrl(url);
    if (!opened) {
        result.error = QStringLiteral("The printable page was written to ") + result.path +
                       QStringLiteral(" but no program could open it.");
        return result;
    }
    result.ok = true;
    return result;
}
