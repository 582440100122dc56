#pragma once
// What every web page of a run shares: the head with its title (and the board's name), the
// link home, and the footer that says what wrote the page and when.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/dos/output_file.h"
#include "lister/lists/run_observer.h"

namespace lister {

class PageChrome {
 public:
  PageChrome() = default;
  explicit PageChrome(const RunFacts& facts);

  // From the doctype to the open <body>; titleHtml is already HTML text ("New files").
  void WriteHead(dos::OutputFile& out, std::string_view titleHtml) const;
  // The footer and the end of the page.
  void WriteFooter(dos::OutputFile& out) const;
  // The board's name as HTML, or "File areas" for a board without one: the index's heading
  // and the text of the links to it.
  const std::string& homeText() const { return homeText_; }

 private:
  std::string titleEnd_;  // " – Board name", or nothing
  std::string homeText_;
  std::string generatedBy_;
};

// "Area 7: Name", the name as HTML.
void WriteAreaTitle(dos::OutputFile& out, std::uint16_t area, std::string_view cp437Name);

// The id of an area's section in new.html: its first page's name without ".html".
std::string AreaAnchor(std::uint32_t record);

}  // namespace lister
