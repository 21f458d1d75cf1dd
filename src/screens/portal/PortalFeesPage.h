#pragma once

#include "screens/portal/PortalPage.h"

#include <optional>

// The student's fee invoices and receipts. A paid row prints its receipt slip; any other row, and
// the header's "Pay Online / Upload Proof" while an invoice is unpaid, opens the payment proof
// dialog ("portalPayProof"; fields portalProofAmount and portalProofReference).
class PortalFeesPage final : public PortalPage {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PortalFeesPage)
public:
    explicit PortalFeesPage(StudentPortalScreen& screen);

    PortalRows::Export csv() const override;
    // The proof dialog, its amount filled with `amount` when given; answers nullptr (and says
    // why) when no invoice of the list is unpaid.
    AppModalDialog* showProofDialog(std::optional<double> amount = std::nullopt);
    // Prints the receipt slip of a row.
    void printSlip(const PortalRows::FeeRow& row);

protected:
    void reloadView() override;

private:
    JsonPtr _feesData = std::make_shared<const Json>(Json::object());
    JsonPtr _fees = std::make_shared<const Json>(Json::array());
};
