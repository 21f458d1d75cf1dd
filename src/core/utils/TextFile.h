#pragma once

#include <QByteArray>
#include <QString>

// A text file chosen by the user, read with a size cap; nothing beyond the cap is read. The bytes
// must be UTF-8 (with or without a byte-order mark) or UTF-16 with a byte-order mark; anything else
// (another encoding, binary data) is refused with a readable reason instead of being read with
// replacement characters.
class TextFile final {
public:
    TextFile() = delete;

    static constexpr qint64 maxBytes = 2 * 1024 * 1024;

    struct Result {
        bool ok = false;
        QString text;  // without the byte-order mark
        QString error; // a readable reason when not ok
    };
    static Result read(const QString& path, qint64 cap = maxBytes);
    // The text of bytes read from a file, under the rules above.
    static Result decode(const QByteArray& bytes);
};
