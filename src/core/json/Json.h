#pragma once

#include "core/json/JsonNodePool.h"

#include <nlohmann/json.hpp>

#include <QString>

#include <memory>

// Records and cached values keep their members in the order the server sent them. Their small parts
// come from JsonNodePool.
using Json = nlohmann::basic_json<nlohmann::ordered_map, std::vector, std::string, bool, std::int64_t,
                                  std::uint64_t, double, JsonAllocator>;

// A shared, immutable cached value: getters hand these out instead of copying whole lists.
using JsonPtr = std::shared_ptr<const Json>; // clang-format off

// One shared empty array, for getters that answer a list when there is none.
inline const JsonPtr& emptyJsonList() {
    static const JsonPtr empty = std::make_shared<const Json>(Json::array());
    return empty;
}

inline QString toQString(const std::string& s) { return QString::fromStdString(s); }
inline std::string toStd(const QString& s) { return s.toStdString(); } // clang-format on
