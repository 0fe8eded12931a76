// The page's tap regions: for each picture, where a tap sends which key.
#pragma once

#include <string>

namespace revovi::pictures {

// A script for the page that sets self.REVOVI_TAP_REGIONS.
std::string TapRegionsScript();

}  // namespace revovi::pictures
