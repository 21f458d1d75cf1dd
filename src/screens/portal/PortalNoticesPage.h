#pragma once

#include "screens/portal/PortalPage.h"

// The notices board: the school's notices with their category and date.
class PortalNoticesPage final : public PortalPage {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PortalNoticesPage)
public:
    explicit PortalNoticesPage(StudentPortalScreen& screen);

    PortalRows::Export csv() const override;

    // The columns of a notices table (the overview's with `overview`); the view button shows the
    // notice as a notification over `page`.
    static std::vector<AppTableColumn> noticeColumns(PortalPage* page, int titleWidth, int dateWidth,
                                                     bool overview, const QString& tooltip);
    static std::vector<Json> noticeRows(const std::vector<PortalRows::Notice>& notices);

protected:
    void reloadView() override;
};
