// A headless cabinet: the machine's keys and the coin door's coins from one
// script, each given when the machine waits for a key and none is queued,
// as a player at the cabinet would.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cabinet/cabinet.h"
#include "platform/headless.h"

namespace revovi::test {

struct CabinetStep {
  uint8_t key = 0;  // or
  int coin = 0;     // mk from the coin door
};

// "x a {50} j12345jv": keys as typed, {N} a coin of N mk; "\b" Backspace,
// "\e" Esc; blanks and line ends are passed over.
inline std::vector<CabinetStep> CabinetScript(std::string_view text) {
  std::vector<CabinetStep> steps;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == ' ' || c == '\n') continue;
    if (c == '{') {
      const std::size_t end = text.find('}', i);
      steps.push_back({0, std::stoi(std::string(text.substr(i + 1, end - i - 1)))});
      i = end;
    } else if (c == '\\' && i + 1 < text.size()) {
      const char e = text[++i];
      steps.push_back({static_cast<uint8_t>(e == 'b' ? 8 : e == 'e' ? 27 : e), 0});
    } else {
      steps.push_back({static_cast<uint8_t>(c), 0});
    }
  }
  return steps;
}

class CabinetPlatform : public HeadlessPlatform {
 public:
  CabinetPlatform(uint32_t seed, std::vector<CabinetStep> steps) : HeadlessPlatform(seed), steps_(std::move(steps)) {}
  void SetCabinet(Cabinet* cabinet) { cabinet_ = cabinet; }
  // Called after each coin the script gives.
  std::function<void()> afterCoin;

 protected:
  void PumpEvents(bool block) override {
    while (block && QueuedKeys() == 0 && next_ < steps_.size()) {
      const CabinetStep& s = steps_[next_++];
      if (s.coin && cabinet_) {
        cabinet_->Coin(s.coin);
        if (afterCoin) afterCoin();
      } else if (!s.coin) {
        PushKey(s.key);
      }
    }
    HeadlessPlatform::PumpEvents(block);
  }

 private:
  std::vector<CabinetStep> steps_;
  std::size_t next_ = 0;
  Cabinet* cabinet_ = nullptr;
};

}  // namespace revovi::test
