/*
 * Writes one line for each named file area, holding its folder with a trailing backslash, to the
 * list file that the settings name. The lines are written as the walk over the areas hands on each
 * record.
 */
#include "lister/lists/request_list.h"

#include "common/console_output.h"
#include "common/file_area_record.h"
#include "common/io_check.h"
#include "common/text_helpers.h"
#include "platform/console/pc_colours.h"
#include "platform/dos/text_writer.h"

namespace lister {

void WriteRequestList(const RunServices& services, const RunSettings& settings, const SystemStats& stats) {
  const ShortString fileName = common::NameText(settings.setup.FreqlistFileName);
  // An empty name means no request list: the run goes on with nothing created or shown.
  if (fileName.empty()) return;

  dos::TextWriter freqlist;
  if (freqlist.Create(services.paths, fileName.view()) != 0) {
    common::FatalError(ShortString("Cannot create the FrontDoor Freqlist: \"") + fileName + '"',
                       true);
  }
  common::CurrentConsole().console->Write("\r\n");
  common::WriteColoured(console::kYellow, common::Centre("Creating FrontDoor Freqlist...", 72));

  common::ForEachFileArea(services.paths, stats.proBoardDir.view(), [&](const common::FileAreaRecord& record) {
    // Every named area can be requested, whether or not the lists include it.
    if (common::FieldText(record.Name).empty()) return;
    // Areas are not compared with each other, so two that share a folder give the same line twice.
    const ShortString dir =
        common::AddBackslash(common::FieldText(record.FilePath));
    IO_CHECK(freqlist.WriteLine(dir.view()));
  });
  IO_CHECK(freqlist.Close());
}

}  // namespace lister
