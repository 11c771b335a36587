// An id-to-number map over a large id range that costs nothing until ids are stored:
// a fixed directory of pages, each page allocated on the first id stored in it. Lookups
// outside the range, or in a page never written, give 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

template <typename Value, int32_t MaxId, int PageBits = 10> class TIdMap {
public:
    static constexpr int32_t kPageSize = int32_t{1} << PageBits;
    static constexpr int32_t kPageCount = MaxId / kPageSize + 1;

    Value Find(int32_t id) const {
        if (id < 0 || id > MaxId || Pages.empty()) return 0;
        const Value* page = Pages[static_cast<size_t>(id >> PageBits)].get();
        return page != nullptr ? page[id & (kPageSize - 1)] : Value{0};
    }

    // Ids out of the range are ignored; the caller reports them.
    void Set(int32_t id, Value value) {
        if (id < 0 || id > MaxId) return;
        if (Pages.empty()) {
            if (value == 0) return;
            Pages.resize(static_cast<size_t>(kPageCount));
        }
        std::unique_ptr<Value[]>& page = Pages[static_cast<size_t>(id >> PageBits)];
        if (page == nullptr) {
            if (value == 0) return;
            page = std::make_unique<Value[]>(kPageSize); // value-initialised: all 0
            ++Allocated;
        }
        page[id & (kPageSize - 1)] = value;
    }

    void Clear() {
        Pages.clear();
        Pages.shrink_to_fit();
        Allocated = 0;
    }

    // Pages in use, for tests of the map's cost.
    int32_t PagesAllocated() const { return Allocated; }

private:
    // The directory is made on the first store, so an unused map holds nothing.
    std::vector<std::unique_ptr<Value[]>> Pages;
    int32_t Allocated = 0;
};
