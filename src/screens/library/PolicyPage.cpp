/*
 * Lays out a card of library policy fields that hold no data of their own: the figures are put in
 * when the page is built and are neither read back nor stored. The constructor does all the work,
 * stacking a heading, a display-only note, two rows of number fields, the defaulter switch and the
 * save button, then hands the card to the base page. The only reactions are the switch turning
 * itself on again and the save button showing a toast.
 */
#include "screens/library/PolicyPage.h"

#include "core/library/LibraryRecords.h"
#include "screens/library/LibraryScreen.h"
#include "theme/AppIcons.h"
#include "theme/AppTheme.h"
#include "widgets/forms/FormField.h"
#include "widgets/forms/FormParts.h"
#include "widgets/page/PageParts.h"
#include "widgets/page/WidthSwitch.h"
#include "widgets/shell/AppToast.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace PageParts;

// Static, so the wording can be had without building a page; the save button's toast uses it too.
QString PolicyPage::displayOnlyText() {
    return QStringLiteral(
        "Saving the library policy is not available: these rules are shown for reference only.");
}

PolicyPage::PolicyPage(LibraryScreen& screen)
    : LibraryPage(
          screen, QStringLiteral("settings"), QStringLiteral("Library Settings & Policy Rules"),
          QStringLiteral("Loan periods, max books per student, daily overdue fines, and borrowing rules."),
          12) {
    QFrame* policy = whiteCard(QStringLiteral("libraryPolicyCard"));
    policy->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum); // as tall as its form
    auto* column = new QVBoxLayout(policy);
    column->setContentsMargins(20, 18, 20, 18);
    column->setSpacing(14);

    auto* heading = new QHBoxLayout();
    heading->setSpacing(12);
    auto* tile = new QLabel();
    tile->setFixedSize(40, 40);
    tile->setAlignment(Qt::AlignCenter);
    tile->setPixmap(AppIcons::icon(QStringLiteral("settings"), QColor(AppColors::indigo600)).pixmap(22, 22));
    tile->setStyleSheet(AppTheme::css(QStringLiteral("background: @indigo50; border-radius: 8px;")));
    heading->addWidget(tile, 0, Qt::AlignTop);
    auto* titles = new QVBoxLayout();
    titles->setSpacing(2);
    titles->addWidget(plainLabel(QStringLiteral("Library Circulation Policy & Fine Rules"), 16, 700,
                                 QStringLiteral("slate900")));
    titles->addWidget(wrappedLabel(
        QStringLiteral("Configure maximum book loan limits, return durations, and overdue fines"), 13, 400,
        QStringLiteral("slate500")));
    heading->addLayout(titles, 1);
    column->addLayout(heading);

    QFrame* note =
        card(QStringLiteral("libraryPolicyNote"), QStringLiteral("amber50"), QStringLiteral("amber200"));
    auto* noteLayout = new QVBoxLayout(note);
    noteLayout->setContentsMargins(12, 8, 12, 8);
    // The 14 and 30 days are repeated as the fields' starting texts below and in the policy box of
    // the issue dialog. They are separate literals, so change them together.
    noteLayout->addWidget(
        wrappedLabel(QStringLiteral("Display only: these rules are not saved or enforced. Loans "
                                    "take 14 days for students and 30 days for staff."),
                     12, 500, QStringLiteral("amber800"), QStringLiteral("libraryPolicyNoteText")));
    column->addWidget(note);

    // Makes a labelled field holding a fixed text. The hint only suggests a numeric on-screen
    // keyboard and restricts nothing. The field has no parent until a row takes it.
    const auto numberField = [](const QString& name, const QString& label, const QString& text) {
        QLineEdit* edit = FormParts::lineEdit(name, text);
        edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        return new FormField(label, edit);
    };
    // Each pair becomes one row of two equally wide fields. The fine rate comes from
    // lateFinePerDay(), the same source as the issue dialog's policy text, so those two cannot
    // drift apart; the other three figures are typed in here.
    for (const auto& pair :
         {std::pair{numberField(QStringLiteral("policyStudentDays"),
                                QStringLiteral("Student Loan Duration (Days) *"), QStringLiteral("14")),
                    numberField(QStringLiteral("policyFacultyDays"),
                                QStringLiteral("Faculty Loan Duration (Days) *"), QStringLiteral("30"))},
          std::pair{numberField(QStringLiteral("policyMaxBooks"),
                                QStringLiteral("Max Books Issued Per Student *"), QStringLiteral("3")),
                    numberField(QStringLiteral("policyFineRate"),
                                QStringLiteral("Daily Overdue Penalty Rate (₹/Day) *"),
                                LibraryRecords::lateFinePerDay())}}) {
        auto* rowHost = new QWidget();
        // A QBoxLayout can change direction after it is built; this one starts left to right and
        // is passed to the WidthSwitch below with a width of 600.
        auto* row = new QBoxLayout(QBoxLayout::LeftToRight, rowHost);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(12);
        row->addWidget(pair.first, 1, Qt::AlignTop);
        row->addWidget(pair.second, 1, Qt::AlignTop);
        new WidthSwitch(rowHost, row, 600);
        column->addWidget(rowHost);
    }

    auto* block = new QCheckBox(QStringLiteral("Block New Issues for Defaulters with Overdue Books"));
    block->setObjectName(QStringLiteral("policyBlockDefaulters"));
    // Ticked before the handler is connected, so this first change does not run it.
    block->setChecked(true);
    // Shown on and stays on: nothing reads or keeps it.
    connect(block, &QCheckBox::toggled, block, [block](bool on) {
        // Ticking the box again emits toggled once more, from inside this handler; that second
        // call arrives with `on` true and does nothing, which ends the loop.
        if (!on)
            block->setChecked(true);
    });
    column->addWidget(block);
    column->addWidget(
        wrappedLabel(QStringLiteral("Students with pending fines or overdue books cannot borrow "
                                    "additional titles"),
                     12, 400, QStringLiteral("slate500")));

    QPushButton* save = button(QStringLiteral("policySaveButton"), QStringLiteral("Save Library Policy"),
                               QStringLiteral("save"), ButtonLook::Filled, {9, false});
    // A click reaches no store and leaves the fields as they are; it only shows the text.
    connect(save, &QPushButton::clicked, this,
            [this] { AppToast::show(this, displayOnlyText(), AppToast::Kind::Info); });
    column->addWidget(save, 0, Qt::AlignLeft);
    column->addStretch(1);
    setBody(policy);
}
