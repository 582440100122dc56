#pragma once
// What every fuzz target needs: a scratch folder for one input, and the environment that
// points the programs at it.
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/dos/environment.h"

namespace fuzzing {

// A new folder, made the current directory while one input runs (the programs read and
// write bare names such as SETUP.CFG and Lorvane.LOG there). The destructor goes back to
// the directory the fuzzer started in, so that corpus paths given relative to it keep
// working, and removes the folder with everything in it.
class ScratchFolder {
 public:
  ScratchFolder() {
    home_ = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    std::string pattern = (std::filesystem::temp_directory_path() / "lorvane-fuzz-XXXXXX").string();
    if (home_ < 0 || ::mkdtemp(pattern.data()) == nullptr || ::chdir(pattern.c_str()) != 0) std::abort();
    path_ = pattern;
  }
  ~ScratchFolder() {
    if (::fchdir(home_) != 0) std::abort();
    ::close(home_);
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  // Absolute, without a trailing slash.
  const std::string& path() const { return path_; }

 private:
  int home_ = -1;
  std::string path_;
};

// libFuzzer writes a crashing input into the current directory, which is a scratch folder
// while an input runs. Unless the command line names another place, this points it at
// the directory the fuzzer was started in. Call from LLVMFuzzerInitialize.
inline void KeepArtifactsWhereStarted(int* argc, char*** argv) {
  for (int i = 1; i < *argc; ++i) {
    if (std::string_view((*argv)[i]).rfind("-artifact_prefix=", 0) == 0) return;
  }
  static std::string prefix = "-artifact_prefix=" + std::filesystem::current_path().string() + "/";
  static std::vector<char*> arguments;
  arguments.assign(*argv, *argv + *argc);
  arguments.insert(arguments.begin() + 1, prefix.data());
  arguments.push_back(nullptr);
  *argc += 1;
  *argv = arguments.data();
}

inline void WriteFile(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline dos::EnvLookup Environment(std::string proboard) {
  return [proboard](std::string_view name) -> std::optional<std::string> {
    if (name == "PROBOARD") return proboard;
    return std::nullopt;
  };
}

}  // namespace fuzzing
