/*
 * Flattens a GameState into a row of 16-bit numbers, restores it from one, and turns a numbered
 * event back into a call on an observer. Writing, reading and the description of the row all walk
 * the one list in EachField, so they agree on the order.
 */
#include "app/page_events.h"

#include <type_traits>

namespace revovi {

namespace {

// Visits every field that travels, by name, in the one order both ends use.
template <typename State, typename Visit>
void EachField(State& s, Visit&& visit) {
  // The order is the row's layout: moving a line shifts the numbers after it. The numbers visited
  // must add up to kStateNumbers, since StateNumbers and StateFromNumbers count on without
  // checking the bound.
  visit("Credits", s.Credits);
  visit("Winnings", s.Winnings);
  visit("Bet", s.Bet);
  visit("PayTable", s.PayTable);
  visit("QuitRequested", s.QuitRequested);
  visit("LastKey", s.LastKey);
  visit("ScreenKey", s.ScreenKey);
  visit("DealtSuit", s.DealtSuit.v);
  visit("DealtRank", s.DealtRank.v);
  visit("DrawSuit", s.DrawSuit.v);
  visit("DrawRank", s.DrawRank.v);
  visit("Held", s.Held.v);
  visit("Replaced", s.Replaced.v);
  visit("FinalSuit", s.FinalSuit.v);
  visit("FinalRank", s.FinalRank.v);
  visit("JokerInHand", s.JokerInHand);
  visit("JokerFromDraw", s.JokerFromDraw);
  visit("JokerPosition", s.JokerPosition);
  visit("JokerRoll", s.JokerRoll);
  visit("RandomSuit", s.RandomSuit);
  visit("RandomRank", s.RandomRank);
  visit("LabelColour", s.LabelColour);
  visit("WinPending", s.WinPending);
  visit("WinAmount", s.WinAmount);
  visit("CountUpCounter", s.CountUpCounter);
  visit("ShownAmount", s.ShownAmount);
}

// Every number of every field, in order: a field that is an array gives
// each of its numbers.
template <typename State, typename Each>
void EachNumber(State& s, Each&& each) {
  EachField(s, [&](const char*, auto& field) {
    if constexpr (requires { field.size(); })
      for (auto& v : field) each(v);
    else
      each(field);
  });
}

}  // namespace

StateRow StateNumbers(const GameState& s) {
  StateRow out{};
  std::size_t i = 0;
  EachNumber(s, [&](auto v) { out[i++] = static_cast<int16_t>(v); });
  return out;
}

// A wrong count is refused before anything is written, so `s` is then unchanged. Members that
// EachField does not visit keep their values.
bool StateFromNumbers(const int16_t* numbers, std::size_t n, GameState* s) {
  if (n != kStateNumbers) return false;
  std::size_t i = 0;
  EachNumber(*s, [&](auto& v) { v = static_cast<std::remove_reference_t<decltype(v)>>(numbers[i++]); });
  return true;
}

std::vector<StateField> StateFields() {
  std::vector<StateField> out;
  std::size_t at = 0;
  // This state only lends its field sizes. A single number, then an array of five, start at 0 and
  // 1, and the next field at 6.
  GameState s{};
  EachField(s, [&](const char* name, auto& field) {
    std::size_t count = 1;
    if constexpr (requires { field.size(); }) count = field.size();
    out.push_back({name, at, count});
    at += count;
  });
  return out;
}

bool Deliver(HandObserver& o, int kind, int arg, const GameState& s) {
  // The enum has int beneath it, so the cast is defined for any kind; an unknown one matches no
  // case and reaches the false below.
  switch (static_cast<PageEvent>(kind)) {
    case PageEvent::kMoneyInserted: o.MoneyInserted(s); return true;
    case PageEvent::kHoldPhaseStarts: o.HoldPhaseStarts(s); return true;
    case PageEvent::kHoldToggled: o.HoldToggled(s, arg); return true;
    case PageEvent::kCardsDrawn: o.CardsDrawn(s); return true;
    case PageEvent::kHandEvaluated: o.HandEvaluated(s); return true;
    case PageEvent::kDoubleUpOffered: o.DoubleUpOffered(s); return true;
    case PageEvent::kDoubleUpCalled: o.DoubleUpCalled(s, arg != 0); return true;
    case PageEvent::kHandEnded: o.HandEnded(s); return true;
  }
  return false;
}

}  // namespace revovi
