#pragma once
// Collections of references, in the classic manner: a collection holds pointers to items
// that live elsewhere, and removing an entry never frees it. InsertOwned keeps an item
// alive for the collection's own lifetime, for the collection that is the items' owner.
#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace tui {

template <class T>
class TCollectionOf {
 public:
  // limit and delta are the classic growth hints; storage grows as it needs.
  explicit TCollectionOf(int limit = 10, int /*delta*/ = 10) {
    items_.reserve(static_cast<std::size_t>(std::max(limit, 0)));
  }
  virtual ~TCollectionOf() = default;
  TCollectionOf(const TCollectionOf&) = delete;
  TCollectionOf& operator=(const TCollectionOf&) = delete;

  int Count() const { return static_cast<int>(items_.size()); }
  // Pre: 0 <= index < Count().
  T* At(int index) const { return items_[static_cast<std::size_t>(index)]; }

  // Position of this very object (by identity), or -1.
  virtual int IndexOf(const T* item) const {
    auto it = std::find(items_.begin(), items_.end(), item);
    return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
  }
  // Appends; returns the position, or -1 when refused (sorted collections).
  virtual int Insert(T* item) {
    items_.push_back(item);
    return Count() - 1;
  }
  // Takes ownership of a new item and inserts it; returns the item (still owned here even
  // when the insertion is refused or the entry is removed later).
  T* InsertOwned(std::unique_ptr<T> item) {
    T* raw = item.get();
    owned_.push_back(std::move(item));
    Insert(raw);
    return raw;
  }
  void AtInsert(int index, T* item) { items_.insert(items_.begin() + index, item); }
  // Pre: 0 <= index < Count(). Removes the reference only.
  void AtRemove(int index) { items_.erase(items_.begin() + index); }
  void Remove(const T* item) {
    int i = IndexOf(item);
    if (i >= 0) AtRemove(i);
  }
  void RemoveAll() { items_.clear(); }

  template <class F>
  void ForEach(F&& f) const {
    for (T* item : items_) f(item);
  }
  const std::vector<T*>& Items() const { return items_; }

 protected:
  std::vector<T*> items_;

 private:
  std::vector<std::unique_ptr<T>> owned_;
};

// Kept sorted by Compare; with duplicates false (the default) an item equal to one
// already present is refused and the present one stays.
template <class T>
class TSortedCollectionOf : public TCollectionOf<T> {
 public:
  using TCollectionOf<T>::TCollectionOf;
  bool duplicates = false;

  // <0, 0, >0 as key1 sorts before, equal to, after key2.
  virtual int Compare(const T& key1, const T& key2) const = 0;

  // True when an equal item is present; index is its position, or where key would go.
  bool Search(const T& key, int& index) const {
    int lo = 0, hi = this->Count();
    while (lo < hi) {
      int mid = lo + (hi - lo) / 2;
      if (Compare(*this->At(mid), key) < 0) lo = mid + 1; else hi = mid;
    }
    index = lo;
    return lo < this->Count() && Compare(*this->At(lo), key) == 0;
  }
  // Position of an item equal to this one (the first, with duplicates), or -1.
  int IndexOf(const T* item) const override {
    int i = 0;
    return Search(*item, i) ? i : -1;
  }
  int Insert(T* item) override {
    int i = 0;
    if (Search(*item, i) && !duplicates) return -1;
    if (duplicates) {
      while (i < this->Count() && Compare(*this->At(i), *item) == 0) ++i;
    }
    this->AtInsert(i, item);
    return i;
  }
  // The same result as inserting every item in order, in O((n + m) log m) rather than
  // one array insertion per item.
  void InsertMany(const std::vector<T*>& more) {
    std::vector<T*> add(more);
    auto less = [this](const T* l, const T* r) { return Compare(*l, *r) < 0; };
    std::stable_sort(add.begin(), add.end(), less);
    if (!duplicates) {
      add.erase(std::unique(add.begin(), add.end(),
                            [this](const T* l, const T* r) { return Compare(*l, *r) == 0; }),
                add.end());
    }
    std::vector<T*> merged;
    merged.reserve(this->items_.size() + add.size());
    auto a = this->items_.begin();
    auto b = add.begin();
    while (a != this->items_.end() || b != add.end()) {
      if (b == add.end() || (a != this->items_.end() && !less(*b, *a))) {
        if (!duplicates && b != add.end() && Compare(**a, **b) == 0) ++b;
        merged.push_back(*a++);
      } else {
        merged.push_back(*b++);
      }
    }
    this->items_.swap(merged);
  }
};

// CP437 byte strings compared byte-wise by unsigned value; a prefix sorts first.
int CompareBytes(const std::string& l, const std::string& r);

using TCollection = TCollectionOf<std::string>;

class TStringCollection : public TSortedCollectionOf<std::string> {
 public:
  using TSortedCollectionOf<std::string>::TSortedCollectionOf;
  int Compare(const std::string& key1, const std::string& key2) const override {
    return CompareBytes(key1, key2);
  }
};

}  // namespace tui
