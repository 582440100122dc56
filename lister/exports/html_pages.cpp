#include "lister/exports/html_pages.h"

namespace lister::html_pages {

std::string_view Stylesheet() {
  // System fonts only: the pages load nothing from outside their folder.
  return R"(/* The web view of the file base, written by Lorvane. */
html { font-family: system-ui, sans-serif; line-height: 1.4; color: #1d1d1f; background: #fdfdfb; }
body { margin: 0 auto; padding: 0.5em 1em 2em; max-width: 80em; }
h1 { font-size: 1.5em; margin: 0.4em 0; }
h2 { font-size: 1.2em; margin: 1.4em 0 0.4em; }
a { color: #0b57a4; }
header p, footer { color: #555; font-size: 0.9em; }
nav { margin: 0.6em 0; }
nav a, nav span { margin-right: 1em; }
.stats { display: flex; flex-wrap: wrap; gap: 0.3em 2em; padding: 0; list-style: none; }
.stats b { font-variant-numeric: tabular-nums; }
table { border-collapse: collapse; width: 100%; }
th, td { padding: 0.25em 0.5em; text-align: left; vertical-align: top; border-bottom: 1px solid #ddd; }
th { background: #eef0f3; }
td.num, th.num { text-align: right; font-variant-numeric: tabular-nums; white-space: nowrap; }
.files td:first-child { font-family: ui-monospace, monospace; white-space: nowrap; }
.files td:last-child { white-space: pre-wrap; font-family: ui-monospace, monospace; }
.files td:nth-child(3) { white-space: nowrap; }
.tag { display: inline-block; font-size: 0.75em; font-weight: bold; padding: 0 0.4em;
       border: 1px solid; border-radius: 0.3em; margin-left: 0.4em; font-family: system-ui, sans-serif; }
.tag.new { color: #116329; }
.tag.missing { color: #a40e26; }
tr.missing td { color: #6b6b6b; }
tfoot td { font-weight: bold; }
pre.head { font-family: ui-monospace, monospace; white-space: pre-wrap; }
@media (max-width: 40em) {
  body { padding: 0.3em 0.5em 1em; }
  table.areas { display: block; overflow-x: auto; }
  .files thead { display: none; }
  .files tr, .files td { display: block; border: 0; padding: 0.1em 0.3em; }
  .files tr { border-bottom: 1px solid #ccc; padding: 0.4em 0; }
  .files td:nth-child(2), .files td:nth-child(3), .files td:nth-child(4) { display: inline-block; }
  .files td:nth-child(4)::before { content: "\2193 "; }
}
)";
}

}  // namespace lister::html_pages
