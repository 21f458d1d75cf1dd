#pragma once

#include "core/json/Json.h"
#include "core/utils/Tone.h"

#include <QString>

#include <vector>

// Texts and lookups of the student registry table.
class StudentRegistry final {
public:
    StudentRegistry() = delete;

    // "<n> Students" (one row also reads "1 Students").
    static QString countLabel(int rows);

    // The "Admission No" cell: the admission number ("—" when the record holds none; no number is
    // made up) and under it "Roll: " with the roll number ("—" when missing).
    static QString admissionText(const Json& student);
    static QString rollLine(const Json& student);

    // The status pill: its text and colour. An offline-pending record reads "Offline" (amber), or
    // "Transferred" in amber (the waiting colour) while its transfer waits to be sent; otherwise the stored
    // status (exact, case-sensitive match picks the colour; anything else, "Active" included, is green).
    struct Pill {
        QString text;
        Tone tone;
    };
    static Pill statusPill(const Json& student);

    // The position in the store's full list of the first record whose row key ("id", else
    // "admission_number", else "admission_no", as text) equals `rowKey`; -1 when none or when
    // the key is empty.
    static int positionOf(const Json& list, const QString& rowKey);
    // The same for a record in hand: by its row key, or, for a record without one, the entry that
    // is the very same record (or an equal one) in the list.
    static int positionOf(const Json& list, const Json& student);

    // The ids the select-all box works on: the "id" of each listed row that has one.
    static std::vector<Json> tickableIds(const Json& list, const std::vector<int>& rows);

    static QString deleteQuestion(const QString& name);
    static QString deletedText(const QString& name);
};
