#pragma once

#include <QDate>
#include <QString>

#include <vector>

class FeesScreenState;

// The finance dashboard's period: the preset chips, the days each preset covers, and the changes
// a chip, "Filter" and "Reset Filter" make to the screen state.
class FinancePeriod final {
public:
    FinancePeriod() = delete;

    struct Preset {
        QString key;   // "this_month"
        QString label; // "This Month"
    };
    // The chips, in order. "custom" has no chip.
    static const std::vector<Preset>& presets();

    struct Range {
        QDate from;
        QDate to;
    };
    // The days a preset covers on `today`. "this_session" (and any unknown key) is the academic
    // session that `today` lies in: 1 April to 31 March, starting the previous year in January
    // to March.
    static Range range(const QString& preset, const QDate& today);

    // What the dashboard asks the server for.
    struct Request {
        QString preset;
        QString dateFrom; // "yyyy-MM-dd", empty for none
        QString dateTo;
    };
    // A chip (or "Reset Filter" with "this_month"): the state takes the preset and its days.
    static Request selectPreset(FeesScreenState& state, const QString& preset, const QDate& today);
    // "Filter": the state's own days under "custom", sent as they are (also From after To).
    static Request applyCustom(FeesScreenState& state);
    // The period the state holds, as a request (after a fees fetch replaced the dashboard).
    static Request current(const FeesScreenState& state);
    // The request the screen's start-up makes: the preset alone.
    static Request initial(const FeesScreenState& state);

    // The date pickers of the From and To fields offer these days.
    static QDate pickerFirstDate() { return QDate(2020, 1, 1); }
    static QDate pickerLastDate() { return QDate(2035, 1, 1); }
};
