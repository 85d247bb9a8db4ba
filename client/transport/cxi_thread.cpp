// The socket-window thread: one hidden window per process that receives
// every socket notification of the library.
#include "client/transport/cxi_records.h"

namespace {

constexpr char className[] = "QLCLIENT32WinSock";
constexpr char windowTitle[] = "QLCLIENT32WinSock Window";

void resumeSending(SOCKET socket) {
    TransportStream* s = cxiStreamOfSocket(socket);
    if (!s) return;  // closed meanwhile
    EnterCriticalSection(&s->sendLock);
    cxiSendPump(s);
    LeaveCriticalSection(&s->sendLock);
    cxiLeaveHandler(s);
}

LRESULT CALLBACK socketWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == CXI_CLOSE_SYNC) {
        SetEvent(reinterpret_cast<HANDLE>(lParam));
        return 0;
    }
    if (message == WM_USER) {
        const SOCKET socket = static_cast<SOCKET>(wParam);
        const WORD event = WSAGETSELECTEVENT(lParam);
        if (event == FD_READ || event == FD_OOB || event == FD_CLOSE)
            cxiReceiveHandler(socket, event, WSAGETSELECTERROR(lParam));
        else if (event == FD_WRITE)
            resumeSending(socket);
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

bool registerClass(HINSTANCE instance) {
    WNDCLASSA known;
    if (GetClassInfo(instance, className, &known)) return true;
    WNDCLASSA wc{};
    wc.lpfnWndProc = socketWindowProc;
    wc.hInstance = instance;
    wc.lpszClassName = className;
    return RegisterClass(&wc) != 0;
}

DWORD WINAPI socketWindowThread(LPVOID parameter) {
    const auto instance = static_cast<HINSTANCE>(parameter);
    HWND window = registerClass(instance)
                      ? CreateWindowEx(0, className, windowTitle, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                                       CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr,
                                       instance, nullptr)
                      : nullptr;
    if (!window) {
        SetEvent(cxiGlobals.readyEvent);
        return 0;
    }
    cxiGlobals.window = window;
    cxiGlobals.socketMessage = WM_USER;
    InterlockedExchange(&cxiGlobals.ready, 1);
    SetEvent(cxiGlobals.readyEvent);

    MSG msg;
    while (GetMessage(&msg, window, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    // The class names this library's window procedure: it must not outlive
    // the library, which may be loaded again at another address.
    DestroyWindow(window);
    UnregisterClass(className, instance);
    return 0;
}

}  // namespace

BOOL cxiStartThread(HINSTANCE instance) {
    cxiGlobals.readyEvent = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    if (!cxiGlobals.readyEvent) return FALSE;
    InitializeCriticalSection(&cxiGlobals.globalLock);
    cxiGlobals.lockReady = true;
    cxiGlobals.thread = CreateThread(nullptr, 0, socketWindowThread, instance, 0, &cxiGlobals.threadId);
    return cxiGlobals.thread != nullptr;
}

int cxiStopThread() {
    // The thread sets the ready event once its window exists or has failed:
    // until then there is no window to post WM_QUIT to.
    if (cxiGlobals.readyEvent) WaitForSingleObject(cxiGlobals.readyEvent, INFINITE);
    InterlockedExchange(&cxiGlobals.ready, 0);
    if (cxiGlobals.window) PostMessage(cxiGlobals.window, WM_QUIT, 0, 0);
    // The thread always ends after WM_QUIT; it is waited for rather than
    // killed, so it never dies holding a lock or runs on in code that is
    // about to be unmapped.
    if (cxiGlobals.thread) {
        WaitForSingleObject(cxiGlobals.thread, INFINITE);
        CloseHandle(cxiGlobals.thread);
    }
    if (cxiGlobals.readyEvent) CloseHandle(cxiGlobals.readyEvent);
    if (cxiGlobals.lockReady) DeleteCriticalSection(&cxiGlobals.globalLock);
    cxiGlobals.thread = nullptr;
    cxiGlobals.readyEvent = nullptr;
    cxiGlobals.window = nullptr;
    cxiGlobals.threadId = 0;
    cxiGlobals.lockReady = false;
    return 1;
}
