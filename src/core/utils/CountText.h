#pragma once

#include <QString>

// A count with its noun in agreement: "1 log", "2 logs", "0 students"; the plural is the singular
// with an "s" unless given ("1 entry", "3 entries").
class CountText final {
public:
    CountText() = delete;

    static QString of(qint64 count, const QString& singular, const QString& plural = {});
    // Only the noun that agrees with `count`.
    static QString noun(qint64 count, const QString& singular, const QString& plural = {});
    // A count worded "<number> <plural noun>" ("1 Records", "1 Total Sessions") with its last word
    // in the singular when the number is one ("1 Record"); any other text is answered unchanged.
    static QString agreeing(const QString& worded);
    // The singular of a plural English noun: "Categories" → "Category", "Classes" → "Class",
    // "logs" → "log"; a word that is not plural ("Staff", "Total") stays as it is.
    static QString singular(const QString& plural);
};
