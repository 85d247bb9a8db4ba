// The terminal front end: draws the open windows with ncurses and turns a
// person's keys into the framework's user input. The layout, the drawing and
// the keys are plain code under platform/mfc/terminal; this file joins them
// to the framework's windows.
#include "terminal_front_end.h"

#include <atomic>
#include <deque>
#include <string>
#include <vector>

#include <win32/help.h>
#include <win32/window_state.h>

#include "control_state.h"
#include "platform/mfc/terminal/keys.h"
#include "platform/mfc/terminal/layout.h"
#include "platform/mfc/terminal/render.h"
#include "platform/mfc/terminal/status_line.h"
#include "platform/mfc/terminal/terminal.h"

namespace mfc {
namespace {

using tui::ControlKind;

struct KindName {
    const char *name;
    ControlKind kind;
};
constexpr KindName kKinds[] = {
    {"static", ControlKind::Label},   {"icon", ControlKind::Icon},
    {"edit", ControlKind::Edit},      {"button", ControlKind::PushButton},
    {"default", ControlKind::PushButton}, {"check", ControlKind::CheckBox},
    {"radio", ControlKind::RadioButton},  {"group", ControlKind::GroupBox},
    {"list", ControlKind::ListBox},   {"combo", ControlKind::ComboBox},
};

// The sign an icon shows as: the stock icons have one each, any other
// icon a star.
const char *iconSign(const std::string &name)
{
    struct Sign {
        const char *name;
        const char *sign;
    };
    static constexpr Sign kSigns[] = {
        {"stop", "x"}, {"hand", "x"}, {"error", "x"}, {"question", "?"},
        {"exclamation", "!"}, {"warning", "!"}, {"information", "i"}, {"asterisk", "i"},
    };
    for (const Sign &s : kSigns) {
        if (name == s.name) {
            return s.sign;
        }
    }
    return "*";
}

tui::ControlView controlView(const ControlView &c, bool &known)
{
    tui::ControlView out;
    known = false;
    for (const KindName &k : kKinds) {
        if (c.kind == k.name) {
            out.kind = k.kind;
            known = true;
        }
    }
    out.id = c.id;
    out.text = c.text;
    out.enabled = c.enabled;
    out.visible = c.visible;
    out.defaultButton = c.kind == "default";
    out.checked = c.checked;
    out.items = c.items;
    out.tabStops = c.tabStops;
    out.selection = c.selection;
    out.severalSelected = c.kind == "list" && (c.style & (LBS_EXTENDEDSEL | LBS_MULTIPLESEL)) != 0;
    for (int index : c.selected) {
        if (index >= 0 && index < static_cast<int>(c.items.size())) {
            out.selected.resize(c.items.size());
            out.selected[index] = true;
        }
    }
    if (out.kind == ControlKind::Icon) {
        out.text = iconSign(c.text);
    } else if (out.kind == ControlKind::Edit) {
        out.password = (c.style & ES_PASSWORD) != 0;
        out.readOnly = (c.style & ES_READONLY) != 0;
        out.multiLine = (c.style & ES_MULTILINE) != 0;
    } else if (out.kind == ControlKind::Label) {
        DWORD type = c.style & SS_TYPEMASK;
        out.align = type == SS_CENTER ? tui::Align::Center
                    : type == SS_RIGHT ? tui::Align::Right
                                       : tui::Align::Left;
        if ((c.style & SS_NOPREFIX) != 0) {  // an '&' of such a text is no mnemonic
            std::string doubled;
            for (char ch : c.text) {
                doubled += ch == '&' ? std::string("&&") : std::string(1, ch);
            }
            out.text = doubled;
        }
    } else if (out.kind == ControlKind::ComboBox && c.hwnd != nullptr) {
        out.dropped = SendMessageA(c.hwnd, CB_GETDROPPEDSTATE, 0, 0) != FALSE;
    }
    return out;
}

// The terminal's picture of a window as the framework describes it; with
// `controls`, the window of each control of the picture, in its order.
tui::WindowView terminalView(const WindowView &window, std::vector<HWND> *controls = nullptr)
{
    tui::WindowView out;
    out.caption = window.caption;
    if (controls != nullptr) {
        controls->clear();
    }
    HWND hiddenPage = nullptr;
    for (const ControlView &c : window.controls) {
        if (c.kind == "page") {
            // Its controls follow it. Those of a page not shown (another
            // tab of a sheet) take no room, so the shown page stands where
            // the person looks, not below all the others.
            hiddenPage = c.visible ? nullptr : c.hwnd;
            continue;
        }
        if (hiddenPage != nullptr && GetParent(c.hwnd) == hiddenPage) {
            continue;
        }
        bool known = false;
        tui::ControlView view = controlView(c, known);
        if (!known && (c.style & WS_TABSTOP) != 0) {
            // A control of a class registered by the program that takes the
            // focus (a page's browse button): a button where it stands,
            // pressed as any button is.
            view.kind = ControlKind::PushButton;
            view.inPlace = true;
            if (view.text.empty()) {
                view.text = "...";
            }
        } else if (!known) {
            // Any other such control: its text at least, so that nothing
            // disappears.
            view.kind = ControlKind::Label;
        }
        if (c.focused) {
            out.focus = static_cast<int>(out.controls.size());
        }
        out.controls.push_back(view);
        if (controls != nullptr) {
            controls->push_back(c.hwnd);
        }
    }
    return out;
}

class TerminalFrontEnd final : public FrontEnd {
public:
    bool open()
    {
        if (!terminal_.open()) {
            return false;
        }
        // The watcher wakes the modal loop with a message to the active
        // window; the loop then calls idle(), which reads the keys. A
        // message of our own, so that a wait that takes the keys can take
        // it out of the queue too.
        wakeMessage_ = RegisterWindowMessageA("QlTerminalInput");
        terminal_.watch([this] {
            inputWaiting_ = true;
            if (HWND target = wakeTarget_.load()) {
                PostMessageA(target, wakeMessage_, 0, 0);
            }
        });
        return true;
    }

    void idle() override
    {
        draw();
        if (QlIdleTime() == 0) {
            return;
        }
        inputWaiting_ = false;
        bool held = applyHeldKeys();
        bool typed = readKeys([this](const tui::Key &key) { applyKey(key); });
        if (typed || held) {
            draw();
            return;
        }
        if (terminal_.hungUp()) {
            // Nobody is left to answer: cancel what is open, one window at
            // a time, so that the program comes to its end.
            if (HWND active = activeWindow()) {
                user::key(active, VK_ESCAPE);
            }
            QlWaitMessage(100);
            return;
        }
        terminal_.rearm();
        QlWaitMessage(INFINITE);
    }

    void waitNote(const std::string &note) override
    {
        status_.set(kWaitNotice, note);  // an empty note clears it
        draw();
    }

    // A wait of the program's own takes no input: an Escape goes into the
    // queue, where the wait looks for it (a person who gives up waiting
    // when nobody answers), the other keys wait for idle() in order. An
    // ended input cancels the wait as an Escape does.
    void takeInputDuringWait() override
    {
        if (!inputWaiting_.exchange(false)) {
            return;  // the watcher saw nothing: no system call
        }
        MSG wake;
        while (PeekMessageA(&wake, nullptr, wakeMessage_, wakeMessage_, PM_REMOVE)) {
        }
        HWND active = activeWindow();
        readKeys([&](const tui::Key &key) {
            if (key.code != tui::Key::Escape) {
                if (held_.size() < kMostHeld) {
                    held_.push_back(key);
                }
            } else if (active != nullptr) {
                PostMessageA(active, WM_KEYDOWN, VK_ESCAPE, 0);
            }
        });
        if (terminal_.hungUp()) {
            if (active != nullptr) {
                PostMessageA(active, WM_KEYDOWN, VK_ESCAPE, 0);
            }
            return;
        }
        terminal_.rearm();
    }

private:
    // Draws every open window, oldest first, so that the active one and
    // its message boxes lie on top.
    void draw()
    {
        std::vector<HWND> windows = openWindows();
        wakeTarget_ = windows.empty() ? nullptr : windows.back();
        noteHelpRequests();
        tui::Canvas canvas(terminal_.rows(), terminal_.cols());
        // The windows stand above the status line while it has a notice.
        int rows = canvas.rows() - status_.rows();
        for (HWND hwnd : windows) {
            tui::WindowView view = terminalView(describeWindow(hwnd));
            tui::drawWindow(canvas, view, tui::layOut(view, rows, canvas.cols()));
        }
        status_.draw(canvas);
        terminal_.show(canvas);
    }

    // Help has no window here: the status line names the file and the
    // topic asked for, until the next key (or until help is closed).
    void noteHelpRequests()
    {
        UINT n = QlHelpRequestCount();
        if (n < helpShown_) {
            helpShown_ = 0;  // the record was cleared: what is there now is new
        }
        for (; helpShown_ < n; ++helpShown_) {
            QL_HELP_REQUEST request;
            if (!QlGetHelpRequest(helpShown_, &request)) {
                continue;
            }
            if (request.command == HELP_QUIT) {
                status_.clear(kHelpNotice);
            } else {
                status_.set(kHelpNotice, tui::helpNotice(request.file, request.command,
                                                         static_cast<unsigned long>(request.data),
                                                         terminal_.cols()));
            }
        }
    }

    // Applies a key, then the keys typed during a wait it started, before
    // any typed later. Such a wait asks for keys only when the watcher has
    // seen some, so the watcher watches again first.
    void applyKey(const tui::Key &key)
    {
        terminal_.rearm();
        status_.clear(kHelpNotice);  // seen: the person goes on
        apply(key);
        noteHelpRequests();
        applyHeldKeys();
    }

    // Applies the keys held back during a wait, in order; false when there
    // were none. A key may open a window whose loop takes the next ones.
    bool applyHeldKeys()
    {
        bool any = !held_.empty();
        while (!held_.empty()) {
            tui::Key key = held_.front();
            held_.pop_front();
            applyKey(key);
        }
        return any;
    }

    // Hands every key that is waiting to `take`; false when there was none.
    template <class Take>
    bool readKeys(Take take)
    {
        bool any = false;
        for (;;) {
            bool got = false;
            tui::Key key = tui::readKey([&](int timeout) {
                int code = terminal_.read(timeout < 0 ? 0 : timeout);
                got = got || code != -1;
                return code;
            });
            if (!got) {
                return any;
            }
            any = true;
            take(key);
        }
    }

    // A key acts on the window in front as it is now: the previous key may
    // have opened or closed one.
    void apply(const tui::Key &key)
    {
        HWND active = activeWindow();
        if (active == nullptr) {
            return;
        }
        std::vector<HWND> controls;
        tui::WindowView view = terminalView(describeWindow(active), &controls);
        for (const tui::Command &command : tui::interpret(view, key)) {
            HWND control = command.control >= 0 && command.control < static_cast<int>(controls.size())
                               ? controls[command.control]
                               : nullptr;
            if (!run(active, control, command)) {
                terminal_.beep();
                break;
            }
        }
    }

    // An arrow in a combo box moves its selection as in its open list: the
    // list neither opens nor closes for it.
    static bool select(HWND control, int index)
    {
        char name[64];
        if (GetClassNameA(control, name, sizeof name) <= 0 || std::string(name) != WC_COMBOBOX) {
            return user::select(control, index);
        }
        if (!IsWindowEnabled(control) || !IsWindowVisible(control)) {
            return false;
        }
        if (SendMessageA(control, CB_SETCURSEL, static_cast<WPARAM>(index), 0) == CB_ERR) {
            return false;
        }
        notifyParent(control, CBN_SELCHANGE);
        return true;
    }

    bool run(HWND window, HWND control, const tui::Command &command)
    {
        switch (command.kind) {
        case tui::Command::Focus:
            SetFocus(control);
            return true;
        case tui::Command::Tab:
            return user::key(window, VK_TAB, command.value < 0);
        case tui::Command::Type:
            return user::typeText(control, std::string(1, command.ch));
        case tui::Command::Erase:
            return user::typeText(control, std::string(1, static_cast<char>(VK_BACK)));
        case tui::Command::Click:
            return user::click(control);
        case tui::Command::Select:
            return select(control, command.value);
        case tui::Command::Toggle:
            return user::select(control, command.value, true);
        case tui::Command::DropDown:
        case tui::Command::CloseUp:
            SendMessageA(control, CB_SHOWDROPDOWN, command.kind == tui::Command::DropDown, 0);
            return true;
        case tui::Command::Enter:
            return user::key(window, VK_RETURN);
        case tui::Command::Escape:
            return user::key(window, VK_ESCAPE);
        case tui::Command::Redraw:
            terminal_.clear();
            return true;
        }
        return true;
    }

    static constexpr const char *kHelpNotice = "help";
    static constexpr const char *kWaitNotice = "wait";

    tui::Terminal terminal_;
    std::atomic<HWND> wakeTarget_{nullptr};
    tui::StatusLine status_;  // notices at the foot of the screen
    UINT helpShown_ = QlHelpRequestCount();
    UINT wakeMessage_ = WM_NULL;
    std::atomic<bool> inputWaiting_{false};  // the watcher saw input not read yet
    // Keys typed during a wait; a person leaning on a key for the whole of
    // a long wait does not fill the memory.
    static constexpr size_t kMostHeld = 256;
    std::deque<tui::Key> held_;
};

}  // namespace

std::unique_ptr<FrontEnd> makeTerminalFrontEnd()
{
    auto frontEnd = std::make_unique<TerminalFrontEnd>();
    if (!frontEnd->open()) {
        return nullptr;
    }
    return frontEnd;
}

}  // namespace mfc
