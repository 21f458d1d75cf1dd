#pragma once

#include "screens/portal/PortalPage.h"

class QPushButton;

// The results: the mark sheet of the student's first exam, one row per subject with its percentage
// and grade, and "Print Report Card" (the mark sheet shown, through the print dialog). Object name
// of the print button: portalPrintReportCard.
class PortalResultsPage final : public PortalPage {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PortalResultsPage)
public:
    explicit PortalResultsPage(StudentPortalScreen& screen);

    PortalRows::Export csv() const override;
    // Prints the mark sheet shown; says so when there is none.
    void printReportCard();

protected:
    void reloadView() override;

private:
    JsonPtr _exams = std::make_shared<const Json>(Json::array());
};
