/*
 * Drives a screen's widgets as a user would and reads back what they show and what the fake server
 * received. Table helpers build on one another: a name is looked up among a cell's items, its
 * index gives a rectangle, and the click goes to the pane that holds the column. Lookups of
 * dialogs and toasts answer null or empty when there is none.
 */
#include "support/screen/ScreenDrivers.h"

#include "support/FakeSchoolServer.h"

#include "widgets/dialogs/AppModalDialog.h"
#include "widgets/forms/RecordFormDialog.h"
#include "widgets/page/AppPageHeader.h"
#include "widgets/shell/AppToast.h"
#include "widgets/table/AppErpTable.h"
#include "widgets/table/ErpTableBody.h"
#include "widgets/table/ErpTableModel.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace ScreenDrivers {

AppTableCell cell(AppErpTable* table, int row, int column) {
    return table->model()->cell(row, column);
}

QString cellText(AppErpTable* table, int row, int column) {
    return cell(table, row, column).plainText();
}

std::vector<AppCellItem> items(AppErpTable* table, int row, int column) {
    const AppTableCell c = cell(table, row, column);
    // Leading items come first, then each line in order: with two leading items, the first line
    // starts at index 2. clickItem() hands such an index to itemRect(), so both must count alike.
    std::vector<AppCellItem> out(c.leading.begin(), c.leading.end());
    for (const auto& line : c.lines)
        out.insert(out.end(), line.begin(), line.end());
    return out;
}

int itemIndex(AppErpTable* table, int row, int column, const QString& key) {
    const auto list = items(table, row, column);
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].text == key || list[i].tooltip == key || list[i].id == key)
            return static_cast<int>(i);
    return -1;
}

void clickItem(AppErpTable* table, int row, int column, int item) {
    QWidget* pane = table->paneForColumn(column);
    QTest::mouseClick(pane, Qt::LeftButton, {}, table->itemRect(row, column, item).center());
}

void clickNamed(AppErpTable* table, int row, int column, const QString& key) {
    clickItem(table, row, column, itemIndex(table, row, column, key));
}

AppModalDialog* dialog(QWidget* window, const QString& name) {
    for (AppModalDialog* d : window->findChildren<AppModalDialog*>())
        if (d->isVisible() && d->property(RecordFormDialog::nameProperty).toString() == name)
            return d;
    return nullptr;
}

AppModalDialog* anyDialog(QWidget* window) {
    for (AppModalDialog* d : window->findChildren<AppModalDialog*>())
        if (d->isVisible())
            return d;
    return nullptr;
}

void confirm(AppModalDialog* dialog) {
    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
}

void typeInto(QLineEdit* edit, const QString& text) {
    // The key clicks insert at the cursor, so old text would otherwise stay in the field.
    edit->clear();
    QTest::keyClicks(edit, text);
}

QString toast(QWidget* window) {
    AppToast* t = AppToast::current(window);
    return t ? t->text() : QString();
}

bool toastIsError(QWidget* window) {
    AppToast* t = AppToast::current(window);
    return t && t->kind() == AppToast::Kind::Error;
}

QStringList changesSent(FakeSchoolServer& server) {
    QStringList result;
    for (const auto& request : server.requests())
        if (request.method != "GET")
            result << QString::fromLatin1(request.method) + u' ' + request.path;
    return result;
}

QByteArray bodyOf(FakeSchoolServer& server, const QByteArray& method, const QString& path) {
    const auto list = server.requests(method, path);
    // The latest matching request counts when a test sends several; without one the body is empty.
    return list.isEmpty() ? QByteArray() : list.last().body;
}

QStringList keysOf(const Json& object) {
    QStringList keys;
    if (object.is_object())
        for (auto it = object.begin(); it != object.end(); ++it)
            keys << QString::fromStdString(it.key());
    return keys;
}

QStringList keysOf(const QByteArray& body) {
    // With exceptions off, a malformed or empty body parses to a discarded value, which is no
    // object and so yields no keys.
    return keysOf(Json::parse(body.toStdString(), nullptr, false));
}

QStringList headerButtons(const AppPageHeader* header) {
    QStringList texts;
    for (QWidget* button : header->buttons()) {
        // Asks relative to the header, so a button counts even while the window is not shown,
        // unless it or a parent below the header is hidden.
        if (!button->isVisibleTo(header))
            continue;
        auto* asButton = qobject_cast<QAbstractButton*>(button);
        const QString text = asButton ? asButton->text() : QString();
        // An icon-only button has no text and is listed by its object name.
        texts << (text.isEmpty() ? button->objectName() : text);
    }
    return texts;
}

} // namespace ScreenDrivers
