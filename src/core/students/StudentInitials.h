#pragma once

#include <QString>

// Initials shown in a student's badge, made from the words of a name. Empty words (blanks in a
// row, leading or trailing white space) are skipped; a name without words gives "ST".
class StudentInitials final {
public:
    StudentInitials() = delete;

    enum class Style {
        // One word: its first two characters (its only one when it has one). Two or more words:
        // the first characters of the first two. Used by the ID card and the certificate pages.
        OneWordTwoLetters,
        // The first characters of the first two words; one word gives one letter. Used by the
        // printable directory.
        FirstLetters,
    };

    static QString of(const QString& name, Style style);
};
