#include "lister/report/report_duplicate_entries.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

namespace lister {

namespace {

// key u32, area u16, flags u8, name length u8, line u32, size i64, then the name when the
// entry writes it otherwise than the name's first entry.
constexpr std::size_t kHeader = 20;
constexpr std::uint8_t kMissing = 1;
constexpr std::uint8_t kOwnName = 2;
// area u16, flags u8, unused u8, line u32, size i64.
constexpr std::size_t kFirstRecord = 16;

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
  entry.key = Get<std::uint32_t>(at);
  entry.area = Get<std::uint16_t>(at + 4);
  const auto flags = static_cast<std::uint8_t>(at[6]);
  entry.missing = (flags & kMissing) != 0;
  entry.line = Get<std::uint32_t>(at + 8);
  entry.size = Get<std::int64_t>(at + 12);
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
  header[6] = static_cast<char>((entry.missing ? kMissing : 0) | (ownName ? kOwnName : 0));
  header[7] = static_cast<char>(ownName ? entry.name.size() : 0);
  Put(header.data() + 8, entry.line);
  Put(header.data() + 12, entry.size);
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
    record[2] = static_cast<char>(entry.missing ? kMissing : 0);
    Put(record.data() + 4, entry.line);
    Put(record.data() + 8, entry.size);
    if (!firsts_.Append({record.data(), record.size()})) {
      error_ = firsts_.error();
      return false;
    }
    return true;
  }
  if (seen.before == 1) {
    std::array<char, kFirstRecord> record{};
    if (!ReadFirst(entry.key, record.data())) return false;
    NamedEntry first;
    first.key = entry.key;
    first.area = Get<std::uint16_t>(record.data());
    first.missing = (static_cast<std::uint8_t>(record[2]) & kMissing) != 0;
    first.line = Get<std::uint32_t>(record.data() + 4);
    first.size = Get<std::int64_t>(record.data() + 8);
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
  SortRun();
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

bool DuplicateEntries::ForEachRepeated(const std::function<bool(const NamedEntry&)>& visit) {
  NamedEntry entry;
  if (runStarts_.empty()) {
    SortRun();
    for (std::uint64_t o : order_) {
      Decode(run_.data() + static_cast<std::uint32_t>(o), entry);
      if (!visit(entry)) return false;
    }
    return true;
  }
  if (!SpillRun()) return false;
  runStarts_.push_back(runs_.Size());
  std::vector<RunReader> readers;
  std::vector<const char*> heads;
  readers.reserve(runStarts_.size() - 1);
  for (std::size_t r = 0; r + 1 < runStarts_.size(); ++r) {
    readers.emplace_back(runs_, runStarts_[r], runStarts_[r + 1]);
  }
  bool ok = true;
  for (RunReader& reader : readers) {
    heads.push_back(reader.Next(ok));
    if (!ok) break;
  }
  // A heap of the runs by their next key; an earlier run wins a tie, as its entries came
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
    if (!visit(entry)) return false;
    heads[best] = readers[best].Next(ok);
    if (heads[best] == nullptr) {
      heap.pop_back();
    } else {
      std::push_heap(heap.begin(), heap.end(), later);
    }
  }
  if (ok) return true;
  error_ = runs_.error();
  return false;
}

}  // namespace lister
