#pragma once

#include "core/result/ImportOutcome.h"
#include "core/result/OutcomeText.h"
#include "widgets/shell/AppToast.h"

class QWidget;

// The notification of a store action's outcome, worded by OutcomeText::of: done in green, queued in
// the text colour, a refusal in red.
class OutcomeToast final {
public:
    OutcomeToast() = delete;

    static AppToast* show(QWidget* anyWidgetInWindow, const StoreResult& result,
                          const OutcomeText::Texts& texts);
    static AppToast::Kind kindOf(const StoreResult& result);
    // An import's outcome, shown whole for as long as it takes to read: green only when every
    // row went in, red when none did.
    static AppToast* show(QWidget* anyWidgetInWindow, const ImportOutcome& outcome);
    static AppToast::Kind kindOf(const ImportOutcome& outcome);
};
