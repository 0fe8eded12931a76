// The machine's events as the browser page passes them on: the page's
// program tells the page what its observer sees, and the coach's engine, in
// a worker of its own, takes them back as if it watched the machine itself.
// A state travels as a row of numbers: every field the watchers read. The
// page's scripts read the kinds and the row by name, from page_seam.js,
// which revovi-page-seam writes from PageEventNames and StateFields.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "machine/observer.h"
#include "machine/state.h"

namespace revovi {

enum class PageEvent : int {
  kMoneyInserted = 1,
  kHoldPhaseStarts,
  kHoldToggled,
  kCardsDrawn,
  kHandEvaluated,
  kDoubleUpOffered,
  kDoubleUpCalled,
  kHandEnded,
};

// Each kind by the name the page's scripts use.
struct PageEventName {
  PageEvent kind;
  const char* name;
};
inline constexpr std::array<PageEventName, 8> kPageEventNames{{
    {PageEvent::kMoneyInserted, "MoneyInserted"},
    {PageEvent::kHoldPhaseStarts, "HoldPhaseStarts"},
    {PageEvent::kHoldToggled, "HoldToggled"},
    {PageEvent::kCardsDrawn, "CardsDrawn"},
    {PageEvent::kHandEvaluated, "HandEvaluated"},
    {PageEvent::kDoubleUpOffered, "DoubleUpOffered"},
    {PageEvent::kDoubleUpCalled, "DoubleUpCalled"},
    {PageEvent::kHandEnded, "HandEnded"},
}};
// Every kind once, in the enum's order.
inline constexpr bool EveryKindNamed() {
  for (std::size_t i = 0; i < kPageEventNames.size(); ++i)
    if (static_cast<int>(kPageEventNames[i].kind) != static_cast<int>(i) + 1) return false;
  return kPageEventNames.back().kind == PageEvent::kHandEnded;
}
static_assert(EveryKindNamed());

// The state's numbers, in one fixed order.
inline constexpr std::size_t kStateNumbers = 65;
using StateRow = std::array<int16_t, kStateNumbers>;
StateRow StateNumbers(const GameState& s);
// The same fields back into `s`; false when `n` is not kStateNumbers.
bool StateFromNumbers(const int16_t* numbers, std::size_t n, GameState* s);

// A field of GameState in the row: its name there, where it starts, how
// many numbers it takes (one, or one per position or pay-table row).
struct StateField {
  const char* name;
  std::size_t at;
  std::size_t count;
};
std::vector<StateField> StateFields();

// Passes the event on to `observer`: `arg` is HoldToggled's position or
// DoubleUpCalled's result. False for a kind it does not know.
bool Deliver(HandObserver& observer, int kind, int arg, const GameState& s);

// The observer in the page's program: every event to `sink`, called as
// sink(kind, arg, numbers).
template <typename Sink>
class EventRelay : public HandObserver {
 public:
  explicit EventRelay(Sink sink) : sink_(std::move(sink)) {}

  void MoneyInserted(const GameState& s) override { Send(PageEvent::kMoneyInserted, 0, s); }
  void HoldPhaseStarts(const GameState& s) override { Send(PageEvent::kHoldPhaseStarts, 0, s); }
  void HoldToggled(const GameState& s, int position) override { Send(PageEvent::kHoldToggled, position, s); }
  void CardsDrawn(const GameState& s) override { Send(PageEvent::kCardsDrawn, 0, s); }
  void HandEvaluated(const GameState& s) override { Send(PageEvent::kHandEvaluated, 0, s); }
  void DoubleUpOffered(const GameState& s) override { Send(PageEvent::kDoubleUpOffered, 0, s); }
  void DoubleUpCalled(const GameState& s, bool won) override { Send(PageEvent::kDoubleUpCalled, won, s); }
  void HandEnded(const GameState& s) override { Send(PageEvent::kHandEnded, 0, s); }

 private:
  void Send(PageEvent kind, int arg, const GameState& s) { sink_(static_cast<int>(kind), arg, StateNumbers(s)); }
  Sink sink_;
};

}  // namespace revovi
