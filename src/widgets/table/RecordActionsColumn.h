#pragma once

#include "core/json/Json.h"
#include "core/utils/RecordOps.h"
#include "widgets/table/AppTableColumn.h"

#include <QColor>
#include <QPointer>
#include <QString>

#include <functional>
#include <vector>

class QWidget;

// The "Actions" column of a record list: view, edit and delete buttons in that order, each acting
// on the record of its row. The delete asks for confirmation and deletes the record found by its
// id at that time (see DeleteConfirmation). A record that cannot be deleted shows a greyed delete
// whose tooltip gives the reason; with a notice, pressing it shows the notice in red.
// Item ids: "view", "edit", "delete", "deleteBlocked".
struct RecordActions {
    // Why a record cannot be deleted (empty tooltip: it can be).
    struct Blocked {
        QString tooltip;
        QString notice;
    };

    std::function<void(const Json& record)> view; // none: no view button
    QString viewTip = QStringLiteral("View Record");
    QColor viewColor{};                           // invalid: the preset's colour
    std::function<void(const Json& record)> edit; // none: no edit button
    QString editTip = QStringLiteral("Edit Record");

    QPointer<QWidget> screen; // the screen that reports the outcome; none: no delete button
    RecordOps ops;
    QString deleteTip = QStringLiteral("Delete Record");
    // The record's name in the confirmation and the notifications (e.g. "Class \"10\"").
    std::function<QString(const Json& record, int row)> deleteLabel;
    QString confirmMessage; // empty: the confirmation's standard question
    std::function<Blocked(const Json& record, int row)> blocked;

    // The buttons of one row.
    std::vector<AppCellItem> buttons(const Json& record, int row) const;
    // The column ("Actions", pinned at the right).
    AppTableColumn column(int width, Qt::Alignment alignment = Qt::AlignCenter) const;

    // The buttons a page makes for the record of a row.
    using ButtonsOf = std::function<std::vector<AppCellItem>(const Json& record, int row)>;
    // An "Actions" column (pinned at the right) of a page's own buttons, made by `buttonsOf`.
    static AppTableColumn columnOf(int width, Qt::Alignment alignment, ButtonsOf buttonsOf);

    // A greyed, inactive delete icon whose tooltip says why the record cannot be deleted.
    static AppCellItem blockedDelete(const QString& tooltip);
};
