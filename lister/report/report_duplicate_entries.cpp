#include "lister/report/report_duplicate_entries.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

namespace lister {

namespace {

// key u32 (the rank once sealed), area u16, flags u8, name length u8, line u32, size i64,
// date u32, then the name when the entry writes it otherwise than the name's first entry.
constexpr std::size_t kHeader = 24;
constexpr std::uint8_t kMissing = 1;
constexpr std::uint8_t kOwnName = 2;
constexpr std::uint8_t kNoSize = 4;
// area u16, flags u8, unused u8, line u32, size i64, date u32, unused to a power of two.
constexpr std::size_t kFirstRecord = 32;

// Whether an entry's size and date can be held against another's at all.
bool Comparable(const NamedEntry& e) { return !e.missing && e.sizeIsNumber && e.date != 0; }

std::uint8_t Flags(const NamedEntry& entry) {
  return static_cast<std::uint8_t>((entry.missing ? kMissing : 0) | (entry.sizeIsNumber ? 0 : kNoSize));
}

template <class T>
void Put(char* at, T value) {
  std::memcpy(at, &value, sizeof value);
}
template <class T>
T Get(const char* at) {
  T value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

std::size_t EncodedSize(const char* header) {
  return kHeader + ((static_cast<std::uint8_t>(header[6]) & kOwnName) != 0
                        ? static_cast<std::uint8_t>(header[7])
                        : 0);
}

void Decode(const char* at, NamedEntry& entry) {
  entry.rank = Get<std::uint32_t>(at);
  entry.area = Get<std::uint16_t>(at + 4);
  const auto flags = static_cast<std::uint8_t>(at[6]);
  entry.missing = (flags & kMissing) != 0;
  entry.sizeIsNumber = (flags & kNoSize) == 0;
  entry.line = Get<std::uint32_t>(at + 8);
  entry.size = Get<std::int64_t>(at + 12);
  entry.date = Get<std::uint32_t>(at + 20);
  entry.name = (flags & kOwnName) != 0
                   ? std::string_view(at + kHeader, static_cast<std::uint8_t>(at[7]))
                   : std::string_view();
}

// Reads one sorted run back, record by record, through a buffer of its own.
class RunReader {
 public:
  RunReader(TempSpool& spool, std::uint64_t begin, std::uint64_t end)
      : spool_(spool), next_(begin), end_(end), buffer_(new char[kBuffer]) {}

  // The next record, or nullptr at the end of the run (ok false when a read failed).
  const char* Next(bool& ok) {
    ok = true;
    if (at_ + kHeader > filled_ && !Refill(kHeader, ok)) return nullptr;
    std::size_t size = EncodedSize(buffer_.get() + at_);
    if (at_ + size > filled_ && !Refill(size, ok)) return nullptr;
    const char* record = buffer_.get() + at_;
    at_ += size;
    return record;
  }

 private:
  static constexpr std::size_t kBuffer = 1 << 16;
  bool Refill(std::size_t need, bool& ok) {
    std::size_t left = filled_ - at_;
    std::memmove(buffer_.get(), buffer_.get() + at_, left);
    at_ = 0;
    filled_ = left;
    auto more = static_cast<std::size_t>(std::min<std::uint64_t>(kBuffer - left, end_ - next_));
    if (more > 0 && !spool_.ReadAt(next_, buffer_.get() + left, more)) {
      ok = false;
      return false;
    }
    next_ += more;
    filled_ += more;
    return filled_ >= need;
  }

  TempSpool& spool_;
  std::uint64_t next_;
  std::uint64_t end_;
  std::unique_ptr<char[]> buffer_;
  std::size_t at_ = 0;
  std::size_t filled_ = 0;
};

}  // namespace

DuplicateEntries::DuplicateEntries(std::size_t budget) : budget_(budget) {}

bool DuplicateEntries::Create(const std::string& folder) {
  rankedFolder_ = folder;
  if (!firsts_.Create(folder)) {
    error_ = firsts_.error();
    return false;
  }
  if (!runs_.Create(folder)) {
    error_ = runs_.error();
    return false;
  }
  return true;
}

bool DuplicateEntries::Keep(const DuplicateNames& names, const NamedEntry& entry) {
  const bool ownName = entry.name != names.FirstWritten(entry.key);
  std::array<char, kHeader> header{};
  Put(header.data(), entry.key);
  Put(header.data() + 4, entry.area);
  header[6] = static_cast<char>(Flags(entry) | (ownName ? kOwnName : 0));
  header[7] = static_cast<char>(ownName ? entry.name.size() : 0);
  Put(header.data() + 8, entry.line);
  Put(header.data() + 12, entry.size);
  Put(header.data() + 20, entry.date);
  if (run_.capacity() < budget_) {
    // Room for the whole run at once: growing by doubling would pass the budget.
    run_.reserve(budget_ + kHeader + 255);
    order_.reserve(budget_ / kHeader + 1);
  }
  areas_[entry.area] = true;
  order_.push_back(std::uint64_t{entry.key} << 32 | run_.size());
  run_.append(header.data(), header.size());
  if (ownName) run_.append(entry.name);
  return run_.size() < budget_ || SpillRun();
}

bool DuplicateEntries::Add(const DuplicateNames& names, const NamedEntry& entry,
                           DuplicateNames::Seen seen) {
  if (seen.before == 0) {
    // Keys come in order, so the record of a key sits at key * kFirstRecord.
    std::array<char, kFirstRecord> record{};
    Put(record.data(), entry.area);
    record[2] = static_cast<char>(Flags(entry));
    Put(record.data() + 4, entry.line);
    Put(record.data() + 8, entry.size);
    Put(record.data() + 16, entry.date);
    if (!firsts_.Append({record.data(), record.size()})) {
      error_ = firsts_.error();
      return false;
    }
    return true;
  }
  std::array<char, kFirstRecord> record{};
  if (!ReadFirst(entry.key, record.data())) return false;
  NamedEntry first;
  first.key = entry.key;
  first.area = Get<std::uint16_t>(record.data());
  const auto flags = static_cast<std::uint8_t>(record[2]);
  first.missing = (flags & kMissing) != 0;
  first.sizeIsNumber = (flags & kNoSize) == 0;
  first.line = Get<std::uint32_t>(record.data() + 4);
  first.size = Get<std::int64_t>(record.data() + 8);
  first.date = Get<std::uint32_t>(record.data() + 16);
  // Every copy is held against the first: the name is one file only while all agree.
  if (!Comparable(first) || !Comparable(entry) || entry.size != first.size || entry.date != first.date) {
    if (differs_.size() <= entry.key) differs_.resize(std::max<std::size_t>(entry.key + 1, 2 * differs_.size()));
    differs_[entry.key] = true;
  }
  if (seen.before == 1) {
    keyOfRank_.push_back(entry.key);
    first.name = names.FirstWritten(entry.key);
    if (!Keep(names, first)) return false;
  }
  return Keep(names, entry);
}

bool DuplicateEntries::ReadFirst(std::uint32_t key, char* record) {
  constexpr std::size_t kPage = 4096;
  static_assert(kPage % kFirstRecord == 0);
  const std::uint64_t at = std::uint64_t{key} * kFirstRecord;
  if (at < firstsPageStart_ || at + kFirstRecord > firstsPageStart_ + firstsPageSize_) {
    firstsPage_.resize(kPage);
    firstsPageStart_ = at - at % kPage;
    firstsPageSize_ =
        static_cast<std::size_t>(std::min<std::uint64_t>(kPage, firsts_.Size() - firstsPageStart_));
    if (!firsts_.ReadAt(firstsPageStart_, firstsPage_.data(), firstsPageSize_)) {
      firstsPageSize_ = 0;
      error_ = firsts_.error();
      return false;
    }
  }
  std::memcpy(record, firstsPage_.data() + (at - firstsPageStart_), kFirstRecord);
  return true;
}

void DuplicateEntries::SortRun() {
  // The place in the run breaks ties, so each name's entries stay in walk order. The places
  // already rise, so a stable sort of the keys alone does: two passes of 16 bits.
  if (order_.size() < 4096) {
    std::sort(order_.begin(), order_.end());
    return;
  }
  std::vector<std::uint64_t> other(order_.size());
  std::vector<std::uint32_t> counts(1 << 16);
  for (int shift : {32, 48}) {
    std::fill(counts.begin(), counts.end(), 0);
    for (std::uint64_t o : order_) ++counts[(o >> shift) & 0xFFFF];
    std::uint32_t sum = 0;
    for (std::uint32_t& c : counts) {
      std::uint32_t n = c;
      c = sum;
      sum += n;
    }
    for (std::uint64_t o : order_) other[counts[(o >> shift) & 0xFFFF]++] = o;
    order_.swap(other);
  }
}

bool DuplicateEntries::SpillRun() {
  if (order_.empty()) return true;
  // In the order of the walk: Seal sorts each run once the ranks are known.
  runStarts_.push_back(runs_.Size());
  for (std::uint64_t o : order_) {
    const char* at = run_.data() + static_cast<std::uint32_t>(o);
    if (!runs_.Append({at, EncodedSize(at)})) {
      error_ = runs_.error();
      return false;
    }
  }
  run_.clear();
  order_.clear();
  return true;
}

std::uint32_t DuplicateEntries::RankOf(std::uint32_t key) const { return rankOfKey_[key]; }

bool DuplicateEntries::Seal(const DuplicateNames& names) {
  sealed_ = true;
  // No two repeated names fold to the same text: they would be one name. The first eight
  // folded bytes, big-end first, decide most comparisons without reaching the names.
  std::vector<std::pair<std::uint64_t, std::uint32_t>> order(keyOfRank_.size());
  for (std::size_t i = 0; i < keyOfRank_.size(); ++i) {
    const std::string_view name = names.FirstWritten(keyOfRank_[i]);
    std::uint64_t prefix = 0;
    for (std::size_t b = 0; b < 8; ++b) {
      const auto c = static_cast<unsigned char>(b < name.size() ? name[b] : 0);
      prefix = prefix << 8 | (c >= 'a' && c <= 'z' ? c - 32 : c);
    }
    order[i] = {prefix, keyOfRank_[i]};
  }
  std::sort(order.begin(), order.end(), [&names](const auto& a, const auto& b) {
    if (a.first != b.first) return a.first < b.first;
    return CompareIgnoringCase(names.FirstWritten(a.second), names.FirstWritten(b.second)) < 0;
  });
  for (std::size_t i = 0; i < order.size(); ++i) keyOfRank_[i] = order[i].second;
  // By key, for every name: four bytes a name for the end's sorting, given back after it.
  rankOfKey_.assign(names.NameCount(), 0);
  for (std::uint32_t rank = 0; rank < keyOfRank_.size(); ++rank) rankOfKey_[keyOfRank_[rank]] = rank;
  if (runStarts_.empty()) {
    // All in memory: each record takes its name's rank, and the order follows.
    for (std::uint64_t& o : order_) {
      const auto place = static_cast<std::uint32_t>(o);
      const std::uint32_t rank = RankOf(static_cast<std::uint32_t>(o >> 32));
      Put(run_.data() + place, rank);
      o = std::uint64_t{rank} << 32 | place;
    }
    SortRun();
    std::vector<std::uint32_t>().swap(rankOfKey_);
    return true;
  }
  const bool ok = SpillRun() && SortRunsByRank();
  std::vector<std::uint32_t>().swap(rankOfKey_);
  return ok;
}

// Each run on disk comes back into memory, takes its names' ranks, is sorted by them and goes
// to disk again; the runs are then merged as they were.
bool DuplicateEntries::SortRunsByRank() {
  runStarts_.push_back(runs_.Size());
  if (!ranked_.Create(rankedFolder_)) {
    error_ = ranked_.error();
    return false;
  }
  for (std::size_t r = 0; r + 1 < runStarts_.size(); ++r) {
    const std::uint64_t begin = runStarts_[r];
    const auto size = static_cast<std::size_t>(runStarts_[r + 1] - begin);
    run_.resize(size);
    if (!runs_.ReadAt(begin, run_.data(), size)) {
      error_ = runs_.error();
      return false;
    }
    order_.clear();
    for (std::size_t at = 0; at < size; at += EncodedSize(run_.data() + at)) {
      const std::uint32_t rank = RankOf(Get<std::uint32_t>(run_.data() + at));
      Put(run_.data() + at, rank);
      order_.push_back(std::uint64_t{rank} << 32 | at);
    }
    SortRun();
    rankedStarts_.push_back(ranked_.Size());
    for (std::uint64_t o : order_) {
      const char* at = run_.data() + static_cast<std::uint32_t>(o);
      if (!ranked_.Append({at, EncodedSize(at)})) {
        error_ = ranked_.error();
        return false;
      }
    }
  }
  rankedStarts_.push_back(ranked_.Size());
  run_.clear();
  order_.clear();
  return true;
}

bool DuplicateEntries::ForEachRepeated(const std::function<bool(const NamedEntry&)>& visit) {
  NamedEntry entry;
  if (rankedStarts_.empty()) {
    for (std::uint64_t o : order_) {
      Decode(run_.data() + static_cast<std::uint32_t>(o), entry);
      entry.key = keyOfRank_[entry.rank];
      if (!visit(entry)) return false;
    }
    return true;
  }
  std::vector<RunReader> readers;
  std::vector<const char*> heads;
  readers.reserve(rankedStarts_.size() - 1);
  for (std::size_t r = 0; r + 1 < rankedStarts_.size(); ++r) {
    readers.emplace_back(ranked_, rankedStarts_[r], rankedStarts_[r + 1]);
  }
  bool ok = true;
  for (RunReader& reader : readers) {
    heads.push_back(reader.Next(ok));
    if (!ok) break;
  }
  // A heap of the runs by their next rank; an earlier run wins a tie, as its entries came
  // first.
  auto later = [&heads](std::size_t a, std::size_t b) {
    std::uint32_t ka = Get<std::uint32_t>(heads[a]);
    std::uint32_t kb = Get<std::uint32_t>(heads[b]);
    return ka != kb ? ka > kb : a > b;
  };
  std::vector<std::size_t> heap;
  for (std::size_t r = 0; ok && r < heads.size(); ++r) {
    if (heads[r] != nullptr) heap.push_back(r);
  }
  std::make_heap(heap.begin(), heap.end(), later);
  while (ok && !heap.empty()) {
    std::pop_heap(heap.begin(), heap.end(), later);
    std::size_t best = heap.back();
    Decode(heads[best], entry);
    entry.key = keyOfRank_[entry.rank];
    if (!visit(entry)) return false;
    heads[best] = readers[best].Next(ok);
    if (heads[best] == nullptr) {
      heap.pop_back();
    } else {
      std::push_heap(heap.begin(), heap.end(), later);
    }
  }
  if (ok) return true;
  error_ = ranked_.error();
  return false;
}

}  // namespace lister
