#pragma once

#include "core/fees/FeesPages.h"
#include "core/result/StoreResult.h"
#include "widgets/frame/ModulePage.h"

#include <QCoroTask>

#include <functional>

class AppModalDialog;
class FeesScreen;

// A page of the fees screen, made from its row of the dispatch table (FeesPages): the header's
// title, subtitle and gap, and its buttons. A page with the shared page header gets its Export,
// Import and primary button; a page that draws its own header gets the row's buttons, in order, as
// the header's extra buttons. Every button calls runAction with its action. Object names:
// feesPage_<key>, feesHeader_<key>, and feesButton_<label without spaces> for the row's buttons.
class FeesPage : public ModulePage<FeesScreen> {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FeesPage)
public:
    FeesPage(FeesScreen& screen, const FeesPages::Subpage& spec);
    ~FeesPage() override = default;

    const FeesPages::Subpage& spec() const { return _spec; }

    // A header button was pressed. The base runs the screen's actions (exports, imports, links);
    // a page overrides it for its own dialogs and passes the others on.
    virtual void runAction(FeesPages::Action action);

private:
    void _wireHeader();

    const FeesPages::Subpage& _spec;
};
