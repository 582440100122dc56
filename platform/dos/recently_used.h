#pragma once
// A map from text keys to values that remembers the order of use, so a bounded cache can
// drop what was used longest ago instead of starting over when it is full.
#include <cstddef>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace dos {

template <class Value>
class RecentlyUsed {
 public:
  // The value of key, now the most recently used; nullptr when absent.
  Value* Find(std::string_view key) {
    auto it = index_.find(key);
    if (it == index_.end()) return nullptr;
    order_.splice(order_.begin(), order_, it->second);
    return &it->second->second;
  }

  // Stores value under key as the most recently used, replacing an older value of key.
  Value& Put(std::string key, Value value) {
    if (Value* known = Find(key)) {
      *known = std::move(value);
      return *known;
    }
    order_.emplace_front(std::move(key), std::move(value));
    // The key's bytes live in the list node, which never moves.
    index_.emplace(std::string_view(order_.front().first), order_.begin());
    return order_.front().second;
  }

  [[nodiscard]] std::size_t size() const { return order_.size(); }
  [[nodiscard]] const Value& Oldest() const { return order_.back().second; }
  void DropOldest() {
    index_.erase(std::string_view(order_.back().first));
    order_.pop_back();
  }
  void Erase(std::string_view key) {
    auto it = index_.find(key);
    if (it == index_.end()) return;
    auto node = it->second;
    index_.erase(it);
    order_.erase(node);
  }

 private:
  std::list<std::pair<std::string, Value>> order_;  // most recently used first
  std::unordered_map<std::string_view, typename std::list<std::pair<std::string, Value>>::iterator>
      index_;
};

}  // namespace dos
