// Starts a program and waits, on the X display in DISPLAY, until one of its windows is mapped
// and viewable (inside the window manager's frame, if there is one), and then until that window
// is painted. Prints one line,
//   <milliseconds from start to mapped> <shared objects the program had loaded by then>
//   <milliseconds of CPU time its threads had used by then> <milliseconds from start to painted>
// then ends the program with SIGTERM. The CPU time counts only the program's own work: on a busy
// machine it varies far less than the time to the mapped window. Painted means that at least
// half of a 16 x 16 block at the window's centre differs from what the screen showed there
// before the program started (an X window shows what lay beneath until its program paints it). Exits 1 with a message if the program ends first or
// no window shows within the time limit.
//
// Usage: startup_wait [--timeout MS] [--libraries FILE] PROGRAM [ARG...]
//   --libraries FILE   also write the loaded shared objects to FILE, one path a line
//
// Event driven, no polling: it watches the root window for new and newly mapped windows, and
// each new top-level window for its own map and reparenting.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <dirent.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <string>

extern char **environ;

namespace {

Display *display = nullptr;
Atom wmPidAtom = None;
pid_t child = 0;
Window childWindow = None;   // the child's window found mapped

struct PixelBlock
{
    int x = 0, y = 0, width = 0, height = 0;
};

// Windows vanish while we look at them; their errors are expected.
int ignoreErrors(Display *, XErrorEvent *)
{
    return 0;
}

long windowPid(Window window)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long rest = 0;
    unsigned char *data = nullptr;
    long pid = -1;
    if (XGetWindowProperty(display, window, wmPidAtom, 0, 1, False, XA_CARDINAL, &type, &format,
                           &count, &rest, &data) == Success
        && data && type == XA_CARDINAL && format == 32 && count == 1)
        pid = static_cast<long>(*reinterpret_cast<unsigned long *>(data));
    if (data)
        XFree(data);
    return pid;
}

bool viewable(Window window)
{
    XWindowAttributes attributes;
    return XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
}

// True if window or one of its descendants (a frame holds the client) is the child's and viewable.
bool childWindowShown(Window window, int depth = 0)
{
    if (windowPid(window) == child && viewable(window)) {
        childWindow = window;
        return true;
    }
    if (depth >= 3)
        return false;
    Window rootReturn = None;
    Window parent = None;
    Window *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, window, &rootReturn, &parent, &children, &count))
        return false;
    bool found = false;
    for (unsigned int i = 0; i < count && !found; ++i)
        found = childWindowShown(children[i], depth + 1);
    if (children)
        XFree(children);
    return found;
}

std::set<std::string> loadedLibraries(pid_t pid)
{
    std::set<std::string> libraries;
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    std::string line;
    while (std::getline(maps, line)) {
        const auto slash = line.find('/');
        if (slash == std::string::npos)
            continue;
        const std::string path = line.substr(slash);
        const auto name = path.substr(path.rfind('/') + 1);
        if (name.find(".so") != std::string::npos)
            libraries.insert(path);
    }
    return libraries;
}

// CPU time of all the process's threads so far, in milliseconds (the scheduler's nanosecond
// counts), or -1 if they cannot be read.
double cpuMilliseconds(pid_t pid)
{
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR *folder = opendir(tasks.c_str());
    if (!folder)
        return -1;
    double nanoseconds = 0;
    while (const dirent *entry = readdir(folder)) {
        if (entry->d_name[0] == '.')
            continue;
        std::ifstream stat(tasks + "/" + entry->d_name + "/schedstat");
        double running = 0;
        if (stat >> running)
            nanoseconds += running;
    }
    closedir(folder);
    return nanoseconds / 1e6;
}

// True once at least half of the block differs from the same pixels in before.
bool blockPainted(Window root, const PixelBlock &block, XImage *before)
{
    XImage *now = XGetImage(display, root, block.x, block.y, unsigned(block.width), unsigned(block.height),
                            AllPlanes, ZPixmap);
    if (!now)
        return false;
    int differing = 0;
    for (int y = 0; y < block.height; ++y)
        for (int x = 0; x < block.width; ++x)
            differing += XGetPixel(now, x, y) != XGetPixel(before, block.x + x, block.y + y);
    XDestroyImage(now);
    return 2 * differing >= block.width * block.height;
}

// The block of up to 16 x 16 pixels at the centre of window, in root coordinates, inside the screen.
PixelBlock centreBlock(Window root, Window window, int screenWidth, int screenHeight)
{
    XWindowAttributes attributes;
    int x = 0, y = 0;
    Window unused = None;
    if (!XGetWindowAttributes(display, window, &attributes)
        || !XTranslateCoordinates(display, window, root, 0, 0, &x, &y, &unused))
        return {};
    PixelBlock block{x + attributes.width / 2 - 8, y + attributes.height / 2 - 8, 16, 16};
    block.x = std::max(0, std::min(block.x, screenWidth - block.width));
    block.y = std::max(0, std::min(block.y, screenHeight - block.height));
    return block;
}

void endChild()
{
    if (child > 0) {
        kill(child, SIGTERM);
        waitpid(child, nullptr, 0);
        child = 0;
    }
}

// The root window's child that holds window: the window manager's frame, or the window itself.
Window topLevelOf(Window root, Window window)
{
    while (window != None) {
        Window rootReturn = None;
        Window parent = None;
        Window *children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display, window, &rootReturn, &parent, &children, &count))
            return None;
        if (children)
            XFree(children);
        if (parent == root)
            return window;
        window = parent;
    }
    return None;
}

// Waits up to timeoutMs for the window to be unmapped or destroyed, so that the next run does not
// find its pixels still on the screen.
void waitUntilGone(Window window, int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (window != None && std::chrono::steady_clock::now() < deadline) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if ((event.type == UnmapNotify && event.xunmap.window == window)
                || (event.type == DestroyNotify && event.xdestroywindow.window == window))
                return;
        }
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable)
            return;
        pollfd fd{ConnectionNumber(display), POLLIN, 0};
        poll(&fd, 1, 5);
    }
}

int usage()
{
    std::fprintf(stderr, "usage: startup_wait [--timeout MS] [--libraries FILE] PROGRAM [ARG...]\n");
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    int timeoutMs = 20000;
    const char *librariesFile = nullptr;
    int first = 1;
    while (first < argc && std::strncmp(argv[first], "--", 2) == 0) {
        if (std::strcmp(argv[first], "--timeout") == 0 && first + 1 < argc)
            timeoutMs = std::atoi(argv[first + 1]);
        else if (std::strcmp(argv[first], "--libraries") == 0 && first + 1 < argc)
            librariesFile = argv[first + 1];
        else
            return usage();
        first += 2;
    }
    if (first >= argc)
        return usage();

    display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "startup_wait: cannot open the X display (DISPLAY=%s)\n",
                     std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "");
        return 1;
    }
    XSetErrorHandler(ignoreErrors);
    wmPidAtom = XInternAtom(display, "_NET_WM_PID", False);
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    const int screenWidth = DisplayWidth(display, DefaultScreen(display));
    const int screenHeight = DisplayHeight(display, DefaultScreen(display));
    XImage *before = XGetImage(display, root, 0, 0, unsigned(screenWidth), unsigned(screenHeight), AllPlanes, ZPixmap);
    if (!before) {
        std::fprintf(stderr, "startup_wait: cannot read the screen\n");
        return 1;
    }
    XSync(display, False);

    const auto start = std::chrono::steady_clock::now();
    if (posix_spawnp(&child, argv[first], nullptr, nullptr, argv + first, environ) != 0) {
        std::fprintf(stderr, "startup_wait: cannot start %s: %s\n", argv[first], std::strerror(errno));
        return 1;
    }

    const auto elapsedMs = [&start] {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    };
    bool shown = false;
    while (!shown) {
        while (!shown && XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            switch (event.type) {
            case CreateNotify:
                // A new top-level window: watch its own map (it may be mapped inside a frame).
                if (event.xcreatewindow.parent == root)
                    XSelectInput(display, event.xcreatewindow.window, StructureNotifyMask);
                break;
            case ReparentNotify:
                XSelectInput(display, event.xreparent.window, StructureNotifyMask);
                shown = childWindowShown(event.xreparent.parent);
                break;
            case MapNotify:
                shown = childWindowShown(event.xmap.window);
                break;
            default:
                break;
            }
        }
        if (shown)
            break;
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child) {
            child = 0;
            std::fprintf(stderr, "startup_wait: %s ended before showing a window (status %d)\n",
                         argv[first], status);
            return 1;
        }
        if (elapsedMs() > timeoutMs) {
            endChild();
            std::fprintf(stderr, "startup_wait: no window of %s within %d ms\n", argv[first], timeoutMs);
            return 1;
        }
        pollfd fd{ConnectionNumber(display), POLLIN, 0};
        poll(&fd, 1, 20);
    }
    const double ms = elapsedMs();
    const double cpuMs = cpuMilliseconds(child);
    const std::set<std::string> libraries = loadedLibraries(child);

    // Painted: polled every millisecond, which costs the program nothing.
    const PixelBlock block = centreBlock(root, childWindow, screenWidth, screenHeight);
    double paintedMs = -1;
    while (block.width > 0 && elapsedMs() <= timeoutMs) {
        if (blockPainted(root, block, before)) {
            paintedMs = elapsedMs();
            break;
        }
        usleep(1000);
    }
    XDestroyImage(before);
    const Window topLevel = topLevelOf(root, childWindow);
    endChild();
    waitUntilGone(topLevel, 2000);
    if (paintedMs < 0) {
        std::fprintf(stderr, "startup_wait: the window of %s was not painted within %d ms\n", argv[first], timeoutMs);
        return 1;
    }

    if (librariesFile) {
        std::ofstream out(librariesFile);
        for (const std::string &path : libraries)
            out << path << '\n';
    }
    std::printf("%.1f %zu %.1f %.1f\n", ms, libraries.size(), cpuMs, paintedMs);
    XCloseDisplay(display);
    return 0;
}
