#pragma once

#include <QString>
#include <QWidget>

class AcademicsScreen;
class AppPageHeader;
class QVBoxLayout;
class SchoolDataProvider;
struct AcademicsScreenState;

// One sub-page of the academics screen: its page header, a gap and its body. The screen keeps the
// page while it lives and asks it to reload whenever the store or the screen's state changed.
class AcademicsPage : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AcademicsPage)
public:
    AcademicsPage(AcademicsScreen& screen, const QString& key, const QString& title, const QString& subtitle,
                  int gap);
    ~AcademicsPage() override = default;

    QString key() const { return _key; }
    AppPageHeader* header() const { return _header; }

    // Rebuilds what the page shows from the store's getters and the screen's state.
    virtual void reload() = 0;
    // Fixed layout: the body fills the remaining height and scrolls inside itself. Otherwise every
    // part takes its natural height and the whole page scrolls.
    virtual void setFillHeight(bool fill);

protected:
    // Places the body under the header; it takes the remaining height.
    void setBody(QWidget* body);
    AcademicsScreen& screen() const { return _screen; }
    SchoolDataProvider& store() const;
    AcademicsScreenState& state() const;

private:
    AcademicsScreen& _screen;
    QString _key;
    AppPageHeader* _header = nullptr;
    QVBoxLayout* _layout = nullptr;
};
