#include "coach/record.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <nlohmann/json.hpp>

namespace revovi {

namespace {

using Json = nlohmann::ordered_json;

Json Cards(const Deal& cards) {
  Json out = Json::array();
  for (const Card& c : cards) out.push_back(CardText(c));
  return out;
}

Json Positions(uint8_t mask) {
  Json out = Json::array();
  for (int p = 1; p <= 5; ++p)
    if (mask & (1u << (p - 1))) out.push_back(p);
  return out;
}

// The readers throw this with what is wrong.
struct Bad {
  std::string what;
};

const Json& Field(const Json& j, const char* name) {
  const auto it = j.find(name);
  if (it == j.end()) throw Bad{std::string("no \"") + name + "\""};
  return *it;
}

int Whole(const Json& j, const char* name, int min, int max) {
  const Json& v = Field(j, name);
  if (!v.is_number_integer() || v.get<long long>() < min || v.get<long long>() > max)
    throw Bad{std::string("\"") + name + "\" must be a whole number from " + std::to_string(min) + " to " +
              std::to_string(max)};
  return static_cast<int>(v.get<long long>());
}

Card ReadCard(const Json& v, const char* name) {
  if (v.is_string())
    if (auto c = ParseCard(v.get<std::string>())) return *c;
  throw Bad{std::string("\"") + name + "\" holds " + v.dump() + ", which is not a card"};
}

Deal FiveCards(const Json& j, const char* name) {
  const Json& v = Field(j, name);
  if (!v.is_array() || v.size() != 5) throw Bad{std::string("\"") + name + "\" must be a list of five cards"};
  Deal d{};
  for (std::size_t i = 0; i < 5; ++i) d[i] = ReadCard(v[i], name);
  return d;
}

}  // namespace

std::string RecordLine(const HandLog& hand, std::string_view time) {
  Json doubles = Json::array();
  for (const DoubleCall& d : hand.doubles)
    doubles.push_back({{"call", std::string(1, d.call)}, {"card", CardText(d.card)}, {"won", d.won}});
  const Json line = {{"time", time},
                     {"bet", hand.bet},
                     {"dealt", Cards(hand.dealt)},
                     {"held", Positions(hand.held)},
                     {"final", Cards(hand.final)},
                     {"class", hand.handClass},
                     {"pay", hand.pay},
                     {"doubles", doubles},
                     {"credits", hand.credits},
                     {"winnings", hand.winnings}};
  return line.dump();
}

bool ParseRecordLine(std::string_view line, HandLog& hand, std::string* error) {
  try {
    const Json j = Json::parse(line);
    if (!j.is_object()) throw Bad{"not a JSON object"};
    HandLog h;
    h.bet = Whole(j, "bet", 1, 5);
    h.dealt = FiveCards(j, "dealt");
    h.final = FiveCards(j, "final");
    const Json& held = Field(j, "held");
    if (!held.is_array() || held.empty()) throw Bad{"\"held\" must list the held positions, 1 to 5"};
    for (const Json& p : held) {
      if (!p.is_number_integer() || p.get<long long>() < 1 || p.get<long long>() > 5)
        throw Bad{"\"held\" must list the held positions, 1 to 5"};
      h.held = static_cast<uint8_t>(h.held | 1u << (p.get<int>() - 1));
    }
    h.handClass = Whole(j, "class", 0, 7);
    h.pay = Whole(j, "pay", 0, 200);
    const Json& doubles = Field(j, "doubles");
    if (!doubles.is_array()) throw Bad{"\"doubles\" must be a list"};
    for (const Json& d : doubles) {
      if (!d.is_object()) throw Bad{"each of \"doubles\" must be an object"};
      const Json& call = Field(d, "call");
      if (!call.is_string() || (call != "s" && call != "p")) throw Bad{"a double-up \"call\" must be \"s\" or \"p\""};
      const Json& won = Field(d, "won");
      if (!won.is_boolean()) throw Bad{"a double-up's \"won\" must be true or false"};
      h.doubles.push_back({call.get<std::string>()[0], ReadCard(Field(d, "card"), "card"), won.get<bool>()});
    }
    h.credits = Whole(j, "credits", -32768, 32767);
    h.winnings = Whole(j, "winnings", -32768, 32767);
    hand = std::move(h);
    return true;
  } catch (const Json::exception& e) {
    if (error) *error = std::string("not JSON (") + e.what() + ")";
  } catch (const Bad& b) {
    if (error) *error = b.what;
  }
  return false;
}

std::string NowIso8601() {
  const std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm utc{};
  gmtime_r(&t, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

RecordFile::~RecordFile() {
  if (file_) std::fclose(file_);
}

bool RecordFile::Open(const std::string& path, std::string* error) {
  path_ = path;
  file_ = std::fopen(path.c_str(), "a");
  if (!file_) {
    if (error) *error = "cannot write the record " + path + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

bool RecordFile::Append(std::string_view line, std::string* error) {
  errno = 0;
  const bool ok = file_ && std::fwrite(line.data(), 1, line.size(), file_) == line.size() &&
                  std::fputc('\n', file_) != EOF && std::fflush(file_) == 0;
  if (!ok && error) *error = "cannot write the record " + path_ + ": " + (errno ? std::strerror(errno) : "write failed");
  return ok;
}

}  // namespace revovi
