#pragma once

#include "core/system/RecordsBin.h"
#include "core/system/SchoolSettingsForm.h"

#include <QMap>
#include <QString>

// What the system screen keeps while it lives, whichever page is shown: the settings form with the
// values it last read from the server, the records bin's lists and the pages' search texts.
struct SystemScreenState {
    SchoolSettingsForm form;
    // The form as the server last gave it (and as saves and switch flips left it): edits are the
    // fields where `form` differs from it.
    SchoolSettingsForm baseline;
    // A load read the whole settings from the server: only then can they be saved.
    bool settingsReady = false;
    QString settingsError; // why the settings did not load; empty when they did
    int settingsLoads = 0; // settings loads running
    int settingsSaves = 0; // saves running
    int activePane = 0;
    QMap<QString, QString> fieldErrors; // by body key: why a number was refused

    QString backupSearch;

    RecordsBin::Lists bin;
    RecordsBin::Filters binFilters; // the search keys of `bin`
    RecordsBin::Segment binSegment = RecordsBin::Segment::Students;
    QString binSearch;
    int binLoads = 0;
    QString binError; // why the last load of the bin failed; empty when it did not

    bool hasUnsavedEdits() const { return !(form == baseline); }
};
