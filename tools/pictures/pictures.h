// The six pictures of the game, each drawn from scratch.
#pragma once

#include <string>
#include <vector>

#include "display/engine.h"

namespace revovi::pictures {

struct Picture {
  std::string fileName;  // as the game opens it
  std::vector<uint8_t> pixels;  // 320 x 200
  Palette palette;  // 6-bit components
};

Picture MakeTitle();     // pok3.dat
Picture MakeMenu();      // menu.dat
Picture MakeHelp1();     // ohje.dat: keys and play
Picture MakeHelp2();     // ohje2.dat: pay table, joker, double-up
Picture MakeMoney();     // raha.dat
Picture MakeTable();     // revovi2.dat

std::vector<Picture> MakeAll();

}  // namespace revovi::pictures
