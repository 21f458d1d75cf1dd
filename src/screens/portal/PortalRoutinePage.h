#pragma once

#include "screens/portal/PortalPage.h"

// The class routine: the student's periods in the order received, with subject, time, room and
// teacher.
class PortalRoutinePage final : public PortalPage {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PortalRoutinePage)
public:
    explicit PortalRoutinePage(StudentPortalScreen& screen);

    PortalRows::Export csv() const override;

protected:
    void reloadView() override;

private:
    JsonPtr _list = std::make_shared<const Json>(Json::array());
};
