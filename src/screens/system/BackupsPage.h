#pragma once

#include "core/json/Json.h"
#include "core/utils/RowFilter.h"
#include "widgets/frame/ModulePage.h"

class AppErpTable;
class QVBoxLayout;
class SystemScreen;

// The data backups page: the built-in sample archives (marked as samples) in a table searched by
// file name. Making, downloading and deleting backups needs server operations this version does not
// have: each of those buttons says so and changes nothing. Object name: systemBackupsTable.
class BackupsPage final : public ModulePage<SystemScreen> {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BackupsPage)
public:
    explicit BackupsPage(SystemScreen& screen);

    void reload() override;
    void setFillHeight(bool fill) override;
    AppErpTable* table() const { return _table; }

    // The built-in sample archives: "name", "path", "size", "type", "created_at".
    static const JsonPtr& samples();
    static const QString generateText;
    static const QString downloadText;
    static const QString deleteText;

private:
    // The archives table, built at once or after the page's first frame.
    void _buildTable();

    AppErpTable* _table = nullptr;
    QVBoxLayout* _column = nullptr;
    RowFilter _filter;
};
