// Linked when the desktop backend is not built.
#include "platform/desktop/desktop.h"

namespace revovi {

std::unique_ptr<Platform> CreateDesktopPlatform(const DesktopOptions&, std::string* error) {
  if (error) *error = "this build has no desktop window; run with --headless";
  return nullptr;
}

}  // namespace revovi
