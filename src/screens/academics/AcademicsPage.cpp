#include "screens/academics/AcademicsPage.h"

#include "screens/academics/AcademicsScreen.h"
#include "widgets/AppPageHeader.h"

#include <QVBoxLayout>

AcademicsPage::AcademicsPage(AcademicsScreen& screen, const QString& key, const QString& title,
                             const QString& subtitle, int gap)
    : QWidget(nullptr)
    , _screen(screen)
    , _key(key) {
    setObjectName(QStringLiteral("academicsPage_") + key);
    _layout = new QVBoxLayout(this);
    _layout->setContentsMargins(0, 0, 0, 0);
    _layout->setSpacing(0);
    _header = new AppPageHeader(title, subtitle, this);
    _header->setObjectName(QStringLiteral("academicsHeader_") + key);
    _layout->addWidget(_header);
    _layout->addSpacing(gap);
}

void AcademicsPage::setBody(QWidget* body) {
    body->setParent(this);
    _layout->addWidget(body, 1);
}

void AcademicsPage::setFillHeight(bool) {}

SchoolDataProvider& AcademicsPage::store() const {
    return _screen.store();
}

AcademicsScreenState& AcademicsPage::state() const {
    return _screen.state();
}
