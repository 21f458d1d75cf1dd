/*
 * Maps a page key to the title and subtitle that the StaffPage constructor hands to ModulePage, so
 * the key is all a page has to supply, and a new page needs an entry here under exactly the key it
 * passes.
 */
#include "screens/staff/StaffPage.h"

#include "screens/staff/StaffScreen.h"

#include <QMap>
#include <QPair>

namespace {

using Texts = QPair<QString, QString>;

const QMap<QString, Texts>& headerTexts() {
    // The map is built on the first call and shared by later ones; the returned reference stays
    // valid because a static local lives until the program ends.
    static const QMap<QString, Texts> texts{
        {QStringLiteral("directory"),
         {QStringLiteral("Staff Directory"),
          QStringLiteral("Teaching faculty, administrative staff, roles and personnel details.")}},
        {QStringLiteral("attendance"),
         {QStringLiteral("Staff Daily Attendance"),
          QStringLiteral("Record and track daily attendance, biometric logs and absence for school staff.")}},
        {QStringLiteral("leaves"),
         {QStringLiteral("Leave Applications"),
          QStringLiteral("Review, approve, or reject employee leave requests and medical leaves.")}},
        {QStringLiteral("leave_balances"),
         {QStringLiteral("Staff Leave Balances"),
          QStringLiteral("Annual quota, leaves taken, and remaining balance by employee.")}},
        {QStringLiteral("leave_types"),
         {QStringLiteral("Leave Types Configuration"),
          QStringLiteral("Casual, Sick, Maternity, and Earned leave quotas and policies.")}},
        {QStringLiteral("leave_settings"),
         {QStringLiteral("Leave Policy Settings"),
          QStringLiteral("Approval workflows, weekend allowances and carry-forward rules.")}},
        {QStringLiteral("salary"),
         {QStringLiteral("Staff Salary & Payroll Management"),
          QStringLiteral("Salary structures, monthly payroll processing, and pay slips.")}},
        {QStringLiteral("roles"),
         {QStringLiteral("Roles & RBAC Permissions"),
          QStringLiteral("Manage granular access privileges for school staff.")}},
    };
    return texts;
}

} // namespace

// An unlisted key falls back to the directory entry, so "xyz" gives "Staff Directory", and
// subtitleOf() falls back the same way. The "directory" entry must therefore stay in the map.
QString StaffPage::titleOf(const QString& key) {
    return headerTexts().value(key, headerTexts().value(QStringLiteral("directory"))).first;
}

QString StaffPage::subtitleOf(const QString& key) {
    return headerTexts().value(key, headerTexts().value(QStringLiteral("directory"))).second;
}

// Both lookups run before the base class is constructed, which is sound only because they are
// static and touch no member.
StaffPage::StaffPage(StaffScreen& screen, const QString& key)
    : ModulePage(screen, key, titleOf(key), subtitleOf(key), 12) {}
