#pragma once
#include "lister/lists/list_state.h"

namespace lister {

// The header files and top banners of the lists, and their statistics boxes and footer files.
void WriteListHeads(const RunServices& services, const RunSettings& settings, ListOutputs& lists,
                    const SystemStats& stats);
void WriteListTails(const RunServices& services, const RunSettings& settings, ListOutputs& lists,
                    const SystemStats& stats);
void WriteTopBanner(const RunServices& services, dos::TextWriter& list, SystemStats stats);
void WriteStatisticsBox(const RunServices& services, dos::TextWriter& list, SystemStats stats);

}  // namespace lister
