// An allocator for large tables that start all zero: calloc hands out pages the system
// has cleared, and a value-initialised element is left as it is, so a table's pages
// are only paged in where it is written.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <new>
#include <type_traits>
#include <utility>

template <typename T> struct TZeroedAllocator {
    using value_type = T;
    TZeroedAllocator() = default;
    template <typename U> TZeroedAllocator(const TZeroedAllocator<U>&) noexcept {}

    T* allocate(size_t n) {
        void* p = std::calloc(n, sizeof(T));
        if (p == nullptr) throw std::bad_alloc();
        return static_cast<T*>(p);
    }
    void deallocate(T* p, size_t) noexcept { std::free(p); }
    // Value-initialised (no arguments): calloc's zero bytes already are such an element.
    template <typename U> void construct(U*) noexcept {
        static_assert(std::is_trivially_default_constructible_v<U>);
    }
    template <typename U, typename... Args> void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
    template <typename U> bool operator==(const TZeroedAllocator<U>&) const noexcept {
        return true;
    }
};
