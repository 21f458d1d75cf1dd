#pragma once

#include "core/json/Json.h"

#include <QString>

#include <functional>

class QVBoxLayout;
class QWidget;

// The sections of the finance dashboard below its period filter, each built from one dashboard
// view: the four figure cards, the 12-month trend, the income and expense distributions, the bank
// accounts and recent transactions, and the launchpad. `open` shows another finance page by its
// sub-page key.
namespace FinanceDashboardSections {

using Open = std::function<void(const QString& subpage)>;

// Each of these three adds its section to `into` (a column already in the page) before filling it,
// so that every widget in it is styled once.
void figureCards(QVBoxLayout* into, const Json& view);
void trendCard(QVBoxLayout* into, const Json& view);
void distributions(QVBoxLayout* into, const Json& view);
QWidget* accountsAndTransactions(const Json& view, const Open& open);
QWidget* launchpad(const Open& open);

// All of them, in order, with the page's gaps between them, in `sections` (an empty widget already
// in the page); without the lower ones (distributions, accounts and transactions, launchpad) unless
// `withLower`, which addLower adds to what build made.
void build(QWidget* sections, const Json& view, const Open& open, bool withLower = true);
void addLower(QWidget* sections, const Json& view, const Open& open);
// The lower sections one at a time (`part` from 0 to lowerParts - 1, in order), for a page that
// spreads them over several frames: the distributions (the expense card filled by the part after),
// the accounts and transactions, the launchpad.
inline constexpr int lowerParts = 4;
void addLowerPart(QWidget* sections, const Json& view, const Open& open, int part);

} // namespace FinanceDashboardSections
