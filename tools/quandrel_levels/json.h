#pragma once

#include <nlohmann/json.hpp>

#include <string>

// The tool's JSON reports, through nlohmann's JSON: members in the order
// they are set, as the reports list them.
using Json = nlohmann::ordered_json;

/// The report as one line of JSON. A file name is bytes, not always UTF-8:
/// a byte that is no UTF-8 becomes U+FFFD rather than invalid JSON.
inline std::string json_text(const Json& report)
{
    return report.dump(-1, ' ', false, Json::error_handler_t::replace);
}
