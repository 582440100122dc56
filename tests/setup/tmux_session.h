#pragma once
// One program running in a real terminal: a tmux server on a private socket, one 80x25
// window, keys sent with send-keys and the screen read with capture-pane. Waits poll the
// screen until the text shows or a generous timeout passes; nothing sleeps blindly.
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace setup_test {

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
  static constexpr std::chrono::seconds kTimeout{20};

  // Starts program in workDir with exactly env (plus TERM, LANG and ESCDELAY); its exit
  // status goes to a file, read by WaitForExit.
  TmuxSession(const std::string& program, const std::filesystem::path& workDir,
              const std::vector<std::string>& env)
      : exitFile_(workDir.parent_path() / (workDir.filename().string() + ".exit")) {
    std::random_device random;
    socket_ = "lorvane-setup-" + std::to_string(::getpid()) + "-" + std::to_string(random());
    std::string command = "cd " + ShellQuote(workDir.string()) + " && env -i";
    for (const std::string& e : env) command += " " + ShellQuote(e);
    command += " TERM=screen LANG=C.UTF-8 ESCDELAY=10 " + ShellQuote(program) + "; echo $? > " +
               ShellQuote(exitFile_.string()) + "; sleep 3600";
    std::filesystem::remove(exitFile_);
    // Options first, in the same client command, so the program starts at 80x25 with no
    // status bar of tmux's own.
    Tmux("start-server \\; set -s escape-time 0 \\; set -g status off \\; "
         "new-session -d -s setup -x 80 -y 25 " + ShellQuote(command));
  }
  ~TmuxSession() { Tmux("kill-server", /*check=*/false); }
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  // Keys in tmux's send-keys names ("F10", "M-x", "Tab", "Enter", "IC", "DC").
  void Keys(const std::string& keys) { Tmux("send-keys -t setup " + keys); }
  // Literal text.
  void Type(const std::string& text) { Tmux("send-keys -t setup -l " + ShellQuote(text)); }

  std::string Screen() { return Tmux("capture-pane -p -t setup"); }
  // A tmux format of the pane ("#{alternate_on}"), without its line end.
  std::string Format(const std::string& format) {
    std::string value = Tmux("display -p -t setup " + ShellQuote(format));
    while (!value.empty() && value.back() == '\n') value.pop_back();
    return value;
  }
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
    while (rows.size() < 25) rows.emplace_back();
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

  // The program's exit status, or -1 when it does not end within the timeout.
  int WaitForExit() {
    int code = -1;
    Poll([&] {
      std::ifstream in(exitFile_);
      return static_cast<bool>(in >> code);
    });
    return code;
  }

 private:
  template <class F>
  bool Poll(F&& done) {
    auto until = std::chrono::steady_clock::now() + kTimeout;
    while (std::chrono::steady_clock::now() < until) {
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return done();
  }

  std::string Tmux(const std::string& args, bool check = true) {
    int status = 0;
    std::string out = Shell("tmux -L " + socket_ + " -f /dev/null " + args + " 2>&1", &status);
    if (check && status != 0) throw std::runtime_error("tmux " + args + ": " + out);
    return out;
  }

  std::string socket_;
  std::filesystem::path exitFile_;
};

}  // namespace setup_test
