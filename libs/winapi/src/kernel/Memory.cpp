// Local and global memory blocks. Fixed blocks are plain pointers; movable
// blocks are handles with a lock count, whose data pointer is handed out by
// the Lock call. Both families share one engine and differ only in the names
// their calls report under.
#include "core/Faults.h"
#include "core/HandleTable.h"
#include "core/Locks.h"

#include <windows.h>
#include <winapi/host.h>

#include <cstring>
#include <new>
#include <unordered_map>

namespace winapi {
namespace {

// Larger requests are refused as the platform refuses what it cannot commit.
constexpr SIZE_T largestBlock = SIZE_T { 1 } << 30;

// Owns the data of one movable block. A size of zero reads as discarded: lock refuses the block
// with ERROR_DISCARDED, and flags adds GMEM_DISCARDED. A movable zero-byte allocation therefore
// looks discarded from its start.
struct MovableBlock {
    std::unique_ptr<std::byte[]> data;
    SIZE_T size { 0 };
    unsigned lockCount { 0 };
};

// Each name is what injectedFailure is asked about for that call, so a failure can be injected per
// exported function.
struct OperationNames {
    const char* alloc;
    const char* free;
    const char* lock;
    const char* unlock;
    const char* size;
};

class MemoryFamily {
public:
    // The kind is handed to the handle table for the movable blocks.
    MemoryFamily(HandleKind kind, OperationNames names)
        : m_movable(kind)
        , m_names(names)
    {
    }

    HANDLE alloc(UINT flags, SIZE_T bytes)
    {
        if (injectedFailure(m_names.alloc))
            return nullptr;
        // The cap is 1 << 30 bytes, so a request of 1073741825 bytes fails here before any
        // allocation is tried.
        if (bytes > largestBlock) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
        // A zero-byte request still gets a distinct block of its own.
        auto data = std::unique_ptr<std::byte[]>(new (std::nothrow) std::byte[bytes == 0 ? 1 : bytes]);
        if (!data) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
        if (flags & GMEM_ZEROINIT)
            std::memset(data.get(), 0, bytes == 0 ? 1 : bytes);

        // The mutex is taken only after the allocation and zeroing, so neither runs while other
        // callers wait.
        core::LockGuard guard(m_lock);
        // A fixed block's pointer leaves the unique_ptr and becomes its own key. The map keeps the
        // requested size, so a zero-byte request records 0 although one byte was allocated.
        if (!(flags & GMEM_MOVEABLE)) {
            void* pointer = data.release();
            m_fixed.emplace(pointer, bytes);
            return pointer;
        }
        auto block = std::make_unique<MovableBlock>();
        block->data = std::move(data);
        block->size = bytes;
        // A handle of 0 means the table refused the block.
        const std::uint32_t handle = m_movable.insert(std::move(block));
        if (handle == 0) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
        return toHandle<HANDLE>(handle);
    }

    // This returns null on success and the caller's handle on failure. A null argument returns
    // null without setting an error.
    HANDLE free(HANDLE memory)
    {
        if (injectedFailure(m_names.free))
            return memory;
        if (memory == nullptr)
            return nullptr;
        // It is declared outside the guarded scope so that a removed movable block is destroyed
        // after the mutex is released.
        std::unique_ptr<MovableBlock> released;
        {
            core::LockGuard guard(m_lock);
            if (const auto fixed = m_fixed.find(memory); fixed != m_fixed.end()) {
                // delete[] matches the new[] in alloc.
                delete[] static_cast<std::byte*>(fixed->first);
                m_fixed.erase(fixed);
                return nullptr;
            }
            released = m_movable.remove(memory);
        }
        if (!released) {
            SetLastError(ERROR_INVALID_HANDLE);
            return memory;
        }
        return nullptr;
    }

    void* lock(HANDLE memory)
    {
        if (injectedFailure(m_names.lock))
            return nullptr;
        core::LockGuard guard(m_lock);
        // A fixed block's handle is already its data pointer, and no lock count is kept for it.
        if (m_fixed.contains(memory))
            return memory;
        MovableBlock* block = m_movable.find(memory);
        if (!block) {
            SetLastError(ERROR_INVALID_HANDLE);
            return nullptr;
        }
        if (block->size == 0) {
            SetLastError(ERROR_DISCARDED);
            return nullptr;
        }
        // Capping the count at GMEM_LOCKCOUNT keeps it inside the low bits that flags reports it
        // in.
        if (block->lockCount < GMEM_LOCKCOUNT)
            ++block->lockCount;
        return block->data.get();
    }

    // Returns TRUE while locks remain. For example, after two locks the first unlock takes the
    // count from 2 to 1 and returns TRUE. The second takes it from 1 to 0 and returns FALSE.
    BOOL unlock(HANDLE memory)
    {
        if (injectedFailure(m_names.unlock))
            return FALSE;
        core::LockGuard guard(m_lock);
        if (m_fixed.contains(memory))
            return TRUE;
        MovableBlock* block = m_movable.find(memory);
        if (!block) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        if (block->lockCount == 0) {
            SetLastError(ERROR_NOT_LOCKED);
            return FALSE;
        }
        if (--block->lockCount > 0)
            return TRUE;
        // Zero with no error is how the caller learns the block is unlocked.
        SetLastError(NO_ERROR);
        return FALSE;
    }

    // A zero-byte block reports 0 in both families, because each stores the requested size and not
    // the byte actually allocated.
    SIZE_T size(HANDLE memory)
    {
        if (injectedFailure(m_names.size))
            return 0;
        core::LockGuard guard(m_lock);
        if (const auto fixed = m_fixed.find(memory); fixed != m_fixed.end())
            return fixed->second;
        MovableBlock* block = m_movable.find(memory);
        if (!block) {
            SetLastError(ERROR_INVALID_HANDLE);
            return 0;
        }
        return block->size;
    }

    // Unlike the other calls, this one has no injected-failure check. Fixed blocks always report
    // 0.
    UINT flags(HANDLE memory)
    {
        core::LockGuard guard(m_lock);
        if (m_fixed.contains(memory))
            return 0;
        MovableBlock* block = m_movable.find(memory);
        if (!block) {
            SetLastError(ERROR_INVALID_HANDLE);
            return GMEM_INVALID_HANDLE;
        }
        // A movable zero-byte block locked three times reports 3 | GMEM_DISCARDED.
        return block->lockCount | (block->size == 0 ? GMEM_DISCARDED : 0);
    }

    // This counts blocks still held in both tables, for host::liveGlobalBlocks and
    // host::liveLocalBlocks.
    std::size_t liveBlocks()
    {
        core::LockGuard guard(m_lock);
        return m_fixed.size() + m_movable.size();
    }

private:
    core::Mutex m_lock { core::LockRank::Memory };
    std::unordered_map<void*, SIZE_T> m_fixed GUARDED_BY(m_lock);
    HandleTable<MovableBlock> m_movable GUARDED_BY(m_lock);
    OperationNames m_names;
};

// The family is a function-local static, built on its first call. C++ makes that first
// construction safe when several threads call at once.
MemoryFamily& globalMemory()
{
    static MemoryFamily family(HandleKind::GlobalMemory,
        { "GlobalAlloc", "GlobalFree", "GlobalLock", "GlobalUnlock", "GlobalSize" });
    return family;
}

MemoryFamily& localMemory()
{
    static MemoryFamily family(HandleKind::LocalMemory,
        { "LocalAlloc", "LocalFree", "LocalLock", "LocalUnlock", "LocalSize" });
    return family;
}

}

std::size_t host::liveGlobalBlocks()
{
    return globalMemory().liveBlocks();
}

std::size_t host::liveLocalBlocks()
{
    return localMemory().liveBlocks();
}

}

using winapi::globalMemory;
using winapi::localMemory;

extern "C" {

// Each family keeps its own map and handle table, so a block must be freed, locked or measured
// through the family that allocated it.
HGLOBAL WINAPI GlobalAlloc(UINT flags, SIZE_T bytes) { return globalMemory().alloc(flags, bytes); }
HGLOBAL WINAPI GlobalFree(HGLOBAL memory) { return globalMemory().free(memory); }
LPVOID WINAPI GlobalLock(HGLOBAL memory) { return globalMemory().lock(memory); }
BOOL WINAPI GlobalUnlock(HGLOBAL memory) { return globalMemory().unlock(memory); }
SIZE_T WINAPI GlobalSize(HGLOBAL memory) { return globalMemory().size(memory); }
UINT WINAPI GlobalFlags(HGLOBAL memory) { return globalMemory().flags(memory); }

HLOCAL WINAPI LocalAlloc(UINT flags, SIZE_T bytes) { return localMemory().alloc(flags, bytes); }
HLOCAL WINAPI LocalFree(HLOCAL memory) { return localMemory().free(memory); }
LPVOID WINAPI LocalLock(HLOCAL memory) { return localMemory().lock(memory); }
BOOL WINAPI LocalUnlock(HLOCAL memory) { return localMemory().unlock(memory); }
SIZE_T WINAPI LocalSize(HLOCAL memory) { return localMemory().size(memory); }

}
