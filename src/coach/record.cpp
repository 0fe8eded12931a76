#include "coach/record.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstring>
#include <ctime>
#include <nlohmann/json.hpp>
#include <set>

#include "coach/json_read.h"
#include "machine/state.h"
#include "money/paytable.h"
#include "odds/model.h"
#include "payout/evaluator.h"

namespace revovi {

namespace {

using Json = nlohmann::ordered_json;

// The readers throw this with what is wrong.
struct Bad {
  std::string what;
};

// Returns a reference into j, so j must outlive its use.
const Json& Field(const Json& j, const char* name) {
  const auto it = j.find(name);
  if (it == j.end()) throw Bad{std::string("no \"") + name + "\""};
  return *it;
}

int Whole(const Json& j, const char* name, int min, int max) {
  const Json& v = Field(j, name);
  // The range is tested on the long long before narrowing to int, so a huge number is refused
  // rather than wrapped. A number written with a fraction, such as 3.0, is refused too.
  if (!v.is_number_integer() || v.get<long long>() < min || v.get<long long>() > max)
    throw Bad{std::string("\"") + name + "\" must be a whole number from " + std::to_string(min) + " to " +
              std::to_string(max)};
  return static_cast<int>(v.get<long long>());
}

Card ReadCard(const Json& v, const char* name) {
  if (v.is_string())
    if (auto c = ParseCard(v.get<std::string>())) return *c;
  throw Bad{std::string("\"") + name + "\" holds " + JsonPrefix(v) + ", which is not a card"};
}

Deal FiveCards(const Json& j, const char* name) {
  const Json& v = Field(j, name);
  if (!v.is_array() || v.size() != 5) throw Bad{std::string("\"") + name + "\" must be a list of five cards"};
  Deal d{};
  for (std::size_t i = 0; i < 5; ++i) d[i] = ReadCard(v[i], name);
  return d;
}

std::string Text(const Card& c) { return CardText(c); }

// Cards the machine can have on the table at once: each card once, the joker
// at most once and only from bet 3.
void CheckCards(const Deal& cards, const char* name, int bet) {
  int jokers = 0;
  for (std::size_t i = 0; i < 5; ++i) {
    if (cards[i].rank == kJokerRank) {
      if (++jokers > 1) throw Bad{std::string("\"") + name + "\" holds more than one joker"};
      if (bet < 3) throw Bad{std::string("\"") + name + "\" holds the joker, which comes only at bets 3 to 5"};
      // The joker has been counted above, so it skips the search for equal cards.
      continue;
    }
    for (std::size_t k = 0; k < i; ++k)
      if (cards[k] == cards[i]) throw Bad{std::string("\"") + name + "\" holds " + Text(cards[i]) + " twice"};
  }
}

// What the machine could not have done in this hand.
void CheckHand(const HandLog& h) {
  CheckCards(h.dealt, "dealt", h.bet);
  CheckCards(h.final, "final", h.bet);
  for (std::size_t p = 0; p < 5; ++p) {
    const std::string position = std::to_string(p + 1);
    if (h.held >> p & 1) {
      if (h.final[p] != h.dealt[p])
        throw Bad{"position " + position + " is held, but \"final\" has " + Text(h.final[p]) + " there"};
      continue;
    }
    // A replacement is never a card of the deal, held or not.
    for (const Card& d : h.dealt)
      if (d == h.final[p])
        throw Bad{"\"final\" draws " + Text(d) + " at position " + position + ", a card of the deal"};
  }
  uint8_t rank[5], suit[5];
  for (std::size_t p = 0; p < 5; ++p) rank[p] = h.final[p].rank, suit[p] = h.final[p].suit;
  const int cls = ClassifyHand(rank, suit);
  if (h.handClass != cls)
    throw Bad{"\"class\" is " + std::to_string(h.handClass) + ", but the final hand is of class " +
              std::to_string(cls)};
  const int pay = PayAmount(static_cast<uint8_t>(h.bet), static_cast<uint8_t>(cls));
  if (h.pay != pay)
    throw Bad{"\"pay\" is " + std::to_string(h.pay) + ", but the final hand pays " + std::to_string(pay) + " at bet " +
              std::to_string(h.bet)};
  int stake = h.pay;
  for (std::size_t i = 0; i < h.doubles.size(); ++i) {
    const DoubleCall& d = h.doubles[i];
    if (stake == 0) throw Bad{"a double-up without a win to stake"};
    if (i > 0 && !h.doubles[i - 1].won) throw Bad{"a double-up after a lost one"};
    if (stake > odds::kDoublingLimit)
      throw Bad{"a double-up of " + std::to_string(stake) + " mk: a win above " + std::to_string(odds::kDoublingLimit) +
                " mk is paid at once"};
    if (d.card.rank == kJokerRank && h.bet < 3) throw Bad{"the double-up card is the joker only at bets 3 to 5"};
    // A 7 loses both calls; the joker wins both.
    const bool low = d.card.rank < 7 || d.card.rank == kJokerRank, high = d.card.rank > 7;
    if (d.won != (d.call == 'p' ? low : high))
      throw Bad{std::string("a call of ") + d.call + " on " + Text(d.card) + (d.won ? " cannot win" : " cannot lose")};
    stake *= 2;
  }
  // The win is counted into the bank before the line is written.
  if (h.winnings < h.Paid())
    throw Bad{"\"winnings\" is " + std::to_string(h.winnings) + ", but the hand paid " + std::to_string(h.Paid()) +
              " mk into them"};
}

}  // namespace

namespace {

// A JSON string as dump() writes it: plain text as it is, anything that
// needs escaping through the library.
void AppendString(std::string& out, std::string_view text) {
  const bool plain = std::all_of(text.begin(), text.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u >= 0x20 && u < 0x80 && c != '"' && c != '\\';
  });
  if (!plain) {
    out += Json(std::string(text)).dump();
    return;
  }
  out += '"';
  out += text;
  out += '"';
}

void AppendNumber(std::string& out, int n) {
  char text[16];
  out.append(text, std::to_chars(text, text + sizeof text, n).ptr);
}

void AppendCards(std::string& out, const Deal& cards) {
  out += '[';
  for (std::size_t p = 0; p < cards.size(); ++p) {
    if (p) out += ',';
    AppendString(out, CardText(cards[p]));
  }
  out += ']';
}

}  // namespace

// Written out field by field, as dump() writes the object of these fields:
// a record writes one line a hand, and building the object cost more than
// the rest of the hand's recording.
std::string RecordLine(const HandLog& hand, std::string_view time) {
  std::string out;
  out.reserve(256);
  const auto number = [&out](const char* key, int n) {
    out += key;
    AppendNumber(out, n);
  };
  out += "{\"time\":";
  AppendString(out, time);
  number(",\"bet\":", hand.bet);
  out += ",\"dealt\":";
  AppendCards(out, hand.dealt);
  out += ",\"held\":[";
  for (const int p : HeldPositions(hand.held)) number(out.back() == '[' ? "" : ",", p);
  out += "],\"final\":";
  AppendCards(out, hand.final);
  number(",\"class\":", hand.handClass);
  number(",\"pay\":", hand.pay);
  out += ",\"doubles\":[";
  for (const DoubleCall& d : hand.doubles) {
    out += out.back() == '[' ? "{\"call\":" : ",{\"call\":";
    AppendString(out, std::string_view(&d.call, 1));
    out += ",\"card\":";
    AppendString(out, CardText(d.card));
    out += d.won ? ",\"won\":true}" : ",\"won\":false}";
  }
  number("],\"credits\":", hand.credits);
  number(",\"winnings\":", hand.winnings);
  out += '}';
  return out;
}

bool ParseRecordLine(std::string_view line, HandLog& hand, std::string* error) {
  try {
    // The parser keeps the last of two equal keys without a word; a
    // record never has two.
    std::vector<std::set<std::string>> keys;
    std::string twice;
    std::string why;
    // A hand's line is three deep (its double-ups); a deeper one is no hand.
    const std::optional<Json> read = ReadJson<Json>(line, 8, &why, [&](Json::parse_event_t event, const Json& parsed) {
      if (event == Json::parse_event_t::object_start)
        keys.emplace_back();
      else if (event == Json::parse_event_t::object_end && !keys.empty())
        keys.pop_back();
      else if (event == Json::parse_event_t::key && !keys.empty() && twice.empty() &&
               !keys.back().insert(parsed.get<std::string>()).second)
        twice = parsed.get<std::string>();
    });
    if (!read) throw Bad{why};
    const Json& j = *read;
    if (!twice.empty()) throw Bad{"the key " + JsonPrefix(Json(twice)) + " is given twice"};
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
      const unsigned bit = 1u << (p.get<int>() - 1);
      if (h.held & bit) throw Bad{"\"held\" lists position " + std::to_string(p.get<int>()) + " twice"};
      h.held = static_cast<uint8_t>(h.held | bit);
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
    h.credits = Whole(j, "credits", 0, 32767);
    h.winnings = Whole(j, "winnings", 0, 32767);
    CheckHand(h);
    hand = std::move(h);
    return true;
  } catch (const Json::exception& e) {
    if (error) *error = std::string("not a hand (") + e.what() + ")";
  } catch (const Bad& b) {
    if (error) *error = b.what;
  }
  return false;
}

LineRead ReadRecordLine(std::istream& in, std::string& line, std::size_t max) {
  line.clear();
  // Tells an empty line from the end of input: a lone line end gives kLine with empty text, and no
  // byte at all gives kEnd.
  bool any = false;
  for (char c; in.get(c);) {
    any = true;
    if (c == '\n') break;
    // Tested before adding, so a line of exactly `max` bytes still passes. On kTooLong the rest of
    // the line stays in the stream, and a further call would start in the middle of it.
    if (line.size() == max) return LineRead::kTooLong;
    line += c;
  }
  if (!any) return LineRead::kEnd;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return LineRead::kLine;
}

std::string NowIso8601() {
  const std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  // Broken down as UTC, which the literal Z in the format promises.
  std::tm utc{};
  gmtime_r(&t, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

RecordFile::~RecordFile() {
  if (fd_ >= 0) close(fd_);
}

bool RecordFile::Open(const std::string& path, std::string* error) {
  path_ = path;
  fd_ = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd_ < 0) {
    if (error) *error = "cannot write the record " + path + ": " + std::strerror(errno);
    return false;
  }
  // A record cut short (by a full disk or a crash) ends mid-line: the next
  // line starts on a line of its own rather than joining the torn one.
  struct stat st {};
  // Only a regular file with something in it can end in a torn line; a pipe or terminal has no
  // last byte to look at.
  if (fstat(fd_, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
    // A second descriptor is needed because fd_ is open for writing only. If the last byte cannot
    // be read, the file counts as ending properly.
    const int in = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    char last = '\n';
    if (in >= 0) {
      if (pread(in, &last, 1, st.st_size - 1) != 1) last = '\n';
      close(in);
    }
    torn_ = last != '\n';
  }
  return true;
}

bool RecordFile::Append(std::string_view line, std::string* error) {
  text_.assign(torn_ ? "\n" : "");
  text_.append(line);
  text_ += '\n';
  int failed = fd_ < 0 ? EBADF : 0;
  std::size_t done = 0;
  while (!failed && done < text_.size()) {
    const ssize_t n = write(fd_, text_.data() + done, text_.size() - done);
    if (n > 0)
      done += static_cast<std::size_t>(n);
    else
      failed = n == 0 ? EIO : errno;  // EINTR too: only a stop interrupts a write
  }
  if (!failed) {
    torn_ = false;
    return true;
  }
  // A line is written whole or not at all: what a full disk let through is
  // cut off again (the writes append, so it is the file's last bytes).
  struct stat st {};
  if (done > 0 && fstat(fd_, &st) == 0 && S_ISREG(st.st_mode) &&
      (st.st_size < static_cast<off_t>(done) || ftruncate(fd_, st.st_size - static_cast<off_t>(done)) != 0))
    torn_ = true;
  if (error) *error = "cannot write the record " + path_ + ": " + std::strerror(failed);
  return false;
}

}  // namespace revovi
