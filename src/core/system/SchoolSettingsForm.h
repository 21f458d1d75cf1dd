#pragma once

#include "core/json/Json.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// The school settings form without widgets: every value the settings panes edit, read from the
// settings view of GET "/system/settings" and written back as the flat body of POST
// "/system/settings". The two login one-time-password switches are read here but are sent only
// through their own request, never in the save body.
class SchoolSettingsForm final {
public:
    enum class Kind {
        Text,   // free text, sent trimmed
        Number, // a whole number typed as text, sent as an integer
        Code,   // a held choice (format, colour, orientation), sent as held
        Flag,   // an on/off setting, sent as 1 or 0
        Switch, // a login OTP switch: read, never in the save body
    };

    struct Field {
        const char* key;   // the member of the save body ("adm_prefix")
        const char* group; // the object of the settings view holding it; nullptr: top level
        const char* name;  // the member there ("prefix")
        Kind kind;
        const char* label; // the pane's label of a number field (its messages name it)
    };

    // Every field in the order of the save body, the two switches last.
    static const std::vector<Field>& fields();
    // The field of a body key; nullptr for an unknown key.
    static const Field* field(const QString& key);

    // The built-in values: empty texts; numbering "ADM"/"EMP", start 1 and padding 4; the formats
    // "prefix_year_num" and "prefix_num", the indigo accent and the horizontal orientation;
    // admission reset on, employee reset off, both switches on.
    SchoolSettingsForm();

    QString text(const QString& key) const { return _texts.value(key); }
    void setText(const QString& key, const QString& value) { _texts.insert(key, value); }
    bool flag(const QString& key) const { return _flags.value(key); }
    void setFlag(const QString& key, bool on) { _flags.insert(key, on); }

    // Applies a settings view (its "data" object when it has one): each group present replaces the
    // fields it carries and keeps the others; an on/off member reads true, 1, "1" and "true" as on
    // and false, 0, "0", "false" (or any other value) as off, while a missing or null one leaves
    // its flag. Answers false when reading stopped early: the view is not an object, or a group is
    // present with a value that is neither an object nor null (what was read before it stays).
    // A member that is an object or a list leaves its field, and a null one empties it.
    bool apply(const Json& view);
    // What keeps a settings view from being complete: the name of the first group the form shows
    // that is not an object ("payment_settings"), or of a member of one ("school.email") that is
    // missing or neither text, a number, true/false nor null (an on/off member may be missing);
    // "" when the view is complete. Only a complete load may be saved, so that a save never sends
    // empty or built-in values for what the server did not give.
    static QString incompletePart(const Json& view);

    struct SaveBody {
        Json body;                     // in field order; valid when `errors` is empty
        QMap<QString, QString> errors; // by body key: the message of a number that is no whole number
    };
    // The save body: texts trimmed, numbers as integers, codes as held, flags as 1 or 0.
    SaveBody saveBody() const;

    // A whole number written as text: an optional sign, digits and an optional fraction of zeros
    // ("5", " 12 ", "-3", "007", "5.0"); anything else, or a number outside int, answers none.
    static std::optional<int> wholeNumber(const QString& text);
    // The on/off reading of a member; none for a missing (null) one.
    static std::optional<bool> onOff(const Json& value);
    // The text a field shows for a value: texts as they are, whole numbers without a fraction.
    static QString shownText(const Json& value);
    // The school's name in a settings view ("school" → "name"), trimmed; "" when it names none.
    static QString schoolName(const Json& settings);

    bool operator==(const SchoolSettingsForm& other) const = default;

private:
    QMap<QString, QString> _texts; // Text, Number and Code fields
    QMap<QString, bool> _flags;    // Flag and Switch fields
};
