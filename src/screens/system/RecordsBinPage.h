#pragma once

#include "widgets/frame/ModulePage.h"

#include <QList>

class AppErpTable;
class LoadFailureBanner;
class QAbstractButton;
class QFrame;
class QLabel;
class SystemScreen;

// The records bin: the deleted students, the deleted staff and the cancelled fee receipts the
// server keeps, one segment each with one search shared by the three, read-only. "Export" copies
// the fetched lists as CSV. Object names: systemBinSegment_<n>, systemBinCount_<n>, systemBinLoading,
// systemBinTable.
class RecordsBinPage final : public ModulePage<SystemScreen> {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RecordsBinPage)
public:
    explicit RecordsBinPage(SystemScreen& screen);

    void reload() override;
    void setFillHeight(bool fill) override;
    AppErpTable* table() const { return _table; }
    void exportCsv();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void _applyStripWidth();

    QFrame* _strip = nullptr;
    QList<QAbstractButton*> _segments;
    QList<QLabel*> _counts;
    QFrame* _loading = nullptr;
    LoadFailureBanner* _failure = nullptr;
    AppErpTable* _table = nullptr;
    int _columnsOf = -1;
};
