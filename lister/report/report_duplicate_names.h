#pragma once
// The file names of a whole run, each kept once, compared as the DOS look-up compares them
// (ASCII letters without regard to case), to tell which names come back.
//
// A million names must fit in little memory: the names sit back to back in blocks (a length
// byte, the bytes as first written, the name's number and how often it was seen), and the
// table that finds them holds 32 bits of each name's hash and where the name sits, eight
// bytes a slot, so a look-up touches the table and the name and nothing else. Equal hash bits
// are always confirmed by comparing the names themselves.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace lister {

class DuplicateNames {
 public:
  struct Seen {
    std::uint32_t key = 0;  // the name's number, 0, 1, 2 ... in order of first sight
    // How often the name was seen before: 0, 1, or 2 for any more.
    std::uint8_t before = 0;
  };

  DuplicateNames();
  ~DuplicateNames();
  DuplicateNames(const DuplicateNames&) = delete;
  DuplicateNames& operator=(const DuplicateNames&) = delete;

  // Pre: name is at most 255 bytes.
  Seen Add(std::string_view name) { return Add(name, Hash(name)); }

  // The same in steps, for a caller that has many names at hand: the hash of each, a hint
  // to fetch the memory its look-up will touch, then the look-up. A hint is just that; it
  // may come long before or not at all.
  static std::uint32_t Hash(std::string_view name);
  void FetchSlot(std::uint32_t hash) const;
  void FetchName(std::uint32_t hash) const;
  Seen Add(std::string_view name, std::uint32_t hash);

  // The name as it was written the first time it was seen.
  std::string_view FirstWritten(std::uint32_t key) const;
  std::size_t NameCount() const { return names_.size(); }
  // Names seen more than once.
  std::size_t RepeatedCount() const { return repeated_; }

 private:
  struct Slot {
    std::uint32_t hash = 0;
    std::uint32_t placePlusOne = 0;  // 0: the slot is free
  };
  static constexpr std::size_t kBlock = 1 << 20;

  // Where the name's record sits: block * kBlock + offset.
  std::uint32_t Store(std::string_view name);
  char* At(std::uint32_t place) const { return blocks_[place / kBlock].get() + place % kBlock; }
  void Grow();

  std::vector<Slot> slots_;
  std::size_t mask_ = 0;
  std::vector<std::unique_ptr<char[]>> blocks_;
  std::size_t blockUsed_ = kBlock;
  std::vector<std::uint32_t> names_;  // key -> where its record sits
  std::size_t repeated_ = 0;
};

// Byte-wise equality with ASCII letters folded to upper case.
bool SameNameIgnoringCase(std::string_view a, std::string_view b);
// <0, 0, >0 as a sorts before, with or after b, byte-wise with ASCII letters folded to upper
// case.
int CompareIgnoringCase(std::string_view a, std::string_view b);

}  // namespace lister
