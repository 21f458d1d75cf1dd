#pragma once

#include "app/AppContext.h"
#include "app/ModuleScreen.h"

#include <QString>

class PlaceholderPanel;

// The fees and finance module screen: fee pages and finance pages.
class FeesScreen final : public ModuleScreen {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FeesScreen)
public:
    FeesScreen(const AppContext& context, QString initialSubpage, QWidget* parent = nullptr);

    void setSubpage(const QString& subpage) override;
    QString subpage() const override { return _subpage; }

private:
    void _showPage(const QString& page);

    AppContext _context;
    QString _subpage;
    PlaceholderPanel* _panel = nullptr;
};
