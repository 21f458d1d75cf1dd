/*
 * Maps the outcomes of store actions and imports to a toast's text, kind and duration, and leaves
 * the showing to AppToast.
 */
#include "widgets/shell/OutcomeToast.h"

AppToast* OutcomeToast::show(QWidget* anyWidgetInWindow, const StoreResult& result,
                             const OutcomeText::Texts& texts) {
    return AppToast::show(anyWidgetInWindow, OutcomeText::of(result, texts), kindOf(result));
}

AppToast::Kind OutcomeToast::kindOf(const StoreResult& result) {
    // Done with its answer unread counts as Info, not Success; what is neither done nor queued is
    // an error.
    if (result.isDone())
        return result.answerUnread ? AppToast::Kind::Info : AppToast::Kind::Success;
    return result.isQueued() ? AppToast::Kind::Info : AppToast::Kind::Error;
}

AppToast* OutcomeToast::show(QWidget* anyWidgetInWindow, const ImportOutcome& outcome) {
    // The duration is computed from the text itself, so it varies with the message.
    return AppToast::showWhole(anyWidgetInWindow, outcome.text, kindOf(outcome),
                               ImportOutcome::readingMs(outcome.text));
}

AppToast::Kind OutcomeToast::kindOf(const ImportOutcome& outcome) {
    switch (outcome.kind) {
    case ImportOutcome::Kind::Success:
        return AppToast::Kind::Success;
    case ImportOutcome::Kind::Failure:
        return AppToast::Kind::Error;
    case ImportOutcome::Kind::Partial:
    case ImportOutcome::Kind::Queued:
        // Partial and queued imports leave the switch and share the neutral kind below.
        break;
    }
    return AppToast::Kind::Info;
}
