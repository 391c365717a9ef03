// Owner of the objects of one kind: chunks of 10, 20, 40, ... items, a free
// list and a doubly linked list of live items (newest first).
//
// Slots never used are handed out in chunk order after the free list is
// empty, so the untouched end of the newest chunk costs no memory.
//
// create() value-initialises the item with placement new (zero plain
// members, constructed short vectors); release() destroys it.
#pragma once

#include "exact/HugePages.h"
#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

namespace exact {

template <class T>
class ItemPool
{
    struct Slot
    {
        alignas(T) unsigned char storage[sizeof(T)];
        Slot* prev;
        Slot* next;
    };

public:
    static constexpr std::size_t kFirstChunkItems = 10;

    class const_iterator
    {
    public:
        explicit const_iterator(Slot* slot)
            : m_slot(slot)
        {
        }
        T* operator*() const { return itemOf(m_slot); }
        const_iterator& operator++()
        {
            m_slot = m_slot->next;
            return *this;
        }
        bool operator!=(const const_iterator& o) const { return m_slot != o.m_slot; }

    private:
        Slot* m_slot;
    };

    ItemPool() { addChunk(); }
    ItemPool(const ItemPool&) = delete;
    ItemPool& operator=(const ItemPool&) = delete;

    ~ItemPool()
    {
        destroyLive();
        for (Slot* chunk : m_chunks)
            ::operator delete(chunk);
    }

    T* create()
    {
        Slot* slot = m_free;
        if (slot)
            m_free = slot->next;
        else
            slot = freshSlot();
        T* item = new (slot->storage) T();
        slot->prev = nullptr;
        slot->next = m_live;
        if (m_live)
            m_live->prev = slot;
        m_live = slot;
        ++m_count;
        return item;
    }

    void release(T* item)
    {
        Slot* slot = slotOf(item);
        item->~T();
        if (slot->prev)
            slot->prev->next = slot->next;
        else
            m_live = slot->next;
        if (slot->next)
            slot->next->prev = slot->prev;
        slot->next = m_free;
        m_free = slot;
        --m_count;
    }

    // Visits the live items, newest first; the action may release the item
    // it is given.
    template <class Action>
    void forEach(Action&& action)
    {
        for (Slot* slot = m_live; slot;) {
            Slot* next = slot->next;
            action(itemOf(slot));
            slot = next;
        }
    }

    const_iterator begin() const { return const_iterator(m_live); }
    const_iterator end() const { return const_iterator(nullptr); }

    // Releases every live item and makes every slot of every chunk free,
    // keeping the chunks.
    void clear()
    {
        destroyLive();
        m_live = nullptr;
        m_free = nullptr;
        m_count = 0;
        m_freshChunk = 0;
        m_freshUsed = 0;
    }

    std::size_t size() const { return m_count; }
    const std::vector<std::size_t>& chunkItems() const { return m_chunkItems; }

private:
    static T* itemOf(Slot* slot) { return std::launder(reinterpret_cast<T*>(slot->storage)); }
    static Slot* slotOf(T* item) { return reinterpret_cast<Slot*>(reinterpret_cast<unsigned char*>(item)); }

    Slot* freshSlot()
    {
        if (m_freshUsed == m_chunkItems[m_freshChunk]) {
            if (m_freshChunk + 1 == m_chunks.size())
                addChunk();
            ++m_freshChunk;
            m_freshUsed = 0;
        }
        return m_chunks[m_freshChunk] + m_freshUsed++;
    }

    void addChunk()
    {
        const std::size_t count = m_chunkItems.empty() ? kFirstChunkItems : 2 * m_chunkItems.back();
        m_chunks.push_back(static_cast<Slot*>(::operator new(count * sizeof(Slot))));
        adviseHugePages(m_chunks.back(), count * sizeof(Slot));
        m_chunkItems.push_back(count);
    }

    void destroyLive()
    {
        for (Slot* slot = m_live; slot; slot = slot->next)
            itemOf(slot)->~T();
    }

    Slot* m_free = nullptr;
    Slot* m_live = nullptr;
    std::size_t m_freshChunk = 0;  // chunk whose unused end is handed out next
    std::size_t m_freshUsed = 0;   // slots of that chunk handed out since it was new
    std::size_t m_count = 0;
    std::vector<Slot*> m_chunks;
    std::vector<std::size_t> m_chunkItems;
};

}  // namespace exact
