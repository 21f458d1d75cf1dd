/*
 * Builds a paper-like preview of a certificate from literal sample text and fits it to a template.
 * The constructor lays out the lasting part once: a scroll area, a grey backdrop and an empty
 * sheet. showTemplate() then sets the sheet's width and margins and puts a newly built body into
 * it, so the sheet is blank until the first call. From the template it reads the orientation, the
 * four margins and isTransfer(). The helper functions return widgets without a parent, which the
 * layout they are added to hands to its own widget.
 */
#include "screens/students/CertificateSampleSheet.h"

#include "core/students/CertificateTemplate.h"
#include "core/utils/Clock.h"
#include "screens/students/StudentsParts.h"
#include "theme/AppTheme.h"

#include <QBoxLayout>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLocale>
#include <QScrollArea>

using namespace StudentsParts;

namespace {

// Word wrap is what lets the sheet shrink below its maximum width: a label that does not wrap asks
// for the full width of its longest line. The alignment given replaces the label's vertical
// alignment too.
QLabel* wrapped(const QString& text, double size, int weight, const QString& token,
                Qt::Alignment align = Qt::AlignLeft) {
    QLabel* label = plainLabel(text, size, weight, token);
    label->setWordWrap(true);
    label->setAlignment(align);
    return label;
}

// Makes one signing place, a thin line with its caption centred below. The fixed width keeps the
// three places equal whatever their captions, so a row needs at least 3 x 120 = 360 pixels inside
// the sheet's margins. `principal` changes the colours only.
QWidget* signature(const QString& label, bool principal) {
    auto* box = new QWidget();
    box->setFixedWidth(120);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* rule = new QFrame();
    rule->setFixedHeight(1);
    rule->setStyleSheet(AppTheme::css(principal ? QStringLiteral("background: @indigo800;")
                                                : QStringLiteral("background: @slate400;")));
    column->addWidget(rule);
    column->addWidget(wrapped(label, 11, QFont::Bold,
                              principal ? QStringLiteral("indigo800") : QStringLiteral("slate900"),
                              Qt::AlignHCenter));
    return box;
}

// Builds the whole body of the sheet. The school heading, the reference row and the signatures are
// common to both kinds; `transfer` picks the title, the number's prefix and the middle part. The
// caller must put the result into a layout or delete it, as it has no parent yet.
QWidget* content(bool transfer) {
    auto* box = new QWidget();
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(wrapped(QStringLiteral("MORVESK INTERNATIONAL ACADEMY"), 18, QFont::Black,
                              QStringLiteral("indigo800"), Qt::AlignHCenter));
    column->addWidget(
        wrapped(QStringLiteral("Sector 4, Dovrin Park, Nordhaven, Eastmark | Affiliation No: 0000000 | "
                               "Tel: 000-0000000"),
                11, QFont::Normal, QStringLiteral("slate600"), Qt::AlignHCenter));
    auto* rule = new QFrame();
    rule->setFixedHeight(2);
    rule->setStyleSheet(AppTheme::css(QStringLiteral("background: @blue600;")));
    column->addWidget(rule);
    column->addWidget(wrapped(transfer ? QStringLiteral("TRANSFER CERTIFICATE")
                                       : QStringLiteral("CHARACTER & CONDUCT CERTIFICATE"),
                              15, QFont::Bold, QStringLiteral("amber700"), Qt::AlignHCenter));
    auto* refs = new QHBoxLayout();
    // The English locale is named so that the month does not follow the computer's language: 5
    // April 2020 reads 05-Apr-2020, the form of the dates written into the sample text. The date
    // is read when the body is built and stays until the next showTemplate().
    const QString today = QLocale(QLocale::English).toString(Clock::today(), QStringLiteral("dd-MMM-yyyy"));
    refs->addWidget(
        plainLabel(QStringLiteral("Certificate No: ") +
                       (transfer ? QStringLiteral("TC-2026-0042") : QStringLiteral("CC-2026-0042")),
                   11, QFont::DemiBold, QStringLiteral("slate600")));
    // The two equal stretches push the outer labels to the edges. The middle one is exactly
    // centred only when the outer two are equally wide.
    refs->addStretch(1);
    refs->addWidget(plainLabel(QStringLiteral("Admission No: ADM-2026-0842"), 11, QFont::DemiBold,
                               QStringLiteral("slate600")));
    refs->addStretch(1);
    refs->addWidget(plainLabel(QStringLiteral("Date of Issue: ") + today, 11, QFont::DemiBold,
                               QStringLiteral("slate600")));
    column->addLayout(refs);
    if (transfer) {
        column->addWidget(wrapped(
            QStringLiteral(
                "This is to certify that ESKIL TORVAN, Son/Daughter of Mr. Dovrin Torvan and Mrs. Melvra "
                "Torvan, was admitted to this institution on 05-Apr-2020. He/She was registered under "
                "Admission Number ADM-2026-0842 and Roll Number 14."),
            12, QFont::Normal, QStringLiteral("slate800")));
        auto* table = new QFrame();
        // The border's selector needs this name: QLabel is a QFrame as well, so a bare QFrame rule
        // would draw a border round every cell of the table.
        table->setObjectName(QStringLiteral("sampleTable"));
        table->setStyleSheet(
            AppTheme::css(QStringLiteral("QFrame#sampleTable { border: 1px solid @slate300; }")));
        auto* grid = new QGridLayout(table);
        grid->setContentsMargins(8, 8, 8, 8);
        grid->setHorizontalSpacing(12);
        grid->setVerticalSpacing(6);
        const QStringList cells{QStringLiteral("1. Date of Birth: 12-May-2010"),
                                QStringLiteral("(in words): Twelfth of May, 2010"),
                                QStringLiteral("2. Class last studied: Class 10 (A)"),
                                QStringLiteral("3. School Code: 00000"),
                                QStringLiteral("4. Leaving Date: 31-Mar-2026"),
                                QStringLiteral("5. Reason: Parent transfer"),
                                QStringLiteral("6. Promotion status: Promoted to Class 11"),
                                QStringLiteral("7. Conduct: Exemplary")};
        // Fills the grid row by row, two cells to a row: i = 5 goes to row 2, column 1. The eight
        // texts make four rows, and their order decides which ones sit side by side, such as the
        // birth date and its wording.
        for (int i = 0; i < cells.size(); ++i)
            grid->addWidget(wrapped(cells[i], 11, QFont::Normal, QStringLiteral("slate800")), i / 2, i % 2);
        // Equal stretch shares the width evenly between the columns, so that the longer texts do
        // not take it from the shorter ones.
        grid->setColumnStretch(0, 1);
        grid->setColumnStretch(1, 1);
        column->addWidget(table);
        QLabel* closing =
            wrapped(QStringLiteral("He/She has cleared all financial and material liabilities towards "
                                   "this institution up to date. We wish him/her success in all future "
                                   "academic endeavors."),
                    12, QFont::Normal, QStringLiteral("slate700"), Qt::AlignHCenter);
        // Starts from the label's own font, so that only the slant is changed.
        QFont italic = closing->font();
        italic.setItalic(true);
        closing->setFont(italic);
        column->addWidget(closing);
    } else {
        // Each paragraph is a label of its own, so the column's spacing of 10 separates them. The
        // list of strings lives until the loop ends, which makes the reference to its items valid.
        for (const QString& text :
             {QStringLiteral(
                  "This is to certify that ESKIL TORVAN, Son/Daughter of Mr. Dovrin Torvan and Mrs. Melvra "
                  "Torvan, is / was a bonafide student of MORVESK INTERNATIONAL ACADEMY, studying in Class "
                  "10, Section A under Admission Number ADM-2026-0842."),
              QStringLiteral(
                  "During his/her tenure at this school, his/her general conduct and moral character was "
                  "observed to be Excellent."),
              QStringLiteral(
                  "To the best of my knowledge, he/she bears an exemplary moral character. He/She has "
                  "actively participated in school activities, demonstrating great dedication and team "
                  "spirit. We wish him/her a bright and prosperous career ahead.")})
            column->addWidget(wrapped(text, 12, QFont::Normal, QStringLiteral("slate800")));
    }
    column->addSpacing(24);
    auto* signs = new QHBoxLayout();
    signs->addWidget(signature(QStringLiteral("Prepared By"), false));
    signs->addStretch(1);
    signs->addWidget(signature(QStringLiteral("Checked By"), false));
    signs->addStretch(1);
    signs->addWidget(signature(QStringLiteral("Principal"), true));
    column->addLayout(signs);
    return box;
}

} // namespace

// `_sheet` and `_inner` are made here once and kept, so sheet() returns the same frame whatever
// template is shown later.
CertificateSampleSheet::CertificateSampleSheet(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("certSampleArea"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea();
    // Makes the backdrop follow the width of the view. Without it the sheet would keep its
    // preferred size and be scrolled sideways instead of wrapping.
    scroll->setWidgetResizable(true);
    scroll->setMinimumHeight(520);
    scroll->setStyleSheet(
        AppTheme::css(QStringLiteral("QScrollArea { background: @slate100; border: none; }")));
    auto* area = new QWidget();
    area->setObjectName(QStringLiteral("certSampleBackdrop"));
    // A style sheet also reaches child widgets, so the rule names the backdrop to keep its grey
    // off the sheet's contents.
    area->setStyleSheet(
        AppTheme::css(QStringLiteral("QWidget#certSampleBackdrop { background: @slate100; }")));
    auto* centre = new QHBoxLayout(area);
    centre->setContentsMargins(16, 16, 16, 16);
    _sheet = new QFrame();
    // At most the paper's width, narrower (its lines wrapping) where the column is narrower.
    _sheet->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    _sheet->setObjectName(QStringLiteral("certSampleSheet"));
    _sheet->setStyleSheet(AppTheme::css(
        QStringLiteral("QFrame#certSampleSheet { background: @white; border: 1px solid @slate300; }")));
    _inner = new QVBoxLayout(_sheet);
    // The alignment keeps the sheet at its own height at the top, with backdrop left on both sides
    // when the view is wider.
    centre->addWidget(_sheet, 0, Qt::AlignTop | Qt::AlignHCenter);
    scroll->setWidget(area);
    outer->addWidget(scroll);
}

// May be called as often as the template changes; each call builds the body anew, even when the
// kind of certificate is the same.
void CertificateSampleSheet::showTemplate(const CertificateTemplate& design) {
    // The comparison is exact: any other text, an empty one included, gets the narrower width.
    _sheet->setMaximumWidth(design.orientation == QLatin1String("landscape") ? 680 : 540);
    // For example, a margin of 10 becomes 12 pixels, and one of 12 becomes 14.4, rounded to 14.
    _inner->setContentsMargins(qRound(design.marginLeft * 1.2), qRound(design.marginTop * 1.2),
                               qRound(design.marginRight * 1.2), qRound(design.marginBottom * 1.2));
    // Null on the first call. Taking a widget out of a layout does not destroy it, so the old body
    // is deleted as well; otherwise it would stay on the sheet under the new one.
    if (_content) {
        _inner->removeWidget(_content);
        delete _content;
    }
    _content = content(design.isTransfer());
    _inner->addWidget(_content);
}
