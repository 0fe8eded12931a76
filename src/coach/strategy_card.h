// The strategy card as a file: the JSON that revovi-analyze strategy --json
// writes, read back by simulate --strategy and by the coach.
#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

#include "odds/strategy.h"

namespace revovi {

nlohmann::ordered_json CardToJson(const odds::StrategyCard& card);
// Nothing, and *error saying what is wrong, when it is no card.
std::optional<odds::StrategyCard> CardFromJson(const nlohmann::json& json, std::string* error);
// The card's rules as PlayByCard takes them.
std::vector<std::vector<odds::Pattern>> CardPatterns(const odds::StrategyCard& card);

}  // namespace revovi
