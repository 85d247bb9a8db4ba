// GlobalAlloc and its companions.
//
// Every live block is kept in one table, keyed by its handle: the address of
// the data for a fixed block, the address of the block's record for a
// moveable one. Looking each handle up makes a stale or foreign handle an
// error (ERROR_INVALID_HANDLE) rather than a heap corruption, and tells the
// two kinds apart without guessing from the handle's value.
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>

#include <win32/memory.h>
#include <win32/sync.h>

namespace {

struct Block {
    void *data = nullptr;
    SIZE_T size = 0;
    unsigned locks = 0;
    bool moveable = false;
};

struct BlockTable {
    std::mutex lock;
    std::unordered_map<void *, std::unique_ptr<Block>> blocks;
};

// Never destroyed: libraries may free their blocks from their own
// destructors, after this library's statics would have gone.
BlockTable &table()
{
    static BlockTable *instance = new BlockTable;
    return *instance;
}

constexpr UINT kKnownFlags = GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_SHARE;

// Runs f(block, table) on the block behind a handle with the table locked;
// `missing` with ERROR_INVALID_HANDLE when the handle is no live block.
template <class Result, class F>
Result withBlock(HGLOBAL handle, Result missing, F f)
{
    BlockTable &t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    auto it = t.blocks.find(handle);
    if (it == t.blocks.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return missing;
    }
    return f(*it->second, t);
}

// malloc(0) may return NULL; a block always has an address of its own.
void *allocateBytes(SIZE_T bytes, bool zero)
{
    SIZE_T n = bytes ? bytes : 1;
    return zero ? std::calloc(1, n) : std::malloc(n);
}

// Resizes the data of a block. A block that must stay in place can only
// keep or shrink its size, which needs no new memory.
bool resizeBlock(Block &block, SIZE_T bytes, bool mayMove, bool zero)
{
    if (bytes > block.size && !mayMove) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return false;
    }
    if (mayMove) {
        void *moved = std::realloc(block.data, bytes ? bytes : 1);
        if (!moved) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return false;
        }
        block.data = moved;
    }
    if (zero && bytes > block.size)
        std::memset(static_cast<char *>(block.data) + block.size, 0, bytes - block.size);
    block.size = bytes;
    return true;
}

}  // namespace

extern "C" {

HGLOBAL WINAPI GlobalAlloc(UINT flags, SIZE_T bytes)
{
    if (flags & ~kKnownFlags) {
        SetLastError(ERROR_INVALID_FLAGS);
        return nullptr;
    }
    auto block = std::make_unique<Block>();
    block->data = allocateBytes(bytes, flags & GMEM_ZEROINIT);
    if (!block->data) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    block->size = bytes;
    block->moveable = flags & GMEM_MOVEABLE;
    HGLOBAL handle = block->moveable ? static_cast<void *>(block.get()) : block->data;
    BlockTable &t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    t.blocks.emplace(handle, std::move(block));
    return handle;
}

LPVOID WINAPI GlobalLock(HGLOBAL memory)
{
    return withBlock<LPVOID>(memory, nullptr, [](Block &block, BlockTable &) {
        if (block.moveable)
            ++block.locks;
        return block.data;
    });
}

BOOL WINAPI GlobalUnlock(HGLOBAL memory)
{
    return withBlock<BOOL>(memory, FALSE, [](Block &block, BlockTable &) {
        if (block.locks == 0) {
            SetLastError(ERROR_NOT_LOCKED);
            return FALSE;
        }
        if (--block.locks == 0) {
            SetLastError(NO_ERROR);
            return FALSE;
        }
        return TRUE;
    });
}

HGLOBAL WINAPI GlobalReAlloc(HGLOBAL memory, SIZE_T bytes, UINT flags)
{
    if (flags & ~kKnownFlags) {
        SetLastError(ERROR_INVALID_FLAGS);
        return nullptr;
    }
    return withBlock<HGLOBAL>(memory, nullptr, [&](Block &block, BlockTable &t) -> HGLOBAL {
        // An unlocked moveable block may always move; a locked one or a
        // fixed one only when the caller says so with GMEM_MOVEABLE.
        bool mayMove = (block.moveable && block.locks == 0) || (flags & GMEM_MOVEABLE);
        if (!resizeBlock(block, bytes, mayMove, flags & GMEM_ZEROINIT))
            return nullptr;
        // A moveable block's handle survives a move; a fixed block's handle
        // is its address, so moving it means a new handle.
        if (block.moveable || block.data == memory)
            return memory;
        auto node = t.blocks.extract(memory);
        node.key() = block.data;
        t.blocks.insert(std::move(node));
        return block.data;
    });
}

SIZE_T WINAPI GlobalSize(HGLOBAL memory)
{
    return withBlock<SIZE_T>(memory, 0, [](Block &block, BlockTable &) { return block.size; });
}

HGLOBAL WINAPI GlobalFree(HGLOBAL memory)
{
    std::unique_ptr<Block> block;
    {
        BlockTable &t = table();
        std::lock_guard<std::mutex> guard(t.lock);
        auto it = t.blocks.find(memory);
        if (it == t.blocks.end()) {
            SetLastError(ERROR_INVALID_HANDLE);
            return memory;
        }
        block = std::move(it->second);
        t.blocks.erase(it);
    }
    std::free(block->data);
    return nullptr;
}

}  // extern "C"
