/*
 * Builds and opens the modal forms for lending a book and taking one back. Lending first reduces
 * the catalogue to the positions of the issuable books: with none, a notice opens instead of the
 * form, otherwise the positions feed both the book picker and the lookup of the chosen book.
 * Widgets and lists sit in a form struct that the callbacks given to RecordFormDialog share, so it
 * lives as long as they do. One callback validates, the other turns the fields into a payload and
 * an action on the library store. The callbacks keep a plain pointer to the SchoolDataProvider,
 * which must outlive them.
 */
#include "screens/library/LoanDialogs.h"

#include "core/json/Record.h"
#include "core/json/RecordFields.h"
#include "core/library/LibraryFormBodies.h"
#include "core/library/LibraryRecords.h"
#include "core/result/OutcomeText.h"
#include "core/utils/AppDateUtils.h"
#include "core/utils/Clock.h"
#include "core/utils/NumberFormat.h"
#include "core/utils/ParallelSlices.h"
#include "providers/SchoolDataProvider.h"
#include "providers/school_data/LibraryStore.h"
#include "providers/school_data/StaffStore.h"
#include "providers/school_data/StudentsStore.h"
#include "widgets/dialogs/AppModalDialog.h"
#include "widgets/forms/DateField.h"
#include "widgets/forms/FormField.h"
#include "widgets/forms/FormParts.h"
#include "widgets/forms/JsonComboBox.h"
#include "widgets/forms/MoneyField.h"
#include "widgets/forms/RecordFormDialog.h"
#include "widgets/page/PageParts.h"

#include <QAbstractListModel>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStringListModel>
#include <QVBoxLayout>

#include <memory>
#include <utility>
#include <vector>

using namespace RecordFields;
using namespace FormParts;
namespace LR = LibraryRecords;

namespace LoanDialogs {

namespace {

// The edit is returned without a parent, so the caller has to place it in a field or layout that
// takes it over.
QPlainTextEdit* notes(const QString& name, const QString& hint) {
    auto* edit = new QPlainTextEdit();
    edit->setObjectName(name);
    edit->setPlaceholderText(hint);
    edit->setFixedHeight(64);
    edit->setStyleSheet(FormField::controlStyle());
    return edit;
}

// Every entry of a long pick list is one line of text: the list takes the first entry's height for
// all of them instead of measuring thousands of entries when it is laid out.
void oneLineEntries(QAbstractItemView* view) {
    // A view that is not a QListView, or a null one, is left as it is.
    if (auto* list = qobject_cast<QListView*>(view))
        list->setUniformItemSizes(true);
}

// The book picker's entries, each made when the picker shows it: a catalogue of tens of thousands
// of books is not turned into texts up front.
class BookEntries final : public QAbstractListModel {
public:
    // `positions` must be valid indexes into this same `books` value: data() looks books up
    // through them without a range check of its own.
    BookEntries(JsonPtr books, std::vector<int> positions, QObject* parent)
        : QAbstractListModel(parent)
        , _books(std::move(books))
        , _positions(std::move(positions)) {}

    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        // The list is flat: an entry has no children, so only the invalid root index reports rows.
        return parent.isValid() ? 0 : static_cast<int>(_positions.size());
    }

    QVariant data(const QModelIndex& index, int role) const override {
        // The edit role gets the same text as the display role; every other role, such as an icon
        // or a tooltip, gets an empty value.
        if (!index.isValid() || index.row() >= rowCount() ||
            (role != Qt::DisplayRole && role != Qt::EditRole))
            return {};
        // A row is not a catalogue position: with positions {0, 3, 7}, row 1 shows book 3.
        return LR::issueEntryText((*_books)[static_cast<std::size_t>(_positions[index.row()])]);
    }

private:
    JsonPtr _books;
    std::vector<int> _positions;
};

// The payload is taken by value so that it lives in the coroutine's own frame; a reference could
// dangle once the caller has returned and the task is still suspended.
QCoro::Task<StoreResult> sendIssue(SchoolDataProvider* store, Json payload) {
    StoreResult result = co_await store->library().issueBook(std::move(payload));
    // Only a refusal that is not an "unreached" outcome gets the prefix: "No copies left" becomes
    // "Failed to issue book: No copies left", and an empty message ends in "Please try again."
    // Other results pass through unchanged.
    if (result.isRefused() && !OutcomeText::isUnreached(result))
        result.message = QStringLiteral("Failed to issue book: ") +
                         (result.message.isEmpty() ? QStringLiteral("Please try again.") : result.message);
    co_return result;
}

// Stands in for the issue form when there is nothing to lend. The confirm callback keeps its own
// copy of `addBook`, since it runs long after this function has returned; an empty function is
// skipped, because calling one would throw.
AppModalDialog* noBooksNotice(QWidget* context, std::function<void()> addBook) {
    auto* content = new QWidget();
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    QFrame* box =
        PageParts::card(QStringLiteral("noBooksInfo"), QStringLiteral("sky50"), QStringLiteral("sky200"));
    auto* boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(14, 12, 14, 12);
    boxLayout->addWidget(PageParts::wrappedLabel(
        QStringLiteral(
            "To issue a book to a student or staff member, you must first have active book volumes with "
            "available copies in the catalog."),
        13, 500, QStringLiteral("sky700")));
    layout->addWidget(box);
    return AppModalDialog::show({.context = context,
                                 .title = QStringLiteral("No Available Books in Catalog"),
                                 .icon = QStringLiteral("menu_book"),
                                 .content = content,
                                 .confirmText = QStringLiteral("Add New Book"),
                                 .onConfirm =
                                     [addBook](AppModalDialog&) {
                                         if (addBook)
                                             addBook();
                                     },
                                 .subtitle = QStringLiteral("All books are either currently issued "
                                                            "or none have been added yet."),
                                 .name = QStringLiteral("noBooks")});
}

// The borrower picker: the members of the chosen type, filtered as the user types; with no
// members, a field to type the borrower in.
struct Borrower {
    QWidget* host = nullptr;
    QVBoxLayout* layout = nullptr;
    FormField* field = nullptr;
    QComboBox* picker = nullptr;
    // Has to match the first entry of the member type drop-down, since the first build() runs
    // before any change of that drop-down is listened to.
    QString type = QStringLiteral("Student");
    QStringList students;
    QStringList staff;

    // Replaces the field and its picker with new ones for the current `type`. Both pointers change
    // with every call, so read them from here when needed rather than keeping a copy. On the first
    // call `field` is null and the delete does nothing. `type`, both lists and `layout` must be
    // set beforehand.
    void build() {
        // Called from the member type's drop-down, never from the field itself.
        delete field;
        const bool isStudent = type == QLatin1String("Student");
        const QStringList& entries = isStudent ? students : staff;
        picker = new QComboBox();
        picker->setObjectName(QStringLiteral("issueMemberField"));
        // Must come before setCompleter() and lineEdit() below: a combo box that is not editable
        // has no line edit, so the completer would be refused and the placeholder call would go
        // through a null pointer.
        picker->setEditable(true);
        // Sized without measuring every entry.
        picker->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        picker->setMinimumContentsLength(20);
        // Enter on a typed text would otherwise add that text to the entries.
        picker->setInsertPolicy(QComboBox::NoInsert);
        picker->setMaxVisibleItems(12);
        picker->setStyleSheet(FormField::controlStyle());
        // One model for the whole list: thousands of members are filled at once.
        picker->setModel(new QStringListModel(entries, picker));
        oneLineEntries(picker->view());
        // Setting a model selects its first entry. Without this reset the first member would stand
        // there as if chosen, and validate() would accept it.
        picker->setCurrentIndex(-1);
        picker->setEditText(QString());
        // Takes the place of the combo box's own completer, which matches only from the start of
        // an entry. With this one, typing "101" also finds an entry holding "EMP-101". It shares
        // the picker's model, so the members are not held twice.
        auto* completer = new QCompleter(picker->model(), picker);
        completer->setCaseSensitivity(Qt::CaseInsensitive);
        completer->setFilterMode(Qt::MatchContains);
        completer->setCompletionMode(QCompleter::PopupCompletion);
        oneLineEntries(completer->popup());
        picker->setCompleter(completer);
        QString label;
        QString hint;
        // The wording follows the list: with members it asks to choose one, without any it asks
        // for the number or name to be typed. missingText() makes the same distinction and should
        // be changed along with this.
        if (!entries.isEmpty()) {
            label = isStudent ? QStringLiteral("Select Student *") : QStringLiteral("Select Staff Member *");
            hint = isStudent ? QStringLiteral("Choose a student") : QStringLiteral("Choose a staff member");
        } else {
            label = isStudent ? QStringLiteral("Student Admission No. / Name *")
                              : QStringLiteral("Staff Employee ID / Name *");
            hint = isStudent ? QStringLiteral("e.g. ADM-2024-001 - Wenlor Torvan")
                             : QStringLiteral("e.g. EMP-101 - Dovrin Torvan");
        }
        picker->lineEdit()->setPlaceholderText(hint);
        field = new FormField(label, picker);
        layout->addWidget(field);
    }

    // The error for an empty borrower field, worded for the current type; when that type has no
    // entries, the neutral "Member is required" fits both.
    QString missingText() const {
        const bool hasList = !(type == QLatin1String("Student") ? students : staff).isEmpty();
        if (!hasList)
            return QStringLiteral("Member is required");
        return type == QLatin1String("Student") ? QStringLiteral("Student is required")
                                                : QStringLiteral("Staff member is required");
    }
};

// Everything the issue dialog's callbacks need after issue() has returned. The widgets are plain
// pointers that the struct does not delete.
struct IssueForm {
    QWidget* content = nullptr;
    QLabel* error = nullptr;
    QComboBox* book = nullptr;
    DateField* date = nullptr;
    JsonComboBox* type = nullptr;
    // Held by its own shared pointer so that the member type connection can watch it weakly, apart
    // from the rest of the form.
    std::shared_ptr<Borrower> borrower = std::make_shared<Borrower>();
    QPlainTextEdit* remarks = nullptr;
    JsonPtr books;
    std::vector<int> issuable; // positions in `books`

    // The borrower is the one field checked here, since the others start with a value. Any text
    // left after trimming passes, whether picked or typed, and a filled field is handed an empty
    // error text.
    bool validate() const {
        const QString member = borrower->picker->currentText().trimmed();
        borrower->field->setError(member.isEmpty() ? borrower->missingText() : QString());
        return !member.isEmpty();
    }

    // Maps the picker's row back to the catalogue: with `issuable` {2, 5, 9}, row 1 gives book 5.
    // With no current row (-1) it falls back to the first entry, book 2, so `issuable` must not be
    // empty; issue() makes sure of that before it builds the form.
    Json chosenBook() const {
        const int at = book->currentIndex();
        return (*books)[issuable[at >= 0 && at < static_cast<int>(issuable.size()) ? at : 0]];
    }
};

} // namespace

std::vector<int> issuableBooks(const Json& books) {
    // Anything but an array counts as an empty catalogue and yields no positions.
    const std::size_t size = books.is_array() ? books.size() : 0;
    // One char for each book, not vector<bool>: slices may write neighbouring flags at the same
    // time, and vector<bool> packs several flags into one shared byte.
    std::vector<char> issuable(size, 0);
    forEachSlice(size, [&](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i)
            issuable[i] = LR::isIssuable(books[i]) ? 1 : 0;
    });
    // Collected in one pass after the slices are done, so the positions come out in catalogue
    // order whichever slice finished first: flags 0, 1, 0, 1 give {1, 3}.
    std::vector<int> positions;
    for (std::size_t i = 0; i < size; ++i)
        if (issuable[i])
            positions.push_back(static_cast<int>(i));
    return positions;
}

// Fills an IssueForm with the store's books and members, lays out the fields and opens the dialog.
// `f` ends up captured by both callbacks, which keeps the form state alive after the return.
AppModalDialog* issue(QWidget* context, SchoolDataProvider& store, std::function<void()> addBook,
                      const std::vector<int>* issuable) {
    auto f = std::make_shared<IssueForm>();
    f->books = store.library().books();
    // The caller's list is copied, so it need not outlive this call. Without one the whole
    // catalogue is examined here.
    f->issuable = issuable ? *issuable : issuableBooks(*f->books);
    // Leaves before any form widget is made, and guarantees chosenBook() at least one position.
    if (f->issuable.empty())
        return noBooksNotice(context, std::move(addBook));

    const JsonPtr students = store.students().students();
    // Entries that are not JSON objects are skipped, here and for the staff below.
    for (const Json& s : *students)
        if (s.is_object())
            f->borrower->students << LR::studentEntry(s);
    const JsonPtr staff = store.staff().staff();
    for (const Json& s : *staff)
        if (s.is_object())
            f->borrower->staff << LR::staffEntry(s);

    QVBoxLayout* layout = formColumn(&f->content);
    f->book = new QComboBox();
    f->book->setObjectName(QStringLiteral("issueBookField"));
    f->book->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    f->book->setMinimumContentsLength(20);
    f->book->setStyleSheet(FormField::controlStyle());
    // The model gets the same books and positions that chosenBook() reads, which keeps the row
    // shown and the book sent in step. The combo box is its parent and deletes it.
    f->book->setModel(new BookEntries(f->books, f->issuable, f->book));
    oneLineEntries(f->book->view());
    f->book->setCurrentIndex(0);
    layout->addWidget(new FormField(QStringLiteral("Select Book *"), f->book));

    f->date = new DateField(Clock::today());
    f->date->setObjectName(QStringLiteral("issueDateField"));
    f->date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    f->date->setRange(AppDateUtils::pickerFirstDate(), AppDateUtils::pickerLastDate());
    // The stored values, not the labels, become Borrower::type, and build() compares them with
    // "Student"; a renamed value would be treated as staff.
    f->type = new JsonComboBox();
    f->type->setObjectName(QStringLiteral("issueMemberTypeField"));
    f->type->addEntry(QStringLiteral("Student"), Json("Student"));
    f->type->addEntry(QStringLiteral("Staff"), Json("Staff"));
    layout->addWidget(responsiveFields(context, {new FormField(QStringLiteral("Issue Date *"), f->date),
                                                 new FormField(QStringLiteral("Member Type *"), f->type)}));

    f->borrower->host = new QWidget();
    f->borrower->layout = new QVBoxLayout(f->borrower->host);
    f->borrower->layout->setContentsMargins(0, 0, 0, 0);
    // Runs before the connection below is made, so the first picker is built once, for the default
    // type.
    f->borrower->build();
    layout->addWidget(f->borrower->host);
    // Held weakly so that the connection does not prolong the borrower's life: once the dialog's
    // callbacks are gone, a late change of type does nothing.
    std::weak_ptr<Borrower> borrower = f->borrower;
    QObject::connect(f->type, &QComboBox::currentIndexChanged, f->type, [borrower, type = f->type](int) {
        // A new member type empties the borrower: one has to be chosen again for that type.
        if (auto b = borrower.lock()) {
            // The type has to be set first, since build() picks the list, label and hint by it.
            b->type = Record::id(type->currentValue());
            b->build();
        }
    });

    f->remarks = notes(QStringLiteral("issueRemarksField"),
                       QStringLiteral("e.g. Academic project reference or return condition notes"));
    layout->addWidget(new FormField(QStringLiteral("Remarks"), f->remarks));

    QFrame* policy =
        PageParts::card(QStringLiteral("issuePolicyBox"), QStringLiteral("sky50"), QStringLiteral("sky200"));
    auto* policyLayout = new QVBoxLayout(policy);
    policyLayout->setContentsMargins(14, 10, 14, 10);
    policyLayout->setSpacing(2);
    policyLayout->addWidget(PageParts::plainLabel(QStringLiteral("Library Circulation Policy:"), 13, 700,
                                                  QStringLiteral("sky700")));
    // The explicit QString gives all three entries of the braced list one type, even where adding
    // strings yields a string builder. These limits are fixed text; only the fine comes from
    // LibraryRecords.
    for (const QString& line : {QStringLiteral("• Max Books allowed: 3 per Student, 5 per Staff"),
                                QStringLiteral("• Issue Duration: 14 days (Student), 30 days (Staff)"),
                                QString(QStringLiteral("• Late Fine: ₹") + LR::lateFinePerDay() +
                                        QStringLiteral(" per day after due date"))})
        policyLayout->addWidget(PageParts::wrappedLabel(line, 12, 500, QStringLiteral("sky700")));
    layout->addWidget(policy);
    f->error = formErrorLabel(f->content);
    layout->addWidget(f->error);

    RecordFormDialog::Texts texts{
        QStringLiteral("issueBook"), QStringLiteral("Issue Library Book"),
        QStringLiteral("Circulate book volume to an enrolled student or staff member"),
        QStringLiteral("swap_horiz"), QStringLiteral("Issue Book")};
    texts.maxWidth = 600;
    // A pointer, so that the callbacks can copy it; capturing the reference parameter by value
    // would try to copy the provider itself.
    SchoolDataProvider* s = &store;
    return RecordFormDialog::open(
        context, texts, f->content, f->error, [f] { return f->validate(); },
        [f, s]() -> RecordFormDialog::Action {
            // Book, borrower and payload are read from the widgets when the action is made, and
            // the inner task holds its own copy of the payload. Later edits in the form therefore
            // do not alter what is sent.
            const Json book = f->chosenBook();
            const QString member = f->borrower->picker->currentText().trimmed();
            const Json payload =
                LR::issuePayload(book, member, f->borrower->type, f->date->date(), f->remarks->toPlainText());
            const QString title = fieldText(book, {"title"}, QStringLiteral("Book"));
            return RecordFormDialog::storeAction([s, payload] { return sendIssue(s, payload); },
                                                 QStringLiteral("Book \"") + title +
                                                     QStringLiteral("\" issued to ") + member +
                                                     QStringLiteral("!"),
                                                 QStringLiteral("Failed to issue book: Please try again."));
        });
}

// Same pattern as issue(): a shared form struct, a validating callback and a submitting one.
// `loan` is copied into the submitting callback, because the caller's reference may be gone by the
// time the user confirms.
AppModalDialog* giveBack(QWidget* context, SchoolDataProvider& store, const Json& loan) {
    struct ReturnForm {
        QWidget* content = nullptr;
        QLabel* error = nullptr;
        DateField* date = nullptr;
        QLineEdit* fine = nullptr;
        FormField* fineField = nullptr;
        QCheckBox* paid = nullptr;
        QPlainTextEdit* remarks = nullptr;
    };
    auto f = std::make_shared<ReturnForm>();
    const QString title = LR::loanTitle(loan, QStringLiteral("Book"));
    QVBoxLayout* layout = formColumn(&f->content);
    f->date = new DateField(Clock::today());
    f->date->setObjectName(QStringLiteral("returnDateField"));
    f->date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    f->date->setRange(AppDateUtils::pickerFirstDate(), AppDateUtils::pickerLastDate());
    layout->addWidget(new FormField(QStringLiteral("Return Date *"), f->date));
    // Starts from the fine LibraryRecords works out for this loan; the user can overwrite it, and
    // the text as it stands on confirming is what counts.
    f->fine =
        lineEdit(QStringLiteral("returnFineField"), LR::returnFinePrefill(loan), QStringLiteral("0.00"));
    // Only a hint for on-screen keyboards: letters can still be typed, so the text is parsed when
    // the form is validated.
    f->fine->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    f->fineField = new FormField(QStringLiteral("Fine Amount (₹)"), f->fine);
    layout->addWidget(f->fineField);
    f->paid = new QCheckBox(QStringLiteral("Fine Paid"));
    f->paid->setObjectName(QStringLiteral("returnFinePaidField"));
    layout->addWidget(f->paid);
    layout->addWidget(
        PageParts::wrappedLabel(QStringLiteral("Check if member cleared overdue penalty upon return"), 12,
                                400, QStringLiteral("slate500")));
    f->remarks = notes(QStringLiteral("returnRemarksField"),
                       QStringLiteral("Book condition, receipt number, or damage notes"));
    layout->addWidget(new FormField(QStringLiteral("Remarks (optional)"), f->remarks));
    f->error = formErrorLabel(f->content);
    layout->addWidget(f->error);

    RecordFormDialog::Texts texts{QStringLiteral("returnBook"), QStringLiteral("Return Book"),
                                  QStringLiteral("Process return of \"") + title +
                                      QStringLiteral("\" and record fine settlements"),
                                  QStringLiteral("assignment_return"), QStringLiteral("Return Book")};
    texts.maxWidth = 500;
    SchoolDataProvider* s = &store;
    return RecordFormDialog::open(
        context, texts, f->content, f->error,
        [f] {
            // Two checks in order: the text must parse as a fine, then checkMoney() judges it. The
            // && skips the second after a failed parse, so the message set here stays.
            const bool ok = LR::fineOf(f->fine->text()).has_value();
            f->fineField->setError(ok ? QString() : QStringLiteral("Must be a valid positive amount"));
            return ok && FormParts::checkMoney(f->fineField, f->fine);
        },
        [f, s, loan, title]() -> RecordFormDialog::Action {
            // Parsed again from the field, by the same fineOf() the validation uses; a text that
            // does not parse would count as 0.
            const double fine = LR::fineOf(f->fine->text()).value_or(0.0);
            const Json payload =
                LibraryFormBodies::bookReturn(f->date->date().toString(QStringLiteral("yyyy-MM-dd")), fine,
                                              f->paid->isChecked(), f->remarks->toPlainText());
            // The store takes a position, not a loan. None is stored here: recordAction() is given
            // the loan and a way to fetch the issues, and passes the position to the callback.
            return RecordFormDialog::recordAction(
                [s] { return s->library().bookIssues(); }, loan,
                [s, payload](int position) { return s->library().returnBook(position, payload); },
                QStringLiteral("Book \"") + title +
                    QStringLiteral("\" returned successfully! Fine recorded: ₹") +
                    NumberFormat::decimal(fine),
                QStringLiteral("Failed to process return."));
        });
}

} // namespace LoanDialogs
