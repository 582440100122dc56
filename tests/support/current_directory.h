#pragma once
// Enters a directory for the life of the object, for code that opens files by relative path.
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace testing_support {

class CurrentDirectory {
 public:
  explicit CurrentDirectory(const std::string& dir) {
    char* old = getcwd(nullptr, 0);
    if (old == nullptr || chdir(dir.c_str()) != 0) throw std::runtime_error("chdir");
    previous_ = old;
    std::free(old);  // getcwd's own buffer
  }
  ~CurrentDirectory() { (void)!chdir(previous_.c_str()); }
  CurrentDirectory(const CurrentDirectory&) = delete;
  CurrentDirectory& operator=(const CurrentDirectory&) = delete;

 private:
  std::string previous_;
};

}  // namespace testing_support
