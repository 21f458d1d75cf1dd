#pragma once

#include "app/AppContext.h"
#include "app/ModuleScreen.h"

#include <QString>

class PlaceholderPanel;

// The students module screen: registry, ID cards, certificates, certificate logs and templates.
class StudentsScreen final : public ModuleScreen {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StudentsScreen)
public:
    StudentsScreen(const AppContext& context, QString initialSubpage, QWidget* parent = nullptr);

    void setSubpage(const QString& subpage) override;
    QString subpage() const override { return _subpage; }

private:
    void _showPage(const QString& page);

    AppContext _context;
    QString _subpage;
    PlaceholderPanel* _panel = nullptr;
};
