// Card faces: a plain card of colour 31, the rank in two corners, then the
// pips, the ace emblem, the court word or the joker picture.
#include "cards/faces.h"

#include <array>
#include <initializer_list>
#include <string>

#include "display/catalogue.h"
#include "machine/machine.h"

namespace revovi {

namespace {

constexpr uint8_t kCardColour = 31;
constexpr uint8_t kRedLabel = 94;

// The machine's own x for each position where a face is not placed at a
// fixed offset from the card's left edge; kept as it has them, one-pixel
// differences between positions included.
struct PositionX {
  int16_t topLabel, bottomLabel, bottomLabel10, jackWord, queenWord, kingWord, jackClub, joker;
};
constexpr std::array<PositionX, 5> kPositionX = {{
    {0, 37, 30, 11, 13, 10, 47, 8},
    {53, 93, 83, 66, 66, 64, 99, 62},
    {107, 147, 137, 120, 120, 118, 153, 115},
    {161, 201, 191, 174, 174, 172, 207, 170},
    {215, 255, 245, 228, 228, 225, 261, 225},
}};

struct Pip {
  int16_t dx, y;
};

// Pips of the number cards, in drawing order: (offset from L, absolute y).
struct PipRow {
  std::array<Pip, 10> pips{};
  int count = 0;
};

constexpr std::array<PipRow, 11> kPips = [] {
  std::array<PipRow, 11> t{};
  auto add = [&](std::size_t rank, std::initializer_list<Pip> pips) {
    for (Pip pip : pips) t[rank].pips[static_cast<std::size_t>(t[rank].count++)] = pip;
  };
  auto from = [&](std::size_t rank, std::size_t smaller) { t[rank] = t[smaller]; };
  add(2, {{20, 90}, {20, 130}});
  add(3, {{20, 90}, {20, 130}, {20, 110}});
  add(4, {{10, 90}, {30, 90}, {10, 130}, {30, 130}});
  from(5, 4);
  add(5, {{20, 110}});
  from(6, 4);
  add(6, {{10, 110}, {30, 110}});
  from(7, 6);
  add(7, {{20, 120}});
  from(8, 7);
  add(8, {{20, 100}});
  add(9, {{10, 88}, {10, 103}, {10, 118}, {10, 133}, {30, 88}, {30, 103}, {30, 118}, {30, 133}});
  from(10, 9);
  add(9, {{20, 111}});
  add(10, {{20, 95}, {20, 125}});
  return t;
}();

const PositionX& At(int p) { return kPositionX[static_cast<std::size_t>(p - 1)]; }

// Defines the suit's pip over its sprite range and returns the number drawn;
// 0 for a suit outside 1..4.
uint8_t DefinePip(Engine& e, uint8_t suit) {
  switch (suit) {
    case 1: DefineRange(e, DefineHeartPip, 2); return 2;
    case 2: DefineRange(e, DefineDiamondPip, 3); return 3;
    case 3: DefineRange(e, DefineSpadePip, 4); return 4;
    case 4: DefineRange(e, DefineClubPip, 5); return 5;
    default: return 0;
  }
}

void DrawAt(Engine& e, uint8_t sprite, int x, int y) {
  e.SetSpritePos(sprite, static_cast<int16_t>(x), static_cast<int16_t>(y));
  e.DrawSprite(sprite);
}

void CardBoxAndLabelColour(Machine& m, int p, uint8_t suit) {
  const int L = CardLeft(p);
  m.state.LabelColour = 0;
  m.engine.FillBox(static_cast<int16_t>(L), 80, static_cast<int16_t>(L + 48), 149, kCardColour);
  if (suit == 1 || suit == 2) m.state.LabelColour = kRedLabel;
}

void DrawLabels(Machine& m, int p, std::string_view label, int16_t bottomX) {
  m.engine.DrawText(label, At(p).topLabel, 80, m.state.LabelColour);
  m.engine.DrawText(label, bottomX, 142, m.state.LabelColour);
}

void DrawPips(Machine& m, int p, uint8_t suit, uint8_t rank) {
  const uint8_t sprite = DefinePip(m.engine, suit);
  if (!sprite) return;
  const int L = CardLeft(p);
  const PipRow& row = kPips[rank];
  for (int i = 0; i < row.count; ++i) {
    const Pip& pip = row.pips[static_cast<std::size_t>(i)];
    DrawAt(m.engine, sprite, L + pip.dx, pip.y);
  }
}

// Top right, then bottom left; diamonds and clubs sit one row higher at the
// bottom so that their 9-row pips end on the card's last row too.
void DrawCornerPips(Machine& m, int p, uint8_t suit, int clubX) {
  const uint8_t sprite = DefinePip(m.engine, suit);
  if (!sprite) return;
  const int L = CardLeft(p);
  DrawAt(m.engine, sprite, suit == 4 ? clubX : L + 40, 80);
  DrawAt(m.engine, sprite, L, (suit == 2 || suit == 4) ? 141 : 142);
}

void DrawNumberFace(Machine& m, int p, uint8_t suit, uint8_t rank) {
  CardBoxAndLabelColour(m, p, suit);
  const std::string label = FormatNumber(rank, 0);
  DrawLabels(m, p, label, rank == 10 ? At(p).bottomLabel10 : At(p).bottomLabel);
  DrawPips(m, p, suit, rank);
}

void DrawAceFace(Machine& m, int p, uint8_t suit) {
  const int L = CardLeft(p);
  CardBoxAndLabelColour(m, p, suit);
  DrawLabels(m, p, "A", At(p).bottomLabel);
  DefineRange(m.engine, DefineAceEmblem, 6);
  DrawAt(m.engine, 6, L + 2, 100);
  DrawCornerPips(m, p, suit, L + 42);
}

void DrawCourtFace(Machine& m, int p, uint8_t suit, uint8_t rank) {
  const int L = CardLeft(p);
  CardBoxAndLabelColour(m, p, suit);
  static constexpr std::string_view kLetters[3] = {"J", "Q", "K"};
  DrawLabels(m, p, kLetters[rank - 11], At(p).bottomLabel);
  Engine& e = m.engine;
  const WordSprites& words = WordSpritesOf(m.language);
  if (rank == 11) {
    DefineRange(e, words.jackWord, 10);
    DrawAt(e, 10, At(p).jackWord, 105);
    DrawCornerPips(m, p, suit, At(p).jackClub);
  } else if (rank == 12) {
    DefineRange(e, words.queenWord, 11);
    DrawAt(e, 11, At(p).queenWord, 105);
    DrawCornerPips(m, p, suit, L + 40);
  } else {
    DefineRange(e, words.kingWord, 12);
    DrawAt(e, 12, At(p).kingWord, 108);
    DrawCornerPips(m, p, suit, L + 40);
  }
}

}  // namespace

void DrawCardFace(Machine& m, int p, uint8_t suit, uint8_t rank) {
  // Any other rank, the joker's 100 included, leaves the position as it is.
  if (rank == 1)
    DrawAceFace(m, p, suit);
  else if (rank >= 2 && rank <= 10)
    DrawNumberFace(m, p, suit, rank);
  else if (rank >= 11 && rank <= 13)
    DrawCourtFace(m, p, suit, rank);
}

void DrawJokerFace(Machine& m, int p) {
  const int L = CardLeft(p);
  m.engine.FillBox(static_cast<int16_t>(L), 80, static_cast<int16_t>(L + 48), 149, kCardColour);
  DefineRange(m.engine, WordSpritesOf(m.language).jokerPicture, 8);
  DrawAt(m.engine, 8, At(p).joker, 83);
}

}  // namespace revovi
