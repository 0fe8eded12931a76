#include "platform/desktop/x11_window.h"

#include <SDL_syswm.h>

#include <cstdio>
#include <cstdlib>

namespace revovi {

namespace {

// SDL wakes its own event wait by sending an event to the window; one sent
// just before the window closes reaches a window that is gone, and so does
// every request after another program destroyed it. Neither is a failure.
int OnXError(Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow || error->error_code == BadDrawable) return 0;
  char text[160];
  XGetErrorText(display, error->error_code, text, sizeof text);
  std::fprintf(stderr, "revovi: X error: %s (request %d)\n", text, error->request_code);
  return 0;
}

// Xlib ends the process once this returns; one line says why.
int OnXConnectionLost(Display*) {
  std::fputs("revovi: the connection to the display was lost\n", stderr);
  std::fflush(stderr);
  std::_Exit(1);
}

}  // namespace

void X11Window::InstallErrorHandlers() {
  XSetErrorHandler(&OnXError);
  XSetIOErrorHandler(&OnXConnectionLost);
}

bool X11Window::Attach(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  display_ = info.info.x11.display;
  window_ = info.info.x11.window;
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  return true;
}

bool X11Window::RealSize(int* w, int* h) const {
  if (!display_) return false;
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(static_cast<Display*>(display_), window_, &attributes)) return false;
  *w = attributes.width;
  *h = attributes.height;
  return true;
}

bool X11Window::Destroyed(const SDL_Event& event) const {
  if (!display_ || event.type != SDL_SYSWMEVENT || !event.syswm.msg || event.syswm.msg->subsystem != SDL_SYSWM_X11)
    return false;
  const XEvent& x = event.syswm.msg->msg.x11.event;
  return x.type == DestroyNotify && x.xdestroywindow.window == window_;
}

}  // namespace revovi
