// The records of a multi-part reply, gathered part by part into one block
// with a pointer array, checked against the set the first part announced.
#include "admin/core/event_window.h"

#include <cstring>

namespace qladmin {
namespace {

// What a first part may announce: more would not fit an administrator's
// screen, and the sizes below stay far from overflow.
constexpr int64_t kMaxRecords = 65536;

HGLOBAL allocate(size_t bytes, void*& locked) {
    locked = nullptr;
    if (bytes == 0) return nullptr;
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
    if (h) locked = GlobalLock(h);
    if (h && !locked) {
        GlobalFree(h);
        h = nullptr;
    }
    return h;
}

}  // namespace

void EventWindow::freeRecordBlocks() {
    if (records_.pointers) GlobalFree(records_.pointers);
    if (records_.block) GlobalFree(records_.block);
    records_ = {};
    cursor_ = nullptr;
}

void EventWindow::dropRecords() {
    freeRecordBlocks();
    collecting_ = false;
}

EventWindow::RecordSet EventWindow::takeRecords() {
    RecordSet r = records_;
    records_ = {};
    cursor_ = nullptr;
    return r;
}

void EventWindow::collectRecords(const void* records, int32_t numLeft, uint32_t count,
                                 size_t recordSize) {
    const uint16_t type = currentHeader().messageType;
    if (!collecting_) {
        const int64_t total = int64_t(numLeft) + count;
        if (numLeft < 0 || total > kMaxRecords || (count > 0 && !records)) {
            failWait();
            return;
        }
        freeRecordBlocks();
        progressTotal_ = int(total);
        void* pointers = nullptr;
        void* block = nullptr;
        records_.pointers = allocate(size_t(total) * sizeof(void*), pointers);
        records_.block = records_.pointers || total == 0 ? allocate(size_t(total) * recordSize, block) : nullptr;
        if (total > 0 && (!records_.pointers || !records_.block)) {
            freeRecordBlocks();
            failWait();
            if (reportErrors) reportError(ErrApplication, 138, 0);
            return;
        }
        collecting_ = true;
        recordSize_ = recordSize;
        collectingType_ = type;
        cursor_ = static_cast<uint8_t*>(block);
        progressDone_ = 0;
    } else {
        // Every later part continues the same series exactly.
        const int64_t left = int64_t(progressTotal_) - progressDone_;
        if (type != collectingType_ || recordSize != recordSize_ || count > left ||
            numLeft != left - int64_t(count) || (count > 0 && !records)) {
            dropRecords();
            failWait();
            return;
        }
    }
    auto** pointers = records_.pointers ? static_cast<uint8_t**>(GlobalLock(records_.pointers)) : nullptr;
    if (records_.pointers) GlobalUnlock(records_.pointers);  // stays locked from its allocation
    const auto* from = static_cast<const uint8_t*>(records);
    for (uint32_t i = 0; i < count; ++i) {
        std::memcpy(cursor_, from + size_t(i) * recordSize, recordSize);
        pointers[progressDone_ + int(i)] = cursor_;
        cursor_ += recordSize;
    }
    progressDone_ += int(count);
    if (hwnd_ && progress_) SetTimer(hwnd_, kProgressTimer, waitLimitMs_, nullptr);  // a part came
    ui_->showProgress(percentText());
    if (numLeft > 0) return;
    records_.count = progressDone_;
    collecting_ = false;
    expected_.active = false;
    if (progress_) SendMessageA(progress_, WM_COMMAND, IDOK, 0);
}

}  // namespace qladmin
