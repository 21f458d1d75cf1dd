#pragma once

#include "BenchText.h"
#include "core/json/Json.h"

#include <string>

namespace bench {

// A class of students with a day's register and a month's report, as the server answers them,
// for the attendance benchmarks. Deterministic, so figures compare between runs.
struct AttendanceClasses {
    int students = 60;
    int days = 26; // school days in a month

    Json student(int classIndex, int i) const {
        return Json{{"id", classIndex * 1000 + i + 1},
                    {"name", "Student " + text(14, classIndex * 97 + i)},
                    {"admission_number", "ADM-" + std::to_string(10000 + classIndex * 1000 + i)},
                    {"roll_number", i + 1}};
    }

    // The day's view: the roster, the marks of every fourth student, already marked.
    Json dayView(int classIndex) const {
        Json roster = Json::array();
        Json marks = Json::object();
        for (int i = 0; i < students; ++i) {
            roster.push_back(student(classIndex, i));
            if (i % 4 == 0)
                marks[std::to_string(classIndex * 1000 + i + 1)] =
                    Json{{"status", "Late"}, {"remarks", "bus"}};
        }
        return Json{{"students", roster}, {"attendance", marks}, {"is_already_marked", true}};
    }

    // The month's view: each student's counts and the stats of the class.
    Json reportView(int classIndex) const {
        Json rows = Json::array();
        int present = 0, absent = 0, late = 0, half = 0;
        for (int i = 0; i < students; ++i) {
            const int a = (i * 7) % 5, l = (i * 3) % 3, h = i % 2, p = days - a - l - h;
            present += p;
            absent += a;
            late += l;
            half += h;
            const Json s = student(classIndex, i);
            rows.push_back(Json{{"student_id", s["id"]},
                                {"student", s},
                                {"present", p},
                                {"absent", a},
                                {"late", l},
                                {"half_day", h},
                                {"total", days}});
        }
        const Json stats = {{"total_students", students}, {"total_present", present},
                            {"total_absent", absent},     {"total_late", late},
                            {"total_half_day", half},     {"grand_total", students * days},
                            {"total_days", days},         {"overall_rate", 88.4}};
        return Json{{"stats", stats}, {"summary", rows}};
    }
};

} // namespace bench
