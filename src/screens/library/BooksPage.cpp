/*
 * Lists the library's books with search and filters and opens the dialogs that add, edit and
 * delete them. The filter card writes what the user chooses into the screen state and calls
 * reload, which reads the state back, narrows the prepared rows and gives them to the table. Both
 * book dialogs share BookForm: buildBookForm fills it and notes what it showed at the start,
 * validate checks it, and payload uses those notes to tell what was changed. Store calls are made
 * from dialog callbacks, which hold the store by its address.
 */
#include "screens/library/BooksPage.h"

#include "core/json/Record.h"
#include "core/json/RecordFields.h"
#include "core/library/LibraryFormBodies.h"
#include "core/library/LibraryRecords.h"
#include "core/utils/Clock.h"
#include "core/utils/ValueReader.h"
#include "providers/SchoolDataProvider.h"
#include "providers/school_data/LibraryStore.h"
#include "screens/library/LibraryCsv.h"
#include "screens/library/LibraryFilterCard.h"
#include "screens/library/LibraryScreen.h"
#include "theme/AppTheme.h"
#include "widgets/dialogs/AppModalDialog.h"
#include "widgets/dialogs/DangerConfirmation.h"
#include "widgets/forms/FormField.h"
#include "widgets/forms/FormParts.h"
#include "widgets/forms/JsonComboBox.h"
#include "widgets/forms/RecordFormDialog.h"
#include "widgets/page/AppPageHeader.h"
#include "widgets/page/StatusPill.h"
#include "widgets/table/AppErpTable.h"
#include "widgets/table/RecordActionsColumn.h"
#include "widgets/table/RecordCells.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStringList>
#include <QVBoxLayout>

#include <memory>

using namespace RecordFields;
using namespace FormParts;
namespace LR = LibraryRecords;

namespace {

// Names the book in the delete question and in the message after it; a record without a title
// still gets a readable text.
QString shownTitle(const Json& book) {
    return fieldText(book, {"title"}, QStringLiteral("Book Title"));
}

AppCellItem sampleChip() {
    return AppCellItem::pill(QStringLiteral("Sample"), QColor(AppColors::amber100),
                             QColor(AppColors::amber800), 6)
        .withSize(11)
        .withTooltip(LibraryStore::librarySampleText);
}

AppTableCell colouredPill(const QString& text, bool good) {
    return AppTableCell(StatusPill::cell(text, good ? Tone::Green : Tone::Red));
}

// The book form of both dialogs. The edit sends what the user left untouched exactly as stored.
struct BookForm final : RecordFormDialog::Form {
    // Decides which widgets exist: year, price, description and the fields of year and price are
    // created for a new book only and stay null in an edit. Code that uses them has to check this
    // flag first.
    bool isEdit = false;
    // The book as the dialog received it, handed to editedBook together with the touched flags.
    Json record;
    QLineEdit* number = nullptr;
    JsonComboBox* category = nullptr;
    QLineEdit* edition = nullptr;
    QLineEdit* author = nullptr;
    QLineEdit* publisher = nullptr;
    QLineEdit* isbn = nullptr;
    QLineEdit* year = nullptr;
    QLineEdit* price = nullptr;
    QLineEdit* copies = nullptr;
    QLineEdit* rack = nullptr;
    JsonComboBox* status = nullptr;
    QPlainTextEdit* description = nullptr;
    FormField* numberField = nullptr;
    FormField* titleField = nullptr;
    FormField* copiesField = nullptr;
    FormField* yearField = nullptr;
    FormField* priceField = nullptr;
    JsonPtr books;     // the catalogue a new book's number must not be taken in (shared, not copied)
    QStringList shown; // the texts as the dialog opened, in field order
    // The indexes selected when the dialog opened. payload compares the current indexes with them
    // to see whether the user chose something else.
    int categoryShown = -1;
    int statusShown = -1;

    // The order matters: `shown` is filled from this list and payload looks texts up by position
    // in it. Year and price are left out because they are null in an edit, the only case where
    // texts are compared.
    QList<QLineEdit*> texts() const { return {number, name, edition, author, publisher, isbn, copies, rack}; }

    // Does not stop at the first problem, so each field shows its own message after a single
    // attempt.
    bool validate() const override {
        bool ok = checkRequired(titleField, name, QStringLiteral("Title is required"));
        // checkRequired both tests the number and marks its field. A filled number goes on to the
        // check for duplicates, a blank one falls to the branch below, and an edit skips both
        // since its number is read-only.
        if (!isEdit && checkRequired(numberField, number, QStringLiteral("Book Number required"))) {
            // The store's rule: "lib-0001" is taken when "LIB-0001" is held.
            const QString taken = books ? LR::takenBookNumber(*books, number->text()) : QString();
            if (!taken.isEmpty()) {
                numberField->setError(LibraryStore::takenNumberText(taken));
                ok = false;
            }
        } else if (!isEdit) {
            ok = false;
        }
        // A blank text asks for copies, while one that does not read or is below 1 gets "Must be >
        // 0": "" gives the first message, "0" the second and "5" none. ok() is tested before the
        // value is read, because there may be none.
        const ValueReader::Reading<qint64> n = ValueReader::count(copies->text());
        const QString copiesError = n.blank                     ? QStringLiteral("Copies required")
                                    : (!n.ok() || *n.value < 1) ? QStringLiteral("Must be > 0")
                                                                : QString();
        copiesField->setError(copiesError);
        ok = ok && copiesError.isEmpty();
        // In an edit these widgets do not exist, so the block must stay behind the flag.
        if (!isEdit) {
            // Price and year may stay blank; what is typed is sent as typed, so it must read.
            const QString priceError =
                ValueReader::amountProblem(price->text(), ValueReader::Least::zeroOrMore);
            const QString yearError = ValueReader::year(year->text()).problem;
            priceField->setError(priceError);
            yearField->setError(yearError);
            ok = ok && priceError.isEmpty() && yearError.isEmpty();
        }
        return ok;
    }

    // After validate has passed there is a number here. The 1 stands in only when the text does
    // not read as a count.
    qint64 copiesValue() const { return ValueReader::count(copies->text()).value.value_or(1); }

    // `id` is used for an edit only; the add dialog passes null.
    Json payload(const Json& id) const override {
        LibraryFormBodies::BookValues v;
        v.number = number->text();
        v.title = name->text();
        v.edition = edition->text();
        v.author = author->text();
        v.publisher = publisher->text();
        v.category = category->currentValue();
        v.isbn = isbn->text();
        v.copies = copiesValue();
        v.rack = rack->text();
        v.status = status->currentValue();
        // A new book is sent whole and returns here. The touched flags below make sense only
        // against a stored record.
        if (!isEdit) {
            // Year, price and description are the add form's only.
            v.year = year->text();
            v.price = price->text();
            v.description = description->toPlainText();
            return LibraryFormBodies::newBook(v);
        }
        const QList<QLineEdit*> fields = texts();
        // Compares the text with the one at the same position when the dialog opened. An edition
        // changed from "2nd" to "3rd" is touched; typed back to "2nd" it is not, since the texts
        // are compared and not the keystrokes.
        const auto touched = [&](QLineEdit* e) { return e->text() != shown.value(fields.indexOf(e)); };
        v.titleTouched = touched(name);
        v.editionTouched = touched(edition);
        v.authorTouched = touched(author);
        v.publisherTouched = touched(publisher);
        // Drop-downs are compared by index, so choosing another entry and then the first one again
        // leaves the value untouched.
        v.categoryTouched = category->currentIndex() != categoryShown;
        v.isbnTouched = touched(isbn);
        v.copiesTouched = touched(copies);
        v.rackTouched = touched(rack);
        v.statusTouched = status->currentIndex() != statusShown;
        return LibraryFormBodies::editedBook(v, record, id);
    }
};

FormField* field(const QString& label, QWidget* control) {
    return new FormField(label, control);
}

// A null record means a new book, anything else an edit, so a caller that edits must not pass
// null. `books` serves only to suggest the next number; the list used for the duplicate check is
// set on the form by the caller.
std::shared_ptr<BookForm> buildBookForm(QWidget* context, const Json& record, const Json& books,
                                        const Json& categories) {
    auto f = std::make_shared<BookForm>();
    f->isEdit = !record.is_null();
    f->record = record;
    const bool hints = !f->isEdit;
    // Gives a stored text in an edit and nothing for a new book, so the fields below need not tell
    // the two cases apart.
    const auto text = [&](const char* key) {
        return f->isEdit ? fieldText(record, {key}, QString()) : QString();
    };
    // Example hints appear for a new book only; in an edit an empty field would otherwise look as
    // if the book had such a value.
    const auto hint = [hints](const char* h) { return hints ? QString::fromUtf8(h) : QString(); };
    QVBoxLayout* layout = formColumn(&f->content);

    // A new book gets a suggested number that can be overwritten. In an edit the stored number is
    // shown and locked below.
    f->number = lineEdit(
        QStringLiteral("bookNumberField"),
        f->isEdit ? fieldText(record, {"book_number"}, QString()) : LR::nextBookNumber(books),
        f->isEdit ? QStringLiteral("Book number cannot be changed") : QStringLiteral("e.g. BK-1001"));
    f->number->setReadOnly(f->isEdit);
    f->numberField =
        field(f->isEdit ? QStringLiteral("Book Number") : QStringLiteral("Book Number *"), f->number);

    f->category = new JsonComboBox();
    f->category->setObjectName(QStringLiteral("bookCategoryField"));
    std::vector<Choice> options;
    for (const QString& name : LR::categoryOptions(categories))
        options.push_back({name, Json(toStd(name))});
    // `own` is the category's name for display, `stored` the raw value in the record. They differ
    // when the category is kept as an object.
    const QString own = f->isEdit ? LR::categoryName(record) : QString();
    const Json stored = f->isEdit ? Record::value(record, "category") : Json();
    if (stored.is_object()) {
        // A category given as a record: shown by its name, sent back as stored unless changed.
        f->category->fill(options, Json(), own.isEmpty() ? Json() : Json(toStd(own)));
        // A name missing from the options is added at the end and selected, so the book shows its
        // own category and not another one. With four options the new entry has index 4, which is
        // count() - 1.
        if (!own.isEmpty() && f->category->indexOfValue(Json(toStd(own))) < 0) {
            f->category->addEntry(own, Json(toStd(own)));
            f->category->setCurrentIndex(f->category->count() - 1);
        }
    } else {
        f->category->fill(options, own.isEmpty() ? Json() : Json(toStd(own)), Json());
    }
    // Read after the filling and after a possible added entry. Taken earlier, it would make an
    // untouched category count as changed.
    f->categoryShown = f->category->currentIndex();

    f->name = lineEdit(QStringLiteral("bookTitleField"), text("title"), hint("e.g. Fundamentals of Physics"));
    f->titleField = field(QStringLiteral("Title *"), f->name);
    f->edition = lineEdit(QStringLiteral("bookEditionField"), text("edition"), hint("e.g. 10th Ed."));
    f->author = lineEdit(QStringLiteral("bookAuthorField"), text("author"), hint("e.g. H. C. Verma"));
    f->publisher =
        lineEdit(QStringLiteral("bookPublisherField"), text("publisher"), hint("e.g. Bharati Bhawan"));
    f->isbn = lineEdit(QStringLiteral("bookIsbnField"), text("isbn"), hint("978-0470469088"));
    // An edit prefers "total_copies" over "copies" and shows 1 when neither is there; a new book
    // starts with 5.
    f->copies = lineEdit(QStringLiteral("bookCopiesField"),
                         f->isEdit ? fieldText(record, {"total_copies", "copies"}, QStringLiteral("1"))
                                   : QStringLiteral("5"),
                         hint("5"));
    // A hint for on-screen keyboards only. Other text can still be entered, so validate has to
    // check the count.
    f->copies->setInputMethodHints(Qt::ImhDigitsOnly);
    f->copiesField = field(QStringLiteral("Total Copies *"), f->copies);
    f->rack = lineEdit(QStringLiteral("bookRackField"),
                       f->isEdit ? text("rack_location") : QStringLiteral("A-01"), hint("e.g. A-12"));
    f->status = new JsonComboBox();
    f->status->setObjectName(QStringLiteral("bookStatusField"));
    const QString statusText = fieldText(record, {"status"}, QString());
    // The case of the stored status does not matter: "INACTIVE" gives the label Inactive, and any
    // text other than inactive gives Active. The raw value is passed along with the label in an
    // edit.
    f->status->fillStatus(f->isEdit ? Record::value(record, "status") : Json(),
                          statusText.toLower() == QLatin1String("inactive") ? QStringLiteral("Inactive")
                                                                            : QStringLiteral("Active"));
    // Read after the filling, for the same reason as the category index.
    f->statusShown = f->status->currentIndex();

    layout->addWidget(
        responsiveFields(context, {f->numberField, field(QStringLiteral("Category *"), f->category)}));
    layout->addWidget(
        responsiveFields(context, {f->titleField, field(QStringLiteral("Edition"), f->edition)}));
    layout->addWidget(responsiveFields(context, {field(QStringLiteral("Author"), f->author),
                                                 field(QStringLiteral("Publisher"), f->publisher)}));
    // The edit layout has no year, price or description. Those pointers stay null, which validate
    // and payload allow for.
    if (f->isEdit) {
        layout->addWidget(responsiveFields(context, {field(QStringLiteral("ISBN"), f->isbn), f->copiesField,
                                                     field(QStringLiteral("Rack Location"), f->rack)}));
        layout->addWidget(field(QStringLiteral("Status *"), f->status));
    } else {
        // Prefilled with the current year; the user may clear it, since a blank year passes
        // validate.
        f->year =
            lineEdit(QStringLiteral("bookYearField"), QString::number(Clock::today().year()), hint("2026"));
        f->year->setInputMethodHints(Qt::ImhDigitsOnly);
        f->price = lineEdit(QStringLiteral("bookPriceField"), QStringLiteral("0.00"), hint("450.00"));
        f->price->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        f->yearField = field(QStringLiteral("Year"), f->year);
        f->priceField = field(QStringLiteral("Price (₹)"), f->price);
        layout->addWidget(
            responsiveFields(context, {field(QStringLiteral("ISBN"), f->isbn), f->yearField, f->priceField}));
        layout->addWidget(
            responsiveFields(context, {f->copiesField, field(QStringLiteral("Rack Location"), f->rack),
                                       field(QStringLiteral("Status *"), f->status)}));
        f->description = new QPlainTextEdit();
        f->description->setObjectName(QStringLiteral("bookDescriptionField"));
        f->description->setPlaceholderText(
            QStringLiteral("Optional synopsis, table of contents, or syllabus notes"));
        f->description->setFixedHeight(64);
        f->description->setStyleSheet(FormField::controlStyle());
        layout->addWidget(field(QStringLiteral("Description"), f->description));
    }
    // Has to run after the text fields have been created and filled. A field filled later would
    // differ from its noted text and be sent as changed without the user touching it.
    for (QLineEdit* e : f->texts())
        f->shown << e->text();
    f->error = formErrorLabel(f->content);
    layout->addWidget(f->error);
    return f;
}

} // namespace

// The category names may be ready later than they are asked for, so _showCategories is called both
// from reload and from the ready callback set here.
BooksPage::BooksPage(LibraryScreen& screen)
    : LibraryPage(
          screen, QStringLiteral("books"), QStringLiteral("Library Books"),
          QStringLiteral("Accession registry of all available library books, reference manuals and volumes."),
          12)
    , _rows(&LR::bookSearchKey)
    , _categoryNames([](const Json& c) { return fieldText(c, {"name"}, QString()); },
                     PreparedPolicy::swapWhenReady) {
    _categoryNames.setOnReady([this] { _showCategories(); });
    _rows.releaseWhileHidden(this);
    SchoolDataProvider* s = &store();
    // The list is fetched on the click and passed whole, so the export covers the full catalogue
    // whatever the filters show.
    header()->setOnExport([this, s] { LibraryCsv::exportBooks(this, *s->library().books()); });
    header()->setOnImport([this, s] { LibraryCsv::importBooks(this, *s); });
    header()->setOnAction([this] { showAddDialog(); }, QStringLiteral("Add New Book"));

    // Built top-down: the body is in the page and each part is made inside it, so that no filled
    // subtree changes parent (every styled widget in it would be polished again).
    auto* body = new QWidget();
    setBody(body);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    // The choices are kept in the screen state and not in the page. Each handler changes the state
    // first and then calls reload, which reads nothing but the state for the filters.
    _card = new LibraryFilterCard(QStringLiteral("books"),
                                  QStringLiteral("Search by title, author, ISBN, book number..."),
                                  {QStringLiteral("Category"), QStringLiteral("category"),
                                   [this](const QString& v) {
                                       state().bookCategory = v;
                                       reload();
                                   }},
                                  {QStringLiteral("Status"), QStringLiteral("filter_list"),
                                   [this](const QString& v) {
                                       state().bookStatus = v;
                                       reload();
                                   }},
                                  body);
    // Typing only notes the text, so that it can be shown again; the list changes when `searched`
    // sets the term that is applied.
    _card->typed = [this](const QString& text) { state().bookSearchField = text; };
    _card->searched = [this](const QString& text) {
        state().bookSearch = text;
        reload();
    };
    // Clears the typed text along with the applied one, then reloads once. Left alone, the typed
    // text would return to the card on the next reload.
    _card->reset = [this] {
        LibraryScreenState& st = state();
        st.bookSearchField.clear();
        st.bookSearch.clear();
        st.bookCategory.clear();
        st.bookStatus.clear();
        reload();
    };
    column->addWidget(_card);
    // Creates `_table` inside the body, so it must come before the table is added to the column.
    // The stretch of 1 gives the table the spare height.
    _buildTable(body);
    column->addWidget(_table, 1);
}

// Defines the columns and creates the table without rows; reload supplies them. The cell callbacks
// work from the record alone, while the actions column also uses the page.
void BooksPage::_buildTable(QWidget* parent) {
    std::vector<AppTableColumn> columns;
    columns.push_back(
        AppTableColumn(QStringLiteral("Book Number"), 130)
            .withCell([](const Json& r, const AppTableRowInfo&) {
                // A book without a number shows it as missing: the client invents none.
                std::vector<AppCellItem> items{
                    AppCellItem::label(fieldText(r, {"book_number"}, QStringLiteral("—"))).bold()};
                // A row shows at most one chip, and the sample chip goes before the pending one
                // when both would apply.
                if (LR::isSample(r))
                    items.push_back(sampleChip());
                else if (isPending(r))
                    items.push_back(RecordCells::pendingChip());
                return AppTableCell::row(items);
            }));
    columns.back().kept();
    columns.push_back(
        AppTableColumn(QStringLiteral("Title"), 240).withCell([](const Json& r, const AppTableRowInfo&) {
            const QString edition = fieldText(r, {"edition"}, QString());
            AppCellItem title =
                AppCellItem::label(fieldCellText(r, {"title"}, QStringLiteral("Book Title"))).semiBold();
            // Without an edition the cell stays on a single line, so no empty second line is
            // shown.
            if (edition.isEmpty())
                return AppTableCell(title);
            return AppTableCell::twoLine(title, AppCellItem::label(QStringLiteral("Edition: ") + edition)
                                                    .withSize(12)
                                                    .withColor(QColor(AppColors::slate500)));
        }));
    columns.back().kept();
    columns.push_back(AppTableColumn(QStringLiteral("Author"), 170)
                          .narrowHidden()
                          .withCell([](const Json& r, const AppTableRowInfo&) {
                              return AppTableCell(fieldCellText(r, {"author"}, QStringLiteral("N/A")));
                          }));
    columns.push_back(
        AppTableColumn(QStringLiteral("Category"), 160).withCell([](const Json& r, const AppTableRowInfo&) {
            return AppTableCell(
                AppCellItem::pill(LR::categoryPill(r), QColor(AppColors::sky100), QColor(AppColors::sky700)));
        }));
    columns.push_back(
        AppTableColumn(QStringLiteral("ISBN"), 150)
            .narrowHidden()
            .mediumHidden()
            .withCell([](const Json& r, const AppTableRowInfo&) {
                return AppTableCell(
                    AppCellItem::label(fieldText(r, {"isbn"}, QStringLiteral("N/A"))).monospace());
            }));
    columns.push_back(
        AppTableColumn(QStringLiteral("Total Copies"), 110)
            .narrowHidden()
            .mediumHidden()
            .withCell([](const Json& r, const AppTableRowInfo&) { return AppTableCell(LR::totalText(r)); }));
    columns.push_back(
        AppTableColumn(QStringLiteral("Available"), 100).withCell([](const Json& r, const AppTableRowInfo&) {
            // Red when no copy is available, green otherwise.
            return colouredPill(LR::availableText(r), !LR::noneAvailable(r));
        }));
    columns.push_back(AppTableColumn(QStringLiteral("Status"), 100)
                          .narrowHidden()
                          .withCell([](const Json& r, const AppTableRowInfo&) {
                              // A missing status counts as Active. The comparison is exact, so any
                              // other text gets the grey pill.
                              const QString status = fieldText(r, {"status"}, QStringLiteral("Active"));
                              return AppTableCell(StatusPill::cell(
                                  status, status == QLatin1String("Active") ? Tone::Green : Tone::Grey));
                          }));
    columns.push_back(RecordActions::columnOf(
        110, Qt::AlignCenter, [this](const Json& record, int) -> std::vector<AppCellItem> {
            // The handlers keep their own copy of the record, so a click still refers to the book
            // of its row after the list has been replaced.
            return {AppCellItem::edit([this, record] { showEditDialog(record); },
                                      QStringLiteral("Edit Book Details")),
                    AppCellItem::remove([this, record] { confirmDelete(record, shownTitle(record)); },
                                        QStringLiteral("Delete Book"))};
        }));
    _table = new AppErpTable(QStringLiteral("Library Books"), std::move(columns), parent);
    _table->setObjectName(QStringLiteral("booksTable"));
    _table->setEmptyText(QStringLiteral("No books found."));
    _table->setSearchHint(QStringLiteral("Search by title, author, ISBN, book number..."));
    // The table gets the address of the applied search term, the same string the filter card sets,
    // so both search boxes work on one value. The state must therefore outlive the table.
    _table->bindSearch(&state().bookSearch, [this] { reload(); });
}

void BooksPage::setFillHeight(bool fill) {
    _table->setFillHeight(fill);
}

// Brings categories, filter card and table in line with the state and the store. The handlers
// above call it after each change of a filter.
void BooksPage::reload() {
    const LibraryScreenState& st = state();
    // Comes before _showCategories, which shows the names that are ready at this point; names that
    // become ready later arrive through the callback set in the constructor.
    _categoryNames.prepare(store().library().libraryCategories());
    _showCategories();
    // Done before the possible return below, so the card shows the current filters even when the
    // table is not filled in this pass.
    _card->present(st.bookSearchField, st.bookCategory,
                   {{QStringLiteral("All Status"), Json("")},
                    {QStringLiteral("Active"), Json("Active")},
                    {QStringLiteral("Inactive"), Json("Inactive")}},
                   st.bookStatus);

    const JsonPtr books = store().library().books();
    // When this returns true, the rows are left alone and the pass ends.
    if (fillAfterFirstFrame(books->size(), _table))
        return;
    _rows.prepare(books);
    // These are positions in the prepared list, already narrowed by the search term.
    std::vector<int> rows = _rows.rows(st.bookSearch);
    if (!st.bookCategory.isEmpty() || !st.bookStatus.isEmpty()) {
        // The positions belong to `_rows.list()`, so the filter here and the table below must both
        // read that list and not `books`.
        const Json& list = *_rows.list();
        // Removes the books that fail a filter and keeps the order of the rest. With rows 0, 2, 5
        // and an inactive book at 2, the filter Active leaves 0, 5.
        std::erase_if(rows, [&](int i) { return !LR::bookPasses(list[i], st.bookCategory, st.bookStatus); });
    }
    _table->showFiltered(_rows.list(), std::move(rows), QStringLiteral(" Books"));
}

void BooksPage::_showCategories() {
    // The drop-down is filled again only for another list of categories.
    const JsonPtr& list = _categoryNames.list();
    // Compares the pointers, not the contents, so a new list with the same names is filled in
    // again. The first test lets the initial call through, when nothing has been shown yet.
    if (_categoriesShown && list == _categoriesShown)
        return;
    replaceTree(_categoriesShown, list);
    const std::vector<QString>& names = _categoryNames.values();
    QStringList labels;
    std::vector<Json> values;
    // One more than the names, for the entry that stands for all categories.
    labels.reserve(static_cast<qsizetype>(names.size()) + 1);
    values.reserve(names.size() + 1);
    // Labels and values run in parallel and must stay equally long: each label's value is found at
    // the same index. The names "Physics" and "Fiction" give three entries, with "All Categories"
    // first.
    labels << QStringLiteral("All Categories");
    values.emplace_back("");
    for (const QString& name : names) {
        labels << name;
        values.emplace_back(toStd(name));
    }
    // The chosen category is passed along so that refilling the drop-down does not lose the user's
    // choice.
    _card->setFirstEntries(labels, std::move(values), state().bookCategory);
}

// Opens the form for a new book. The catalogue is taken once and used for both the suggested
// number and the duplicate check, so the two agree.
AppModalDialog* BooksPage::showAddDialog() {
    SchoolDataProvider* s = &store();
    const JsonPtr books = s->library().books();
    auto form = buildBookForm(this, Json(), *books, *s->library().libraryCategories());
    // Must be set before the dialog can be confirmed: without a list, validate takes no number to
    // be in use. It is the catalogue as it was when the dialog opened.
    form->books = books;
    RecordFormDialog::Texts texts{QStringLiteral("addBook"), QStringLiteral("Add New Book"),
                                  QStringLiteral("Register new volume into library inventory catalog"),
                                  QStringLiteral("bookmark_add"), QStringLiteral("Save Book")};
    texts.maxWidth = 680;
    return RecordFormDialog::open(
        this, texts, form->content, form->error, [form] { return form->validate(); },
        [form, s]() -> RecordFormDialog::Action {
            // Built on confirm and captured by value, so later changes in the widgets do not reach
            // the store call.
            const Json payload = form->payload(Json());
            return RecordFormDialog::storeAction([s, payload] { return s->library().createBook(payload); },
                                                 QStringLiteral("Book \"") + form->name->text().trimmed() +
                                                     QStringLiteral("\" added to library!"),
                                                 QStringLiteral("Failed to add book."));
        });
}

AppModalDialog* BooksPage::showEditDialog(const Json& record) {
    SchoolDataProvider* s = &store();
    // Anything but an object becomes an empty object. Null would make buildBookForm create the
    // form for a new book.
    const Json book = record.is_object() ? record : Json::object();
    auto form = buildBookForm(this, book, *s->library().books(), *s->library().libraryCategories());
    RecordFormDialog::Texts texts{QStringLiteral("editBook"), QStringLiteral("Edit Book Details"),
                                  QStringLiteral("Update library catalog volume record"),
                                  QStringLiteral("edit_note"), QStringLiteral("Update Book")};
    texts.maxWidth = 680;
    return RecordFormDialog::open(
        this, texts, form->content, form->error, [form] { return form->validate(); },
        [form, s, book]() -> RecordFormDialog::Action {
            // The id comes from the book as the dialog received it, not from the form, which has
            // no field for it.
            const Json payload = form->payload(idOrNull(book));
            // updateBook takes a position, which can shift while the dialog is open. The action is
            // therefore given the book and a way to fetch the current list, not a position worked
            // out now.
            return RecordFormDialog::recordAction(
                [s] { return s->library().books(); }, book,
                [s, payload](int position) { return s->library().updateBook(position, payload); },
                QStringLiteral("Book \"") + form->name->text().trimmed() +
                    QStringLiteral("\" updated successfully!"),
                QStringLiteral("Failed to update book."));
        });
}

// Asks before deleting. `title` is used as it stands in the question and in the success message,
// so the caller supplies the fallback for a book without one.
AppModalDialog* BooksPage::confirmDelete(const Json& record, const QString& title) {
    SchoolDataProvider* s = &store();
    // As with an update, the deletion gets the record and a way to fetch the list, because
    // deleteBook works by position and the list may have changed by the time the user confirms.
    return DangerConfirmation::ask(
        {.context = this,
         .reportOn = &screen(),
         .dialogName = QStringLiteral("deleteBook"),
         .title = QStringLiteral("Delete Book Volume"),
         .subtitle = QStringLiteral("Remove title from catalog database"),
         .icon = QStringLiteral("delete_forever"),
         .question =
             QStringLiteral("Are you sure you want to delete \"") + title +
             QStringLiteral("\" from the library catalog?\n\nBooks currently issued or reserved cannot be "
                            "deleted until returned to the catalog."),
         .confirmText = QStringLiteral("Confirm Delete"),
         .done = QStringLiteral("Book \"") + title + QStringLiteral("\" removed."),
         .failure = QStringLiteral("Failed to delete book."),
         .operation = RecordOps::onRecord([s] { return s->library().books(); }, record,
                                          [s](int position) { return s->library().deleteBook(position); })});
}
