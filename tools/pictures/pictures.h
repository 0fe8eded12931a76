// The six pictures of the game, each drawn from scratch.
#pragma once

#include <string>
#include <vector>

#include "canvas.h"
#include "display/engine.h"
#include "platform/language.h"

namespace revovi::pictures {

struct Picture {
  std::string fileName;         // as the game opens it
  std::vector<uint8_t> pixels;  // 320 x 200
  Palette palette;              // 6-bit components
  std::vector<TextBox> texts;   // where its texts were drawn
};

// Each in a language: its texts from that language's catalogue (the
// "picture." places of po/*.po), everything else the same.
Picture MakeTitle(const Language& language);  // pok3.dat
Picture MakeMenu(const Language& language);   // menu.dat
Picture MakeHelp1(const Language& language);  // ohje.dat: keys and play
Picture MakeHelp2(const Language& language);  // ohje2.dat: pay table, joker, double-up
Picture MakeMoney(const Language& language);  // raha.dat
Picture MakeTable(const Language& language);  // revovi2.dat

std::vector<Picture> MakeAll(const Language& language = Language::Finnish());

}  // namespace revovi::pictures
