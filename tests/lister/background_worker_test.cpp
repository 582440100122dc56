// The background worker on its own: records keep their texts, each client takes them in walk
// order on its thread, a failure comes back to the walk's thread as the run's end, and the
// walk waits for a client that lags instead of piling up batches.
#include "lister/lists/background_worker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/lister_run.h"
#include "tests/support/run_end_capture.h"

namespace {

using lister::BackgroundWorker;
using lister::WorkRecord;
using lister::WorkResult;

TEST(WorkBatch, RecordsKeepTheirTextsAfterTheWalkMovesOn) {
  lister::WorkBatch batch(4, 64);
  std::string name = "ONE.ZIP";
  std::string description = "First file";
  lister::ObservedEntry entry;
  entry.name = name;
  entry.dateText = "03-01-95";
  entry.description = description;
  entry.size = 600;
  entry.lineNumber = 7;
  ASSERT_TRUE(batch.Fits(name.size() + 8 + description.size()));
  batch.Add(entry);
  name.assign(name.size(), 'x');
  description.assign(description.size(), 'y');

  const auto& kept = std::get<lister::ObservedEntry>(batch.records()[0]);
  EXPECT_EQ(kept.name, "ONE.ZIP");
  EXPECT_EQ(kept.dateText, "03-01-95");
  EXPECT_EQ(kept.description, "First file");
  EXPECT_EQ(kept.size, 600);
  EXPECT_EQ(kept.lineNumber, 7u);
  // The texts fill the batch's room: 25 of 64 bytes are taken.
  EXPECT_TRUE(batch.Fits(39));
  EXPECT_FALSE(batch.Fits(40));
}

TEST(WorkBatch, IsFullAtItsNumberOfRecords) {
  lister::WorkBatch batch(2, 64);
  batch.Add(lister::ObservedContinuation{"a", 1});
  batch.Add(lister::ObservedContinuation{"b", 2});
  EXPECT_FALSE(batch.Fits(0));
  ASSERT_EQ(batch.records().size(), 2u);
  EXPECT_EQ(std::get<lister::ObservedContinuation>(batch.records()[1]).text, "b");
}

// The text of continuation line `line` in the runs below: of every length up to 300.
std::string LineText(std::uint32_t line) { return std::string(line % 300, static_cast<char>('a' + line % 26)); }

// Writes down the line numbers of the continuations it takes and on which thread; fails (as
// a value) when it takes the line failAt, or at the start when failAt is 0.
struct LineClient : lister::WorkerClient {
  WorkResult Take(std::span<const WorkRecord> records) override {
    for (const WorkRecord& record : records) {
      if (std::holds_alternative<lister::RunStartRecord>(record) && failAt == 0) {
        return lister::WorkFailure{"cannot start"};
      }
      if (const auto* line = std::get_if<lister::ObservedContinuation>(&record)) {
        lines.push_back(line->lineNumber);
        // The text as the walk gave it, in a batch that no later one has overwritten.
        if (line->text != LineText(line->lineNumber)) ++wrongTexts;
        threads.push_back(std::this_thread::get_id());
        if (line->lineNumber == failAt) return lister::WorkFailure{"failed at " + std::to_string(failAt)};
      }
      if (std::holds_alternative<lister::OutputsDoneRecord>(record)) done = true;
    }
    return std::nullopt;
  }
  std::vector<std::uint32_t> lines;
  std::vector<std::thread::id> threads;
  std::uint32_t failAt = ~0u;
  bool done = false;
  int wrongTexts = 0;
};

struct WorkerRun : testing_support::ListerRun {
  WorkerRun() : ListerRun({2026, 12, 22, 2, 10, 0, 0}) {}
  // A run of `lines` continuation lines, many batches of them.
  void Drive(BackgroundWorker& worker, std::uint32_t lines) {
    worker.OnRunStart(lister::FactsOf(run));
    for (std::uint32_t i = 1; i <= lines; ++i) {
      const std::string text = LineText(i);
      worker.OnContinuation({text, i});
    }
    worker.OnRunEnd(lister::FactsOf(run));
    worker.OnOutputsDone(lister::FactsOf(run));
  }
};

constexpr std::uint32_t kLines = 5 * BackgroundWorker::kRecordsPerBatch + 17;

TEST(BackgroundWorker, EveryClientTakesEveryRecordInOrderOnAThreadOfItsOwn) {
  WorkerRun r;
  LineClient first, second;
  BackgroundWorker worker;
  worker.Add(first);
  worker.Add(second);
  r.Drive(worker, kLines);
  for (const LineClient* client : {&first, &second}) {
    ASSERT_EQ(client->lines.size(), kLines);
    for (std::uint32_t i = 0; i < kLines; ++i) ASSERT_EQ(client->lines[i], i + 1);
    EXPECT_TRUE(client->done);
    EXPECT_EQ(client->wrongTexts, 0);
    EXPECT_NE(client->threads.front(), std::this_thread::get_id());
    EXPECT_EQ(client->threads.front(), client->threads.back());
  }
  EXPECT_NE(first.threads.front(), second.threads.front());
}

// Continuation lines are carried only when a client takes them.
TEST(BackgroundWorker, CarriesContinuationsOnlyForAClientThatTakesThem) {
  struct WithoutLines : LineClient {
    bool TakesContinuations() const override { return false; }
  };
  for (bool withLineClient : {false, true}) {
    SCOPED_TRACE(withLineClient);
    WorkerRun r;
    WithoutLines without;
    LineClient with;
    BackgroundWorker worker;
    worker.Add(without);
    if (withLineClient) worker.Add(with);
    r.Drive(worker, 10);
    EXPECT_EQ(without.lines.size(), withLineClient ? 10u : 0u);
    EXPECT_EQ(with.lines.size(), withLineClient ? 10u : 0u);
    EXPECT_TRUE(without.done);
  }
}

// Wherever a client fails, the run ends on the walk's thread with its message, and the
// client takes nothing after its failure; a failure at the start ends the run before the walk.
TEST(BackgroundWorker, AFailureOfAClientEndsTheRunOnTheWalksThread) {
  for (std::uint32_t failAt : {0u, 1u, 5000u, kLines}) {
    SCOPED_TRACE(failAt);
    WorkerRun r;
    LineClient fine, failing;
    failing.failAt = failAt;
    BackgroundWorker worker;
    worker.Add(fine);
    worker.Add(failing);
    bool walked = false;
    const auto ended = testing_support::ExpectRunEnd([&] {
      worker.OnRunStart(lister::FactsOf(r.run));
      walked = true;
      for (std::uint32_t i = 1; i <= kLines; ++i) worker.OnContinuation({"text", i});
      worker.OnRunEnd(lister::FactsOf(r.run));
      worker.OnOutputsDone(lister::FactsOf(r.run));
    });
    ASSERT_TRUE(ended.has_value());
    EXPECT_EQ(ended->exitCode, 1);
    EXPECT_EQ(walked, failAt != 0);
    const std::string message = failAt == 0 ? "cannot start" : "failed at " + std::to_string(failAt);
    EXPECT_NE(r.screen.transcript().find("ERROR : " + message), std::string::npos) << r.screen.transcript();
    EXPECT_EQ(failing.lines.size(), failAt);
    EXPECT_FALSE(failing.done);
  }
}

// Blocks in its second batch until released.
struct GatedClient : lister::WorkerClient {
  WorkResult Take(std::span<const WorkRecord> records) override {
    if (++batches == 2) gate.wait();
    taken += records.size();
    return std::nullopt;
  }
  std::shared_future<void> gate;
  int batches = 0;
  std::size_t taken = 0;
};

TEST(BackgroundWorker, TheWalkWaitsForAClientThatLags) {
  WorkerRun r;
  std::promise<void> release;
  GatedClient client;
  client.gate = release.get_future().share();
  BackgroundWorker worker;
  worker.Add(client);
  worker.OnRunStart(lister::FactsOf(r.run));

  // Besides the batch the client holds: the batches that may wait and the one being filled.
  constexpr std::size_t kMostAhead = (BackgroundWorker::kBatchesWaiting + 2) * BackgroundWorker::kRecordsPerBatch;
  constexpr std::size_t kRecords = 3 * kMostAhead;
  std::atomic<std::size_t> posted{0};
  std::thread walk([&] {
    for (std::size_t i = 1; i <= kRecords; ++i) {
      worker.OnContinuation({"", static_cast<std::uint32_t>(i)});
      posted = i;
    }
  });
  // However long the walk is given, it gets no further than that.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_LE(posted.load(), kMostAhead);
  EXPECT_GT(posted.load(), BackgroundWorker::kRecordsPerBatch);
  release.set_value();
  walk.join();
  worker.OnRunEnd(lister::FactsOf(r.run));
  worker.OnOutputsDone(lister::FactsOf(r.run));
  EXPECT_EQ(client.taken, kRecords + 3);  // with the start, the end and the outputs done
}

}  // namespace
