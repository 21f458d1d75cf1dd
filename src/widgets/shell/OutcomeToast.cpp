#include "widgets/shell/OutcomeToast.h"

AppToast* OutcomeToast::show(QWidget* anyWidgetInWindow, const StoreResult& result,
                             const OutcomeText::Texts& texts) {
    return AppToast::show(anyWidgetInWindow, OutcomeText::of(result, texts), kindOf(result));
}

AppToast::Kind OutcomeToast::kindOf(const StoreResult& result) {
    if (result.isDone())
        return result.answerUnread ? AppToast::Kind::Info : AppToast::Kind::Success;
    return result.isQueued() ? AppToast::Kind::Info : AppToast::Kind::Error;
}
