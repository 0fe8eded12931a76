// What the desktop window needs from the X server beyond SDL: errors about a
// window that is gone do not end the program, a lost server ends it with one
// line, and the window's size on the server is known even where SDL's idea of
// it is wrong (a fullscreen switch with no window manager to carry it out).
#pragma once

#include <SDL.h>

namespace revovi {

class X11Window {
 public:
  // Before SDL starts its video: SDL keeps the handlers it finds and puts
  // them back when it closes the display, which is when late errors arrive.
  static void InstallErrorHandlers();
  // False when the window is not on an X server; every call below is then a
  // no-op.
  bool Attach(SDL_Window* window);
  // The window's size on the server; false when it is not known.
  bool RealSize(int* w, int* h) const;
  // Whether the event (a window-system event) is another program
  // destroying the window.
  bool Destroyed(const SDL_Event& event) const;

 private:
  void* display_ = nullptr;  // the Display
  unsigned long window_ = 0;
};

}  // namespace revovi
