#include "lister/duplicate_names.h"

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

DuplicateNames::DuplicateNames() : slots_(1024), mask_(1023) {}

DuplicateNames::~DuplicateNames() = default;

std::string_view DuplicateNames::FirstWritten(std::uint32_t key) const {
  const std::uint32_t place = names_[key];
  const char* at = blocks_[place / kBlock].get() + place % kBlock;
  return {at + 1, static_cast<unsigned char>(at[0])};
}

std::uint32_t DuplicateNames::Store(std::string_view name) {
  if (blockUsed_ + 1 + name.size() > kBlock) {
    blocks_.push_back(std::make_unique<char[]>(kBlock));
    blockUsed_ = 0;
  }
  char* at = blocks_.back().get() + blockUsed_;
  at[0] = static_cast<char>(name.size());
  std::memcpy(at + 1, name.data(), name.size());
  names_.push_back(static_cast<std::uint32_t>((blocks_.size() - 1) * kBlock + blockUsed_));
  blockUsed_ += 1 + name.size();
  seen_.push_back(1);
  return static_cast<std::uint32_t>(names_.size() - 1);
}

void DuplicateNames::Grow() {
  std::vector<Slot> old(slots_.size() * 2);
  old.swap(slots_);
  mask_ = slots_.size() - 1;
  for (const Slot& s : old) {
    if (s.keyPlusOne == 0) continue;
    std::size_t i = s.hash & mask_;
    while (slots_[i].keyPlusOne != 0) i = (i + 1) & mask_;
    slots_[i] = s;
  }
}

DuplicateNames::Seen DuplicateNames::Add(std::string_view name) {
  // The slot comes from the low bits of the 32 kept, so growing needs no name again.
  const auto hash = static_cast<std::uint32_t>(FoldedHash(name) >> 32);
  std::size_t i = hash & mask_;
  for (;; i = (i + 1) & mask_) {
    Slot& slot = slots_[i];
    if (slot.keyPlusOne == 0) break;
    if (slot.hash != hash) continue;
    std::uint32_t key = slot.keyPlusOne - 1;
    if (!SameNameIgnoringCase(FirstWritten(key), name)) continue;
    Seen seen{key, seen_[key]};
    if (seen_[key] == 1) {
      seen_[key] = 2;
      ++repeated_;
    }
    return seen;
  }
  std::uint32_t key = Store(name);
  slots_[i] = Slot{hash, key + 1};
  // At most three quarters full, so a search ends soon at a free slot.
  if (names_.size() * 4 > slots_.size() * 3) Grow();
  return Seen{key, 0};
}

}  // namespace lister
