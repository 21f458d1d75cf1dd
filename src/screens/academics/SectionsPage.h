#pragma once

#include "core/json/Json.h"
#include "screens/academics/ClassFilteredPage.h"

// The sections page: the class filter banner above the sections table (with the class filter in
// its header), and the add, edit and delete flows.
class SectionsPage final : public ClassFilteredPage {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SectionsPage)
public:
    explicit SectionsPage(AcademicsScreen& screen);

    void showAddDialog() override;
    void showEditDialog(const Json& record) override;

    static qint64 studentsAssigned(const Json& record);
};
