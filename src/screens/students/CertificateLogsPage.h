#pragma once

#include "widgets/frame/ModulePage.h"

#include "core/json/Json.h"

class AppErpTable;
class StudentsScreen;

// The registry of issued certificates (kept on this computer), newest first: reprint a
// certificate or revoke it. An empty log shows the empty table.
class CertificateLogsPage final : public ModulePage<StudentsScreen> {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CertificateLogsPage)
public:
    explicit CertificateLogsPage(StudentsScreen& screen);

    void reload() override;
    void setFillHeight(bool fill) override;

    AppErpTable* table() const { return _table; }
    void confirmRevoke(const Json& record);

private:
    AppErpTable* _table = nullptr;
};
