// Where the menu and the money screen draw their choices, in the pictures'
// own 320x200 pixels. The pictures are drawn from this table and the page's
// tap regions are written from it (tap_regions.cpp), so a tap lands on the
// choice as drawn.
#pragma once

#include <array>

namespace revovi::pictures {

struct ChoiceBox {
  char key;                      // the key the screen takes for this choice
  int left, top, right, bottom;  // inclusive
};

// menu.dat: three panels one under the other.
constexpr std::array<ChoiceBox, 3> MenuChoices() {
  constexpr char kKeys[3] = {'a', 'b', 'q'};
  std::array<ChoiceBox, 3> boxes{};
  for (int i = 0; i < 3; ++i) boxes[i] = {kKeys[i], 44, 58 + 40 * i, 275, 58 + 40 * i + 31};
  return boxes;
}

// raha.dat: six amounts, 1, 5 and 10 mk on the upper row, 20, 50 and 100 on
// the lower, keys a to f.
constexpr std::array<ChoiceBox, 6> MoneyChoices() {
  std::array<ChoiceBox, 6> boxes{};
  for (int i = 0; i < 6; ++i) {
    const int x = 18 + (i % 3) * 98;
    const int y = 64 + (i / 3) * 62;
    boxes[i] = {static_cast<char>('a' + i), x, y, x + 87, y + 55};
  }
  return boxes;
}

}  // namespace revovi::pictures
