#include "platform/desktop/x11_window.h"

#include <SDL_syswm.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

namespace revovi {

namespace {

// Xlib is loaded, not linked: a cabinet booted without an X server (SDL's
// KMSDRM driver) never reads it. SDL loads the same library for its X11
// driver, so the handlers set here are the ones its connection uses.
struct Xlib {
  void* handle = nullptr;
  XErrorHandler (*setErrorHandler)(XErrorHandler) = nullptr;
  XIOErrorHandler (*setIOErrorHandler)(XIOErrorHandler) = nullptr;
  int (*getErrorText)(Display*, int, char*, int) = nullptr;
  Status (*getWindowAttributes)(Display*, Window, XWindowAttributes*) = nullptr;

  // Null when the library is not there or not whole.
  static const Xlib* Load() {
    static const Xlib xlib = [] {
      Xlib x;
      x.handle = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
      if (!x.handle) return x;
      const auto take = [&](auto& f, const char* name) {
        f = reinterpret_cast<std::remove_reference_t<decltype(f)>>(dlsym(x.handle, name));
      };
      take(x.setErrorHandler, "XSetErrorHandler");
      take(x.setIOErrorHandler, "XSetIOErrorHandler");
      take(x.getErrorText, "XGetErrorText");
      take(x.getWindowAttributes, "XGetWindowAttributes");
      if (!x.setErrorHandler || !x.setIOErrorHandler || !x.getErrorText || !x.getWindowAttributes) x.handle = nullptr;
      return x;
    }();
    return xlib.handle ? &xlib : nullptr;
  }
};

// SDL wakes its own event wait by sending an event to the window; one sent
// just before the window closes reaches a window that is gone, and so does
// every request after another program destroyed it. Neither is a failure.
int OnXError(Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow || error->error_code == BadDrawable) return 0;
  char text[160] = "";
  if (const Xlib* x = Xlib::Load()) x->getErrorText(display, error->error_code, text, sizeof text);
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
  // Only where there is an X server to reach.
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) return;
  if (const Xlib* x = Xlib::Load()) {
    x->setErrorHandler(&OnXError);
    x->setIOErrorHandler(&OnXConnectionLost);
  }
}

bool X11Window::Attach(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11 || !Xlib::Load()) return false;
  display_ = info.info.x11.display;
  window_ = info.info.x11.window;
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  return true;
}

bool X11Window::RealSize(int* w, int* h) const {
  const Xlib* x = Xlib::Load();
  if (!display_ || !x) return false;
  XWindowAttributes attributes;
  if (!x->getWindowAttributes(static_cast<Display*>(display_), window_, &attributes)) return false;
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
