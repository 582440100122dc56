#pragma once
// A real terminal for end-to-end tests: a tmux server on a private socket, one window 80
// columns wide, keys sent with send-keys and the screen read with capture-pane. Waits poll
// the screen until the text shows or a generous timeout passes; nothing sleeps blindly.
//
//   testing_support::TmuxSession term;
//   term.Start("env -i " + std::string(testing_support::kTmuxTerminalEnv) + " /bin/sh");
//   ASSERT_TRUE(term.WaitFor("$"));
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace testing_support {

// The terminal the programs are told they run in; tmux draws for TERM=screen.
inline constexpr const char* kTmuxTerminalEnv = "TERM=screen LANG=C.UTF-8";

inline std::string ShellQuote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') quoted += "'\\''";
    else quoted += c;
  }
  return quoted + "'";
}

// Runs a shell command and returns its standard output.
inline std::string Shell(const std::string& command, int* status = nullptr) {
  std::string out;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) throw std::runtime_error("popen failed: " + command);
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  int rc = ::pclose(pipe);
  if (status != nullptr) *status = rc;
  return out;
}

class TmuxSession {
 public:
  explicit TmuxSession(int rows = 25, std::chrono::seconds timeout = std::chrono::seconds(20))
      : rows_(rows), timeout_(timeout) {
    std::random_device random;
    socket_ = "lorvane-tmux-" + std::to_string(::getpid()) + "-" + std::to_string(random());
  }
  ~TmuxSession() {
    Tmux("kill-server", /*check=*/false);
    // The server leaves its socket behind.
    std::error_code ec;
    if (!socketPath_.empty()) std::filesystem::remove(socketPath_, ec);
  }
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  // Starts a shell command line in the window.
  void Start(const std::string& command) {
    // Options first, in the same client command, so the program starts at its full size
    // with no status bar of tmux's own.
    Tmux("start-server \\; set -s escape-time 0 \\; set -g status off \\; new-session -d -s " +
         std::string(kName) + " -x 80 -y " + std::to_string(rows_) + " " + ShellQuote(command));
    socketPath_ = Format("#{socket_path}");
  }

  // Keys in tmux's send-keys names ("F10", "M-x", "Tab", "Enter", "IC", "DC").
  void Keys(const std::string& keys) { Tmux("send-keys -t " + std::string(kName) + " " + keys); }
  // Raw bytes, as a terminal would send them (send-keys -H): escape sequences exactly.
  void Bytes(const std::string& bytes) {
    std::string hex;
    for (unsigned char c : bytes) {
      static const char digits[] = "0123456789abcdef";
      hex += ' ';
      hex += digits[c >> 4];
      hex += digits[c & 15];
    }
    Tmux("send-keys -t " + std::string(kName) + " -H" + hex);
  }
  // Literal text.
  void Type(const std::string& text) {
    Tmux("send-keys -t " + std::string(kName) + " -l " + ShellQuote(text));
  }

  // Gives the window a new size, as a user dragging the terminal's corner; the program in
  // it gets SIGWINCH.
  void ResizeWindow(int columns, int rows) {
    Tmux("resize-window -t " + std::string(kName) + " -x " + std::to_string(columns) + " -y " +
         std::to_string(rows));
    rows_ = rows;
  }

  std::string Screen() { return Tmux("capture-pane -p -t " + std::string(kName)); }
  // The screen with the SGR sequences of its colours (only where they change).
  std::string ColouredScreen() { return Tmux("capture-pane -p -e -t " + std::string(kName)); }
  // One cell of the coloured screen: its character (UTF-8) and the SGR state it is drawn
  // in: colours as SGR numbers (0-7, 8-15 for the bright 90-97 ones, 38;5;n as n, -1 for
  // the terminal's default), bold and reverse.
  struct StyledCell {
    std::string glyph;
    int fg = -1;
    int bg = -1;
    bool bold = false;
    bool reverse = false;
  };
  // The screen read with capture-pane -e, row by row; tmux writes only the changes of
  // state, which carry over to the next row.
  std::vector<std::vector<StyledCell>> StyledRows() {
    const std::string text = ColouredScreen();
    std::vector<std::vector<StyledCell>> rows(1);
    StyledCell state;
    for (std::size_t i = 0; i < text.size();) {
      const unsigned char c = static_cast<unsigned char>(text[i]);
      if (c == '\n') {
        rows.emplace_back();
        ++i;
      } else if (c == 0x1B && i + 1 < text.size() && text[i + 1] == '[') {
        std::size_t end = text.find_first_of("ABCDEFGHJKSTfmhlnsu", i + 2);
        if (end == std::string::npos) break;
        if (text[end] == 'm') ApplySgr(text.substr(i + 2, end - i - 2), state);
        i = end + 1;
      } else {
        std::size_t length = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
        StyledCell cell = state;
        cell.glyph = text.substr(i, length);
        rows.back().push_back(cell);
        i += length;
      }
    }
    rows.resize(static_cast<std::size_t>(rows_));
    return rows;
  }

  // A tmux format of the pane ("#{alternate_on}"), without its line end.
  std::string Format(const std::string& format) {
    std::string value = Tmux("display -p -t " + std::string(kName) + " " + ShellQuote(format));
    while (!value.empty() && value.back() == '\n') value.pop_back();
    return value;
  }
  // Every row of the window, the empty ones at the bottom included.
  std::vector<std::string> Rows() {
    std::vector<std::string> rows;
    std::string screen = Screen();
    std::size_t start = 0;
    while (start < screen.size()) {
      std::size_t end = screen.find('\n', start);
      if (end == std::string::npos) end = screen.size();
      rows.push_back(screen.substr(start, end - start));
      start = end + 1;
    }
    rows.resize(static_cast<std::size_t>(rows_));
    return rows;
  }

  // True once text shows on the screen (false after the timeout).
  bool WaitFor(const std::string& text) {
    return Poll([&] { return Screen().find(text) != std::string::npos; });
  }
  bool WaitForRow(int row, const std::string& text) {
    return Poll([&] { return Rows()[static_cast<std::size_t>(row)].find(text) != std::string::npos; });
  }
  bool WaitUntilGone(const std::string& text) {
    return Poll([&] { return Screen().find(text) == std::string::npos; });
  }
  // The number a command line wrote with `echo $? > file`, or -1 when none comes in time.
  int WaitForExitStatus(const std::filesystem::path& file) {
    int code = -1;
    Poll([&] {
      std::ifstream in(file);
      return static_cast<bool>(in >> code);
    });
    return code;
  }

  // True once done() holds (false after the timeout).
  template <class F>
  bool Poll(F&& done) {
    auto until = std::chrono::steady_clock::now() + timeout_;
    while (std::chrono::steady_clock::now() < until) {
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return done();
  }

 private:
  static constexpr const char* kName = "main";

  static void ApplySgr(const std::string& parameters, StyledCell& state) {
    std::vector<int> n;
    std::size_t start = 0;
    while (start <= parameters.size()) {
      std::size_t end = parameters.find_first_of(";:", start);
      if (end == std::string::npos) end = parameters.size();
      n.push_back(end > start ? std::stoi(parameters.substr(start, end - start)) : 0);
      start = end + 1;
    }
    for (std::size_t i = 0; i < n.size(); ++i) {
      const int p = n[i];
      if (p == 0) state = StyledCell{};
      else if (p == 1) state.bold = true;
      else if (p == 22) state.bold = false;
      else if (p == 7) state.reverse = true;
      else if (p == 27) state.reverse = false;
      else if (p >= 30 && p <= 37) state.fg = p - 30;
      else if (p == 39) state.fg = -1;
      else if (p >= 40 && p <= 47) state.bg = p - 40;
      else if (p == 49) state.bg = -1;
      else if (p >= 90 && p <= 97) state.fg = p - 90 + 8;
      else if (p >= 100 && p <= 107) state.bg = p - 100 + 8;
      else if ((p == 38 || p == 48) && i + 2 < n.size() && n[i + 1] == 5) {
        (p == 38 ? state.fg : state.bg) = n[i + 2];
        i += 2;
      } else if ((p == 38 || p == 48) && i + 4 < n.size() && n[i + 1] == 2) {
        i += 4;
      }
    }
  }

  std::string Tmux(const std::string& args, bool check = true) {
    int status = 0;
    std::string out = Shell("tmux -L " + socket_ + " -f /dev/null " + args + " 2>&1", &status);
    if (check && status != 0) throw std::runtime_error("tmux " + args + ": " + out);
    return out;
  }

  int rows_;
  std::chrono::seconds timeout_;
  std::string socket_;
  std::string socketPath_;
};

}  // namespace testing_support
