#pragma once

#include "core/json/Json.h"

#include <QString>

#include <functional>

class QWidget;

// The sections of the finance dashboard below its period filter, each built from one dashboard
// view: the four figure cards, the 12-month trend, the income and expense distributions, the bank
// accounts and recent transactions, and the launchpad. `open` shows another finance page by its
// sub-page key.
namespace FinanceDashboardSections {

using Open = std::function<void(const QString& subpage)>;

QWidget* figureCards(const Json& view);
QWidget* trendCard(const Json& view);
QWidget* distributions(const Json& view);
QWidget* accountsAndTransactions(const Json& view, const Open& open);
QWidget* launchpad(const Open& open);

// All of them, in order, with the page's gaps between them; without the lower ones (distributions,
// accounts and transactions, launchpad) unless `withLower`, which addLower adds to what build made.
QWidget* build(const Json& view, const Open& open, bool withLower = true);
void addLower(QWidget* sections, const Json& view, const Open& open);
// The lower sections one at a time (`part` from 0 to lowerParts - 1, in order), for a page that
// spreads them over several frames.
inline constexpr int lowerParts = 3;
void addLowerPart(QWidget* sections, const Json& view, const Open& open, int part);

} // namespace FinanceDashboardSections
