#pragma once

#include "screens/fees/FeesPage.h"

class PlaceholderPanel;

// A page of the dispatch table that is not built yet: its header and a panel naming the page.
class FeesPlaceholderPage final : public FeesPage {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FeesPlaceholderPage)
public:
    FeesPlaceholderPage(FeesScreen& screen, const FeesPages::Subpage& spec);

    void reload() override {}

private:
    PlaceholderPanel* _panel = nullptr;
};
