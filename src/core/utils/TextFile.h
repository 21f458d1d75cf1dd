#pragma once

#include <QString>

// A text file chosen by the user, read as UTF-8 with a size cap; nothing beyond the cap is read.
class TextFile final {
public:
    TextFile() = delete;

    static constexpr qint64 maxBytes = 2 * 1024 * 1024;

    struct Result {
        bool ok = false;
        QString text;
        QString error; // a readable reason when not ok
    };
    static Result read(const QString& path, qint64 cap = maxBytes);
};
