#pragma once

#include "screens/portal/PortalPage.h"

// The attendance history: the student's days in the order received, with status and remarks.
class PortalAttendancePage final : public PortalPage {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PortalAttendancePage)
public:
    explicit PortalAttendancePage(StudentPortalScreen& screen);

    PortalRows::Export csv() const override;

protected:
    void reloadView() override;

private:
    JsonPtr _list = std::make_shared<const Json>(Json::array());
};
