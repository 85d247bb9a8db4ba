// Help requests, recorded.
#include <cstring>
#include <mutex>
#include <vector>

#include <win32/help.h>
#include <win32/sync.h>

namespace win32 {
namespace {

// Records help requests in one process-wide list instead of showing anything; callers can count
// them, read them back by index in order of arrival, and clear them. The mutex is held for each
// access to the list.
struct HelpLog {
    std::mutex lock;
    std::vector<QL_HELP_REQUEST> requests;
};

HelpLog &helpLog()
{
    static auto *log = new HelpLog;
    return *log;
}

}  // namespace
}  // namespace win32

extern "C" {

BOOL WINAPI WinHelpA(HWND, LPCSTR file, UINT command, ULONG_PTR data)
{
    if (file == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    QL_HELP_REQUEST request{};
    // Copies at most one byte less than the field holds; the zeroed request supplies the
    // terminator, so a longer name is cut short.
    std::strncpy(request.file, file, sizeof request.file - 1);
    request.command = command;
    request.data = data;
    std::lock_guard<std::mutex> guard(win32::helpLog().lock);
    win32::helpLog().requests.push_back(request);
    return TRUE;
}

UINT WINAPI QlHelpRequestCount(void)
{
    std::lock_guard<std::mutex> guard(win32::helpLog().lock);
    return static_cast<UINT>(win32::helpLog().requests.size());
}

BOOL WINAPI QlGetHelpRequest(UINT index, QL_HELP_REQUEST *request)
{
    std::lock_guard<std::mutex> guard(win32::helpLog().lock);
    // Checked under the same lock as the copy, since a clear may have made an earlier count stale.
    if (request == nullptr || index >= win32::helpLog().requests.size()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *request = win32::helpLog().requests[index];
    return TRUE;
}

void WINAPI QlClearHelpRequests(void)
{
    std::lock_guard<std::mutex> guard(win32::helpLog().lock);
    win32::helpLog().requests.clear();
}

}  // extern "C"
