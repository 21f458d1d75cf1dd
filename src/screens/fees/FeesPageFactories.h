#pragma once

#include "core/fees/FeesPages.h"

#include <functional>

class FeesScreen;
class SubPage;

// How the fees screen makes each page of the dispatch table. To host a page: write a FeesPage
// subclass taking (FeesScreen&, const FeesPages::Subpage&) in its own file pair (fee pages here,
// finance pages under src/screens/fees/finance/) and add one line to the table in
// FeesPageFactories.cpp:
//
//     {P::Income, make<IncomePage>},
//
// A page without a line shows a placeholder with its header from the dispatch table.
namespace FeesPageFactories {

using Factory = std::function<SubPage*(FeesScreen& screen, const FeesPages::Subpage& spec)>;

// The factory of `page`; a placeholder page's when the table has none.
Factory forPage(FeesPages::Page page);
// True when the table has a factory for `page`.
bool hasPage(FeesPages::Page page);

} // namespace FeesPageFactories
