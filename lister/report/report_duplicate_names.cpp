#include "lister/report/report_duplicate_names.h"

#include <algorithm>
#include <cstring>

namespace lister {

namespace {

constexpr char Fold(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

// FNV-1a over the folded bytes, finished with a mix so that the low bits (the slot) and the
// high bits (kept in the slot) both depend on every byte.
std::uint64_t FoldedHash(std::string_view name) {
  std::uint64_t h = 0xcbf29ce484222325ULL;
  for (char c : name) {
    h ^= static_cast<unsigned char>(Fold(c));
    h *= 0x100000001b3ULL;
  }
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdULL;
  h ^= h >> 33;
  return h;
}

}  // namespace

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i] && Fold(a[i]) != Fold(b[i])) return false;
  }
  return true;
}

int CompareIgnoringCase(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const auto x = static_cast<unsigned char>(Fold(a[i]));
    const auto y = static_cast<unsigned char>(Fold(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

DuplicateNames::DuplicateNames() : slots_(1024), mask_(1023) {}

DuplicateNames::~DuplicateNames() = default;

// A name's record: length u8, the bytes, key u32, times seen u8 (1, or 2 for any more).
constexpr std::size_t kRecordExtra = 1 + 4 + 1;

std::string_view DuplicateNames::FirstWritten(std::uint32_t key) const {
  const char* at = At(names_[key]);
  return {at + 1, static_cast<unsigned char>(at[0])};
}

std::uint32_t DuplicateNames::Store(std::string_view name) {
  if (blockUsed_ + kRecordExtra + name.size() > kBlock) {
    blocks_.push_back(std::make_unique<char[]>(kBlock));
    blockUsed_ = 0;
  }
  const auto place = static_cast<std::uint32_t>((blocks_.size() - 1) * kBlock + blockUsed_);
  const auto key = static_cast<std::uint32_t>(names_.size());
  char* at = blocks_.back().get() + blockUsed_;
  at[0] = static_cast<char>(name.size());
  std::memcpy(at + 1, name.data(), name.size());
  std::memcpy(at + 1 + name.size(), &key, sizeof key);
  at[1 + name.size() + 4] = 1;
  names_.push_back(place);
  blockUsed_ += kRecordExtra + name.size();
  return place;
}

void DuplicateNames::Grow() {
  std::vector<Slot> old(slots_.size() * 2);
  old.swap(slots_);
  mask_ = slots_.size() - 1;
  for (const Slot& s : old) {
    if (s.placePlusOne == 0) continue;
    std::size_t i = s.hash & mask_;
    while (slots_[i].placePlusOne != 0) i = (i + 1) & mask_;
    slots_[i] = s;
  }
}

std::uint32_t DuplicateNames::Hash(std::string_view name) {
  return static_cast<std::uint32_t>(FoldedHash(name) >> 32);
}

void DuplicateNames::FetchSlot(std::uint32_t hash) const {
  __builtin_prefetch(&slots_[hash & mask_]);
}

void DuplicateNames::FetchName(std::uint32_t hash) const {
  const Slot& slot = slots_[hash & mask_];
  if (slot.placePlusOne != 0) __builtin_prefetch(At(slot.placePlusOne - 1), 1);
}

DuplicateNames::Seen DuplicateNames::Add(std::string_view name, std::uint32_t hash) {
  // The slot comes from the low bits of the 32 kept, so growing needs no name again.
  std::size_t i = hash & mask_;
  for (;; i = (i + 1) & mask_) {
    Slot& slot = slots_[i];
    if (slot.placePlusOne == 0) break;
    if (slot.hash != hash) continue;
    char* at = At(slot.placePlusOne - 1);
    const auto length = static_cast<unsigned char>(at[0]);
    if (!SameNameIgnoringCase({at + 1, length}, name)) continue;
    Seen seen;
    std::memcpy(&seen.key, at + 1 + length, sizeof seen.key);
    char& times = at[1 + length + 4];
    seen.before = static_cast<std::uint8_t>(times);
    if (times == 1) {
      times = 2;
      ++repeated_;
    }
    return seen;
  }
  const std::uint32_t place = Store(name);
  slots_[i] = Slot{hash, place + 1};
  // At most three quarters full, so a search ends soon at a free slot.
  if (names_.size() * 4 > slots_.size() * 3) Grow();
  return Seen{static_cast<std::uint32_t>(names_.size() - 1), 0};
}

}  // namespace lister
