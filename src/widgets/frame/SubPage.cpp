/*
 * Lays out a page's header and body and decides when slow work runs. Reloads asked for while the
 * page is hidden are held in a flag until showEvent. Long lists and parts below the top can wait
 * for the page's next frame, after which the page reloads itself.
 */
#include "widgets/frame/SubPage.h"

#include "core/utils/PreparedList.h"
#include "widgets/page/AppPageHeader.h"
#include "widgets/page/PageParts.h"
#include "widgets/table/AppErpTable.h"

#include <QPointer>
#include <QVBoxLayout>

#include <utility>

SubPage::SubPage(const QString& prefix, const QString& key, const QString& title, const QString& subtitle,
                 int gap, QWidget* parent)
    : QWidget(parent)
    , _key(key) {
    setObjectName(prefix + QStringLiteral("Page_") + key);
    _layout = new QVBoxLayout(this);
    _layout->setContentsMargins(0, 0, 0, 0);
    _layout->setSpacing(0);
    _header = new AppPageHeader(title, subtitle, this);
    _header->setObjectName(prefix + QStringLiteral("Header_") + key);
    _layout->addWidget(_header);
    _layout->addSpacing(gap);
}

void SubPage::setBody(QWidget* body) {
    if (body->parentWidget() != this)
        body->setParent(this);
    _layout->addWidget(body, 1);
    // Room the body does not take (a table at its natural height) stays below it.
    _layout->addStretch(0);
}

void SubPage::setFillHeight(bool) {}

// The ask is remembered as well as applied, because a part built later has missed this call.
void SubPage::askFillHeight(bool fill) {
    _fillAsked = fill;
    setFillHeight(fill);
}

void SubPage::reloadWhenShown() {
    if (isVisible())
        reload();
    else
        _reloadOnShow = true;
}

bool SubPage::fillAfterFirstFrame(std::size_t records, AppErpTable* table, std::size_t from) {
    if (_rowsQueued)
        return true;
    // Example with `from` 100: 99 records fill now, while 100 on a page not yet visible wait. Once
    // one call has answered false, later calls also fill at once.
    if (_firstRowsShown || isVisible() || records < (from > 0 ? from : kPreparedOffThreadFrom)) {
        _firstRowsShown = true;
        return false;
    }
    _rowsQueued = true;
    QPointer<AppErpTable> waiting(table);
    const QString emptyText = table ? table->emptyText() : QString();
    if (table)
        table->setEmptyText(QString());
    PageParts::afterNextFrame(this, [this, waiting, emptyText] {
        // Both flags change before the reload below, so the call it makes back into this method
        // answers false and the rows are filled.
        _rowsQueued = false;
        _firstRowsShown = true;
        if (waiting)
            waiting->setEmptyText(emptyText);
        reloadWhenShown();
    });
    return true;
}

void SubPage::buildAfterFirstFrame(std::function<void()> part) {
    if (!window()->isVisible()) {
        part();
        return;
    }
    PageParts::afterNextFrame(this, [this, part = std::move(part)] {
        part();
        setFillHeight(_fillAsked);
        reloadWhenShown();
    });
}

void SubPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The flag is cleared as it is read: several requests made while hidden give one reload.
    if (std::exchange(_reloadOnShow, false))
        reload();
}
