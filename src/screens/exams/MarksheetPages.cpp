/*
 * Builds the page rows as deferred factories: both lambdas hold the shared state by value, so it
 * outlives this call, while the screen and the store are kept as bare pointers and must outlive
 * the returned rows.
 */
#include "screens/exams/MarksheetPages.h"

#include "screens/exams/DesignerPage.h"
#include "screens/exams/MarksheetState.h"
#include "screens/exams/MarksheetsPage.h"

#include <memory>

std::vector<PillModuleScreen::PageEntry> MarksheetPages::entries(PillModuleScreen& screen,
                                                                 SchoolDataProvider& store) {
    auto state = std::make_shared<MarksheetState>();
    PillModuleScreen* host = &screen;
    SchoolDataProvider* data = &store;
    return {
        {QStringLiteral("marksheets"),
         [host, data, state] { return new MarksheetsPage(*host, *data, state); }},
        {QStringLiteral("designer"), [host, data, state] { return new DesignerPage(*host, *data, state); }},
    };
}
