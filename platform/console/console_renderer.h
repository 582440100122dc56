#pragma once
// What a text console tells its renderer. Every hook has a harmless default, so a console
// without a renderer (or with the null one) works headless.
#include <string_view>

#include "platform/console/cell_grid.h"

namespace console {

class ConsoleRenderer {
 public:
  virtual ~ConsoleRenderer() = default;
  // The bytes of one write, as written (transcript renderers use these). Not called while
  // the console's transcript is suspended.
  virtual void TextWritten(std::string_view /*bytes*/) {}
  // Cells of the grid changed (live renderers copy damaged rows out at their next Flush).
  virtual void CellsChanged(const CellGrid& /*grid*/) {}
  virtual void Bell() {}
  // The cursor moved to (x, y), 0-based screen coordinates.
  virtual void CursorMoved(int /*x*/, int /*y*/) {}
  // A point at which the user should see what was written (a line end, before a wait).
  virtual void Flush(const CellGrid& /*grid*/) {}
  // The program ends: show the last state and give the terminal back (colours reset, the
  // cursor on the line below the screen, a transcript's open line ended).
  virtual void Finish(const CellGrid& /*grid*/) {}
};

}  // namespace console
