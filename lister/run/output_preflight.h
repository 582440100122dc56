#pragma once
// The outputs the command line adds (--report, --html, --json), checked before the run
// touches anything: each one must be writable where it is named, and none may be a file
// the run reads or another output, which writing it would destroy. A failed check ends the
// run through FatalError with the lists not yet created, or, for a listing the walk comes
// to, before that listing is read.
#include <string>
#include <vector>

#include "lister/lists/run_files_check.h"
#include "lister/run/command_line.h"
#include "platform/dos/file_identity.h"

namespace lister {

class OutputPreflight final : public RunFilesCheck {
 public:
  explicit OutputPreflight(RunOptions options);
  bool HasOutputs() const;

  // The web folder must be a folder this user may write in; the JSON export and the report
  // must name a file this user may write, or a new name in such a folder.
  void OnStart(const RunServices& services) override;
  // Each output against the others, the outputs SETUP.CFG names and every file the run
  // reads before the walk.
  void OnSettings(const RunServices& services, const RunSettings& settings) override;
  void OnListing(const RunServices& services, const ShortString& listingPath, std::uint16_t area) override;

 private:
  struct Output {
    std::string kind;  // "JSON export", "report"
    std::string path;  // as the command line gives it
    dos::FileIdentity id;
  };
  // A page of the web folder that writing it reaches another file through: a link, or a
  // file of several names.
  struct PageElsewhere {
    std::string name;
    dos::FileIdentity id;
  };

  void CheckFileOutput(const std::string& kind, const std::string& path) const;
  void CheckWebFolder() const;
  void FindPagesElsewhere();
  // Ends the run when `other` (a file of `role`, "the Allfiles list") is one of the outputs.
  void Against(const std::string& role, const dos::FileIdentity& other) const;
  void AgainstDos(const RunServices& services, const std::string& role, const ShortString& dosPath) const;

  RunOptions options_;
  std::vector<Output> outputs_;
  dos::FileIdentity web_;
  std::vector<PageElsewhere> pagesElsewhere_;
};

}  // namespace lister
