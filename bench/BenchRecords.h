#pragma once

#include "BenchText.h"
#include "core/json/Json.h"

#include <QSemaphore>
#include <QThreadPool>

#include <functional>
#include <memory>
#include <string>

namespace bench {

// Records as the server answers them, made from their index; deterministic, so figures compare
// between runs.

// A list of `count` records made by `make` from their index.
inline JsonPtr listOf(int count, const std::function<Json(int)>& make) {
    Json list = Json::array();
    for (int i = 0; i < count; ++i)
        list.push_back(make(i));
    return std::make_shared<const Json>(std::move(list));
}

// A copy of `list` as a sync brings it: parsed on a worker thread, so its memory comes from the
// worker's arena, not the UI thread's. (Waiting on a future would run the copy on this thread when
// no worker had taken it yet.)
inline JsonPtr syncedCopy(const JsonPtr& list) {
    JsonPtr copy;
    QSemaphore done;
    QThreadPool::globalInstance()->start([&] {
        copy = std::make_shared<const Json>(*list);
        done.release();
    });
    done.acquire();
    return copy;
}

// A fee receipt; the student is named in one of the two forms the server sends.
inline Json feeReceipt(int i) {
    Json r = Json::object();
    r["id"] = i + 1;
    r["receipt_number"] = "REC-" + std::to_string(1765700000000LL + i) + "-" + std::to_string(i % 7 + 1);
    if (i % 3 == 0)
        r["student_name"] = "Student " + text(14, i);
    else
        r["student"] = Json{{"first_name", text(8, i)},
                            {"last_name", text(9, i + 3)},
                            {"admission_number", "ADM-" + std::to_string(10000 + i)}};
    r["school_class"] = Json{{"name", "Class " + std::to_string(1 + i % 12)}};
    r["due_amount"] = 5000 + i % 900;
    r["fine_amount"] = i % 5 == 0 ? 50 : 0;
    r["discount_amount"] = i % 7 == 0 ? 100 : 0;
    r["paid_amount"] = std::to_string(4000 + i % 1500) + ".00";
    r["payment_mode"] = i % 2 ? "UPI" : "Cash";
    r["status"] = i % 97 == 0 ? "Cancelled" : "Paid";
    r["created_at"] = "2026-0" + std::to_string(1 + i % 9) + "-1" + std::to_string(i % 9) + "T10:30:00";
    r["remarks"] = text(30, i);
    return r;
}

// An expense entry, its amount a number or a text and its date with or without a time.
inline Json expenseEntry(int i) {
    Json r = Json::object();
    r["id"] = i + 1;
    r["expense_category_id"] = 1 + i % 8;
    r["title"] = "Expense " + text(18, i);
    r["amount"] = i % 3 ? Json(1200.5 + i % 700) : Json(std::to_string(900 + i % 300) + ".25");
    r["transaction_date"] = "2026-" + std::string(i % 12 < 9 ? "0" : "") + std::to_string(1 + i % 12) + "-1" +
                            std::to_string(i % 9) + (i % 4 ? "" : "T10:30:00Z");
    r["payment_mode"] = i % 2 ? "UPI" : "Cash";
    r["reference_number"] = "CHQ-" + std::to_string(100000 + i);
    r["category_name"] = "Category " + text(6, i % 8);
    r["recorded_by_name"] = "Staff " + text(8, i % 40);
    return r;
}

} // namespace bench
