#pragma once

#include "core/reports/ReportsState.h"
#include "widgets/frame/ModulePage.h"

class QLabel;
class QFrame;
class QVBoxLayout;
class ReportsScreen;

// A page of the reports screen. A report's page has the breadcrumb back to the hub, the header's
// "Print Register" and "Export CSV", the banner of a report shown from this computer and, while its
// request runs, a busy mark in place of its view. Object names: reportsPage_<key>,
// reportsHeader_<key>, reportsBreadcrumb, reportsPrint, reportsExport, reportsBanner_<key>,
// reportsBusy_<key>.
class ReportsPage : public ModulePage<ReportsScreen> {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ReportsPage)
public:
    ReportsPage(ReportsScreen& screen, const QString& key);
    ~ReportsPage() override = default;

    void reload() final;
    void setFillHeight(bool fill) override;
    QString bannerText() const;
    bool isBusy() const;

protected:
    // The page's view (cards, filters, table), placed under the banner.
    void setView(QWidget* view);
    // Shows the state's result and filters.
    virtual void showState() = 0;
    virtual void fillHeight(bool fill) { Q_UNUSED(fill) }
    const ReportsState::Result& result() const;

private:
    QFrame* _banner = nullptr;
    QLabel* _bannerText = nullptr;
    QWidget* _busy = nullptr;
    QWidget* _view = nullptr;
    QVBoxLayout* _column = nullptr;
};
