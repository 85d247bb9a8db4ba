/*
 * Drives an ncurses screen: open() takes the terminal over and installs a SIGWINCH handler, show()
 * paints a canvas and read() returns one key code. Size changes travel through resizePipe from the
 * signal handler to takeResize(), which read() calls. A watcher thread polls standard input and
 * the same pipe, calls ready_ once and then waits for rearm(). That thread itself calls no ncurses
 * function. The pipe and the saved handler belong to the whole process, so they serve one open
 * Terminal at a time.
 */
#include "terminal.h"

#include <cerrno>
#include <csignal>
#include <cstring>

#include <curses.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "keys.h"

namespace tui {

// ncurses' SCREEN, kept out of the header.
struct Terminal::ScreenTag {
    SCREEN *screen;
};

namespace {

// The terminal's size changes arrive as a signal on any thread; the handler
// only writes to this pipe, which read() and the watcher look at.
int resizePipe[2] = {-1, -1};
struct sigaction previousWinch;

void onWinch(int)
{
    // write() may change errno under the code that the signal interrupted, so it is put back at
    // the end.
    int saved = errno;
    if (resizePipe[1] >= 0) {
        char byte = 'r';
        ssize_t written = ::write(resizePipe[1], &byte, 1);
        (void)written;  // a full pipe already holds a resize
    }
    errno = saved;
}

// Both ends are non-blocking: the signal handler's write cannot stall on a full pipe, and drain()
// stops once the pipe is empty.
bool makePipe(int fds[2])
{
    if (::pipe(fds) != 0) {
        return false;
    }
    for (int i = 0; i < 2; ++i) {
        ::fcntl(fds[i], F_SETFL, ::fcntl(fds[i], F_GETFL) | O_NONBLOCK);
        ::fcntl(fds[i], F_SETFD, FD_CLOEXEC);
    }
    return true;
}

void closePipe(int fds[2])
{
    for (int i = 0; i < 2; ++i) {
        if (fds[i] >= 0) {
            ::close(fds[i]);
            fds[i] = -1;
        }
    }
}

bool drain(int fd)
{
    char buffer[64];
    bool any = false;
    while (::read(fd, buffer, sizeof buffer) > 0) {
        any = true;
    }
    return any;
}

chtype glyph(char ch)
{
    switch (ch) {
    case kHorizontal: return ACS_HLINE;
    case kVertical: return ACS_VLINE;
    case kTopLeft: return ACS_ULCORNER;
    case kTopRight: return ACS_URCORNER;
    case kBottomLeft: return ACS_LLCORNER;
    case kBottomRight: return ACS_LRCORNER;
    // The cast keeps a negative char from sign-extending into the attribute bits of the chtype.
    default: return static_cast<unsigned char>(ch);
    }
}

attr_t attributes(uint8_t attr)
{
    attr_t out = A_NORMAL;
    if (attr & kReverse) out |= A_REVERSE;
    if (attr & kBold) out |= A_BOLD;
    if (attr & kUnderline) out |= A_UNDERLINE;
    if (attr & kDim) out |= A_DIM;
    return out;
}

}  // namespace

Terminal::~Terminal() { close(); }

bool Terminal::open()
{
    if (isOpen()) {
        return true;
    }
    if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
        return false;
    }
    SCREEN *screen = newterm(nullptr, stdout, stdin);
    if (screen == nullptr) {
        return false;
    }
    set_term(screen);
    screen_ = new ScreenTag{screen};
    cbreak();
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    keypad(stdscr, TRUE);
    set_escdelay(25);
    if (makePipe(resizePipe)) {
        struct sigaction action {};
        action.sa_handler = onWinch;
        sigemptyset(&action.sa_mask);
        // Interrupted reads and writes elsewhere resume by themselves; poll() does not, hence the
        // EINTR check in watchLoop().
        action.sa_flags = SA_RESTART;
        sigaction(SIGWINCH, &action, &previousWinch);
    }
    return true;
}

void Terminal::close()
{
    // Comes first because the watcher polls resizePipe, which is closed below.
    stopWatching();
    if (!isOpen()) {
        return;
    }
    if (resizePipe[0] >= 0) {
        // The old handler is back before the pipe closes, so onWinch() cannot write to a closed
        // descriptor.
        sigaction(SIGWINCH, &previousWinch, nullptr);
        closePipe(resizePipe);
    }
    endwin();
    delscreen(screen_->screen);
    delete screen_;
    screen_ = nullptr;
}

int Terminal::rows() const { return isOpen() ? getmaxy(stdscr) : 0; }
int Terminal::cols() const { return isOpen() ? getmaxx(stdscr) : 0; }

void Terminal::show(const Canvas &canvas)
{
    if (!isOpen()) {
        return;
    }
    int rows = std::min(canvas.rows(), this->rows());
    int cols = std::min(canvas.cols(), this->cols());
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            const Cell &cell = canvas.at(r, c);
            // The bottom right corner of the screen scrolls some terminals:
            // insert instead of adding there.
            if (r == rows - 1 && c == cols - 1) {
                mvwinsch(stdscr, r, c, glyph(cell.ch) | attributes(cell.attr));
            } else {
                mvwaddch(stdscr, r, c, glyph(cell.ch) | attributes(cell.attr));
            }
        }
    }
    // Placed after the cells, since adding them moves the cursor. A row outside the copied area,
    // such as -1, hides it.
    if (canvas.cursorRow() >= 0 && canvas.cursorRow() < rows && canvas.cursorCol() < cols) {
        curs_set(1);
        wmove(stdscr, canvas.cursorRow(), canvas.cursorCol());
    } else {
        curs_set(0);
    }
    wnoutrefresh(stdscr);
    doupdate();
}

void Terminal::clear()
{
    if (isOpen()) {
        clearok(curscr, TRUE);
    }
}

void Terminal::beep()
{
    if (isOpen()) {
        ::beep();
    }
}

// A size change noted by the signal: tell ncurses the new size.
bool Terminal::takeResize()
{
    if (resizePipe[0] < 0 || !drain(resizePipe[0])) {
        return false;
    }
    // Several signals drained together count as one resize; the size asked for here is the current
    // one.
    struct winsize size {};
    if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
        resizeterm(size.ws_row, size.ws_col);
    }
    return true;
}

int Terminal::read(int timeoutMs)
{
    if (!isOpen()) {
        return -1;
    }
    if (takeResize()) {
        return KEY_RESIZE;
    }
    wtimeout(stdscr, timeoutMs);
    int code = wgetch(stdscr);
    if (code == ERR) {
        // A resize may have arrived during the wait, so the pipe is looked at once more before
        // reporting that no key came.
        return takeResize() ? KEY_RESIZE : -1;
    }
    if (code > KEY_MAX) {
        // A key the description adds beyond ncurses' own, such as kDN3.
        const char *name = keyname(code);
        if (name != nullptr && (std::strcmp(name, "kDN3") == 0 || std::strcmp(name, "kUP3") == 0)) {
            return kAltArrowCode;
        }
        return -2;  // a key with no meaning here
    }
    return code;
}

void Terminal::watch(std::function<void()> ready)
{
    if (watcher_.joinable() || !makePipe(wakePipe_)) {
        return;
    }
    ready_ = std::move(ready);
    // The callback and the flags are set before the thread starts, as watchLoop() reads them at
    // once.
    stopping_ = false;
    armed_ = true;
    watcher_ = std::thread([this] { watchLoop(); });
}

void Terminal::rearm()
{
    // Set before the wake-up byte is written: an unarmed watcher polls wakePipe_ alone and has to
    // find the flag when it wakes.
    armed_ = true;
    wakeWatcher();
}

void Terminal::wakeWatcher()
{
    if (wakePipe_[1] >= 0) {
        char byte = 'w';
        ssize_t written = ::write(wakePipe_[1], &byte, 1);
        (void)written;  // a full pipe wakes the watcher as well
    }
}

void Terminal::stopWatching()
{
    if (!watcher_.joinable()) {
        return;
    }
    stopping_ = true;
    wakeWatcher();
    watcher_.join();
    closePipe(wakePipe_);
}

void Terminal::watchLoop()
{
    while (!stopping_) {
        pollfd fds[3] = {{wakePipe_[0], POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}, {resizePipe[0], POLLIN, 0}};
        bool armed = armed_ && !hungUp_;
        // Unarmed, only wakePipe_ is polled (count 1): an unread key keeps standard input readable
        // and would make the loop spin. Armed, the count is 3, or 2 without a resize pipe.
        int count = armed ? (resizePipe[0] >= 0 ? 3 : 2) : 1;
        if (::poll(fds, count, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            break;
        }
        if (fds[0].revents != 0) {
            drain(wakePipe_[0]);
        }
        if (stopping_ || !armed) {
            continue;
        }
        // Later polls would report a hang-up again at once, so hungUp_ keeps standard input out of
        // them; ready_ still runs for this one.
        if (fds[1].revents & (POLLHUP | POLLERR | POLLNVAL)) {
            hungUp_ = true;
        }
        if (fds[1].revents != 0 || (count == 3 && fds[2].revents != 0)) {
            // Cleared before the call, so that a rearm() made during ready_() is not overwritten.
            armed_ = false;
            ready_();
        }
    }
}

}  // namespace tui
