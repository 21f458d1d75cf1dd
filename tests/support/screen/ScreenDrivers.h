#pragma once

#include "core/json/Json.h"
#include "widgets/table/AppTableColumn.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

class AppErpTable;
class AppPageHeader;
class FakeSchoolServer;
class AppModalDialog;
class QLineEdit;
class QWidget;

// Drivers for screen tests: they press, type and read through the widgets as a user would.
namespace ScreenDrivers {

// ---- Tables ----
AppTableCell cell(AppErpTable* table, int row, int column);
QString cellText(AppErpTable* table, int row, int column);
// The cell's items in order (leading first, then the lines).
std::vector<AppCellItem> items(AppErpTable* table, int row, int column);
// The index of the item whose text, tooltip or action id is `key`; -1 when none.
int itemIndex(AppErpTable* table, int row, int column, const QString& key);
// Presses the n-th item of a cell with the mouse.
void clickItem(AppErpTable* table, int row, int column, int item);
void clickNamed(AppErpTable* table, int row, int column, const QString& key);

// ---- Dialogs and notices ----
// The visible modal dialog over `window` named by its "dialogName" property; nullptr when none.
AppModalDialog* dialog(QWidget* window, const QString& name);
// Any visible modal dialog over `window`.
AppModalDialog* anyDialog(QWidget* window);
void confirm(AppModalDialog* dialog);
void typeInto(QLineEdit* edit, const QString& text);
// The notification shown now over `window` (it stays readable after it hides), and its colour.
QString toast(QWidget* window);
bool toastIsError(QWidget* window);

// ---- Page headers ----
// The texts of the header's buttons shown, in their order (a button without text by its name).
QStringList headerButtons(const AppPageHeader* header);

// ---- What reached the server ----
// Requests other than GET, as "METHOD path".
QStringList changesSent(FakeSchoolServer& server);
// The body of the last `method` request to `path`; empty when none.
QByteArray bodyOf(FakeSchoolServer& server, const QByteArray& method, const QString& path);
// The keys of a JSON object in their order, from the object or from a request body's text.
QStringList keysOf(const Json& object);
QStringList keysOf(const QByteArray& body);

} // namespace ScreenDrivers
