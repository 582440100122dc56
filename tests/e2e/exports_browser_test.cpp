// The web pages of the sample board in a real browser and a validator: Debian's chromium in
// headless mode renders the index, an area page and the last page of a split area, and every
// table comes out of the browser as the pages wrote it; every link of the rendered pages
// names a page of the folder; the script adds the search box and an area page's filter;
// search.html?q=... finds a known file with its row and download, from the folder (file://)
// and from a web server;
// tidy finds nothing to report on any page. Skipped where chromium or tidy is not installed.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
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

// tidy reports neither an error nor a warning on any page of the folder. Debian 12's tidy
// (5.6) knows the ARIA attributes of ARIA 1.0 only, and so takes aria-current (ARIA 1.1,
// part of HTML as the browsers read it) for a proprietary one: that warning alone is let
// through, on the links of the page navigation.
void ExpectTidyFindsNothing(const fs::path& web) {
  const std::string known = "Warning: <a> proprietary attribute \"aria-current\"";
  for (const std::string& page : export_test::Names(web)) {
    if (page.size() < 5 || page.substr(page.size() - 5) != ".html") continue;
    SCOPED_TRACE(page);
    ProgramRun tidy;
    tidy.binary = kTidy;
    tidy.args = {"-q", "-e", (web / page).string()};
    tidy.env = testing_support::BaseEnvironment();
    const ProgramResult checked = testing_support::RunProgram(tidy);
    std::string other;
    bool onlyKnown = true;
    for (std::size_t at = 0; at < checked.err.size();) {
      const std::size_t end = std::min(checked.err.find('\n', at), checked.err.size());
      const std::string line = checked.err.substr(at, end - at);
      if (!line.empty() && line.find(known) == std::string::npos) {
        other += line + "\n";
        onlyKnown = false;
      }
      at = end + 1;
    }
    EXPECT_EQ(other, "");
    EXPECT_EQ(checked.exitCode, onlyKnown && !checked.err.empty() ? 1 : 0) << checked.err;  // 1: warnings, 2: errors
  }
}

// A web server of the folder's files on a port of the loopback, for as long as it lives: one
// GET at a time, each answered whole and the connection closed.
class FolderServer {
 public:
  explicit FolderServer(fs::path folder) : folder_(std::move(folder)) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), size) != 0 || ::listen(listener_, 16) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
      ADD_FAILURE() << "no port for the test server";
      return;
    }
    url_ = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/";
    thread_ = std::thread([this] { Serve(); });
  }
  ~FolderServer() {
    ::shutdown(listener_, SHUT_RDWR);
    ::close(listener_);
    if (thread_.joinable()) thread_.join();
  }
  const std::string& url() const { return url_; }
  int requests() const { return requests_; }

 private:
  void Serve() {
    for (;;) {
      const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) return;
      std::string request;
      char buffer[4096];
      while (request.find("\r\n\r\n") == std::string::npos) {
        const ssize_t got = ::read(client, buffer, sizeof buffer);
        if (got <= 0) break;
        request.append(buffer, static_cast<std::size_t>(got));
      }
      // "GET /search.html?q=telix HTTP/1.1": the path without its query.
      std::string path = request.substr(4, request.find(' ', 4) - 4);
      path = path.substr(1, path.find('?') == std::string::npos ? std::string::npos : path.find('?') - 1);
      const fs::path file = folder_ / path;
      std::string answer;
      if (path.find("..") == std::string::npos && fs::is_regular_file(file)) {
        const std::string body = TempDir::Read(file);
        const std::string type = file.extension() == ".html" ? "text/html; charset=utf-8"
                                 : file.extension() == ".css" ? "text/css; charset=utf-8"
                                 : file.extension() == ".js"  ? "text/javascript; charset=utf-8"
                                                              : "application/octet-stream";
        answer = "HTTP/1.0 200 OK\r\nContent-Type: " + type + "\r\nContent-Length: " + std::to_string(body.size()) +
                 "\r\nConnection: close\r\n\r\n" + body;
      } else {
        answer = "HTTP/1.0 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
      }
      for (std::size_t done = 0; done < answer.size();) {
        const ssize_t put = ::write(client, answer.data() + done, answer.size() - done);
        if (put <= 0) break;
        done += static_cast<std::size_t>(put);
      }
      ::close(client);
      ++requests_;
    }
  }

  fs::path folder_;
  int listener_ = -1;
  std::string url_;
  std::thread thread_;
  std::atomic<int> requests_{0};
};

class SampleInBrowser : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(kChromium) || !fs::exists(kTidy)) GTEST_SKIP() << "chromium or tidy is not installed";
  }

  // The sample board with `entries` an area (2,100: pages of 1,000, 1,000 and 100; none: the
  // sample's own 14 with their classic names), changed by `edit` (given the board's folder),
  // and a run with --html web and `options` on it.
  template <class Edit>
  void MakeAndRun(Edit edit, const std::string& entries = "2100", const std::vector<std::string>& options = {}) {
    ProgramRun make;
    make.binary = SAMPLE_BBS_BINARY;
    make.args = {board.str()};
    if (!entries.empty()) make.args.insert(make.args.end(), {"--entries", entries});
    make.env = testing_support::BaseEnvironment();
    const ProgramResult made = testing_support::RunProgram(make);
    ASSERT_EQ(made.exitCode, 0) << made.err;
    edit(board.path());
    fs::create_directories(board / "web");

    ProgramRun run;
    run.binary = LORVANE_BINARY;
    run.workDir = board.path();
    run.args = {"--html", "web"};
    run.args.insert(run.args.end(), options.begin(), options.end());
    run.env = testing_support::BaseEnvironment();
    run.env.push_back("LORVANE_DRIVE_C=" + Exported(made.out, "LORVANE_DRIVE_C"));
    run.env.push_back("PROBOARD=" + Exported(made.out, "PROBOARD"));
    const ProgramResult ran = testing_support::RunProgram(run);
    ASSERT_EQ(ran.exitCode, 0) << ran.out << ran.err;
  }

  // The page as the browser holds it after loading (a search's shards load before that
  // ends); `page` may carry a query. From the folder, or from `server` when it is given.
  std::string RenderedDom(const std::string& page, const std::string& server = "") {
    ProgramRun browse;
    browse.binary = kChromium;
    browse.args = {"--headless", "--no-sandbox", "--disable-gpu", "--no-first-run", "--user-data-dir=" + profile.str(),
                   "--dump-dom", server.empty() ? "file://" + (board / "web" / page).string() : server + page};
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
  const std::string last = RenderedDom("area-0001-3.html");
  EXPECT_NE(last.find("href=\"area-0001-2.html\""), std::string::npos);
  EXPECT_NE(last.find("<p>Page 3 of 3</p>"), std::string::npos);
  // What the script adds: a search box on every page, a filter on an area's.
  EXPECT_NE(last.find("<form class=\"find\" role=\"search\" action=\"search.html\""), std::string::npos);
  EXPECT_NE(last.find("<p class=\"filter\">"), std::string::npos);
  EXPECT_NE(RenderedDom("index.html").find("<form class=\"find\""), std::string::npos);
  EXPECT_EQ(RenderedDom("index.html").find("<p class=\"filter\">"), std::string::npos);

  ExpectTidyFindsNothing(web);
}

// The items of the search page's list of results, as the browser built them.
std::vector<std::string> Results(const std::string& dom) {
  std::vector<std::string> items;
  const std::size_t list = dom.find("<ol id=\"results\"");
  const std::size_t end = dom.find("</ol>", list);
  for (std::size_t at = dom.find("<li>", list); at != std::string::npos && at < end; at = dom.find("<li>", at + 1)) {
    items.push_back(dom.substr(at, dom.find("</li>", at) - at));
  }
  return items;
}

TEST_F(SampleInBrowser, SearchFindsAFileByNameOrWordsOfItsDescription) {
  MakeAndRun([](const fs::path&) {}, "", {"--download-url", "C:\\FILES=https://bbs.example.org/files"});
  ExpectTidyFindsNothing(board / "web");

  // TELIX322.ZIP stands in four areas of the sample; the first is Utilities (area 1).
  const std::string dom = RenderedDom("search.html?q=telix322");
  EXPECT_NE(dom.find("data-searched-ms=\""), std::string::npos) << "the search did not finish";
  EXPECT_NE(dom.find("4 files found for \u201ctelix322\u201d."), std::string::npos);
  const std::vector<std::string> found = Results(dom);
  ASSERT_EQ(found.size(), 4u);
  EXPECT_NE(found[0].find("<a class=\"name\" href=\"area-0001.html#f-TELIX322.ZIP\">TELIX322.ZIP</a>"), std::string::npos)
      << found[0];
  EXPECT_NE(found[0].find("<a class=\"get\" href=\"https://bbs.example.org/files/UTIL/TELIX322.ZIP\">"),
            std::string::npos)
      << found[0];
  EXPECT_NE(found[0].find("Area 1: Utilities"), std::string::npos);
  // The size reads as on the area page, from the same rules.
  const std::string area = TempDir::Read(board / "web" / "area-0001.html");
  const std::size_t row = area.find("<tr id=\"f-TELIX322.ZIP\">");
  ASSERT_NE(row, std::string::npos);
  const std::size_t size = area.find('>', area.find("<td class=\"num\" title=", row)) + 1;
  const std::string shown = area.substr(size, area.find("</td>", size) - size);
  EXPECT_NE(found[0].find(">" + shown + "</span>"), std::string::npos) << shown << " in " << found[0];

  // Words of a description, in any case and without its accents, all of them in one file.
  const std::vector<std::string> cafe = Results(RenderedDom("search.html?q=CAFE%20menu%20ansi"));
  EXPECT_FALSE(cafe.empty());
  for (const std::string& item : cafe) EXPECT_NE(item.find("Caf\xC3\xA9 menu screens in ANSI"), std::string::npos) << item;
  // Every result leads to a row that is there, a name the id must spell otherwise too.
  std::vector<std::string> all = Results(RenderedDom("search.html?q=listen!"));
  EXPECT_FALSE(all.empty());
  all.insert(all.end(), cafe.begin(), cafe.end());
  for (const std::string& item : all) {
    const std::string mark = "<a class=\"name\" href=\"";
    const std::size_t at = item.find(mark) + mark.size();
    const std::string href = item.substr(at, item.find('"', at) - at);
    SCOPED_TRACE(href);
    const std::size_t hash = href.find('#');
    ASSERT_NE(hash, std::string::npos);
    EXPECT_NE(TempDir::Read(board / "web" / href.substr(0, hash)).find("<tr id=\"" + href.substr(hash + 1) + "\""),
              std::string::npos);
  }
  const std::string none = RenderedDom("search.html?q=telix322%20nosuchword");
  EXPECT_TRUE(Results(none).empty());
  EXPECT_NE(none.find("No file found for"), std::string::npos);

  // The same search from a web server finds the same files.
  FolderServer server(board / "web");
  ASSERT_FALSE(server.url().empty());
  const std::string served = RenderedDom("search.html?q=telix322", server.url());
  EXPECT_NE(served.find("4 files found for \u201ctelix322\u201d."), std::string::npos) << served;
  EXPECT_EQ(Results(served), found);
  EXPECT_GE(server.requests(), 3);  // the page, its script and the index at least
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
  EXPECT_EQ(export_test::Names(board / "web"),
            (std::vector<std::string>{"index.html", "lorvane.css", "lorvane.js", "new.html", "search.html"}));
  // An index of no shards: the search has nothing to find, and says so.
  EXPECT_NE(RenderedDom("search.html?q=telix").find("No file found for"), std::string::npos);
  ExpectTidyFindsNothing(board / "web");
}

}  // namespace
