#pragma once

#include "widgets/frame/ModulePage.h"

#include <QList>

class QGridLayout;
class QFrame;
class SystemScreen;

// The reports centre: one card per kind of report. Generating them here is not available in this
// version (each card's button says so); the reports themselves are on the reports screen.
// "Export" copies a summary worked out from the store's lists. Object names: systemReportCard_<n>,
// systemReportButton_<n>.
class ReportsCentrePage final : public ModulePage<SystemScreen> {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ReportsCentrePage)
public:
    explicit ReportsCentrePage(SystemScreen& screen);

    void reload() override {}
    void exportCsv();
    int columns() const { return _columns; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void _place(int columns);

    QGridLayout* _grid = nullptr;
    QList<QFrame*> _cards;
    int _columns = 0;
};
