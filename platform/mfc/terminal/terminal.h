// The terminal itself, through ncurses: it shows a canvas and reads keys.
// Everything here runs on the thread that drives the windows; the input
// watcher's only job is to say when there is something to read.
#pragma once

#include <atomic>
#include <functional>
#include <thread>

#include "canvas.h"

namespace tui {

class Terminal {
public:
    Terminal() = default;
    Terminal(const Terminal &) = delete;
    Terminal &operator=(const Terminal &) = delete;
    ~Terminal();

    // Takes over standard input and output; false when they are no terminal
    // ncurses can drive (TERM unknown, say).
    bool open();
    // Gives the terminal back as it was; also done by the destructor.
    void close();
    bool isOpen() const { return screen_ != nullptr; }

    int rows() const;
    int cols() const;

    // Copies the canvas to the screen, only what changed reaching the terminal.
    void show(const Canvas &canvas);

    // Draws the whole screen anew at the next show() (after a resize, or
    // when something else wrote to the terminal).
    void clear();
    void beep();

    // The next key code, waiting at most timeoutMs (-1: until one comes);
    // -1 when none came, -2 for a key with no meaning here. KEY_RESIZE after
    // the window changed size; kAltArrowCode for Alt with an up or down arrow.
    int read(int timeoutMs);

    // Starts a thread that calls `ready` (on that thread) once a key or a
    // change of size waits to be read, and then stays quiet until rearm():
    // the owner reads until read(0) gives -1, then rearms.
    void watch(std::function<void()> ready);
    void rearm();
    // Standard input has ended or the terminal has gone away.
    bool hungUp() const { return hungUp_; }

private:
    void watchLoop();
    void stopWatching();
    bool takeResize();
    void wakeWatcher();

    struct ScreenTag;
    ScreenTag *screen_ = nullptr;
    std::function<void()> ready_;
    std::thread watcher_;
    std::atomic<bool> armed_{false};  // the watcher may report once more
    int wakePipe_[2] = {-1, -1};      // wakes the watcher: rearm or stop
    std::atomic<bool> stopping_{false};
    std::atomic<bool> hungUp_{false};
};

}  // namespace tui
