/*
 * Builds a message form in stages, fills it from one server answer, checks the input and sends it,
 * then shows the delivery figures in a dialog. The rows after the first are built a frame or two
 * later or as soon as a call needs them, so methods that can run earlier test the widget pointers,
 * and loaded lists wait in members until their drop-downs exist. The channel is kept in
 * `_channel`, which the type drop-down, a template and the refill of the channels all work with.
 * `_loaded` and `_sending` together decide whether sending is possible, and both coroutines check
 * that the page still exists after waiting for the server.
 */
#include "screens/communication/SendMessagePage.h"

#include "core/communication/TemplateChoicesModel.h"
#include "core/json/Record.h"
#include "core/json/TreeRelease.h"
#include "core/result/OutcomeText.h"
#include "providers/SchoolDataProvider.h"
#include "providers/school_data/CommunicationStore.h"
#include "screens/communication/CommunicationScreen.h"
#include "widgets/dialogs/AppModalDialog.h"
#include "widgets/forms/FormField.h"
#include "widgets/forms/JsonComboBox.h"
#include "widgets/forms/RecordFormDialog.h"
#include "widgets/frame/LoadFailureBanner.h"
#include "widgets/page/AppPageHeader.h"
#include "widgets/page/PageParts.h"
#include "widgets/page/WidthSwitch.h"
#include "widgets/shell/AppToast.h"
#include "widgets/shell/OutcomeToast.h"
#include "widgets/table/FlowLayout.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QTextCursor>
#include <QVBoxLayout>

#include <vector>

using namespace CommunicationRules;

namespace {

QString idText(const Json& record) {
    return Record::id(Record::value(record, "id"));
}

// One shared empty array stands in for a missing list, so the list pointers start out non-null and
// can be looped over before anything has loaded.
JsonPtr noRecords() {
    static const JsonPtr none = std::make_shared<const Json>(Json::array());
    return none;
}

// The members of the send data, checked; false when the answer is not usable. The lists are shared
// with the view.
struct SendData {
    JsonPtr classes = noRecords();
    JsonPtr sections = noRecords();
    JsonPtr templates = noRecords();
    bool email = false, sms = false, whatsapp = false;
    qint64 emailCredits = 0, smsCredits = 0, whatsappCredits = 0;
};

// A missing or null member counts as usable and leaves `into` as it was, here the empty array. A
// member that is not an array, or an array with a single item that is not an object, makes the
// whole answer unusable, so later code can read each item as a record.
bool readList(const JsonPtr& view, const char* key, JsonPtr& into) {
    const Json& data = *view;
    if (!data.contains(key) || data[key].is_null())
        return true;
    if (!data[key].is_array())
        return false;
    for (const Json& item : data[key])
        if (!item.is_object())
            return false;
    // This pointer aims at the member but shares ownership of the whole view, so the list is not
    // copied and the view stays alive as long as the list is held.
    into = JsonPtr(view, &data[key]);
    return true;
}

// Follows the rule of readList: absent or null keeps the starting 0, while a value of another
// type, such as the string "250", rejects the answer.
bool readBalance(const Json& credits, const char* key, qint64& into) {
    if (!credits.contains(key) || credits[key].is_null())
        return true;
    if (!credits[key].is_number())
        return false;
    into = Record::wholeNumber(credits[key]);
    return true;
}

// On false, `out` may already be partly filled, for example with classes when the sections are
// bad. The caller must then throw it away, as load() does with its local copy.
bool readSendData(const JsonPtr& view, SendData& out) {
    const Json& data = *view;
    if (!data.is_object() || !readList(view, "classes", out.classes) ||
        !readList(view, "sections", out.sections) || !readList(view, "templates", out.templates))
        return false;
    const Json channels = data.contains("channels") ? data["channels"] : Json();
    const Json credits = data.contains("credits") ? data["credits"] : Json();
    if ((!channels.is_null() && !channels.is_object()) || (!credits.is_null() && !credits.is_object()))
        return false;
    // Only a real boolean true makes a channel ready. A missing key, null, 1 or "true" leaves it
    // off without rejecting the answer.
    const auto ready = [&channels](const char* key) {
        return channels.is_object() && channels.contains(key) && channels[key].is_boolean() &&
               channels[key].get<bool>();
    };
    out.email = ready("email_configured");
    out.sms = ready("sms_configured");
    out.whatsapp = ready("whatsapp_configured");
    if (credits.is_object())
        return readBalance(credits, "email_balance", out.emailCredits) &&
               readBalance(credits, "sms_balance", out.smsCredits) &&
               readBalance(credits, "whatsapp_balance", out.whatsappCredits);
    return true;
}

// The entries of a recipient drop-down, as setRecords shows them.
JsonComboBox::RecordIndex indexOfRecipients(const std::vector<JsonPtr>& lists) {
    // Both indexes are updated with exactly one list, so the front element exists and is the whole
    // input.
    return JsonComboBox::indexRecords(lists.front(), {.nonObjects = false, .withoutId = true});
}

QString sectionLabel(const Json& section) {
    const QString label = Record::text(section, "label", {});
    return label.isEmpty() ? Record::text(section, "section_name", {}) : label;
}

QLabel* hintLabel(const QString& text) {
    return PageParts::wrappedLabel(text, 12, QFont::Normal, QStringLiteral("slate500"));
}

// Whether the message box has had a cursor: only then does a placeholder go to the cursor.
class CursorWatch final : public QObject {
public:
    // `flag` is written through for as long as the watcher lives, so it must point to something
    // that outlasts the watched box, here a member of the page.
    CursorWatch(QObject* parent, bool* flag)
        : QObject(parent)
        , _flag(flag) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The flag is only ever raised here. The page lowers it again when it replaces or clears
        // the message text itself.
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::MouseButtonPress)
            *_flag = true;
        // The event is passed on, not consumed, so the box still takes focus and places its cursor
        // as usual.
        return QObject::eventFilter(watched, event);
    }

private:
    bool* _flag;
};

} // namespace

SendMessagePage::SendMessagePage(CommunicationScreen& screen)
    : ModulePage(screen, QStringLiteral("send"), QStringLiteral("Send Communication"),
                 QStringLiteral("Send instant portal notices, SMS alerts, and announcements to students and "
                                "parents."),
                 16)
    , _classes(noRecords())
    , _sections(noRecords())
    , _templates(noRecords())
    , _classIndex(indexOfRecipients)
    , _sectionIndex(indexOfRecipients) {
    // The index may become ready before the recipients are built; _fillClasses() then returns at
    // once and is called again by _buildRecipients().
    _classIndex.setOnReady([this] { _fillClasses(); });
    // Refilled only while no class is chosen. With a class chosen the drop-down holds that class's
    // own sections, which do not come from this index, and a refill would needlessly drop the
    // section picked.
    _sectionIndex.setOnReady([this] {
        if (_class && Record::id(_class->currentValue()).isEmpty())
            _fillSections();
    });
    using PageParts::ButtonLook;
    auto* logs = PageParts::button(QStringLiteral("commSendViewLogs"), QStringLiteral("View Logs"),
                                   QStringLiteral("history"), ButtonLook::Outlined, {});
    auto* templates = PageParts::button(QStringLiteral("commSendTemplates"), QStringLiteral("Templates"),
                                        QStringLiteral("description"), ButtonLook::Outlined, {});
    auto* credits = PageParts::button(QStringLiteral("commSendCreditsButton"), QStringLiteral("Credits"),
                                      QStringLiteral("toll"), ButtonLook::Outlined, {});
    connect(logs, &QPushButton::clicked, this,
            [this] { this->screen().showSubpage(QStringLiteral("logs")); });
    connect(templates, &QPushButton::clicked, this,
            [this] { this->screen().showSubpage(QStringLiteral("templates")); });
    connect(credits, &QPushButton::clicked, this,
            [this] { this->screen().showSubpage(QStringLiteral("credits")); });
    header()->setExtraActions({logs, templates, credits});

    auto* body = new QWidget(this);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    _failure = new LoadFailureBanner(QStringLiteral("commSendLoadFailure"),
                                     [this] { QCoro::connect(load(), this, [] {}); });
    column->addWidget(_failure);

    // Channel readiness: the portal notice when no outside channel is ready, else the credit chips.
    auto* readiness = PageParts::whiteCard(QStringLiteral("commSendReadiness"));
    // Built top-down: a card is in the column before it is filled, so that no filled subtree changes
    // parent (every styled widget in it would be polished again).
    column->addWidget(readiness);
    auto* readinessRow = new QHBoxLayout(readiness);
    readinessRow->setContentsMargins(14, 10, 14, 10);
    _readiness = PageParts::wrappedLabel(
        QStringLiteral(
            "Portal Messaging Ready: You can send free, unlimited Internal / Student Portal Messages "
            "to all or selected classes and students. External channels (SMS, WhatsApp, Email) "
            "require credit allocation from Super Admin."),
        13, QFont::Normal, QStringLiteral("blue800"), QStringLiteral("commSendPortalNotice"));
    readinessRow->addWidget(_readiness, 1);
    _creditBar = new QWidget(readiness);
    auto* chipsRow = new QHBoxLayout(_creditBar);
    chipsRow->setContentsMargins(0, 0, 0, 0);
    chipsRow->addWidget(PageParts::plainLabel(QStringLiteral("Available Outbound Credits:"), 13,
                                              QFont::DemiBold, QStringLiteral("slate700")));
    _creditChips = PageParts::wrappedLabel(QString(), 13, QFont::Medium, QStringLiteral("slate600"),
                                           QStringLiteral("commSendCredits"));
    chipsRow->addWidget(_creditChips, 1);
    readinessRow->addWidget(_creditBar, 1);
    _requestCredits = PageParts::button(QStringLiteral("commSendRequestCredits"),
                                        QStringLiteral("Request Credits →"), {}, ButtonLook::Text, {});
    connect(_requestCredits, &QPushButton::clicked, this,
            [this] { this->screen().showSubpage(QStringLiteral("credits")); });
    readinessRow->addWidget(_requestCredits, 0, Qt::AlignVCenter);

    auto* card = PageParts::whiteCard(QStringLiteral("commSendForm"));
    column->addWidget(card);
    auto* form = new QVBoxLayout(card);
    form->setContentsMargins(18, 18, 18, 18);
    form->setSpacing(14);
    _buildForm(form);
    column->addStretch(1);
    setBody(body);
    _updateCredits();
    _updateSendButton();
    // The fields below the recipients come one frame after the page's first. Opened in a shown
    // window, the recipients come one frame after the page's first too, the fields below a frame later.
    buildAfterFirstFrame([this] {
        // Either step may already have been done by _completeForm(), which choosing a template,
        // inserting a variable or sending calls directly. Both builders therefore return when
        // their fields exist.
        _buildRecipients();
        PageParts::afterNextFrame(this, [this] { _completeForm(); });
    });
}

void SendMessagePage::_buildForm(QVBoxLayout* form) {
    // Kept before the first _addRow(), which adds to `_form`.
    _form = form;
    _type = new JsonComboBox();
    _type->setObjectName(QStringLiteral("commSendType"));
    _category = new JsonComboBox();
    _category->setObjectName(QStringLiteral("commSendCategory"));
    for (const Choice& c : sendCategories())
        _category->addEntry(c.label, toStd(c.value));
    _addRow({new FormField(QStringLiteral("Communication Type *"), _type),
             new FormField(QStringLiteral("Category *"), _category)},
            600);
    _fillChannels();

    // The send row stays last: the fields built later go above it.
    auto* sendRow = new QHBoxLayout();
    sendRow->addStretch(1);
    _send = PageParts::button(QStringLiteral("commSendButton"), QStringLiteral("Send Communication"),
                              QStringLiteral("send"), PageParts::ButtonLook::Filled, {});
    connect(_send, &QPushButton::clicked, this, [this] { QCoro::connect(send(), this, [] {}); });
    sendRow->addWidget(_send);
    form->addLayout(sendRow);

    // `activated` comes only from the user's own choice, not from setting the index in code.
    // _fillChannels() and chooseTemplate() therefore set the subject field's visibility
    // themselves.
    connect(_type, &QComboBox::activated, this, [this] {
        _channel = Record::textOf(_type->currentValue(), QStringLiteral("Internal"));
        if (_subjectField)
            _subjectField->setVisible(requiresSubject(_channel));
    });
}

// Can run from the delayed build or from _completeForm(), whichever comes first. `_recipientType`
// marks the row as built, and a second run would add a second set of fields.
void SendMessagePage::_buildRecipients() {
    if (_recipientType)
        return;
    _recipientType = new JsonComboBox();
    _recipientType->setObjectName(QStringLiteral("commSendRecipientType"));
    for (const Choice& c : recipientTypes())
        _recipientType->addEntry(c.label, toStd(c.value));
    _class = new JsonComboBox();
    _class->setObjectName(QStringLiteral("commSendClass"));
    _class->setPlaceholderText(QStringLiteral("Select Class"));
    _section = new JsonComboBox();
    _section->setObjectName(QStringLiteral("commSendSection"));
    _section->setPlaceholderText(QStringLiteral("Select Section"));
    _classField = new FormField(QStringLiteral("Class *"), _class);
    _sectionField = new FormField(QStringLiteral("Section *"), _section);
    _addRow({new FormField(QStringLiteral("Recipient Type *"), _recipientType), _classField, _sectionField},
            600);
    // The send button already exists, so the chain is led through the new fields and back to it.
    // _completeForm() later threads its own fields in between the section and the button.
    QWidget::setTabOrder(_category, _recipientType);
    QWidget::setTabOrder(_recipientType, _class);
    QWidget::setTabOrder(_class, _section);
    QWidget::setTabOrder(_section, _send);
    connect(_recipientType, &QComboBox::activated, this, [this] {
        const QString type = Record::textOf(_recipientType->currentValue(), QString());
        // form() reads the class and section even while their fields are hidden, so a choice left
        // behind would go along with a recipient type that does not use it. Changing between the
        // two student types keeps the class.
        if (type != QLatin1String("Class Students") && type != QLatin1String("Section Students")) {
            _class->setCurrentIndex(-1);
            _section->setCurrentIndex(-1);
        }
        _showRecipientFields();
    });
    connect(_class, &QComboBox::activated, this, [this] { _fillSections(); });
    _showRecipientFields();
    // The send data may have arrived before these fields were built; load() could then only store
    // the lists, and this call shows them.
    _fillClasses();
}

void SendMessagePage::_addRow(const QList<QWidget*>& fields, int threshold) {
    auto* row = new QWidget();
    // While _buildForm() runs there is no send button yet and the row is simply appended. Later
    // rows must go in above the send row. Either way the row gets its parent before its fields are
    // added.
    if (_send)
        _insertAboveSend(row);
    else
        _form->addWidget(row);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    for (QWidget* f : fields)
        layout->addWidget(f, 1);
    new WidthSwitch(row, layout, threshold);
}

// Needs the send row to be the last item of the form already. With the type row and the send row
// in place the count is 2, so the widget goes in at index 1, between them; the next one goes in at
// index 2, below the first. Calls made in sequence thus appear from top to bottom in that
// sequence.
void SendMessagePage::_insertAboveSend(QWidget* widget) {
    _form->insertWidget(_form->count() - 1, widget);
}

void SendMessagePage::_completeForm() {
    // `_message` stands for all the fields built here: they are made in one go without a wait
    // between, so when it is set, `_custom`, `_template` and `_subject` are set too.
    if (_message)
        return;
    // The recipients must come first, both because each row lands directly above the send row and
    // because the tab order below starts from `_section`.
    _buildRecipients();
    _custom = new QPlainTextEdit();
    _custom->setObjectName(QStringLiteral("commSendCustom"));
    _custom->setPlaceholderText(
        QStringLiteral("For Portal: ADM101, ADM102\nFor Email: parent.one@example.com, "
                       "parent.two@example.com\nFor SMS/WhatsApp: 9876543210, 9876543211"));
    _custom->setFixedHeight(84);
    _customField = new FormField(
        QStringLiteral("Custom Recipients (comma-separated) *"), _custom,
        QStringLiteral("Enter student admission numbers for Portal messages, email addresses for Email, or "
                       "mobile numbers for SMS / WhatsApp."));
    _insertAboveSend(_customField);

    _template = new JsonComboBox();
    _template->setObjectName(QStringLiteral("commSendTemplate"));
    // Entries come from the model, read when shown; the drop-down's own entry values stay unused.
    _templateChoices = new TemplateChoicesModel(_template);
    _template->setModel(_templateChoices);
    _template->setPlaceholderText(QStringLiteral("-- Select a template to prefill content --"));
    // Any number of templates: sized without measuring every name, each entry one line.
    _template->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    _template->setMinimumContentsLength(20);
    if (auto* list = qobject_cast<QListView*>(_template->view()))
        list->setUniformItemSizes(true);
    _insertAboveSend(new FormField(QStringLiteral("Use Template (Optional)"), _template));
    // Shows the templates that a load finished earlier could only store.
    _fillTemplates(_templates);

    _subject = new QLineEdit();
    _subject->setObjectName(QStringLiteral("commSendSubject"));
    _subject->setPlaceholderText(QStringLiteral("Enter message subject or notice title"));
    _subjectField = new FormField(QStringLiteral("Subject / Title *"), _subject);
    _insertAboveSend(_subjectField);

    _message = new QPlainTextEdit();
    _message->setObjectName(QStringLiteral("commSendMessage"));
    _message->setPlaceholderText(QStringLiteral("Enter your message announcement here..."));
    _message->setFixedHeight(140);
    // Two watchers are needed because a text edit gets focus itself while mouse presses go to its
    // viewport. Both belong to the message box and are deleted with it.
    _message->installEventFilter(new CursorWatch(_message, &_messageHadCursor));
    _message->viewport()->installEventFilter(new CursorWatch(_message, &_messageHadCursor));
    _messageField = new FormField(QStringLiteral("Message *"), _message);
    _insertAboveSend(_messageField);

    auto* vars = new QWidget();
    auto* flow = new FlowLayout(vars, 6, 6);
    flow->addWidget(hintLabel(QStringLiteral("Available variables: ")));
    for (const QString& token : placeholders()) {
        // Cuts two characters off each end of the token for the object name: a token of 12
        // characters gives mid(2, 8), its 8 middle ones. A token must therefore have a
        // two-character opening and closing mark.
        auto* chip = PageParts::button(QStringLiteral("commSendVar_") + token.mid(2, token.size() - 4), token,
                                       {}, PageParts::ButtonLook::Outlined, {6, true});
        chip->setFont(AppTheme::font(12, QFont::Bold));
        // A click on a chip must not take the focus out of the message box, so that typing can go
        // on right after the inserted variable.
        chip->setFocusPolicy(Qt::NoFocus);
        connect(chip, &QPushButton::clicked, this, [this, token] { insertVariable(token); });
        flow->addWidget(chip);
    }
    _insertAboveSend(vars);

    connect(_template, &QComboBox::activated, this,
            [this] { chooseTemplate(_templateChoices->idAt(_template->currentIndex())); });
    // Tab goes through the fields in the order shown, the send button last.
    QWidget::setTabOrder(_section, _custom);
    QWidget::setTabOrder(_custom, _template);
    QWidget::setTabOrder(_template, _subject);
    QWidget::setTabOrder(_subject, _message);
    QWidget::setTabOrder(_message, _send);
    // The channel may have changed while the subject field did not exist yet, so its visibility is
    // brought up to date here. The next call does the same for the custom recipients.
    _subjectField->setVisible(requiresSubject(_channel));
    _showRecipientFields();
}

// "Class Students" shows the class alone, "Section Students" both class and section, "Custom" the
// free text box, and other types none of them. The recipient row must be built; the custom field
// may still be absent and is then set by _completeForm().
void SendMessagePage::_showRecipientFields() {
    const QString type = Record::textOf(_recipientType->currentValue(), QString());
    const bool byClass = type == QLatin1String("Class Students") || type == QLatin1String("Section Students");
    _classField->setVisible(byClass);
    _sectionField->setVisible(type == QLatin1String("Section Students"));
    if (_customField)
        _customField->setVisible(type == QLatin1String("Custom"));
}

void SendMessagePage::_fillChannels() {
    _type->clearEntries();
    // Matched to channels() by position, so the two must keep the same order, with the portal
    // first, and channels() may not have more than four entries. With only SMS ready the flags are
    // true, false, true, false, and the first and third channels are added.
    const bool ready[] = {true, _emailReady, _smsReady, _whatsappReady};
    int i = 0;
    for (const Choice& c : channels())
        if (ready[i++])
            _type->addEntry(c.label, toStd(c.value));
    // A channel a template chose stays shown although it is not offered.
    if (!_type->selectValue(toStd(_channel)))
        _type->setCurrentIndex(-1);
    if (_subjectField)
        _subjectField->setVisible(requiresSubject(_channel));
}

void SendMessagePage::_fillClasses() {
    if (!_class)
        return;
    // Read before the refill, which replaces the entries. The class is chosen again afterwards if
    // the new list still has it; otherwise the drop-down goes back to its placeholder.
    const QString chosen = Record::id(_class->currentValue());
    // A long list is indexed on a preparation thread; the drop-down fills once that is made.
    _classIndex.update({_classes});
    _class->setRecords(_classIndex.value(), [](const Json& c) { return Record::text(c, "class_name", {}); });
    if (chosen.isEmpty() || !_class->selectValue(toStd(chosen)))
        _class->setCurrentIndex(-1);
    // The sections depend on the class and on the list loaded with it, so they are refilled even
    // when the class stayed the same. The section choice is lost with each refill.
    _fillSections();
}

// Reads `_class` without a test, so callers make sure that the recipient row exists.
void SendMessagePage::_fillSections() {
    const QString classId = Record::id(_class->currentValue());
    if (classId.isEmpty()) {
        // Every section: the list shared and indexed as the classes are.
        _sectionIndex.update({_sections});
        _section->setRecords(_sectionIndex.value(), sectionLabel);
    } else {
        // The sections of one class are picked out by a pass over the full list, comparing ids as
        // text. A section without a matching class_id is left out here but still appears in the
        // full list shown when no class is chosen.
        _section->clearEntries();
        for (const Json& s : *_sections)
            if (Record::id(Record::value(s, "class_id")) == classId)
                _section->addEntry(sectionLabel(s), toStd(idText(s)));
    }
    _section->setCurrentIndex(-1);
}

void SendMessagePage::_fillTemplates(JsonPtr templates) {
    // Held until the drop-down is built.
    _templates = std::move(templates);
    if (!_templateChoices)
        return;
    // The model gets the list before the index is reset, so the drop-down ends on its placeholder
    // and not on a row number that belonged to the old list.
    _templateChoices->setTemplates(_templates);
    _template->setCurrentIndex(-1);
}

QString SendMessagePage::creditsText() const {
    return _creditChips->text();
}

// Must run after each change of the ready flags, the balances or `_loaded`. With SMS ready and 250
// credits the text begins "SMS: 250"; the same balance before loading shows as a dash. Readiness
// decides between bar and notice, not the balance: a ready channel with 0 credits still gets the
// bar.
void SendMessagePage::_updateCredits() {
    const bool anyReady = _emailReady || _smsReady || _whatsappReady;
    const auto value = [this](qint64 n) { return _loaded ? QString::number(n) : QStringLiteral("—"); };
    _creditChips->setText(QStringLiteral("SMS: ") + value(_smsCredits) + QStringLiteral("   WhatsApp: ") +
                          value(_whatsappCredits) + QStringLiteral("   Email: ") + value(_emailCredits) +
                          QStringLiteral("   Portal Notice: Unlimited"));
    // Until the send data loaded the bar shows "—"; once loaded, the portal notice stands in for it
    // when no outside channel is ready.
    const bool notice = _loaded && !anyReady;
    _readiness->setVisible(notice);
    _requestCredits->setVisible(notice);
    _creditBar->setVisible(!notice);
}

// The one place that derives the button's state from `_loaded` and `_sending`, so it has to be
// called after either of them changes.
void SendMessagePage::_updateSendButton() {
    _send->setEnabled(_loaded && !_sending);
    _send->setText(_sending ? QStringLiteral("Sending Communication...")
                            : QStringLiteral("Send Communication"));
    _send->setToolTip(
        _loaded ? QString()
                : QStringLiteral("Sending needs the classes, templates and channels from the server."));
}

QCoro::Task<void> SendMessagePage::load() {
    // A call made during a running load ends at once without waiting for that load's result.
    if (_loading)
        co_return;
    _loading = true;
    QPointer<SendMessagePage> self(this);
    const StoreView view = co_await store().communication().fetchSendData();
    // The page can be destroyed while the request is under way, so no member may be touched before
    // this test.
    if (!self)
        co_return;
    // Lowered ahead of the failure exits below; otherwise one failed load would block the retry
    // from the banner.
    _loading = false;
    if (!view.hasView()) {
        _failure->showFailure(
            OutcomeText::joined(QStringLiteral("The send form could not be loaded: ") + view.result.message,
                                QStringLiteral("Sending stays off until it loads.")));
        co_return;
    }
    // The answer is read into a local first. If any part is unusable, the lists, flags and
    // balances on the page stay as they were.
    SendData data;
    if (!readSendData(view.view, data)) {
        _failure->showFailure(
            QStringLiteral("The server's send data could not be read. Sending stays off until it loads."));
        co_return;
    }
    _failure->showView(view, QStringLiteral("the send form"),
                       QStringLiteral("It shows what the server sent earlier."));
    replaceTree(_classes, std::move(data.classes));
    replaceTree(_sections, std::move(data.sections));
    _emailReady = data.email;
    _smsReady = data.sms;
    _whatsappReady = data.whatsapp;
    _emailCredits = data.emailCredits;
    _smsCredits = data.smsCredits;
    _whatsappCredits = data.whatsappCredits;
    // All members are set before the refills start, since _fillChannels() reads the ready flags,
    // and _updateCredits() and _updateSendButton() both read `_loaded`.
    _loaded = true;
    _fillChannels();
    _fillClasses();
    _fillTemplates(std::move(data.templates));
    _updateCredits();
    _updateSendButton();
}

// Takes a snapshot by value, whatever stage the form has reached, and changes nothing on the page.
CommunicationRules::SendForm SendMessagePage::form() const {
    SendForm f;
    // Taken from the member and not from the drop-down, whose index can stand at -1 when the
    // channel is not among its entries.
    f.channel = _channel;
    f.category = Record::textOf(_category->currentValue(), QString());
    // The fields not built yet hold what they start with.
    if (_recipientType) {
        f.recipientType = Record::textOf(_recipientType->currentValue(), QString());
        f.classId = Record::id(_class->currentValue());
        f.sectionId = Record::id(_section->currentValue());
    } else {
        f.recipientType = recipientTypes().front().value;
    }
    // One test covers three fields, as the custom recipients and the subject are built together
    // with the message.
    if (_message) {
        f.customRecipients = _custom->toPlainText();
        f.subject = _subject->text();
        f.message = _message->toPlainText();
    }
    return f;
}

// Prefills the form and can be called before the lower fields exist, which is why it completes the
// form first. An empty id selects the first row and leaves all texts alone; an id not in the list
// changes nothing.
void SendMessagePage::chooseTemplate(const QString& id) {
    _completeForm();
    if (id.isEmpty()) {
        _template->setCurrentIndex(0);
        return;
    }
    const int row = _templateChoices->rowOf(id);
    if (row < 0)
        return;
    // Row 0 of the model is the entry for no template, so rows run one ahead of the list: row 3 is
    // templates()[2].
    const Json* found = &_templateChoices->templates()[static_cast<std::size_t>(row - 1)];
    _template->setCurrentIndex(row);
    const QString type = Record::text(*found, "type", {});
    const bool known = type == QLatin1String("Internal") || type == QLatin1String("Email") ||
                       type == QLatin1String("SMS") || type == QLatin1String("WhatsApp");
    if (known) {
        // The channel follows the template only if the drop-down offers it. Otherwise the current
        // channel is kept and a toast says so, while the category and texts below are still filled
        // in. A type outside the four known ones is passed over silently.
        if (_type->indexOfValue(toStd(type)) >= 0) {
            _channel = type;
            _type->selectValue(toStd(type));
            _subjectField->setVisible(requiresSubject(_channel));
        } else {
            AppToast::show(this,
                           QStringLiteral("This template is meant for ") + type +
                               QStringLiteral(", which is not set up for the school; the message stays on ") +
                               _channel + u'.',
                           AppToast::Kind::Info);
        }
    }
    const QString category = Record::text(*found, "category", {});
    // A category that the form does not offer leaves the present choice untouched.
    for (const Choice& c : sendCategories())
        if (c.value == category)
            _category->selectValue(toStd(category));
    const QString subject = Record::text(*found, "subject", {});
    // Empty template texts do not overwrite what has been typed; the message below follows the
    // same rule.
    if (!subject.isEmpty())
        _subject->setText(subject);
    const QString message = Record::text(*found, "message", {});
    if (!message.isEmpty()) {
        _message->setPlainText(message);
        // The new text has not had a cursor placed in it by the user, so the next variable goes to
        // the end and not to the start, where replacing the text leaves the cursor.
        _messageHadCursor = false;
    }
}

void SendMessagePage::insertVariable(const QString& token) {
    _completeForm();
    QTextCursor cursor = _message->textCursor();
    if (_messageHadCursor) {
        // Text selected in the message is replaced by the token, as it would be by typing.
        cursor.insertText(token);
    } else {
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(u' ' + token);
    }
    // textCursor() hands out a copy, so the moved cursor must be set back for typing to continue
    // after the token.
    _message->setTextCursor(cursor);
}

// Needs the completed form, as the three fields are used without a test.
void SendMessagePage::_clearErrors() {
    _customField->setError({});
    _subjectField->setError({});
    _messageField->setError({});
}

QCoro::Task<void> SendMessagePage::send() {
    if (!_loaded || _sending)
        co_return;
    // The checks below write errors into fields that may not exist yet when sending is started
    // early.
    _completeForm();
    // The checks and the request body use this one copy, so edits made while the request runs do
    // not alter what is sent.
    const SendForm f = form();
    _clearErrors();
    const QString custom = customRecipientsError(f);
    const QString subject = subjectError(f);
    const QString message = messageError(f);
    // All three results are set before leaving, so that the user sees every faulty field at once;
    // an empty text means no error.
    _customField->setError(custom);
    _subjectField->setError(subject);
    _messageField->setError(message);
    if (!custom.isEmpty() || !subject.isEmpty() || !message.isEmpty())
        co_return;
    // Looked at only once the fields are in order. This error has no field of its own here and is
    // shown as a toast.
    const QString choice = recipientChoiceError(f);
    if (!choice.isEmpty()) {
        AppToast::show(this, choice, AppToast::Kind::Info);
        co_return;
    }
    // Raised before the wait, so that a second click meanwhile ends at the guard above and does
    // not send the message twice.
    _sending = true;
    _updateSendButton();
    QPointer<SendMessagePage> self(this);
    // Lives in the coroutine's frame, so the address given to the store stays valid across the
    // wait.
    Json answer;
    const StoreResult result = co_await store().communication().sendMessage(sendBody(f), &answer);
    if (!self)
        co_return;
    _sending = false;
    _updateSendButton();
    if (result.isDone())
        _showResult(answer);
    else
        OutcomeToast::show(this, result, {{}, {}, {}, {}, QStringLiteral("Not sent")});
}

void SendMessagePage::_showResult(const Json& answer) {
    // An answer that is not an object is treated as an empty one. Each figure is then null, and
    // sendOutcome() and figure() must cope with null just as they do for a single missing member.
    const Json totals = answer.is_object() ? answer : Json::object();
    const auto member = [&totals](const char* key) { return totals.contains(key) ? totals[key] : Json(); };
    const Outcome outcome = sendOutcome(member("total"), member("successful"), member("failed"));

    auto* content = new QWidget();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    column->addWidget(PageParts::wrappedLabel(outcome.text, 13, QFont::Normal, QStringLiteral("slate600"),
                                              QStringLiteral("sendResultText")));
    auto* box = PageParts::card(QStringLiteral("sendResultFigures"), QStringLiteral("slate50"),
                                QStringLiteral("slate200"));
    auto* figures = new QHBoxLayout(box);
    const auto metric = [figures](const QString& caption, const QString& value, const QString& color,
                                  const QString& name) {
        auto* cell = new QVBoxLayout();
        cell->addWidget(PageParts::plainLabel(value, 24, QFont::Bold, color, name), 0, Qt::AlignHCenter);
        cell->addWidget(PageParts::plainLabel(caption, 12, QFont::Normal, QStringLiteral("slate500")), 0,
                        Qt::AlignHCenter);
        figures->addLayout(cell, 1);
    };
    metric(QStringLiteral("Targeted"), figure(member("total")), QStringLiteral("slate800"),
           QStringLiteral("sendResultTotal"));
    metric(QStringLiteral("Successful"), figure(member("successful")), QStringLiteral("green600"),
           QStringLiteral("sendResultSuccessful"));
    metric(QStringLiteral("Failed"), figure(member("failed")), QStringLiteral("red600"),
           QStringLiteral("sendResultFailed"));
    column->addWidget(box);

    // The confirm handler is kept by the dialog and may run after the page is gone, so it holds a
    // guarded pointer instead of `this`.
    QPointer<SendMessagePage> self(this);
    AppModalDialogOptions o;
    o.context = this;
    o.title = outcome.title;
    o.icon = outcome.success ? QStringLiteral("check_circle") : QStringLiteral("warning");
    o.confirmColor = QColor(outcome.success ? AppColors::green600 : AppColors::amber600);
    o.content = content;
    o.confirmText = QStringLiteral("View Delivery Logs");
    o.confirmIcon = QStringLiteral("history");
    o.cancelText = QStringLiteral("Send Another");
    o.closesOnBackdropClick = false;
    o.onConfirm = [self](AppModalDialog& dialog) {
        dialog.closeWith(QStringLiteral("logs"));
        if (self)
            self->screen().showSubpage(QStringLiteral("logs"));
    };
    o.name = QStringLiteral("sendResult");
    AppModalDialog* dialog = AppModalDialog::show(o);
    // Connected with the page as receiver, so the link ends with the page. Only this button clears
    // the form; going to the logs leaves the texts in place.
    connect(dialog->cancelButton(), &QPushButton::clicked, this, &SendMessagePage::_sendAnother);
}

// Clears the texts and the template but keeps the channel, category, recipient type, class and
// section for the next message. The fields exist, since the dialog appears only after send() has
// completed the form.
void SendMessagePage::_sendAnother() {
    _subject->clear();
    _message->clear();
    _custom->clear();
    _messageHadCursor = false;
    _template->setCurrentIndex(-1);
}
