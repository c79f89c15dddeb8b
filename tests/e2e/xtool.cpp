// A small X client for the window tests: a window manager just big enough
// for a game (mapping, focus, the EWMH full-screen state, moves and
// resizes), window snapshots with a little analysis, and the close button.
//
//   xtool wm                      manage windows until the display goes away
//   xtool shot WINDOW FILE.ppm [RRGGBB ...]
//        writes the window as a PPM and prints
//          size W H
//          content X0 Y0 X1 Y1   (bounding box of non-black pixels, or "content none")
//          color RRGGBB N        (pixels of exactly that colour, for each one asked)
//   xtool close WINDOW            what a title bar's close button does
//   xtool kill-on-create PID MS   prints "ready", waits for the first window
//                                 made on the display, then MS milliseconds,
//                                 and sends PID (the X server) SIGTERM
//   xtool damage WINDOW SECONDS   prints "ready", then "damage NS" (the wall
//                                 clock in nanoseconds) each time the server
//                                 says something was drawn into the window,
//                                 for SECONDS (needs the DAMAGE extension)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#ifdef HAYBOP_XDAMAGE
#include <X11/extensions/Xdamage.h>
#include <poll.h>
#include <time.h>
#endif

#include <signal.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// Atoms belong to the server, so each command interns them over its own connection. Passing False
// makes the server create a name it doesn't know yet, so a lookup works even when no other client
// has used that name.
struct Atoms {
  Atom netSupported, netCheck, netName, utf8, netState, netFullscreen, netActive, protocols,
      deleteWindow;
  explicit Atoms(Display* d)
      : netSupported(XInternAtom(d, "_NET_SUPPORTED", False)),
        netCheck(XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False)),
        netName(XInternAtom(d, "_NET_WM_NAME", False)),
        utf8(XInternAtom(d, "UTF8_STRING", False)),
        netState(XInternAtom(d, "_NET_WM_STATE", False)),
        netFullscreen(XInternAtom(d, "_NET_WM_STATE_FULLSCREEN", False)),
        netActive(XInternAtom(d, "_NET_ACTIVE_WINDOW", False)),
        protocols(XInternAtom(d, "WM_PROTOCOLS", False)),
        deleteWindow(XInternAtom(d, "WM_DELETE_WINDOW", False)) {}
};

// Written by the error handler and read by RunWm after its first XSync; a handler has no other way
// to pass word back.
bool anotherWm = false;
// Replaces Xlib's default handler, which would end the process at the first protocol error.
// BadAccess is what the server answers when a second client asks for SubstructureRedirectMask on
// the root.
int OnWmError(Display*, XErrorEvent* e) {
  if (e->error_code == BadAccess) anotherWm = true;
  return 0;  // windows vanish while we look at them; that is fine
}

// The geometry means something only while fullscreen is true: SetFullscreen fills it on the way in
// and uses it on the way out.
struct Managed {
  bool fullscreen = false;
  int x = 0, y = 0, width = 0, height = 0;  // the size to go back to
};

// A window without the property gives a count of 0, and so false. At most 64 states are read.
bool HasFullscreenState(Display* d, const Atoms& a, Window w) {
  Atom type;
  int format;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  bool found = false;
  if (XGetWindowProperty(d, w, a.netState, 0, 64, False, XA_ATOM, &type, &format, &count, &after,
                         &data) == Success &&
      data != nullptr) {
    // Xlib hands back format 32 items as C longs, 8 bytes each on a 64-bit system, which is the
    // size of Atom, so the cast holds there too.
    const auto* atoms = reinterpret_cast<const Atom*>(data);
    for (unsigned long i = 0; i < count; ++i) found |= atoms[i] == a.netFullscreen;
    XFree(data);
  }
  return found;
}

// Acts only on a change of state. A second "on" for a window already full screen must do nothing,
// or the saved geometry would be overwritten with the screen's size and there would be no way
// back.
void SetFullscreen(Display* d, const Atoms& a, Window w, Managed& m, bool on) {
  const int screen = DefaultScreen(d);
  if (on && !m.fullscreen) {
    XWindowAttributes attributes;
    if (XGetWindowAttributes(d, w, &attributes) != 0) {
      m.x = attributes.x;
      m.y = attributes.y;
      m.width = attributes.width;
      m.height = attributes.height;
    }
    XMoveResizeWindow(d, w, 0, 0, static_cast<unsigned>(DisplayWidth(d, screen)),
                      static_cast<unsigned>(DisplayHeight(d, screen)));
    // The property is how the client learns that the change was granted. Replacing it drops any
    // other state the window had listed.
    XChangeProperty(d, w, a.netState, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&a.netFullscreen), 1);
  } else if (!on && m.fullscreen) {
    XMoveResizeWindow(d, w, m.x, m.y, static_cast<unsigned>(m.width),
                      static_cast<unsigned>(m.height));
    // Zero items leave the property in place but empty, so HasFullscreenState then finds nothing.
    XChangeProperty(d, w, a.netState, XA_ATOM, 32, PropModeReplace, nullptr, 0);
  }
  m.fullscreen = on;
}

int RunWm() {
  Display* d = XOpenDisplay(nullptr);
  if (d == nullptr) {
    std::fprintf(stderr, "xtool: cannot open the display\n");
    return 1;
  }
  const Atoms a(d);
  const Window root = DefaultRootWindow(d);
  XSetErrorHandler(OnWmError);
  // The redirect turns other clients' map and configure requests into events for this loop, which
  // must carry them out itself. The notify mask brings the DestroyNotify that clears the map.
  XSelectInput(d, root, SubstructureRedirectMask | SubstructureNotifyMask);
  // Errors arrive asynchronously; without this round trip anotherWm would be tested before the
  // server had answered.
  XSync(d, False);
  if (anotherWm) {
    std::fprintf(stderr, "xtool: another window manager runs\n");
    return 1;
  }
  // EWMH clients look for a window manager by following this property from the root to a window
  // that names itself in the same property. The window is never mapped.
  const Window check = XCreateSimpleWindow(d, root, -10, -10, 1, 1, 0, 0, 0);
  XChangeProperty(d, root, a.netCheck, XA_WINDOW, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&check), 1);
  XChangeProperty(d, check, a.netCheck, XA_WINDOW, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&check), 1);
  XChangeProperty(d, check, a.netName, a.utf8, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>("xtool"), 5);
  const Atom supported[] = {a.netSupported, a.netCheck, a.netState, a.netFullscreen, a.netActive};
  XChangeProperty(d, root, a.netSupported, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(supported), 5);
  XSync(d, False);
  // Printed only once the redirect and the properties are in place, so whoever waits for it can
  // start a client at once. The flush matters when stdout is a pipe, which is buffered in full.
  std::printf("ready\n");
  std::fflush(stdout);

  // Entries appear on a map request or a full-screen message and go on DestroyNotify. The server
  // may reuse ids, so a leftover entry would give a new window an old state.
  std::map<Window, Managed> managed;
  for (;;) {
    XEvent e;
    XNextEvent(d, &e);
    switch (e.type) {
      case MapRequest: {
        const Window w = e.xmaprequest.window;
        Managed& m = managed[w];
        // A client may ask for full screen before mapping by setting the property itself. Resizing
        // ahead of XMapWindow lets the window first appear at its final size.
        if (HasFullscreenState(d, a, w)) SetFullscreen(d, a, w, m, true);
        XMapWindow(d, w);
        // Must follow the mapping, since the server refuses focus to a window that isn't viewable.
        XSetInputFocus(d, w, RevertToPointerRoot, CurrentTime);
        break;
      }
      case ConfigureRequest: {
        const XConfigureRequestEvent& r = e.xconfigurerequest;
        auto found = managed.find(r.window);
        // Uses find, not [], so that a configure request alone doesn't create an entry.
        if (found != managed.end() && found->second.fullscreen) {
          // A full-screen window keeps the screen; tell it so.
          XWindowAttributes attributes;
          if (XGetWindowAttributes(d, r.window, &attributes) != 0) {
            XEvent reply{};
            // The refused request causes no real ConfigureNotify, so a client waiting for an
            // answer gets this synthetic one with its unchanged geometry.
            reply.xconfigure.type = ConfigureNotify;
            reply.xconfigure.event = r.window;
            reply.xconfigure.window = r.window;
            reply.xconfigure.x = attributes.x;
            reply.xconfigure.y = attributes.y;
            reply.xconfigure.width = attributes.width;
            reply.xconfigure.height = attributes.height;
            XSendEvent(d, r.window, False, StructureNotifyMask, &reply);
          }
          break;
        }
        XWindowChanges changes{};
        changes.x = r.x;
        changes.y = r.y;
        changes.width = r.width;
        changes.height = r.height;
        changes.border_width = r.border_width;
        changes.sibling = r.above;
        changes.stack_mode = r.detail;
        // value_mask tells the server which fields the client really set; the rest are ignored, so
        // all can be copied blindly.
        XConfigureWindow(d, r.window, static_cast<unsigned>(r.value_mask), &changes);
        break;
      }
      case ClientMessage: {
        const XClientMessageEvent& c = e.xclient;
        if (c.message_type == a.netState) {
          // One message may change two states at once, so the full-screen atom can stand in either
          // place.
          const auto first = static_cast<Atom>(c.data.l[1]),
                     second = static_cast<Atom>(c.data.l[2]);
          if (first != a.netFullscreen && second != a.netFullscreen) break;
          Managed& m = managed[c.window];
          const long action = c.data.l[0];  // 0 remove, 1 add, 2 toggle
          // Toggling a window that is full screen gives false and restores it; action 1 gives
          // true, and action 0 false.
          SetFullscreen(d, a, c.window, m, action == 2 ? !m.fullscreen : action == 1);
        } else if (c.message_type == a.netActive) {
          XSetInputFocus(d, c.window, RevertToPointerRoot, CurrentTime);
        }
        break;
      }
      case DestroyNotify:
        managed.erase(e.xdestroywindow.window);
        break;
      default:
        break;
    }
    XFlush(d);
  }
}

bool shotFailed = false;
int OnShotError(Display*, XErrorEvent*) {
  shotFailed = true;  // the window is going, or not wholly on the screen: try again
  return 0;
}

// Returns 1 without printing anything if the window can't be captured, so the caller can simply
// run it again.
int Shot(Window w, const char* path, const std::vector<unsigned long>& colors) {
  Display* d = XOpenDisplay(nullptr);
  if (d == nullptr) return 1;
  XSetErrorHandler(OnShotError);
  XWindowAttributes attributes;
  if (XGetWindowAttributes(d, w, &attributes) == 0) return 1;
  // The server answers BadMatch if the window is unmapped, reaches off the screen or has shrunk
  // since its attributes were read.
  XImage* image = XGetImage(d, w, 0, 0, static_cast<unsigned>(attributes.width),
                            static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
  XSync(d, False);
  if (image == nullptr || shotFailed) return 1;
  const int width = attributes.width, height = attributes.height;
  std::FILE* out = std::fopen(path, "wb");
  if (out == nullptr) return 1;
  std::fprintf(out, "P6\n%d %d\n255\n", width, height);
  // The box starts inside out, so the first non-black pixel sets all four sides: a lone one at (3,
  // 5) gives 3 5 3 5. If there is none, x1 stays -1, which marks an empty picture.
  int x0 = width, y0 = height, x1 = -1, y1 = -1;
  std::vector<long> counts(colors.size(), 0);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // The mask drops the top byte, which may hold alpha or padding: 0xFF102030 becomes 0x102030,
      // written as the bytes 10 20 30. This takes red to be in the high byte of the three, as on
      // the usual 24-bit visuals.
      const unsigned long p = XGetPixel(image, x, y) & 0xFFFFFF;
      const unsigned char rgb[3] = {static_cast<unsigned char>(p >> 16),
                                    static_cast<unsigned char>(p >> 8),
                                    static_cast<unsigned char>(p)};
      std::fwrite(rgb, 1, 3, out);
      if (p != 0) {
        if (x < x0) x0 = x;
        if (x > x1) x1 = x;
        if (y < y0) y0 = y;
        if (y > y1) y1 = y;
      }
      for (std::size_t i = 0; i < colors.size(); ++i) counts[i] += p == colors[i];
    }
  }
  std::fclose(out);
  std::printf("size %d %d\n", width, height);
  if (x1 < 0) {
    std::printf("content none\n");
  } else {
    std::printf("content %d %d %d %d\n", x0, y0, x1, y1);
  }
  for (std::size_t i = 0; i < colors.size(); ++i)
    std::printf("color %06lX %ld\n", colors[i], counts[i]);
  XDestroyImage(image);
  XCloseDisplay(d);
  return 0;
}

// Only asks: the client decides what to do with the message, and 0 means it was sent, not that the
// window closed.
int Close(Window w) {
  Display* d = XOpenDisplay(nullptr);
  if (d == nullptr) return 1;
  const Atoms a(d);
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = w;
  e.xclient.message_type = a.protocols;
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(a.deleteWindow);
  e.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the server delivers the event to the client that created the window,
  // whatever that client selected.
  XSendEvent(d, w, False, NoEventMask, &e);
  XSync(d, False);
  XCloseDisplay(d);
  return 0;
}

#ifdef HAYBOP_XDAMAGE
// Counted from the epoch rather than from boot, so these stamps can be set beside wall-clock times
// taken in another process.
long long WallNs() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// Every drawing into the window, as the server reports it, with the time it
// came: each showing of the game's picture is one short burst of these.
int WatchDrawing(Window w, double seconds) {
  Display* d = XOpenDisplay(nullptr);
  if (d == nullptr) return 1;
  int eventBase = 0, errorBase = 0;
  if (!XDamageQueryExtension(d, &eventBase, &errorBase)) {
    std::fprintf(stderr, "xtool: no DAMAGE extension\n");
    return 1;
  }
  // Raw rectangles report each drawing as it happens, so the damage never has to be subtracted to
  // get the next event.
  const ::Damage damage = XDamageCreate(d, w, XDamageReportRawRectangles);
  XSync(d, False);
  std::printf("ready\n");
  std::fflush(stdout);
  const long long end = WallNs() + static_cast<long long>(seconds * 1e9);
  pollfd connection{ConnectionNumber(d), POLLIN, 0};
  while (WallNs() < end) {
    // Empties Xlib's own queue before sleeping: events already read from the socket wouldn't wake
    // poll. XPending also flushes pending requests.
    while (XPending(d) > 0) {
      XEvent e;
      XNextEvent(d, &e);
      if (e.type == eventBase + XDamageNotify) {
        // The stamp is the moment the event is read here, not a time sent by the server.
        std::printf("damage %lld\n", WallNs());
        std::fflush(stdout);  // the watch is ended by a signal
      }
    }
    // Sleeps until an event or the deadline. With 0.4 ms left the division gives 0, which would
    // spin, and past the deadline it could go negative, which would wait for ever; the floor of 1
    // ms prevents both.
    poll(&connection, 1, static_cast<int>(std::max(1LL, (end - WallNs()) / 1000000)));
  }
  XDamageDestroy(d, damage);
  XCloseDisplay(d);
  return 0;
}
#endif

// The display taken away at a chosen moment of a client's start: its first
// window is made just before it sets up its renderer.
int KillOnCreate(pid_t server, long delayMs) {
  Display* d = XOpenDisplay(nullptr);
  if (d == nullptr) return 1;
  XSelectInput(d, DefaultRootWindow(d), SubstructureNotifyMask);
  XSync(d, False);
  std::printf("ready\n");
  std::fflush(stdout);
  for (;;) {
    XEvent e;
    XNextEvent(d, &e);
    if (e.type == CreateNotify) break;
  }
  const timespec pause{delayMs / 1000, (delayMs % 1000) * 1000000L};
  nanosleep(&pause, nullptr);
  kill(server, SIGTERM);
  std::_Exit(0);  // the connection goes with the server
}

}  // namespace

int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "wm" && argc == 2) return RunWm();
  if (command == "shot" && argc >= 4) {
    std::vector<unsigned long> colors;
    for (int i = 4; i < argc; ++i) colors.push_back(std::strtoul(argv[i], nullptr, 16));
    return Shot(static_cast<Window>(std::strtoul(argv[2], nullptr, 0)), argv[3], colors);
  }
  if (command == "kill-on-create" && argc == 4)
    return KillOnCreate(static_cast<pid_t>(std::atol(argv[2])), std::atol(argv[3]));
  if (command == "close" && argc == 3)
    return Close(static_cast<Window>(std::strtoul(argv[2], nullptr, 0)));
#ifdef HAYBOP_XDAMAGE
  if (command == "damage" && argc == 4)
    return WatchDrawing(static_cast<Window>(std::strtoul(argv[2], nullptr, 0)), std::atof(argv[3]));
#endif
  std::fprintf(stderr,
               "usage: xtool wm | shot WINDOW FILE.ppm [RRGGBB ...] | close WINDOW"
               " | kill-on-create PID MS | damage WINDOW SECONDS\n");
  return 2;
}
