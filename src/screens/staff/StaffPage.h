#pragma once

#include "widgets/frame/ModulePage.h"

#include <QString>

class StaffScreen;

// A page of the staff screen: its header's title and subtitle come from the page's key, and the
// page wires the header's buttons it needs. Object names: staffPage_<key>, staffHeader_<key>.
class StaffPage : public ModulePage<StaffScreen> {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StaffPage)
public:
    StaffPage(StaffScreen& screen, const QString& key);
    ~StaffPage() override = default;

    static QString titleOf(const QString& key);
    static QString subtitleOf(const QString& key);
};
