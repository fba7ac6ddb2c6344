// kvz-startup-probe [--settle-ms N] [--timeout-ms N] TITLE PROGRAM [ARGS...]
//
// Starts PROGRAM on the X display named by $DISPLAY and prints one line:
//   startup_ms=<spawn to first painted frame> peak_rss_kib=<VmHWM> size=<W>x<H>
//   colours=<distinct colours in that first frame, counted up to 256>
//
// The program is watched from outside only: the probe polls the display every
// millisecond for a viewable top-level window captioned TITLE, then reads that
// window's pixels until they are no longer all black. Run it on an Xvfb started
// with -br and no window manager: Qt creates its windows without a background, so
// until the program draws, its window shows the black screen beneath it.
// Peak RSS is read from /proc once the window has been painted and the program has
// had --settle-ms (default 500) to finish what it does after its first frame.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <thread>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// A window can vanish between listing it and asking about it: not an error here.
int IgnoreXError(Display *, XErrorEvent *)
{
    return 0;
}

std::string WindowName(Display *display, Window window)
{
    for (const char *property : {"_NET_WM_NAME", "WM_NAME"}) {
        const Atom atom = XInternAtom(display, property, False);
        Atom type = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long remaining = 0;
        unsigned char *data = nullptr;
        if (XGetWindowProperty(display, window, atom, 0, 1024, False, AnyPropertyType, &type, &format, &count,
                               &remaining, &data)
                == Success
            && data) {
            std::string name(reinterpret_cast<const char *>(data), format == 8 ? count : 0);
            XFree(data);
            if (!name.empty())
                return name;
        }
    }
    return {};
}

std::optional<Window> FindViewableWindow(Display *display, const std::string &title)
{
    Window root = 0;
    Window parent = 0;
    Window *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, XDefaultRootWindow(display), &root, &parent, &children, &count))
        return std::nullopt;
    std::optional<Window> found;
    for (unsigned int i = 0; i < count && !found; ++i) {
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable
            && WindowName(display, children[i]) == title)
            found = children[i];
    }
    if (children)
        XFree(children);
    return found;
}

// The number of distinct colours in the window (counting stops at 256), or 0 while
// it is all black; nullopt when the window cannot be read.
std::optional<std::size_t> ColoursShown(Display *display, Window window)
{
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable)
        return std::nullopt;
    XImage *image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (!image)
        return std::nullopt;
    const unsigned long colourBits = image->red_mask | image->green_mask | image->blue_mask;
    // Pixels read straight from a 32-bit image: XGetPixel per pixel would make every poll slow.
    auto pixelAt = [image, colourBits](int x, int y) -> unsigned long {
        if (image->bits_per_pixel != 32)
            return XGetPixel(image, x, y) & colourBits;
        std::uint32_t value = 0;
        std::memcpy(&value, image->data + static_cast<std::ptrdiff_t>(y) * image->bytes_per_line + 4 * x, 4);
        return value & colourBits;
    };
    std::set<unsigned long> colours;
    bool allBlack = true;
    for (int y = 0; y < image->height && allBlack; ++y)
        for (int x = 0; x < image->width && allBlack; ++x)
            allBlack = pixelAt(x, y) == 0;
    for (int y = 0; y < image->height && !allBlack && colours.size() < 256; ++y)
        for (int x = 0; x < image->width && colours.size() < 256; ++x)
            colours.insert(pixelAt(x, y));
    XDestroyImage(image);
    return allBlack ? 0 : colours.size();
}

long PeakRssKib(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return -1;
}

bool Exited(pid_t pid)
{
    int status = 0;
    return waitpid(pid, &status, WNOHANG) == pid;
}

void Stop(pid_t pid)
{
    kill(pid, SIGTERM);
    for (int i = 0; i < 200; ++i) {
        if (Exited(pid))
            return;
        std::this_thread::sleep_for(10ms);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

[[noreturn]] void Fail(pid_t pid, const char *why)
{
    std::fprintf(stderr, "kvz-startup-probe: %s\n", why);
    if (pid > 0)
        Stop(pid);
    std::exit(1);
}

double MillisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

} // namespace

int main(int argc, char *argv[])
{
    int settleMs = 500;
    int timeoutMs = 30000;
    int at = 1;
    for (; at + 1 < argc && std::strncmp(argv[at], "--", 2) == 0; at += 2) {
        if (std::strcmp(argv[at], "--settle-ms") == 0)
            settleMs = std::atoi(argv[at + 1]);
        else if (std::strcmp(argv[at], "--timeout-ms") == 0)
            timeoutMs = std::atoi(argv[at + 1]);
        else
            break;
    }
    if (argc - at < 2) {
        std::fprintf(stderr, "usage: %s [--settle-ms N] [--timeout-ms N] TITLE PROGRAM [ARGS...]\n", argv[0]);
        return 2;
    }
    const std::string title = argv[at];
    char **command = argv + at + 1;

    Display *display = XOpenDisplay(nullptr);
    if (!display)
        Fail(0, "cannot open the X display");
    XSetErrorHandler(IgnoreXError);
    if (FindViewableWindow(display, title))
        Fail(0, "a window with that caption is already on the display");

    pid_t pid = 0;
    const Clock::time_point start = Clock::now();
    if (posix_spawnp(&pid, command[0], nullptr, nullptr, command, environ) != 0)
        Fail(0, "cannot start the program");

    std::optional<Window> window;
    std::size_t colours = 0;
    while (colours == 0) {
        if (MillisecondsSince(start) > timeoutMs)
            Fail(pid, "no painted window before the time-out");
        if (Exited(pid)) {
            pid = 0;
            Fail(pid, "the program ended before painting its window");
        }
        if (!window)
            window = FindViewableWindow(display, title);
        if (window)
            colours = ColoursShown(display, *window).value_or(0);
        if (colours == 0)
            std::this_thread::sleep_for(1ms);
    }
    const double startupMs = MillisecondsSince(start);
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, *window, &attributes);

    std::this_thread::sleep_for(std::chrono::milliseconds(settleMs));
    const long peakRss = PeakRssKib(pid);
    Stop(pid);
    XCloseDisplay(display);

    std::printf("startup_ms=%.1f peak_rss_kib=%ld size=%dx%d colours=%zu\n", startupMs, peakRss, attributes.width,
                attributes.height, colours);
    return peakRss > 0 ? 0 : 1;
}
