#pragma once

#include "services/SyncStatus.h"

#include <QColor>
#include <QList>
#include <QString>

// Layout breakpoints, the change-queue card and the navigation targets of the dashboard.
// Widths are the width the page content gets (inside the page padding), not the window's.
class DashboardRules final {
public:
    DashboardRules() = delete;

    // Key-figure grid: 4 columns above 992, 2 above 600, otherwise 1.
    static int statColumns(double availableWidth);
    // Width-to-height ratio of a key-figure card.
    static double statAspectRatio(double availableWidth);
    // A key-figure card is as tall as its ratio makes it, but leaves at most this much height
    // over its content (a wide card would otherwise show an empty band between its lines).
    static constexpr int statCardMostSpare = 40;
    // Chart and quick actions, and the two recent cards, stand side by side from 992.
    static bool sideBySide(double availableWidth);
    // Inner padding of a key-figure card: 14 in a window narrower than 600, else 18.
    static int statCardPadding(double windowWidth);

    // Quick action tiles: two columns, four when the card spans a wide page on its own.
    static int quickActionColumns(double gridWidth);
    static constexpr int quickActionFourColumnsFrom = 560;

    static constexpr int sideBySideFrom = 992;
    static constexpr int gap = 16;
    static constexpr int sectionGap = 20;

    // The change-queue card: shown while changes wait, the client is offline, or changes that were
    // not sent wait to be read.
    static bool showQueueCard(int queueCount, SyncStatus status, int unsentCount = 0);
    // Says what waits and what happens next: ready to sync while the server answers, later when
    // offline, a retry after a failed sync, signing in again when the server asked for it.
    static QString queueText(int queueCount, SyncStatus status = SyncStatus::onlineSynced,
                             bool signInNeeded = false);
    // Material icon name and colour of the card's icon.
    static QString queueIcon(int queueCount);
    static QColor queueColor(int queueCount);

    // A place the dashboard leads to: a route key of the navigation table, which gives its title.
    struct Target {
        QString route;
    };
    struct QuickAction {
        QString caption;
        QString icon;
        QColor color;
        Target target;
    };
    // The eight quick action tiles, in their order.
    static const QList<QuickAction>& quickActions();

    static Target newAdmission();
    static Target sessionCard();
    static Target studentsCard();
    static Target staffCard();
    static Target feesCard();
    static Target admissionsViewAll();
    static Target feesViewAll();
    static Target viewAccounts();
};
