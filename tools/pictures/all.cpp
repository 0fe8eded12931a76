/*
 * Builds the six pictures in one language by calling their makers in a fixed order.
 */
#include "pictures.h"

namespace revovi::pictures {

std::vector<Picture> MakeAll(const Language& language) {
  std::vector<Picture> all;
  for (Picture (*make)(const Language&) : {MakeTitle, MakeMenu, MakeHelp1, MakeHelp2, MakeMoney, MakeTable})
    all.push_back(make(language));
  return all;
}

}  // namespace revovi::pictures
