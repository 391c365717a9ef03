// Process-wide pools of fixed-size blocks behind the short vectors.
//
// One pool per element type, inline capacity and tag. A pool is built on its
// first use and never destroyed, so no user can outlive it, at start-up or at
// exit; its chunks go back to the system with the process.
//
// Not thread-safe: the pools are used only by the exact engine, whose entries
// run one at a time under the engine's mutex.
#pragma once

#include "exact/HugePages.h"
#include <cstddef>
#include <new>
#include <vector>

namespace exact {

struct BlockPoolStats
{
    std::vector<std::size_t> chunkBlocks;  // blocks per chunk, oldest first
    std::size_t freeBlocks = 0;
    std::size_t blocksInUse = 0;
};

template <std::size_t BlockBytes, std::size_t BlockAlign, class Tag>
class BlockPool
{
public:
    static constexpr std::size_t kFirstChunkBlocks = 10;

    static BlockPool& instance()
    {
        static BlockPool* const pool = new BlockPool;
        return *pool;
    }

    void* take()
    {
        void* block = m_free;
        if (m_free)
            m_free = m_free->next;
        else
            block = freshBlock();
        --m_stats.freeBlocks;
        ++m_stats.blocksInUse;
        return block;
    }

    void give(void* p)
    {
        auto* block = static_cast<FreeBlock*>(p);
        block->next = m_free;
        m_free = block;
        ++m_stats.freeBlocks;
        --m_stats.blocksInUse;
    }

    const BlockPoolStats& stats() const { return m_stats; }

private:
    struct FreeBlock
    {
        FreeBlock* next;
    };
    static constexpr std::size_t kAlign = BlockAlign < alignof(FreeBlock) ? alignof(FreeBlock) : BlockAlign;
    static constexpr std::size_t kBytes = BlockBytes < sizeof(FreeBlock) ? sizeof(FreeBlock) : BlockBytes;
    static constexpr std::size_t kStride = (kBytes + kAlign - 1) / kAlign * kAlign;

    BlockPool() = default;

    // Blocks never used come from the end of the newest chunk, so its
    // untouched part costs no memory.
    void* freshBlock()
    {
        if (m_chunks.empty() || m_freshUsed == m_stats.chunkBlocks.back())
            addChunk();
        return m_chunks.back() + kStride * m_freshUsed++;
    }

    void addChunk()
    {
        const std::size_t count =
            m_stats.chunkBlocks.empty() ? kFirstChunkBlocks : 2 * m_stats.chunkBlocks.back();
        auto* bytes = static_cast<unsigned char*>(::operator new(count * kStride, std::align_val_t(kAlign)));
        adviseHugePages(bytes, count * kStride);
        m_chunks.push_back(bytes);
        m_stats.chunkBlocks.push_back(count);
        m_stats.freeBlocks += count;
        m_freshUsed = 0;
    }

    FreeBlock* m_free = nullptr;
    std::size_t m_freshUsed = 0;  // blocks of the newest chunk handed out since it was new
    std::vector<unsigned char*> m_chunks;
    BlockPoolStats m_stats;
};

}  // namespace exact
