#include "pictures.h"

namespace revovi::pictures {

std::vector<Picture> MakeAll() {
  std::vector<Picture> all;
  all.push_back(MakeTitle());
  all.push_back(MakeMenu());
  all.push_back(MakeHelp1());
  all.push_back(MakeHelp2());
  all.push_back(MakeMoney());
  all.push_back(MakeTable());
  return all;
}

}  // namespace revovi::pictures
