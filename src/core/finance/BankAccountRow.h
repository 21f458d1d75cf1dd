#pragma once

#include "core/json/Json.h"
#include "core/utils/Tone.h"

#include <QString>

// One bank or cash account as the finance dashboard and the accounts page show it. A detail the
// record lacks shows as missing ("—"); nothing is filled in.
struct BankAccountRow final {
    QString holder;                 // "account_holder_name" (else "name" on the dashboard)
    QString number;                 // masked
    QString bank;                   // "bank_name"
    QString branch;                 // "branch_name"
    QString ifsc;                   // "ifsc_code"
    double balance = 0.0;           // "current_balance", else the page's second key, else 0
    QString balanceText;            // "₹" and two decimals
    Tone balanceTone = Tone::Green; // red for a negative balance on the accounts page
    QString status;                 // as stored; "Active" when missing
    Tone statusTone = Tone::Grey;

    // The accounts page: balance from "current_balance", else "opening_balance"; no grouping;
    // the status pill is green when the status is "active" in any letter case.
    static BankAccountRow forAccountsPage(const Json& record);
    // The dashboard card: holder "account_holder_name" else "name"; balance "current_balance"
    // else "balance", with Indian grouping; the pill is green only for "Active" exactly.
    static BankAccountRow forDashboard(const Json& record);

    // "****" and the last four characters of a number of four or more; a shorter number as it is;
    // "—" when missing or empty.
    static QString maskedNumber(const Json& value);
};
