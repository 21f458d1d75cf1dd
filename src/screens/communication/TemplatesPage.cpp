/*
 * Shows the message templates as a table that can be searched and narrowed, and adds, edits,
 * deletes, imports and exports them. load() asks the store to fetch, and reload() takes the
 * store's list through _show() to the search, whose row numbers _filter() narrows by channel,
 * category and status before the table shows them. The table and filter boxes are built after the
 * constructor, so the entry points that need them test for them first. Forms, deletions and
 * imports write through the store's communication part. Work that waits for the server holds the
 * page by QPointer or leaves it out, since the page may be gone when the answer comes.
 */
#include "screens/communication/TemplatesPage.h"

#include "core/communication/CommunicationRules.h"
#include "core/fees/FeesCsvImport.h"
#include "core/json/Record.h"
#include "core/result/OutcomeText.h"
#include "core/utils/CountText.h"
#include "providers/SchoolDataProvider.h"
#include "providers/school_data/CommunicationStore.h"
#include "screens/communication/CommunicationScreen.h"
#include "widgets/dialogs/AppModalDialog.h"
#include "widgets/dialogs/DangerConfirmation.h"
#include "widgets/dialogs/TextPreviewDialog.h"
#include "widgets/forms/ChipGroup.h"
#include "widgets/forms/CsvImportFlow.h"
#include "widgets/forms/FormField.h"
#include "widgets/forms/FormParts.h"
#include "widgets/forms/JsonComboBox.h"
#include "widgets/forms/RecordFormDialog.h"
#include "widgets/frame/LoadFailureBanner.h"
#include "widgets/page/AppPageHeader.h"
#include "widgets/page/PageParts.h"
#include "widgets/page/StatusPill.h"
#include "widgets/shell/AppToast.h"
#include "widgets/shell/OutcomeToast.h"
#include "widgets/table/AppErpTable.h"
#include "widgets/table/FlowLayout.h"
#include "widgets/table/RecordActionsColumn.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextCursor>
#include <QVBoxLayout>

#include <algorithm>

#include <memory>

using namespace CommunicationRules;

namespace {

// Counts a record as global only when the member is the JSON boolean true; a missing member, the
// text "true" or the number 1 gives false. The type is tested first because get<bool>() throws on
// another JSON type.
bool isGlobal(const Json& record) {
    const Json& g = Record::value(record, "is_global");
    return g.is_boolean() && g.get<bool>();
}

// A template's channel pill: its label and colours.
AppCellItem typePill(const QString& type) {
    // The colours and the longer label depend on the exact stored value: "Email" gets the sky
    // pill, while "email" falls through to the last return.
    if (type == QLatin1String("Internal"))
        return AppCellItem::pill(QStringLiteral("Internal Student Portal"), QColor(AppColors::indigo600),
                                 QColor(AppColors::white));
    if (type == QLatin1String("Email"))
        return AppCellItem::pill(type, QColor(AppColors::sky600), QColor(AppColors::white));
    if (type == QLatin1String("WhatsApp"))
        return AppCellItem::pill(type, QColor(AppColors::green600), QColor(AppColors::white));
    if (type == QLatin1String("SMS"))
        return AppCellItem::pill(type, QColor(AppColors::slate500), QColor(AppColors::white));
    // A type not named above still gets a pill, with its own text in neutral colours, so a new
    // value from the server stays readable.
    return AppCellItem::pill(type, QColor(AppColors::slate100), QColor(AppColors::slate600));
}

// Pairs the value the filter compares with the words the user reads; they differ for "Internal",
// which reads "Student Portal". The value also ends the chip's object name, as in
// commTemplatesChannel_Internal, so changing a value changes both the filter and that name.
std::vector<ChipGroup::Choice> channelChips() {
    std::vector<ChipGroup::Choice> chips;
    for (const auto& [value, label] : std::initializer_list<std::pair<QString, QString>>{
             {QStringLiteral("All"), QStringLiteral("All")},
             {QStringLiteral("Internal"), QStringLiteral("Student Portal")},
             {QStringLiteral("Email"), QStringLiteral("Email")},
             {QStringLiteral("SMS"), QStringLiteral("SMS")},
             {QStringLiteral("WhatsApp"), QStringLiteral("WhatsApp")}})
        chips.push_back({value, label, QStringLiteral("commTemplatesChannel_") + value});
    return chips;
}

} // namespace

// Builds the header buttons, the empty column and the failure banner at once, and leaves the
// filters and the table to _buildBody(). The search text of a record is its five fields joined by
// line breaks, which keeps the end of one field and the start of the next from reading as one
// word.
TemplatesPage::TemplatesPage(CommunicationScreen& screen)
    : ModulePage(screen, QStringLiteral("templates"), QStringLiteral("Communication Templates"),
                 QStringLiteral("Create and manage reusable message templates for Email, SMS, WhatsApp, and "
                                "Student Portal notices."),
                 16)
    , _search(
          [](const Json& r) {
              return QStringList{Record::text(r, "name", {}), Record::text(r, "subject", {}),
                                 Record::text(r, "category", {}), Record::text(r, "message", {}),
                                 Record::text(r, "type", {})}
                  .join(u'\n');
          },
          false, RowFilter::Policy::swapWhenReady) {
    // Second half of _show(): when the search is still preparing a list there, no rows are shown
    // yet, and this callback shows them once it is ready.
    _search.setOnReady([this] { _filter(); });
    using PageParts::ButtonLook;
    auto* exportButton = PageParts::button(QStringLiteral("commTemplatesExport"), QStringLiteral("Export"),
                                           QStringLiteral("download"), ButtonLook::Outlined, {});
    auto* importButton = PageParts::button(QStringLiteral("commTemplatesImport"), QStringLiteral("Import"),
                                           QStringLiteral("upload"), ButtonLook::Outlined, {});
    auto* addButton = PageParts::button(QStringLiteral("commTemplatesAdd"), QStringLiteral("Add Template"),
                                        QStringLiteral("add"), ButtonLook::Filled, {});
    connect(exportButton, &QPushButton::clicked, this, [this] { exportCsv(); });
    connect(importButton, &QPushButton::clicked, this, [this] { showImport(); });
    connect(addButton, &QPushButton::clicked, this, [this] { showForm(); });
    auto* send = PageParts::button(QStringLiteral("commTemplatesSend"), QStringLiteral("Send Message"),
                                   QStringLiteral("send"), ButtonLook::Outlined, {});
    // The page does not send by itself; the screen switches to its "send" subpage.
    connect(send, &QPushButton::clicked, this,
            [this] { this->screen().showSubpage(QStringLiteral("send")); });
    header()->setExtraActions({exportButton, importButton, addButton, send});
    auto* body = new QWidget(this);
    _column = new QVBoxLayout(body);
    _column->setContentsMargins(0, 0, 0, 0);
    _column->setSpacing(14);
    // The banner exists from the constructor on because load() writes to it and may finish before
    // the rest of the body is built. Retry starts the coroutine from an ordinary callback, with
    // the page as the context of its continuation.
    _failure = new LoadFailureBanner(QStringLiteral("commTemplatesLoadFailure"),
                                     [this] { QCoro::connect(load(), this, [] {}); });
    _column->addWidget(_failure);
    setBody(body);
    // Opened in a shown window, the body follows the page's first frame.
    buildAfterFirstFrame([this] { _buildBody(); });
}

// Creates the filter controls and then the table. _table stays null until this has run, and
// reload() and setFillHeight() take that as the sign that there is nothing to fill yet, so a new
// control that _filter() reads must be created in here too.
void TemplatesPage::_buildBody() {
    QVBoxLayout* column = _column;
    QWidget* body = column->parentWidget();

    // Built top-down: the card is in the page before it is filled.
    auto* filters = PageParts::whiteCard(QStringLiteral("commTemplatesFilters"));
    column->addWidget(filters);
    auto* filterColumn = new QVBoxLayout(filters);
    filterColumn->setContentsMargins(14, 12, 14, 12);
    auto* lists = new QHBoxLayout();
    _category = new JsonComboBox();
    _category->setObjectName(QStringLiteral("commTemplatesCategory"));
    // The value "All" is the one _filter() reads as "no restriction"; the label beside it can
    // change freely, the value can not.
    _category->addEntry(QStringLiteral("All Categories"), "All");
    for (const QString& c : categories())
        _category->addEntry(c, toStd(c));
    _status = new JsonComboBox();
    _status->setObjectName(QStringLiteral("commTemplatesStatus"));
    _status->addEntry(QStringLiteral("All Status"), "All");
    _status->addEntry(QStringLiteral("Active Only"), "Active");
    _status->addEntry(QStringLiteral("Inactive Only"), "Inactive");
    // The signal is connected after the entries are added. QComboBox changes its index from -1 to
    // 0 on the first entry, and connected earlier that would call _filter() before the status box
    // and the table exist.
    for (JsonComboBox* box : {_category, _status}) {
        box->setStyleSheet(FormField::controlStyle());
        connect(box, &QComboBox::currentIndexChanged, this, [this] { _filter(); });
        lists->addWidget(box, 1);
    }
    lists->addStretch(1);
    filterColumn->addLayout(lists);
    _channels = new ChipGroup(QStringLiteral("Channel:"));
    _channels->setChoices(channelChips());
    // Takes up a channel that setChannelFilter() stored before the chips existed.
    _channels->setValue(_type);
    connect(_channels, &ChipGroup::chosen, this, &TemplatesPage::setChannelFilter);
    filterColumn->addWidget(_channels);
    filters->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);

    std::vector<AppTableColumn> columns;
    columns.push_back(
        AppTableColumn(QStringLiteral("Name"), 200).withCell([](const Json& r, const AppTableRowInfo&) {
            return AppTableCell(
                AppCellItem::label(Record::textOf(Record::value(r, "name"), QStringLiteral("Unnamed")))
                    .bold());
        }));
    columns.back().kept();
    columns.push_back(
        AppTableColumn(QStringLiteral("Type"), 190).withCell([](const Json& r, const AppTableRowInfo&) {
            // A record without a type is shown as "Internal", the same default that the form uses.
            return AppTableCell(
                typePill(Record::textOf(Record::value(r, "type"), QStringLiteral("Internal"))));
        }));
    columns.push_back(AppTableColumn(QStringLiteral("Category"), 160)
                          .narrowHidden()
                          .withCell([](const Json& r, const AppTableRowInfo&) {
                              return AppTableCell(AppCellItem::pill(
                                  Record::textOf(Record::value(r, "category"), QStringLiteral("General")),
                                  QColor(AppColors::slate100), QColor(AppColors::slate700)));
                          }));
    columns.push_back(
        AppTableColumn(QStringLiteral("Subject"), 160)
            .mediumHidden()
            .narrowHidden()
            .withCell([](const Json& r, const AppTableRowInfo&) {
                const QString subject = Record::text(r, "subject", {});
                if (subject.isEmpty())
                    return AppTableCell(
                        AppCellItem::label(QStringLiteral("-")).withColor(QColor(AppColors::slate400)));
                return AppTableCell(subject);
            }));
    columns.push_back(AppTableColumn(QStringLiteral("Message Preview"), 220)
                          .narrowHidden()
                          .withCell([](const Json& r, const AppTableRowInfo&) {
                              const QString message = Record::text(r, "message", {});
                              // The cell holds a preview made with a limit of 60, and the tooltip
                              // carries the whole message.
                              return AppTableCell(AppCellItem::label(messagePreview(message, 60))
                                                      .withColor(QColor(AppColors::slate600))
                                                      .withTooltip(message));
                          }));
    columns.push_back(
        AppTableColumn(QStringLiteral("Status"), 110).withCell([](const Json& r, const AppTableRowInfo&) {
            const QString status = Record::textOf(Record::value(r, "status"), QStringLiteral("Active"));
            // Only the exact value "Active" is green; another status keeps its own text and turns
            // grey.
            return AppTableCell(
                StatusPill::cell(status, status == QLatin1String("Active") ? Tone::Green : Tone::Grey));
        }));
    columns.push_back(RecordActions::columnOf(
        110, Qt::AlignCenter, [this](const Json& record, int) -> std::vector<AppCellItem> {
            // A global template shows a pill in place of its actions, so neither the form nor the
            // deletion can be opened for it from the table.
            if (isGlobal(record))
                return {AppCellItem::pill(QStringLiteral("Global"), QColor(AppColors::slate100),
                                          QColor(AppColors::slate500))};
            // Each action captures its own copy of the record, so a click still works on the row
            // it was made for after the store has replaced the list.
            return {AppCellItem::edit([this, record] { showForm(record); }, QStringLiteral("Edit Template")),
                    AppCellItem::remove([this, record] { confirmDelete(record); },
                                        QStringLiteral("Delete Template"))};
        }));
    _table = new AppErpTable(QStringLiteral("Message Templates Catalog"), std::move(columns), body);
    _table->setObjectName(QStringLiteral("commTemplatesTable"));
    _table->setEmptyText(
        QStringLiteral("No templates found. Click \"Add Template\" or \"Import\" to get started."));
    _table->setSearchHint(QStringLiteral("Search templates by name, subject, or keywords..."));
    _table->bindSearch(&_searchText, [this] { _filter(); });
    column->addWidget(_table, 1);
    // Below a table as high as its rows, the free height stays under it.
    column->addStretch(1);
}

// Lets the table take the free height or stay as high as its rows. Before the table exists the
// call does nothing and is not remembered, so it has to be made again after the body is built.
void TemplatesPage::setFillHeight(bool fill) {
    if (!_table)
        return;
    _table->setFillHeight(fill);
    // The last item of the column is the stretch that _buildBody() adds after the table. With 0
    // the table, which has stretch 1, gets the free height; with 1 the two share it. A widget
    // appended after that stretch would make this line change the wrong item.
    _column->setStretch(_column->count() - 1, fill ? 0 : 1);
}

// Stores the channel even when the chips are not built yet; _buildBody() then selects it.
// Otherwise it marks the chip and filters at once, so a call from code and a click on a chip end
// in the same state.
void TemplatesPage::setChannelFilter(const QString& type) {
    _type = type;
    if (!_channels)
        return;
    _channels->setValue(type);
    _filter();
}

// Shows what the store holds now without asking the server; load() does the asking and ends here.
void TemplatesPage::reload() {
    if (!_table)
        return;
    _show(store().communication().templates());
}

// Hands the list to the search, which may need time to prepare it. If it is ready on return the
// rows are filtered here, otherwise the callback set in the constructor does it, so the table is
// not filled from a half prepared search.
void TemplatesPage::_show(const JsonPtr& list) {
    _search.prepare(list);
    if (!_search.isPreparing())
        _filter();
}

// Narrows the rows that match the search text to those that pass the three filters. It works with
// row numbers, not copies: if the search gives 0, 2 and 5 and only 2 and 5 are "Email", the table
// gets the list and {2, 5}. The list must therefore be the search's own, because numbers from one
// list would point at other records in a newer one. Before the first list there is nothing to do.
void TemplatesPage::_filter() {
    const JsonPtr& list = _search.list();
    if (!list)
        return;
    // A wanted value that is not text, or is "All", lets the record through. Otherwise the match
    // is exact: wanted "Email" refuses "email", and refuses a record whose member is missing or
    // not text.
    const auto passes = [](const Json& record, const char* key, const Json& wanted) {
        if (!wanted.is_string() || wanted.get<std::string>() == "All")
            return true;
        const Json& value = Record::value(record, key);
        return value.is_string() && value == wanted;
    };
    const Json type = toStd(_type);
    const Json category = _category->currentValue();
    const Json status = _status->currentValue();
    _rows.clear();
    for (const int row : _search.rows(_searchText)) {
        const Json& record = list->at(static_cast<size_t>(row));
        if (passes(record, "type", type) && passes(record, "category", category) &&
            passes(record, "status", status))
            _rows.push_back(row);
    }
    _table->showFiltered(list, _rows, QStringLiteral(" templates"));
}

// Fetches the templates and then shows the store's list. The page can be destroyed while the
// coroutine waits, so self is tested before a member is touched.
QCoro::Task<void> TemplatesPage::load() {
    QPointer<TemplatesPage> self(this);
    const StoreView view = co_await store().communication().fetchTemplates();
    if (!self)
        co_return;
    // The view only feeds the banner. reload() below runs after a failed fetch as well, so the
    // list loaded earlier is what stays on the page, as the banner's text says.
    _failure->showView(view, QStringLiteral("the templates"),
                       QStringLiteral("The list is the one loaded earlier."));
    reload();
}

namespace {

// Plain pointers to the form's widgets, gathered so that checking, reading and the signal handlers
// work on the same ones. The struct deletes none of them, and its pointers are valid only while
// the form's widgets live.
struct TemplateFields final {
    QWidget* content = nullptr;
    QLabel* error = nullptr;
    QLineEdit* name = nullptr;
    JsonComboBox* type = nullptr;
    JsonComboBox* status = nullptr;
    JsonComboBox* category = nullptr;
    QLineEdit* subject = nullptr;
    QPlainTextEdit* message = nullptr;
    FormField* nameField = nullptr;
    FormField* subjectField = nullptr;
    FormField* messageField = nullptr;

    // Both the subject rule and the request body go through this one reading, so the form can not
    // check one type and send another.
    QString typeValue() const { return Record::textOf(type->currentValue(), QStringLiteral("Internal")); }

    // Runs all three checks before it answers instead of stopping at the first, so the user sees
    // the errors together. Setting an empty text also clears an error left from the attempt
    // before.
    bool validate() const {
        const QString nameError = templateNameError(name->text());
        nameField->setError(nameError);
        QString subjectError;
        // Spaces alone do not count as a subject. For a type that needs none the error stays
        // empty, so a hidden field can not block saving.
        if (requiresSubject(typeValue()) && subject->text().trimmed().isEmpty())
            subjectError = QStringLiteral("Subject is required for ") + typeValue();
        subjectField->setError(subjectError);
        const QString messageError = message->toPlainText().trimmed().isEmpty()
                                         ? QStringLiteral("Message content is required")
                                         : QString();
        messageField->setError(messageError);
        return nameError.isEmpty() && subjectError.isEmpty() && messageError.isEmpty();
    }

    // Reads the widgets at the moment of the call. The subject's text is handed over even while
    // its field is hidden, so templateBody() gets what was typed before the type was changed.
    Json body() const {
        return templateBody(name->text(), typeValue(),
                            Record::textOf(category->currentValue(), QStringLiteral("General")),
                            subject->text(), message->toPlainText(),
                            Record::textOf(status->currentValue(), QStringLiteral("Active")));
    }
};

// Builds the widgets for a new template (an empty object) or an existing one and wires them
// together. The caller must keep the returned pointer as long as the form is in use, because a
// handler below refers to the struct without owning it.
std::shared_ptr<TemplateFields> buildFields(QWidget* where, const Json& record) {
    auto f = std::make_shared<TemplateFields>();
    QVBoxLayout* layout = FormParts::formColumn(&f->content);
    // The fallback replaces only a null value. The lambda refers to the caller's record, so it may
    // be used while the form is being built but not kept in a signal handler.
    const auto text = [&record](const char* key, const QString& fallback) {
        const Json& v = Record::value(record, key);
        return v.is_null() ? fallback : Record::textOf(v, QString());
    };
    f->name = FormParts::lineEdit(QStringLiteral("templateNameField"), text("name", {}),
                                  QStringLiteral("e.g. Exam Schedule Reminder"));
    f->nameField = new FormField(QStringLiteral("TEMPLATE NAME *"), f->name);
    f->type = new JsonComboBox();
    f->type->setObjectName(QStringLiteral("templateTypeField"));
    f->type->fill({{QStringLiteral("Student Portal"), "Internal"},
                   {QStringLiteral("Email"), "Email"},
                   {QStringLiteral("SMS"), "SMS"},
                   {QStringLiteral("WhatsApp"), "WhatsApp"}},
                  Record::value(record, "type"), "Internal");
    f->status = new JsonComboBox();
    f->status->setObjectName(QStringLiteral("templateStatusField"));
    f->status->fillStatus(Record::value(record, "status"), QStringLiteral("Active"));
    layout->addWidget(
        FormParts::responsiveFields(where, {f->nameField, new FormField(QStringLiteral("TYPE *"), f->type),
                                            new FormField(QStringLiteral("STATUS *"), f->status)}));
    f->category = new JsonComboBox();
    f->category->setObjectName(QStringLiteral("templateCategoryField"));
    std::vector<RecordFields::Choice> categoryChoices;
    for (const QString& c : categories())
        categoryChoices.push_back({c, toStd(c)});
    // A category the server added is kept (shown as "General") unless the user picks another.
    f->category->fill(categoryChoices, Record::value(record, "category"), "General",
                      QStringLiteral("General"));
    layout->addWidget(new FormField(QStringLiteral("CATEGORY *"), f->category));
    f->subject = FormParts::lineEdit(QStringLiteral("templateSubjectField"), text("subject", {}),
                                     QStringLiteral("Subject for email or notice heading"));
    f->subjectField = new FormField(QStringLiteral("SUBJECT / TITLE *"), f->subject);
    layout->addWidget(f->subjectField);
    f->message = new QPlainTextEdit(text("message", {}));
    f->message->setObjectName(QStringLiteral("templateMessageField"));
    f->message->setPlaceholderText(QStringLiteral("Type template message content here..."));
    f->message->setFixedHeight(120);
    f->messageField = new FormField(QStringLiteral("MESSAGE *"), f->message);
    layout->addWidget(f->messageField);
    auto* vars = new QWidget();
    auto* flow = new FlowLayout(vars, 6, 6);
    flow->addWidget(PageParts::plainLabel(QStringLiteral("Available variables (tap to insert into message):"),
                                          12, QFont::Medium, QStringLiteral("slate600")));
    QPlainTextEdit* message = f->message;
    for (const QString& token : placeholders()) {
        // Cuts the two braces at each end off the token for the object name: "{{amount}}" has 10
        // characters, so mid(2, 6) leaves "amount" and the chip is templateVar_amount.
        auto* chip = PageParts::button(QStringLiteral("templateVar_") + token.mid(2, token.size() - 4), token,
                                       {}, PageParts::ButtonLook::Outlined, {4, true});
        // A chip that took the focus would take it from the message, and the handler below could
        // no longer tell that the user is typing there.
        chip->setFocusPolicy(Qt::NoFocus);
        QObject::connect(chip, &QPushButton::clicked, message, [message, token] {
            // Inserts at the cursor if the user has been in the message, otherwise at its end. A
            // freshly opened text "Dear parent" has its cursor at 0, so without the move the first
            // chip would land before "Dear". textCursor() returns a copy, which is why it is set
            // back after the insertion; the next token then follows this one.
            QTextCursor cursor = message->textCursor();
            if (!message->hasFocus() && !message->property("hadCursor").toBool())
                cursor.movePosition(QTextCursor::End);
            cursor.insertText(token);
            message->setTextCursor(cursor);
        });
        flow->addWidget(chip);
    }
    layout->addWidget(vars);
    f->error = FormParts::formErrorLabel(f->content);
    layout->addWidget(f->error);
    // The handler holds a plain pointer and does not keep the struct alive; the copies of the
    // shared pointer in showForm()'s callbacks do that.
    TemplateFields* raw = f.get();
    const auto showSubject = [raw] { raw->subjectField->setVisible(requiresSubject(raw->typeValue())); };
    QObject::connect(f->type, &QComboBox::currentIndexChanged, f->content, showSubject);
    // Remembers that the cursor was once moved while the message had the focus. The old value is
    // kept with "or", so leaving the field does not reset it, and a chip's own insertion into an
    // unfocused message does not set it.
    QObject::connect(f->message, &QPlainTextEdit::cursorPositionChanged, message, [message] {
        message->setProperty("hadCursor", message->hasFocus() || message->property("hadCursor").toBool());
    });
    // The type was selected before the signal was connected, so the subject's visibility for the
    // opening type has to be set by hand.
    showSubject();
    return f;
}

// Sends the template rows one by one: a name held already is updated (with "update existing",
// unless the template is global) or left out; the server's refusals are told by line.
QCoro::Task<ImportOutcome::Tally> sendTemplates(QPointer<TemplatesPage> page, SchoolDataProvider* s,
                                                ImportRows rows, bool update) {
    // Counts what became of the rows: imported, queued, or left out with a line and a reason. Rows
    // after an early stop appear in none of these.
    ImportOutcome::Tally tally;
    for (std::size_t i = 0; i < rows.records.size(); ++i) {
        // The line only serves the report; a row without a known line gets 0 and is still sent.
        const int line = i < rows.lines.size() ? rows.lines[i] : 0;
        const Json& row = rows.records[i];
        const Json& rowBody = row.at("body");
        const QString name = toQString(rowBody.at("name").get<std::string>());
        // The list as the rows before left it (the store reads it again after each accepted row).
        const JsonPtr list = s->communication().templates();
        // Points into the list held just above, which keeps the record alive while this row is
        // handled. Names are compared without regard to case and the first hit wins, so "Fee Due"
        // in the file finds "fee due" in the store. Because the list is taken anew for each row, a
        // name created by an earlier row can be found by a later one.
        const Json* match = nullptr;
        for (const Json& t : *list)
            if (t.is_object() && Record::text(t, "name", {}).toLower() == name.toLower()) {
                match = &t;
                break;
            }
        // Without "update existing" a found name is left out whatever it is; with it, only a
        // global one is. The two reasons in the report follow from that.
        if (match && (!update || isGlobal(*match))) {
            tally.left.push_back(
                {line, name + (update ? QStringLiteral(": a global template is not updated")
                                      : QStringLiteral(": a template of this name exists"))});
            continue;
        }
        // A copy, because held values are written into it below while the parsed row stays as it
        // was read.
        Json body = rowBody;
        bool blankMessage = false;
        for (const Json& key : row.at("blank")) {
            const std::string member = key.get<std::string>();
            // Collects over all blank cells whether the message was among them; the test after the
            // loop needs it. If a row leaves "category" blank and the template holds "Exam
            // Notification", that value goes into the body. A held null is skipped and the row's
            // own value stays.
            blankMessage = blankMessage || member == "message";
            // A blank cell leaves what the template holds: the update sends the held value back
            // (the update replaces the whole template).
            if (match)
                if (const Json& held = Record::value(*match, member); !held.is_null())
                    body[member] = held;
        }
        // A blank message is refused only for a new template. For an existing one the loop above
        // has already looked for the held message, so the row can go on.
        if (!match && blankMessage) {
            tally.left.push_back({line, QStringLiteral("Message is required")});
            continue;
        }
        // Copied out as JSON, so the id keeps the type the server gave it, number or text.
        const Json id = match ? Record::value(*match, "id") : Json();
        StoreResult result;
        if (match)
            result = co_await s->communication().updateTemplate(id, std::move(body));
        else
            result = co_await s->communication().createTemplate(std::move(body));
        // The page went away during the wait, so the remaining rows are not sent. Rows accepted
        // before that stay in the store.
        if (!page)
            co_return tally;
        if (result.isDone()) {
            ++tally.imported;
        } else if (result.isQueued()) {
            ++tally.queued;
        } else if (OutcomeText::isUnreached(result)) {
            // The server can not be reached: the rest would fare the same and is not sent.
            tally.refusal = result;
            break;
        } else {
            // Any other refusal concerns this row alone, so it is noted and the loop goes on with
            // the next.
            tally.left.push_back({line, name + QStringLiteral(": ") +
                                            OutcomeText::of(result, {{}, {}, QStringLiteral("refused")})});
        }
    }
    co_return tally;
}

} // namespace

// Opens one form for both uses: a JSON object means edit, anything else means add. It does not
// look at whether the template is global; the table's actions column keeps those from getting
// here.
AppModalDialog* TemplatesPage::showForm(const Json& record) {
    const bool isEdit = record.is_object();
    auto fields = buildFields(this, isEdit ? record : Json::object());
    SchoolDataProvider* s = &store();
    const Json id = isEdit ? Record::value(record, "id") : Json();
    const RecordFormDialog::Texts texts =
        isEdit ? RecordFormDialog::Texts{QStringLiteral("editTemplate"),
                                         QStringLiteral("Edit Communication Template"),
                                         QStringLiteral("Update template parameters and message content"),
                                         QStringLiteral("edit_note"),
                                         QStringLiteral("Update Template"),
                                         580}
               : RecordFormDialog::Texts{
                     QStringLiteral("addTemplate"),
                     QStringLiteral("Add Communication Template"),
                     QStringLiteral("Create reusable message template for portal, email, SMS or "
                                    "WhatsApp"),
                     QStringLiteral("add"),
                     QStringLiteral("Save Template"),
                     580};
    // Both callbacks share the fields, which keeps the struct alive as long as the dialog holds
    // them. The store calls capture the store, the id and the body but not the page, so they do
    // not depend on it.
    return RecordFormDialog::open(
        this, texts, fields->content, fields->error, [fields] { return fields->validate(); },
        [fields, s, id, isEdit]() -> RecordFormDialog::Action {
            // Read when the action is made, not when the form opens, and copied into the store
            // call, so later typing does not alter that request.
            Json body = fields->body();
            if (isEdit)
                return RecordFormDialog::storeAction(
                    [s, id, body] { return s->communication().updateTemplate(id, body); },
                    QStringLiteral("Template updated successfully."),
                    QStringLiteral("Failed to update the template."));
            return RecordFormDialog::storeAction(
                [s, body] { return s->communication().createTemplate(body); },
                QStringLiteral("Template created successfully."),
                QStringLiteral("Failed to create the template."));
        });
}

// Asks before deleting. The id and the name are copied out first, so the question and the deletion
// keep to this record even if the list changes while the dialog is open. The operation captures
// only the store and the id, not the page.
AppModalDialog* TemplatesPage::confirmDelete(const Json& record) {
    SchoolDataProvider* s = &store();
    const Json id = Record::value(record, "id");
    const QString name = Record::textOf(Record::value(record, "name"), QStringLiteral("this template"));
    return DangerConfirmation::ask(
        {.context = this,
         .reportOn = &screen(),
         .dialogName = QStringLiteral("deleteTemplate"),
         .title = QStringLiteral("Delete Template"),
         .subtitle = QStringLiteral("This action will permanently delete the template."),
         .icon = QStringLiteral("delete"),
         .question = QStringLiteral("Are you sure you want to delete \"") + name +
                     QStringLiteral("\"? This action cannot be undone."),
         .confirmText = QStringLiteral("Delete Template"),
         .done = QStringLiteral("Template deleted successfully."),
         .failure = QStringLiteral("Failed to delete the template."),
         .operation = [s, id] { return s->communication().deleteTemplate(id); }});
}

// Fills in the import dialog's texts and its column guide, and leaves reading and sending to
// _importSteps(). The guide describes the columns in words only, so a change to what
// templateImport() accepts has to be repeated there.
AppModalDialog* TemplatesPage::showImport() {
    auto* guide = new QWidget();
    auto* lines = new QVBoxLayout(guide);
    lines->setContentsMargins(0, 0, 0, 0);
    for (const char* text : {"Template Name (Required) - Unique template title",
                             "Type (Optional) - Internal, Email, SMS, WhatsApp (defaults to Internal)",
                             "Category (Optional) - Fee Reminder, Attendance Alert, Exam Notification, Event "
                             "Announcement, General",
                             "Subject (Optional) - Notice Title or Email Subject heading",
                             "Message (Required) - Message text supporting {{student_name}}, "
                             "{{school_name}}, {{date}}, {{amount}}, "
                             "{{class_name}}",
                             "Status (Optional) - Active or Inactive (defaults to Active)"})
        lines->addWidget(PageParts::wrappedLabel(QStringLiteral("• ") + QString::fromUtf8(text), 12,
                                                 QFont::Normal, QStringLiteral("slate600")));
    QPointer<TemplatesPage> self(this);
    CsvImportFlow::Options flow;
    CsvImportDialog::Options& o = flow.dialog;
    o.context = this;
    o.title = QStringLiteral("Import Communication Templates");
    o.subtitle = QStringLiteral("Upload pre-formatted CSV template file");
    o.confirmText = QStringLiteral("Import Templates");
    o.maxWidth = 580;
    o.templateHeading = QStringLiteral("Need a template file?");
    o.templateText = QStringLiteral("Copy sample CSV formatted with example templates.");
    // Puts the sample on the clipboard and into the text area, replacing what was pasted there.
    // The page is tested only for the toast, because the handler belongs to the dialog and could
    // run after the page has gone.
    o.onSample = [self](QPlainTextEdit* area) {
        QApplication::clipboard()->setText(sampleTemplatesCsv());
        area->setPlainText(sampleTemplatesCsv());
        if (self)
            AppToast::show(area, QStringLiteral("Sample CSV template copied and pasted below!"));
    };
    o.areaLabel = QStringLiteral("PASTE CSV DATA OR CONTENT *");
    o.placeholder = QStringLiteral("Paste CSV rows here or tap \"Sample CSV\" above...");
    o.areaLines = 4;
    o.updateText = QStringLiteral(
        "Update existing templates if a template with the same name already exists in your school.");
    o.updateInSettingsBox = false;
    o.guideHeading = QStringLiteral("Supported CSV Columns:");
    o.guide = guide;
    flow.steps = _importSteps();
    return CsvImportFlow::show(std::move(flow));
}

// Runs the import on a given text with the same steps as the dialog, so both ways follow the same
// rules for names, blank cells and global templates. It is no coroutine itself but passes on the
// task of the flow.
QCoro::Task<void> TemplatesPage::importCsv(QString csv, bool update) {
    return CsvImportFlow::run(this, _importSteps(), CsvImportFlow::GiveBack::Never, {}, std::move(csv),
                              update);
}

// Describes the import as steps for the shared flow: read the text, send the rows, word the
// outcome. The steps can outlive the page, so they hold it by QPointer and the store separately,
// and sendTemplates() notices when the page is gone.
ImportFlow::Steps TemplatesPage::_importSteps() {
    QPointer<TemplatesPage> self(this);
    SchoolDataProvider* s = &store();
    ImportFlow::Steps steps;
    // The update flag is ignored here because parsing is the same either way; sendTemplates()
    // decides per row, against the list of that moment.
    steps.read = [](const QString& csv, bool) { return templateImport(csv); };
    steps.send = [self, s](ImportRows rows, bool update) {
        return sendTemplates(self, s, std::move(rows), update);
    };
    steps.words = {QStringLiteral("template"),
                   QStringLiteral("templates"),
                   {},
                   QStringLiteral("Template import failed")};
    steps.done = [](int count) -> QString {
        return CountText::of(count, QStringLiteral("template")) +
               QStringLiteral(" processed and imported successfully!");
    };
    steps.noRows = QStringLiteral("Nothing was imported.");
    return steps;
}

// Exports the store's whole list, not the rows left by the search and the filters.
AppModalDialog* TemplatesPage::exportCsv() {
    const JsonPtr list = store().communication().templates();
    const QString csv = templatesCsv(*list);
    // The size is taken only from an array, since size() of a JSON object would count its members
    // and not templates.
    const QString n = QString::number(list->is_array() ? list->size() : 0);
    TextPreviewDialog::Options o;
    o.context = this;
    o.name = QStringLiteral("templatesExport");
    o.title = QStringLiteral("Export Communication Templates");
    o.subtitle = n + QStringLiteral(" templates compiled in CSV format.");
    o.notice = QStringLiteral("Templates CSV copied to clipboard (") + n + QStringLiteral(" templates)!");
    o.caption = QStringLiteral("CSV Content Preview:");
    o.text = csv;
    // The preview is cut for display while the text above stays whole: of a CSV of 4000 characters
    // the dialog shows the first 1500.
    o.shown = csv.left(1500);
    o.copyOnOpen = true;
    o.closeOnConfirm = false;
    o.copiedNotice = QStringLiteral("CSV copied to clipboard!");
    return TextPreviewDialog::show(o);
}
