// The web pages of the sample board in a real browser and a validator: Debian's chromium in
// headless mode renders the index, an area page and the last page of a split area, and every
// table comes out of the browser as the pages wrote it; every link of the rendered pages
// names a page of the folder; tidy finds nothing to report on any page. Skipped where
// chromium or tidy is not installed.
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e/export_board.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ProgramResult;
using testing_support::ProgramRun;
using testing_support::TempDir;

constexpr const char* kChromium = "/usr/bin/chromium";
constexpr const char* kTidy = "/usr/bin/tidy";

// The value of `export NAME='value'` in the maker's output.
std::string Exported(const std::string& out, const std::string& name) {
  const std::string mark = "export " + name + "='";
  const std::size_t at = out.find(mark);
  if (at == std::string::npos) return "";
  const std::size_t from = at + mark.size();
  return out.substr(from, out.find('\'', from) - from);
}

// tidy reports neither an error nor a warning on any page of the folder.
void ExpectTidyFindsNothing(const fs::path& web) {
  for (const std::string& page : export_test::Names(web)) {
    if (page.size() < 5 || page.substr(page.size() - 5) != ".html") continue;
    SCOPED_TRACE(page);
    ProgramRun tidy;
    tidy.binary = kTidy;
    tidy.args = {"-q", "-e", (web / page).string()};
    tidy.env = testing_support::BaseEnvironment();
    const ProgramResult checked = testing_support::RunProgram(tidy);
    EXPECT_EQ(checked.exitCode, 0) << checked.err;  // 1: warnings, 2: errors
  }
}

class SampleInBrowser : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(kChromium) || !fs::exists(kTidy)) GTEST_SKIP() << "chromium or tidy is not installed";
  }

  // The sample board with 2,100 entries an area (pages of 1,000, 1,000 and 100), changed by
  // `edit` (given the board's folder), and a run with --html web on it.
  template <class Edit>
  void MakeAndRun(Edit edit) {
    ProgramRun make;
    make.binary = SAMPLE_BBS_BINARY;
    make.args = {board.str(), "--entries", "2100"};
    make.env = testing_support::BaseEnvironment();
    const ProgramResult made = testing_support::RunProgram(make);
    ASSERT_EQ(made.exitCode, 0) << made.err;
    edit(board.path());
    fs::create_directories(board / "web");

    ProgramRun run;
    run.binary = LORVANE_BINARY;
    run.workDir = board.path();
    run.args = {"--html", "web"};
    run.env = testing_support::BaseEnvironment();
    run.env.push_back("LORVANE_DRIVE_C=" + Exported(made.out, "LORVANE_DRIVE_C"));
    run.env.push_back("PROBOARD=" + Exported(made.out, "PROBOARD"));
    const ProgramResult ran = testing_support::RunProgram(run);
    ASSERT_EQ(ran.exitCode, 0) << ran.out << ran.err;
  }

  // The page as the browser holds it after loading.
  std::string RenderedDom(const std::string& page) {
    ProgramRun browse;
    browse.binary = kChromium;
    browse.args = {"--headless", "--no-sandbox", "--disable-gpu", "--no-first-run", "--user-data-dir=" + profile.str(),
                   "--dump-dom", "file://" + (board / "web" / page).string()};
    browse.env = testing_support::BaseEnvironment();
    browse.env.push_back("HOME=" + profile.str());
    const ProgramResult result = testing_support::RunProgram(browse);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    return result.out;
  }

  TempDir board;
  TempDir profile;
};

TEST_F(SampleInBrowser, ShowsThePagesAsWrittenAndEveryLinkResolves) {
  MakeAndRun([](const fs::path&) {});
  const fs::path web = board / "web";
  ASSERT_TRUE(fs::exists(web / "area-0001-3.html"));
  ASSERT_FALSE(fs::exists(web / "area-0001-4.html"));
  for (const std::string page : {"index.html", "area-0002.html", "area-0001-3.html", "new.html"}) {
    SCOPED_TRACE(page);
    const std::string written = TempDir::Read(web / page);
    const std::string dom = RenderedDom(page);
    ASSERT_FALSE(dom.empty());
    // Every row and cell reached the browser's tables unchanged: nothing in the texts broke
    // the markup, and nothing was dropped.
    const std::vector<export_test::Row> wrote = export_test::TableRows(written);
    const std::vector<export_test::Row> shown = export_test::TableRows(dom);
    ASSERT_EQ(shown.size(), wrote.size());
    ASSERT_FALSE(shown.empty());
    for (std::size_t i = 0; i < shown.size(); ++i) EXPECT_EQ(shown[i].cells, wrote[i].cells) << "row " << i;
    const std::vector<std::string> links = export_test::Links(dom);
    EXPECT_FALSE(links.empty());
    for (const std::string& link : links) {
      SCOPED_TRACE(link);
      EXPECT_EQ(link.find(':'), std::string::npos);
      const std::string target = link.substr(0, link.find('#'));
      EXPECT_TRUE(fs::exists(web / target));
      if (link.find('#') != std::string::npos) {
        EXPECT_NE(TempDir::Read(web / target).find("id=\"" + link.substr(link.find('#') + 1) + "\""),
                  std::string::npos);
      }
    }
  }
  EXPECT_NE(RenderedDom("area-0001-3.html").find("href=\"area-0001-2.html\""), std::string::npos);

  ExpectTidyFindsNothing(web);
}

// Zeroes `count` bytes of a file from `offset` on.
void Blank(const fs::path& file, std::size_t offset, std::size_t count) {
  std::string bytes = TempDir::Read(file);
  ASSERT_GE(bytes.size(), offset + count);
  bytes.replace(offset, count, std::string(count, '\0'));
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// A board without a system name whose SETUP.CFG includes no area: an index without areas
// and a new.html without files are valid pages too.
TEST_F(SampleInBrowser, PagesOfABoardWithoutAreasOrNameAreValid) {
  MakeAndRun([](const fs::path& root) {
    Blank(root / "SETUP.CFG", 814, 8192);        // the include set
    Blank(root / "PB" / "CONFIG.PRO", 1354, 36);  // the system name
  });
  EXPECT_EQ(export_test::Names(board / "web"), (std::vector<std::string>{"index.html", "lorvane.css", "new.html"}));
  ExpectTidyFindsNothing(board / "web");
}

}  // namespace
