#pragma once

#include "core/utils/Tone.h"

#include <QString>

#include <array>
#include <optional>

// The four attendance statuses and the readings of status texts that the registers, the
// counting and the imports share.
class AttendanceStatus final {
public:
    AttendanceStatus() = delete;

    static inline const QString present = QStringLiteral("Present");
    static inline const QString absent = QStringLiteral("Absent");
    static inline const QString late = QStringLiteral("Late");
    static inline const QString halfDay = QStringLiteral("Half-Day");
    // The server's other spelling of a half day.
    static inline const QString halfDaySpaced = QStringLiteral("Half Day");

    enum class Kind { Present, Absent, Late, HalfDay, Other };

    // The statuses in pill order: Present, Absent, Late, Half-Day.
    static const std::array<QString, 4>& all();
    // The short pill label: "P", "A", "L", "HD"; "" for any other text.
    static QString pillLabel(const QString& status);
    // Exact texts only; "Half Day" counts as a half day, any other text (other case included)
    // is Other.
    static Kind kindOf(const QString& status);
    // The colour of a status on the registers and reports: present green, absent red, late amber,
    // a half day grey; any other text neutral.
    static Tone tone(const QString& status);
    // True when `status` selects the pill of `pill` (the half-day pill also for "Half Day").
    static bool selects(const QString& status, const QString& pill);

    // A status as written in an imported sheet: the four texts, "Half Day", and the pill letters
    // P, A, L, HD, in any case and with blanks around; std::nullopt for anything else.
    static std::optional<QString> fromImport(const QString& text);
};
