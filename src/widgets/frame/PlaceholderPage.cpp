/*
 * Builds a sub-page whose body is a placeholder panel showing the page's key in words; its content
 * is set once, at construction.
 */
#include "widgets/frame/PlaceholderPage.h"

#include "widgets/frame/PlaceholderPanel.h"

PlaceholderPage::PlaceholderPage(const QString& prefix, const QString& key, const QString& title,
                                 const QString& moduleTitle, QWidget* parent)
    : SubPage(prefix, key, title, QString(), 12, parent) {
    _panel = new PlaceholderPanel(moduleTitle);
    _panel->setPage(key);
    setBody(_panel);
}
