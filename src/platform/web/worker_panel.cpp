/*
 * Turns a coach panel into one string and posts it from the worker with the latest ranking's
 * duration, or 0 when no timing function was given.
 */
#include "platform/web/worker_panel.h"

#include <emscripten.h>

#include <string>

// clang-format off
EM_JS(void, revovi_worker_panel, (const char* text, double rankingMs), {
  postMessage({panel: UTF8ToString(text), rankingMs: rankingMs});
});
// clang-format on

namespace revovi {

std::string PanelMessage(const Panel& panel) {
  std::string text;
  for (const PanelLine& line : panel.lines) {
    // The style stays one digit only for values 0 to 9.
    text += static_cast<char>('0' + static_cast<int>(line.style));
    text += line.text;
    text += '\n';
  }
  return text;
}

void WorkerPanelPlatform::ShowPanel(const Panel& panel) {
  revovi_worker_panel(PanelMessage(panel).c_str(), rankingMs_ ? rankingMs_() : 0.0);
}

}  // namespace revovi
