#include "app/page_events.h"

#include <type_traits>

namespace revovi {

namespace {

// Visits every field that travels, in the one order both ends use.
template <typename State, typename Visit>
void EachField(State& s, Visit&& visit) {
  visit(s.Credits);
  visit(s.Winnings);
  visit(s.Bet);
  for (auto& v : s.PayTable) visit(v);
  visit(s.QuitRequested);
  visit(s.LastKey);
  visit(s.ScreenKey);
  for (auto* row :
       {&s.DealtSuit, &s.DealtRank, &s.DrawSuit, &s.DrawRank, &s.Held, &s.Replaced, &s.FinalSuit, &s.FinalRank})
    for (auto& v : row->v) visit(v);
  visit(s.JokerInHand);
  visit(s.JokerFromDraw);
  visit(s.JokerPosition);
  visit(s.JokerRoll);
  visit(s.RandomSuit);
  visit(s.RandomRank);
  visit(s.LabelColour);
  visit(s.WinPending);
  visit(s.WinAmount);
  visit(s.CountUpCounter);
  visit(s.ShownAmount);
}

}  // namespace

StateRow StateNumbers(const GameState& s) {
  StateRow out{};
  std::size_t i = 0;
  EachField(s, [&](auto v) { out[i++] = static_cast<int16_t>(v); });
  return out;
}

bool StateFromNumbers(const int16_t* numbers, std::size_t n, GameState* s) {
  if (n != kStateNumbers) return false;
  std::size_t i = 0;
  EachField(*s, [&](auto& v) { v = static_cast<std::remove_reference_t<decltype(v)>>(numbers[i++]); });
  return true;
}

bool Deliver(HandObserver& o, int kind, int arg, const GameState& s) {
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
