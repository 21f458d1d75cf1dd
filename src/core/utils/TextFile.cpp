#include "core/utils/TextFile.h"

#include <QFile>

TextFile::Result TextFile::read(const QString& path, qint64 cap) {
    Result result;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.error = QStringLiteral("The file could not be opened: ") + file.errorString();
        return result;
    }
    const QString tooLarge =
        QStringLiteral("The file is larger than %1 KB and was not read.").arg(cap / 1024);
    if (file.size() > cap) {
        result.error = tooLarge;
        return result;
    }
    // The size may change while reading: never take more than the cap.
    const QByteArray bytes = file.read(cap + 1);
    if (bytes.size() > cap) {
        result.error = tooLarge;
        return result;
    }
    result.ok = true;
    result.text = QString::fromUtf8(bytes);
    return result;
}
