/*
 * Puts a panel carrying the row's first key in the body, under the header FeesPage wires.
 */
#include "screens/fees/FeesPlaceholderPage.h"

#include "widgets/PlaceholderPanel.h"

FeesPlaceholderPage::FeesPlaceholderPage(FeesScreen& screen, const FeesPages::Subpage& spec)
    : FeesPage(screen, spec) {
    _panel = new PlaceholderPanel(QStringLiteral("Fees & Finance"));
    _panel->setPage(spec.keys.front());
    setBody(_panel);
}
