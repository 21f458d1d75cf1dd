/*
 * Shows credit balances, pending requests and the request history, and sends new credit requests.
 * Everything drawn comes from one shared tree, _overview, which load() replaces with a fetched
 * answer and reload() with the store's cached one; both then call _showOverview(). That method
 * fills the cards and the pending box at once, while the history table waits until the search has
 * its keys and goes through _filter(). The _loaded flag separates "not known yet" from a real
 * zero, and it gates the balances, the channel flags and the request dialog.
 */
#include "screens/communication/CreditsPage.h"

#include "core/communication/CommunicationRules.h"
#include "core/json/Record.h"
#include "core/json/TreeRelease.h"
#include "providers/SchoolDataProvider.h"
#include "providers/school_data/CommunicationStore.h"
#include "screens/communication/CommunicationScreen.h"
#include "theme/AppIcons.h"
#include "widgets/dialogs/AppModalDialog.h"
#include "widgets/dialogs/TextPreviewDialog.h"
#include "widgets/forms/FormField.h"
#include "widgets/forms/FormParts.h"
#include "widgets/forms/JsonComboBox.h"
#include "widgets/forms/RecordFormDialog.h"
#include "widgets/frame/LoadFailureBanner.h"
#include "widgets/page/AppPageHeader.h"
#include "widgets/page/CardRow.h"
#include "widgets/page/PageParts.h"
#include "widgets/page/StatusPill.h"
#include "widgets/table/AppErpTable.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

using namespace CommunicationRules;

namespace {

// The order of the cards and of the dialog's entries. Each name is also the key in _cards, the end
// of several object names and, in lower case, the start of the server's field names.
const QStringList kChannels{QStringLiteral("SMS"), QStringLiteral("WhatsApp"), QStringLiteral("Email")};

// Turns a channel into its field prefix: "WhatsApp" gives "whatsapp", so its fields are
// "whatsapp_balance" and "whatsapp_enabled".
std::string prefixOf(const QString& channel) {
    return toStd(channel.toLower());
}

// True when the overview's parts have the shapes the page reads.
bool wellFormed(const Json& overview) {
    // Null or a list at the top is refused here, but an empty object passes; reload() tests for
    // that case itself.
    if (!overview.is_object())
        return false;
    // A part may be absent or null, as the readers check for an object again. contains() is asked
    // first because operator[] on a const tree must not be given an absent key. The values inside
    // "channels" are not checked here; _enabled() tests each flag.
    for (const char* part : {"credits", "channels"})
        if (overview.contains(part) && !overview[part].is_null() && !overview[part].is_object())
            return false;
    // Balances must be numbers or null: {"sms_balance": 120} passes, {"sms_balance": "120"}
    // refuses the whole overview.
    if (overview.contains("credits") && overview["credits"].is_object())
        for (const auto& [key, value] : overview["credits"].items())
            if (!value.is_null() && !value.is_number())
                return false;
    // One item that is not an object refuses the overview, since the rows are read by key. A list
    // that is not an array gets through and is shown as empty later.
    for (const char* list : {"pending_requests", "recent_requests"})
        if (overview.contains(list) && overview[list].is_array())
            for (const Json& item : overview[list])
                if (!item.is_object())
                    return false;
    return true;
}

// Amber covers "Pending" and also a status that is neither "Approved" nor "Rejected".
AppCellItem statusPill(const QString& status) {
    const Tone tone = status == QLatin1String("Approved")   ? Tone::Green
                      : status == QLatin1String("Rejected") ? Tone::Red
                                                            : Tone::Amber;
    return StatusPill::cell(status, tone);
}

AppCellItem channelPill(const QString& channel) {
    if (channel == QLatin1String("Email"))
        return StatusPill::softCell(channel, Tone::Indigo);
    if (channel == QLatin1String("SMS"))
        return StatusPill::cell(channel, Tone::Green);
    if (channel == QLatin1String("WhatsApp"))
        return StatusPill::softCell(channel, Tone::Emerald);
    return StatusPill::cell(channel, Tone::Neutral);
}

// Wraps a refusal that is known at once in the same task type as a store call, so the dialog's
// submit action can return either one.
QCoro::Task<StoreResult> refusedNow(QString message) {
    co_return StoreResult::refused(std::move(message));
}

} // namespace

CreditsPage::CreditsPage(CommunicationScreen& screen)
    : ModulePage(screen, QStringLiteral("credits"), QStringLiteral("Communication Credits"),
                 QStringLiteral("View your credit balances and request more from the Super Admin."), 16)
    , _search(
          [](const Json& r) {
              return QStringList{Record::text(r, "channel", {}), Record::text(r, "reason", {}),
                                 Record::text(r, "admin_note", {}), Record::text(r, "status", {})}
                  .join(u'\n');
          },
          false, RowFilter::Policy::swapWhenReady) {
    // With swapWhenReady the keys may be finished after prepare() has returned; this callback then
    // draws the table.
    _search.setOnReady([this] { _filter(); });
    using PageParts::ButtonLook;
    auto* back = PageParts::button(QStringLiteral("commCreditsBack"), QStringLiteral("Back to Send"),
                                   QStringLiteral("arrow_back"), ButtonLook::Outlined, {});
    // The lambda needs this->screen(), because the plain name would find the constructor's
    // parameter instead of the method.
    connect(back, &QPushButton::clicked, this,
            [this] { this->screen().showSubpage(QStringLiteral("send")); });
    auto* exportButton = PageParts::button(QStringLiteral("commCreditsExport"), QStringLiteral("Export CSV"),
                                           QStringLiteral("download"), ButtonLook::Outlined, {});
    connect(exportButton, &QPushButton::clicked, this, [this] { exportCsv(); });
    _requestButton =
        PageParts::button(QStringLiteral("commCreditsRequest"), QStringLiteral("Request Credits"),
                          QStringLiteral("add"), ButtonLook::Filled, {});
    connect(_requestButton, &QPushButton::clicked, this, [this] { showRequestDialog(); });
    header()->setExtraActions({back, exportButton, _requestButton});

    // Built top-down: each part is in the page before it is filled.
    auto* body = new QWidget(this);
    auto* column = new QVBoxLayout(body);
    _column = column;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    setBody(body);
    // Retry starts the same load() as the first fetch. The empty callback is enough because load()
    // updates the page itself.
    _failure = new LoadFailureBanner(QStringLiteral("commCreditsLoadFailure"),
                                     [this] { QCoro::connect(load(), this, [] {}); });
    column->addWidget(_failure);

    auto* cards = new CardRow(QStringLiteral("commCreditsCards"), 16, CardRow::ownWidthAtLeast(550));
    column->addWidget(cards);
    const QMap<QString, QString> icons{{QStringLiteral("SMS"), QStringLiteral("sms")},
                                       {QStringLiteral("WhatsApp"), QStringLiteral("chat")},
                                       {QStringLiteral("Email"), QStringLiteral("mail")}};
    // Card holds plain pointers to widgets that their Qt parents own, so the copy stored in _cards
    // leads to the same labels and buttons that _showOverview() changes.
    for (const QString& channel : kChannels) {
        Card card;
        auto* frame = PageParts::whiteCard(QStringLiteral("commCreditsCard_") + channel);
        cards->addCard(frame);
        auto* inner = new QVBoxLayout(frame);
        inner->setContentsMargins(16, 18, 16, 18);
        inner->setSpacing(6);
        auto* icon = new QLabel(frame);
        icon->setPixmap(AppIcons::icon(icons.value(channel), QColor(AppColors::primary)).pixmap(28, 28));
        icon->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
        inner->addWidget(icon, 0, Qt::AlignHCenter);
        inner->addWidget(PageParts::plainLabel(channel.toUpper() + QStringLiteral(" CREDITS"), 12,
                                               QFont::DemiBold, QStringLiteral("slate500")),
                         0, Qt::AlignHCenter);
        card.balance = PageParts::plainLabel(QStringLiteral("—"), 28, QFont::Bold, QStringLiteral("slate800"),
                                             QStringLiteral("commCreditsBalance_") + channel);
        inner->addWidget(card.balance, 0, Qt::AlignHCenter);
        inner->addWidget(PageParts::plainLabel(QStringLiteral("credits remaining"), 12, QFont::Normal,
                                               QStringLiteral("slate500")),
                         0, Qt::AlignHCenter);
        card.request = PageParts::button(QStringLiteral("commCreditsRequestMore_") + channel,
                                         QStringLiteral("Request More"), QStringLiteral("add"),
                                         ButtonLook::OutlinedGreen, {});
        // The channel is captured by value, as the click comes long after the loop has ended.
        connect(card.request, &QPushButton::clicked, this, [this, channel] { showRequestDialog(channel); });
        inner->addWidget(card.request, 0, Qt::AlignHCenter);
        card.notConfigured = PageParts::plainLabel(QStringLiteral("Not Configured"), 12, QFont::DemiBold,
                                                   QStringLiteral("slate500"),
                                                   QStringLiteral("commCreditsNotConfigured_") + channel);
        inner->addWidget(card.notConfigured, 0, Qt::AlignHCenter);
        card.frame = frame;
        _cards.insert(channel, card);
    }

    _pendingBox = PageParts::card(QStringLiteral("commCreditsPendingBox"), QStringLiteral("amber50"),
                                  QStringLiteral("amber200"), QStringLiteral("amber500"));
    _pendingBox->hide();
    column->addWidget(_pendingBox);
    auto* pendingColumn = new QVBoxLayout(_pendingBox);
    pendingColumn->setContentsMargins(16, 12, 16, 12);
    pendingColumn->addWidget(PageParts::plainLabel(QStringLiteral("Pending Credit Requests"), 14, QFont::Bold,
                                                   QStringLiteral("amber800")));
    _pending = PageParts::wrappedLabel(QString(), 13, QFont::Normal, QStringLiteral("amber800"),
                                       QStringLiteral("commCreditsPending"));
    pendingColumn->addWidget(_pending);

    std::vector<AppTableColumn> columns;
    columns.push_back(
        AppTableColumn(QStringLiteral("Channel"), 120).withCell([](const Json& r, const AppTableRowInfo&) {
            return AppTableCell(
                channelPill(Record::textOf(Record::value(r, "channel"), QStringLiteral("SMS"))));
        }));
    columns.back().kept();
    columns.push_back(
        AppTableColumn(QStringLiteral("Requested"), 110).withCell([](const Json& r, const AppTableRowInfo&) {
            return AppTableCell(
                AppCellItem::label(groupedNumber(Record::wholeNumber(r, "requested_credits"))).bold());
        }));
    columns.back().kept();
    // A figure of 0 or less reads "—", so a request with nothing granted does not look like a
    // grant of zero credits.
    columns.push_back(AppTableColumn(QStringLiteral("Approved"), 110).withText([](const Json& r) {
        const qint64 approved = Record::wholeNumber(r, "approved_credits");
        return approved > 0 ? groupedNumber(approved) : QStringLiteral("—");
    }));
    columns.push_back(
        AppTableColumn(QStringLiteral("Reason"), 180).narrowHidden().withText([](const Json& r) {
            return Record::textOf(Record::value(r, "reason"));
        }));
    columns.push_back(
        AppTableColumn(QStringLiteral("Admin Note"), 180)
            .mediumHidden()
            .narrowHidden()
            .withText([](const Json& r) { return Record::textOf(Record::value(r, "admin_note")); }));
    columns.push_back(
        AppTableColumn(QStringLiteral("Status"), 110).withCell([](const Json& r, const AppTableRowInfo&) {
            return AppTableCell(
                statusPill(Record::textOf(Record::value(r, "status"), QStringLiteral("Pending"))));
        }));
    columns.push_back(AppTableColumn(QStringLiteral("Date"), 120).narrowHidden().withText([](const Json& r) {
        return Record::textOf(Record::value(r, "date"));
    }));
    _table = new AppErpTable(QStringLiteral("Recent Credit Requests"), std::move(columns), body);
    _table->setObjectName(QStringLiteral("commCreditsTable"));
    _table->setEmptyText(QStringLiteral("No credit requests yet."));
    _table->setSearchHint(QStringLiteral("Search channel, reason, note..."));
    _table->bindSearch(&_searchText, [this] { _filter(); });
    column->addWidget(_table, 1);
    // Below a table as high as its rows, the free height stays under it.
    column->addStretch(1);
    // Must stay last: it writes to the cards, the pending box, the request button and the table.
    // With _loaded still false it draws the waiting state, with dashes for balances and the
    // request button disabled.
    reload();
}

// The last item of the column is the empty stretch added after the table. Filling sets its share
// to 0, so the table takes the free height; otherwise it gets 1 and takes part of it. A widget
// added after that stretch would break the count() - 1 index.
void CreditsPage::setFillHeight(bool fill) {
    _table->setFillHeight(fill);
    _column->setStretch(_column->count() - 1, fill ? 0 : 1);
}

bool CreditsPage::_enabled(const QString& channel) const {
    const Json& channels = Record::value(*_overview, "channels");
    if (!_loaded || !channels.is_object())
        return false;
    // Only a real boolean true enables a channel; an absent flag, null, 1 or "true" all count as
    // not configured. Before the first load each channel is off.
    const Json& flag = Record::value(channels, prefixOf(channel) + "_enabled");
    return flag.is_boolean() && flag.get<bool>();
}

// An unknown channel gives a default Card with null pointers, hence the test and the empty text.
QString CreditsPage::balanceText(const QString& channel) const {
    return _cards.value(channel).balance ? _cards.value(channel).balance->text() : QString();
}

// Asks isHidden(), which tells whether the box itself was hidden. isVisible() would also be false
// while the page around it is not on screen.
QString CreditsPage::pendingText() const {
    return _pendingBox->isHidden() ? QString() : _pending->text();
}

// Draws from the store's cache without a request. Before the first successful load the cache is
// left alone, so dashes are not replaced by figures nobody fetched. A malformed or empty cache
// keeps the overview already shown, which is then drawn again.
void CreditsPage::reload() {
    if (_loaded) {
        const JsonPtr cached = store().communication().credits();
        if (wellFormed(*cached) && !cached->empty())
            replaceTree(_overview, cached);
    }
    _showOverview();
}

void CreditsPage::_showOverview() {
    const Json& given = Record::value(*_overview, "credits");
    const Json credits = given.is_object() ? given : Json::object();
    for (const QString& channel : kChannels) {
        Card& card = _cards[channel];
        const bool enabled = _enabled(channel);
        if (_loaded) {
            // For "SMS" this reads "sms_balance". A balance above 0 is green, while 0 and below
            // are red.
            const qint64 balance = Record::wholeNumber(credits, (prefixOf(channel) + "_balance").c_str());
            card.balance->setText(groupedNumber(balance));
            const QString look =
                AppTheme::css(QStringLiteral("color: @%1; background: transparent;")
                                  .arg(balance > 0 ? QStringLiteral("green600") : QStringLiteral("red600")));
            // Setting a style sheet makes Qt restyle the widget even when the text is the same, so
            // it is set only on a change of colour.
            if (card.balance->styleSheet() != look)
                card.balance->setStyleSheet(look);
        } else {
            card.balance->setText(QStringLiteral("—"));
        }
        // The button and the "Not Configured" label are never both visible. Before loading both
        // are hidden, because nothing is known about the channel yet.
        card.request->setVisible(enabled);
        card.notConfigured->setVisible(_loaded && !enabled);
        // One effect per card, kept: a new one on every store change would repaint the card each time.
        auto* fade = qobject_cast<QGraphicsOpacityEffect*>(card.frame->graphicsEffect());
        if (!fade) {
            fade = new QGraphicsOpacityEffect(card.frame);
            card.frame->setGraphicsEffect(fade);
        }
        // A card fades to 0.5 only when the load succeeded and its channel is off; an unloaded
        // card stays at 1.0.
        const qreal opacity = !_loaded || enabled ? 1.0 : 0.5;
        fade->setOpacity(opacity);
        // A card at full opacity is painted as it is, not through the effect's own pixmap.
        fade->setEnabled(opacity < 1.0);
    }
    _requestButton->setEnabled(_loaded);

    QStringList lines;
    if (const Json& pending = Record::value(*_overview, "pending_requests"); pending.is_array())
        for (const Json& r : pending)
            lines << QStringLiteral("• ") +
                         Record::textOf(Record::value(r, "channel"), QStringLiteral("SMS")) +
                         QStringLiteral(" — ") + groupedNumber(Record::wholeNumber(r, "requested_credits")) +
                         QStringLiteral(" credits requested (") +
                         Record::textOf(Record::value(r, "time_ago"), QStringLiteral("Recent")) + u')';
    _pending->setText(lines.join(u'\n'));
    _pendingBox->setVisible(!lines.isEmpty());

    // The overview's own list, shared: the search keys are made again only for another list.
    static const JsonPtr noRequests = std::make_shared<const Json>(Json::array());
    const Json& history = Record::value(*_overview, "recent_requests");
    // The aliasing pointer leads to the inner list but shares ownership of the whole overview, so
    // the table's list outlives a later replacement of _overview. The static empty list gives the
    // same pointer each time. If the keys are ready at once the table is drawn here, otherwise by
    // the ready callback.
    _search.prepare(history.is_array() ? JsonPtr(_overview, &history) : noRequests);
    if (!_search.isPreparing())
        _filter();
}

// Runs after each search change and each new list. The list can still be null while the first keys
// are being made, and then nothing is drawn.
void CreditsPage::_filter() {
    if (_search.list())
        _table->showFiltered(_search.list(), _search.rows(_searchText), QStringLiteral(" requests"));
}

QCoro::Task<void> CreditsPage::load() {
    // The page can be destroyed while the answer is awaited, so the guarded pointer is tested
    // before a member is touched again.
    QPointer<CreditsPage> self(this);
    const StoreView view = co_await store().communication().fetchCredits();
    if (!self)
        co_return;
    // Checked before the banner handles the view, so a malformed answer never reaches _overview.
    // The earlier figures, or the dashes, stay on screen under the message.
    if (view.hasView() && !wellFormed(*view.view)) {
        _failure->showFailure(QStringLiteral("The server's credit figures could not be read."));
        co_return;
    }
    // When the banner reports that the view is not to be used, _overview and _loaded keep their
    // values, and a page that had loaded before still counts as loaded.
    if (!_failure->showView(view, QStringLiteral("the credits"),
                            QStringLiteral("The figures are the ones loaded earlier.")))
        co_return;
    replaceTree(_overview, view.view);
    _loaded = true;
    _showOverview();
}

// Returns null before the first load, as the enabled channels are not known then; callers must
// expect that.
AppModalDialog* CreditsPage::showRequestDialog(const QString& preset) {
    if (!_loaded)
        return nullptr;
    const QString start =
        requestChannel(preset, _enabled(QStringLiteral("SMS")), _enabled(QStringLiteral("WhatsApp")),
                       _enabled(QStringLiteral("Email")));
    QWidget* content = nullptr;
    QVBoxLayout* layout = FormParts::formColumn(&content);
    auto* channel = new JsonComboBox();
    channel->setObjectName(QStringLiteral("creditChannelField"));
    // Only enabled channels are offered. If the start channel is not among them, the first entry
    // is chosen. With no entry the index is -1 and the box is disabled, and the submit action
    // below falls back to "SMS".
    for (const QString& c : kChannels)
        if (_enabled(c))
            channel->addEntry(c, toStd(c));
    if (!channel->selectValue(toStd(start)))
        channel->setCurrentIndex(channel->count() > 0 ? 0 : -1);
    channel->setEnabled(channel->count() > 0);
    layout->addWidget(new FormField(QStringLiteral("CHANNEL"), channel));
    auto* credits = FormParts::lineEdit(QStringLiteral("creditAmountField"), QStringLiteral("500"),
                                        QStringLiteral("e.g. 500"));
    auto* creditsField = new FormField(QStringLiteral("NUMBER OF CREDITS *"), credits,
                                       QStringLiteral("Minimum 10, maximum 100,000 credits per request."));
    layout->addWidget(creditsField);
    auto* reason = FormParts::lineEdit(QStringLiteral("creditReasonField"), {},
                                       QStringLiteral("Why do you need these credits?"));
    layout->addWidget(new FormField(QStringLiteral("REASON (OPTIONAL)"), reason));
    QLabel* error = FormParts::formErrorLabel(content);
    layout->addWidget(error);

    // The submit action holds the store directly and the page only through a guarded pointer, so
    // sending the request does not depend on the page still being there.
    SchoolDataProvider* s = &store();
    QPointer<CreditsPage> self(this);
    const RecordFormDialog::Texts texts{QStringLiteral("requestCredits"),
                                        QStringLiteral("Request Credits"),
                                        QStringLiteral("Submit allocation request to Super Admin"),
                                        QStringLiteral("add"),
                                        QStringLiteral("Submit Request"),
                                        440};
    return RecordFormDialog::open(
        this, texts, content, error,
        [creditsField, credits] {
            // An empty message means the amount is valid. setError() gets it in both cases, which
            // also clears the error of an earlier try.
            const QString message = creditsError(credits->text());
            creditsField->setError(message);
            return message.isEmpty();
        },
        [s, self, channel, credits, reason]() -> RecordFormDialog::Action {
            const QString chosen = channel->count() > 0
                                       ? Record::textOf(channel->currentValue(), QStringLiteral("SMS"))
                                       : QStringLiteral("SMS");
            // Spaces around the number are dropped, so " 500 " gives 500. toLongLong() returns 0
            // for text that is not a number, which is why the check above has to come first.
            const qint64 amount = credits->text().trimmed().toLongLong();
            const QString why = reason->text();
            // Looks at the overview held by the page now, not at the one from when the dialog
            // opened. If the page is gone, no duplicate is assumed and the request goes to the
            // store.
            const bool duplicate = self && self->_overview->contains("pending_requests") &&
                                   hasPendingRequest((*self->_overview)["pending_requests"], chosen);
            // Holds copies of the form's values, so running it does not read the dialog's fields
            // again. A duplicate is answered with a refusal and requestCredits() is not called.
            const auto op = [s, chosen, amount, why, duplicate]() -> QCoro::Task<StoreResult> {
                if (duplicate)
                    return refusedNow(duplicateRequestText(chosen));
                return s->communication().requestCredits(chosen, amount, why);
            };
            return RecordFormDialog::storeAction(op, QStringLiteral("Credit request submitted successfully."),
                                                 QStringLiteral("Failed to submit the credit request."));
        });
}

// Exports the whole history, whatever the table's search shows. Before loading, or without a list,
// it opens with 0 records. Both choices are const references, so the history is not copied.
AppModalDialog* CreditsPage::exportCsv() {
    static const Json noRequests = Json::array();
    const Json& recent = Record::value(*_overview, "recent_requests");
    const Json& history = recent.is_array() ? recent : noRequests;
    const QString csv = creditRequestsCsv(history);
    const QString n = QString::number(history.size());
    TextPreviewDialog::Options o;
    o.context = this;
    o.name = QStringLiteral("creditsExport");
    o.title = QStringLiteral("Export Credit Requests History");
    o.subtitle = n + QStringLiteral(" credit request records compiled.");
    o.notice = QStringLiteral("Credit request logs copied to clipboard (") + n + QStringLiteral(" entries)!");
    o.caption = QStringLiteral("CSV Content Preview:");
    o.text = csv;
    // Only the preview is cut, to 1500 characters; o.text keeps the full CSV.
    o.shown = csv.left(1500);
    o.copyOnOpen = true;
    o.confirmText = QStringLiteral("Copy CSV Data");
    o.closeOnConfirm = false;
    o.copiedNotice = QStringLiteral("Credit requests CSV copied to clipboard!");
    return TextPreviewDialog::show(o);
}
