// Growable array with a small inline capacity N whose N-element buffers come
// from a process-wide block pool (one per element type, N and tag); larger
// buffers come from the heap with exactly the capacity asked for.
//
// Elements are relocated by move and new elements are constructed, so short
// vectors may hold short vectors. Sizes are 32-bit; growth is computed in
// size_t and refused with std::length_error past kMaxSize.
//
// Not thread-safe (shared block pools): engine use only, one operation at a time.
#pragma once

#include "exact/BlockPool.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <new>
#include <stdexcept>
#include <utility>

namespace exact {

template <class T, unsigned N, class Tag = void>
class ShortVector
{
    static_assert(N > 0, "a short vector needs an inline capacity");
    static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__, "over-aligned elements");

public:
    using Pool = BlockPool<sizeof(T) * N, alignof(T), Tag>;
    using value_type = T;
    using iterator = T*;
    using const_iterator = const T*;

    static constexpr std::size_t kMaxSize = std::size_t(1) << 31;

    ShortVector()
        : m_data(static_cast<T*>(Pool::instance().take()))
        , m_size(0)
        , m_capacity(N)
    {
    }

    ShortVector(const ShortVector& other)
        : m_data(allocate(other.m_size <= N ? N : other.m_size))
        , m_size(0)
        , m_capacity(other.m_size <= N ? N : other.m_size)
    {
        for (const T& v : other) {
            new (m_data + m_size) T(v);
            ++m_size;
        }
    }

    ShortVector(ShortVector&& other) noexcept
        : m_data(other.m_data)
        , m_size(other.m_size)
        , m_capacity(other.m_capacity)
    {
        other.m_data = nullptr;
        other.m_size = 0;
        other.m_capacity = 0;
    }

    ShortVector& operator=(const ShortVector& other)
    {
        if (this != &other) {
            ShortVector copy(other);
            *this = std::move(copy);
        }
        return *this;
    }

    ShortVector& operator=(ShortVector&& other) noexcept
    {
        if (this != &other) {
            destroyAll();
            release(m_data, m_capacity);
            m_data = std::exchange(other.m_data, nullptr);
            m_size = std::exchange(other.m_size, 0);
            m_capacity = std::exchange(other.m_capacity, 0);
        }
        return *this;
    }

    ~ShortVector()
    {
        destroyAll();
        release(m_data, m_capacity);
    }

    std::uint32_t size() const { return m_size; }
    std::uint32_t capacity() const { return m_capacity; }
    bool empty() const { return m_size == 0; }
    T* data() { return m_data; }
    const T* data() const { return m_data; }
    T* begin() { return m_data; }
    T* end() { return m_data + m_size; }
    const T* begin() const { return m_data; }
    const T* end() const { return m_data + m_size; }
    T& operator[](std::size_t i) { return m_data[i]; }
    const T& operator[](std::size_t i) const { return m_data[i]; }
    T& back() { return m_data[m_size - 1]; }
    const T& back() const { return m_data[m_size - 1]; }

    void push_back(const T& value)
    {
        if (m_size == m_capacity) {
            T copy(value);  // value may live in this vector
            grow(std::size_t(m_size) + 1);
            new (m_data + m_size) T(std::move(copy));
        } else {
            new (m_data + m_size) T(value);
        }
        ++m_size;
    }

    void push_back(T&& value)
    {
        if (m_size == m_capacity) {
            T moved(std::move(value));
            grow(std::size_t(m_size) + 1);
            new (m_data + m_size) T(std::move(moved));
        } else {
            new (m_data + m_size) T(std::move(value));
        }
        ++m_size;
    }

    void append(const T& value) { push_back(value); }

    // New elements are value-initialised (zero for plain data).
    void resize(std::size_t n)
    {
        if (n > m_capacity)
            grow(n);
        while (m_size > n)
            m_data[--m_size].~T();
        while (m_size < n) {
            new (m_data + m_size) T();
            ++m_size;
        }
    }

    // Swaps the first element equal to value with the last and drops it; the
    // order of the others changes.
    void remove(const T& value)
    {
        for (std::uint32_t i = 0; i < m_size; ++i) {
            if (m_data[i] == value) {
                removeAt(i);
                return;
            }
        }
    }

    void removeAt(std::uint32_t i)
    {
        const std::uint32_t last = m_size - 1;
        if (i != last)
            m_data[i] = std::move(m_data[last]);
        m_data[last].~T();
        m_size = last;
    }

    void clear()
    {
        destroyAll();
        m_size = 0;
    }

    // The capacity a buffer grows to when `need` elements must fit one of
    // `capacity`: at least N, doubling, never beyond kMaxSize.
    static std::size_t grownCapacity(std::size_t need, std::size_t capacity)
    {
        if (need > kMaxSize)
            throw std::length_error("short vector size exceeds 2^31 elements");
        std::size_t grown = capacity > kMaxSize / 2 ? kMaxSize : 2 * capacity;
        if (grown < need)
            grown = need;
        return grown < N ? N : grown;
    }

    static const BlockPoolStats& poolStats() { return Pool::instance().stats(); }

private:
    static T* allocate(std::size_t capacity)
    {
        if (capacity == N)
            return static_cast<T*>(Pool::instance().take());
        if (capacity > std::numeric_limits<std::size_t>::max() / sizeof(T))
            throw std::length_error("short vector buffer exceeds the address space");
        return static_cast<T*>(::operator new(capacity * sizeof(T)));
    }

    static void release(T* data, std::size_t capacity)
    {
        if (!data)
            return;
        if (capacity == N)
            Pool::instance().give(data);
        else
            ::operator delete(data);
    }

    void grow(std::size_t need)
    {
        const std::size_t capacity = grownCapacity(need, m_capacity);
        T* data = allocate(capacity);
        for (std::uint32_t i = 0; i < m_size; ++i) {
            new (data + i) T(std::move(m_data[i]));
            m_data[i].~T();
        }
        release(m_data, m_capacity);
        m_data = data;
        m_capacity = std::uint32_t(capacity);
    }

    void destroyAll()
    {
        for (std::uint32_t i = 0; i < m_size; ++i)
            m_data[i].~T();
    }

    T* m_data;
    std::uint32_t m_size;
    std::uint32_t m_capacity;
};

}  // namespace exact
