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
