#pragma once

#include "screens/library/LibraryPage.h"

class QPushButton;

// The circulation policy card: loan periods, the book limit, the daily fine and the defaulter
// switch. The server keeps no library policy, so the page is display only: its fields start from
// fixed figures each time it is built, and "Save Library Policy" says that saving is not available.
class PolicyPage final : public LibraryPage {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PolicyPage)
public:
    explicit PolicyPage(LibraryScreen& screen);

    void reload() override {}

    static QString displayOnlyText();
};
