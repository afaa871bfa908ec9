// What the X server spends on a frame of a scroll glide through the two ways a window's
// surface can be brought up to date: every changed pixel sent from shared memory
// (XShmPutImage, what SDL's window surface does), or the moved pixels copied within the
// window by the server (XCopyArea) and only the rest sent. A window of 1920x1080, the
// grid's clip of 1330x800 at the movies page's place, glides of 6 frames of 67 rows.
//   x_server_copy_figures XVFB_PID   (with DISPLAY set; bench/engine/measure-x-copy.sh runs it)
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

constexpr int kWidth = 1920, kHeight = 1080;
constexpr int kClipX = 295, kClipY = 220, kClipW = 1330, kClipH = 800;
constexpr int kStep = 67; // rows a glide frame moves
constexpr int kFrames = 1200;

// Nanoseconds every thread of a process has run.
double cpuNanos(long pid) {
    double ns = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task")) {
        std::ifstream stat(task.path() / "schedstat");
        double t = 0;
        stat >> t;
        ns += t;
    }
    return ns;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: x_server_copy_figures XVFB_PID\n");
        return 2;
    }
    const long server = std::atol(argv[1]);
    Display* display = XOpenDisplay(nullptr);
    if (!display || !XShmQueryExtension(display)) {
        std::fprintf(stderr, "no X display with MIT-SHM\n");
        return 1;
    }
    const int screen = DefaultScreen(display);
    Window window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, kWidth, kHeight, 0, 0, 0);
    XSelectInput(display, window, ExposureMask);
    XMapWindow(display, window);
    XEvent event;
    do XNextEvent(display, &event);
    while (event.type != Expose);
    GC gc = XCreateGC(display, window, 0, nullptr);
    XSetGraphicsExposures(display, gc, False);

    XShmSegmentInfo shm{};
    XImage* image = XShmCreateImage(display, DefaultVisual(display, screen), DefaultDepth(display, screen), ZPixmap,
                                    nullptr, &shm, kWidth, kHeight);
    shm.shmid = shmget(IPC_PRIVATE, static_cast<std::size_t>(image->bytes_per_line) * image->height, IPC_CREAT | 0600);
    shm.shmaddr = image->data = static_cast<char*>(shmat(shm.shmid, nullptr, 0));
    shm.readOnly = False;
    XShmAttach(display, &shm);
    shmctl(shm.shmid, IPC_RMID, nullptr);
    auto* pixels = reinterpret_cast<std::uint32_t*>(image->data);
    for (int i = 0; i < kWidth * kHeight; ++i) pixels[i] = 0xFF000000u | static_cast<std::uint32_t>(i * 2654435761u >> 8);
    XShmPutImage(display, window, gc, image, 0, 0, 0, 0, kWidth, kHeight, False);
    XSync(display, False);

    auto run = [&](bool copy) {
        const double serverBefore = cpuNanos(server);
        const auto start = std::chrono::steady_clock::now();
        for (int frame = 0; frame < kFrames; ++frame) {
            // Upwards by kStep rows, as a down key scrolls: the rows below come into view.
            if (copy) {
                XCopyArea(display, window, window, gc, kClipX, kClipY + kStep, kClipW, kClipH - kStep, kClipX, kClipY);
                XShmPutImage(display, window, gc, image, kClipX, kClipY + kClipH - kStep, kClipX,
                             kClipY + kClipH - kStep, kClipW, kStep, False);
            } else {
                XShmPutImage(display, window, gc, image, kClipX, kClipY, kClipX, kClipY, kClipW, kClipH, False);
            }
            XSync(display, False);
        }
        const double wall = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        const double serverMs = (cpuNanos(server) - serverBefore) / 1e6;
        std::printf("%-42s X server %.3f ms a frame (%.1f ms a glide of 7), %.3f ms a frame from the client's side\n",
                    copy ? "moved rows copied by the server:" : "every changed pixel sent (SDL's surface):",
                    serverMs / kFrames, 7 * serverMs / kFrames, wall / kFrames);
    };
    for (int round = 0; round < 5; ++round) {
        run(false);
        run(true);
    }
    XShmDetach(display, &shm);
    XDestroyImage(image);
    shmdt(shm.shmaddr);
    XCloseDisplay(display);
    return 0;
}
