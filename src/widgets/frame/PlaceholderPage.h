#pragma once

#include "widgets/frame/SubPage.h"

class PlaceholderPanel;

// The page of a module screen that is not built yet: the page header with its title and a panel
// naming the module and the page ("placeholderTitle", "placeholderPage").
class PlaceholderPage final : public SubPage {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PlaceholderPage)
public:
    PlaceholderPage(const QString& prefix, const QString& key, const QString& title,
                    const QString& moduleTitle, QWidget* parent = nullptr);
    ~PlaceholderPage() override = default;

    PlaceholderPanel* panel() const { return _panel; }
    void reload() override {}

private:
    PlaceholderPanel* _panel = nullptr;
};
