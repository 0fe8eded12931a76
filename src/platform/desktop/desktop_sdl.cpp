// Placeholder until the SDL backend lands.
#include "platform/desktop/desktop.h"

namespace revovi {

std::unique_ptr<Platform> CreateDesktopPlatform(const DesktopOptions&, std::string* error) {
  if (error) *error = "the desktop window is not built yet; run with --headless";
  return nullptr;
}

}  // namespace revovi
