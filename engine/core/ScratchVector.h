#pragma once
// ScratchVector: a std::vector lent from a ScratchPool for the length of a scope, for the lists a
// frame builds and drops again (a walk's snapshot of children, a layout's rows). Each nested scope
// takes a vector of its own, so recursive walks may use one pool; once the pool's vectors have grown
// to the deepest walk and its longest list, these lists allocate nothing.

#include <utility>
#include <vector>

namespace engine {

template <class T>
class ScratchPool {
public:
    std::vector<std::vector<T>> spares;
};

template <class T>
class ScratchVector {
public:
    explicit ScratchVector(ScratchPool<T>& pool) : pool_(pool) {
        if (!pool.spares.empty()) {
            items_ = std::move(pool.spares.back());
            pool.spares.pop_back();
        }
    }
    ~ScratchVector() {
        items_.clear();
        try {
            pool_.spares.push_back(std::move(items_));
        } catch (...) {
            // Out of memory: the vector is simply freed, and the next scope grows one again.
        }
    }
    ScratchVector(const ScratchVector&) = delete;
    ScratchVector& operator=(const ScratchVector&) = delete;

    std::vector<T>& operator*() { return items_; }
    std::vector<T>* operator->() { return &items_; }

private:
    ScratchPool<T>& pool_;
    std::vector<T> items_;
};

} // namespace engine
