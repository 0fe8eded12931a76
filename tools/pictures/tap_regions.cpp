/*
 * Tells the web page which rectangle of which picture stands for which key. The rectangles come
 * from the box lists and card measures that the drawing uses, so tap areas follow the layout.
 * Entries are keyed by file name, which must match the names the Make functions give their
 * pictures.
 */
#include "tap_regions.h"

#include <nlohmann/json.hpp>

#include "cards/faces.h"
#include "choices.h"

namespace revovi::pictures {

namespace {

// Edges are inclusive, hence the + 1: left 10 and right 19 make a width of 10.
nlohmann::json Region(char key, int left, int top, int right, int bottom) {
  return {{"key", std::string(1, key)}, {"x", left}, {"y", top}, {"w", right - left + 1}, {"h", bottom - top + 1}};
}

template <typename Boxes>
nlohmann::json Regions(const Boxes& boxes) {
  // Made an array at once, so an empty list is written as [] and not null.
  nlohmann::json list = nlohmann::json::array();
  for (const ChoiceBox& b : boxes) list.push_back(Region(b.key, b.left, b.top, b.right, b.bottom));
  return list;
}

}  // namespace

std::string TapRegionsScript() {
  nlohmann::json cards = nlohmann::json::array();
  // Cards count from 1, and their keys are the digits '1' to '5'.
  for (int p = 1; p <= 5; ++p)
    cards.push_back(
        Region(static_cast<char>('0' + p), CardLeft(p), kCardTop, CardLeft(p) + kCardWidth - 1, kCardBottom));
  // The title and the help pages ask for any key: a tap anywhere is one.
  const nlohmann::json anyKey = {{"anyKey", true}, {"regions", nlohmann::json::array()}};
  const nlohmann::json pictures = {
      {"pok3.dat", anyKey},
      {"ohje.dat", anyKey},
      {"ohje2.dat", anyKey},
      {"menu.dat", {{"anyKey", false}, {"regions", Regions(MenuChoices())}}},
      {"raha.dat", {{"anyKey", false}, {"regions", Regions(MoneyChoices())}}},
      {"revovi2.dat", {{"anyKey", false}, {"regions", cards}}},
  };
  return "// Written by revovi-pictures: where each picture takes a tap, in its own\n"
         "// 320x200 pixels, and the key that the tap sends.\n"
         "self.REVOVI_TAP_REGIONS = " +
         pictures.dump() + ";\n";
}

}  // namespace revovi::pictures
