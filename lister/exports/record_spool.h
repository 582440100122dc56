#pragma once
// Records kept in a TempSpool until they can be written out: an area's pages say "page 2 of
// 3" at their top, which is known only when the area's last entry has come, and new.html opens
// with the areas that hold new files. So the entries go here as they come, and are read back
// once the totals are known; memory stays at the spool's buffers however large the area.
// Each record is a run of values and texts, written and read in the same order.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "lister/lists/temp_spool.h"

namespace lister {

class RecordSpool {
 public:
  // Records stay in memory up to `buffer` bytes; only a spool that outgrows it touches disk.
  explicit RecordSpool(std::size_t buffer = TempSpool::kDefaultBuffer) : spool_(buffer) {}

  // Makes the file in `dir`; 0 or the errno of the failure.
  [[nodiscard]] int Create(const std::string& dir) { return spool_.Create(dir) ? 0 : spool_.error(); }
  // Drops every record: the next ones start the spool afresh.
  [[nodiscard]] int Clear() { return spool_.Clear() ? 0 : spool_.error(); }
  bool empty() const { return spool_.Size() == 0; }
  // Bytes of the records so far: where the next one will start.
  std::uint64_t size() const { return spool_.Size(); }

  // One record: Begin, the values and texts, End.
  void Begin() { record_.clear(); }
  template <class T>
  void Value(T value) {
    record_.append(reinterpret_cast<const char*>(&value), sizeof value);
  }
  void Text(std::string_view text) {
    Value(static_cast<std::uint32_t>(text.size()));
    record_.append(text);
  }
  [[nodiscard]] int End();

  // Reads the records back in order, from the first or from one that started at `from` (a
  // size() of the spool then); the spool takes no more records while it is read. Readers
  // on several threads read apart.
  class Reader {
   public:
    explicit Reader(const RecordSpool& spool, std::uint64_t from = 0) : spool_(spool.spool_), offset_(from) {}
    // Where the next record starts.
    std::uint64_t offset() const { return offset_; }
    // The next record; false at the end. 0 or the errno of a failed read in `error`.
    bool Next(int& error);
    template <class T>
    T Value() {
      T value;
      std::memcpy(&value, at_, sizeof value);
      at_ += sizeof value;
      return value;
    }
    std::string_view Text() {
      const auto size = Value<std::uint32_t>();
      std::string_view text(at_, size);
      at_ += size;
      return text;
    }

   private:
    static constexpr std::size_t kReadAhead = std::size_t{1} << 18;
    // Makes `count` bytes from `offset_` readable in `window_`.
    int Load(std::size_t count);
    const TempSpool& spool_;
    std::uint64_t offset_ = 0;  // of the next record
    std::string window_;        // bytes from windowStart_ on
    std::uint64_t windowStart_ = 0;
    const char* at_ = nullptr;
  };

 private:
  TempSpool spool_;
  std::string record_;
};

}  // namespace lister
