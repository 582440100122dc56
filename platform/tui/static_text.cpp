/*
 * Draws text split at carriage returns, wrapping each line to the view's width and stopping at its
 * last row.
 */
#include "platform/tui/static_text.h"

#include <algorithm>

#include "platform/tui/palette.h"

namespace tui {

TStaticText::TStaticText(const TRect& bounds, std::string aText) : TView(bounds), text(std::move(aText)) {}

void TStaticText::Draw(TDrawSurface& s) {
  s.Fill(0, 0, size.x, size.y, ' ', colors::kDialog);
  int row = 0;
  std::size_t start = 0;
  while (start <= text.size() && row < size.y) {
    std::size_t end = text.find('\r', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    bool centre = !line.empty() && line[0] == '\x03';
    // The mark is removed before measuring, and the flag then centres every wrapped piece of this
    // line.
    if (centre) line.erase(0, 1);
    // Wrap at blanks; a word longer than the width is cut where it must be.
    do {
      std::string part = line;
      if (static_cast<int>(line.size()) > size.x) {
        // The search includes index size.x, so a word filling the width exactly stays whole: at
        // width 5, "hello world" is cut at 5.
        std::size_t cut = line.rfind(' ', static_cast<std::size_t>(size.x));
        if (cut == std::string::npos || cut == 0) cut = static_cast<std::size_t>(size.x);
        part = line.substr(0, cut);
        line.erase(0, cut);
        while (!line.empty() && line[0] == ' ') line.erase(0, 1);
      } else {
        line.clear();
      }
      int x = centre ? std::max(0, (size.x - static_cast<int>(part.size())) / 2) : 0;
      s.Text(x, row++, part, colors::kDialog);
    } while (!line.empty() && row < size.y);
    // After the last line this passes text.size() and ends the loop.
    start = end + 1;
  }
}
}  // namespace tui
