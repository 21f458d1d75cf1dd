/*
 * Scans a name once, remembering the start of its first two words, and lets the style decide only
 * how a single word is shortened.
 */
#include "core/students/StudentInitials.h"

QString StudentInitials::of(const QString& name, Style style) {
    // The first two words (runs of non-blank characters), read without splitting the whole name.
    QString first;
    QChar second;
    int words = 0;
    bool inWord = false;
    for (qsizetype i = 0; i < name.size() && words <= 2; ++i) {
        const QChar c = name[i];
        if (c.isSpace()) {
            inWord = false;
            continue;
        }
        if (!inWord) {
            inWord = true;
            ++words;
            // Two characters from a one-letter word can include the blank after it, so "A Rao"
            // would give "A " without the trim.
            if (words == 1)
                first = name.mid(i, 2).trimmed();
            else if (words == 2)
                second = c;
        }
    }
    if (words == 0)
        return QStringLiteral("ST");
    if (words == 1)
        return (style == Style::OneWordTwoLetters ? first : first.left(1)).toUpper();
    return (first.left(1) + second).toUpper();
}
