/*
 * Loads a file into memory under a size cap and turns its bytes into text. read() checks the size
 * and hands the bytes to decode(), which picks the encoding from the byte-order mark, decodes, and
 * then looks for control characters. A failure comes back as Result::error with ok still false;
 * the text is stored at the very end, so a refused file yields no partial text.
 */
#include "core/utils/TextFile.h"

#include <QFile>
#include <QStringDecoder>

namespace {

// A character no text file holds: NUL and the C0 controls other than tab and line ends.
bool isBinaryChar(QChar c) {
    const char16_t u = c.unicode();
    return u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r';
}

} // namespace

TextFile::Result TextFile::decode(const QByteArray& bytes) {
    Result result;
    QStringDecoder::Encoding encoding = QStringDecoder::Utf8;
    qsizetype skip = 0;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        skip = 3;
    } else if (bytes.startsWith("\xFF\xFE")) {
        encoding = QStringDecoder::Utf16LE;
        skip = 2;
    } else if (bytes.startsWith("\xFE\xFF")) {
        encoding = QStringDecoder::Utf16BE;
        skip = 2;
    }
    const QByteArrayView body = QByteArrayView(bytes).sliced(skip);
    QStringDecoder decoder(encoding, QStringDecoder::Flag::Stateless);
    QString text = decoder(body);
    // UTF-16 takes two bytes per code unit, so an odd length means the last unit is cut in half.
    const bool oddUtf16 = encoding != QStringDecoder::Utf8 && body.size() % 2 != 0;
    if (decoder.hasError() || oddUtf16) {
        result.error = QStringLiteral("The file is not UTF-8 or UTF-16 text and was not read. "
                                      "Save it as \"CSV UTF-8\" and open it again.");
        return result;
    }
    // Binary data can still be valid UTF-8: the bytes 41 00 42 00 decode without an error, and the
    // NUL found here refuses them.
    for (const QChar c : std::as_const(text)) {
        if (isBinaryChar(c)) {
            result.error = QStringLiteral("The file is not a text file and was not read.");
            return result;
        }
    }
    result.ok = true;
    result.text = std::move(text);
    return result;
}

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
    // The one extra byte asked for above tells a file that has grown past the cap from one exactly
    // at it.
    if (bytes.size() > cap) {
        result.error = tooLarge;
        return result;
    }
    return decode(bytes);
}
