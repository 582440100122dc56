#pragma once
#include <memory>
#include <string>

#include "platform/console/byte_sink.h"
#include "platform/console/console_renderer.h"

namespace console {

// Draws the screen live at the terminal's top-left: UTF-8 glyphs, ANSI colours, the bell,
// buffered and flushed at line ends and Flush points.
std::unique_ptr<ConsoleRenderer> MakeLiveRenderer(ByteSink& out);

// What the live renderer sends last: colours reset, the cursor below a screen of the given
// rows and shown again.
std::string LiveScreenRestore(int rows);

// A plain UTF-8 transcript: every text written (outside suspended drawing), a CR LF or
// LF CR pair or a lone CR or LF as one line end, an open line ended at Finish.
std::unique_ptr<ConsoleRenderer> MakeTranscriptRenderer(ByteSink& out);

// True when standard output is a terminal of at least 80x25 and TERM is set and not "dumb".
bool StdoutIsCapableTerminal();

}  // namespace console
