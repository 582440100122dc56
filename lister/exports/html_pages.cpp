/*
 * Hands out the one stylesheet text that every page shares, as a view of a string literal. Its
 * rules hang on the markup of the page writers: class names such as files, areas, tag and results,
 * and the order of the table columns. The text runs from the general look through the tables, the
 * search form and the results to two media blocks, one for narrow screens and one for print. Those
 * blocks stand last because a later rule wins over an equally specific earlier one, which is how
 * they undo the wide layout. A renamed class or a moved column needs its rules changed here too.
 */
#include "lister/exports/html_pages.h"

namespace lister::html_pages {

std::string_view Stylesheet() {
  // System fonts only: the pages load nothing from outside their folder. The monospace stack
  // starts with fonts whose block and shade characters (the box art of listings) are as wide
  // as their letters.
  return R"(/* The web view of the file base, written by Lorvane. */
html { font-family: system-ui, sans-serif; line-height: 1.4; color: #1d1d1f; background: #fdfdfb; }
body { margin: 0 auto; padding: 0.5em 1em 2em; max-width: 80em; }
pre, .files td:first-child, .files td:last-child, .results .name, .results .text {
  font-family: "DejaVu Sans Mono", "Liberation Mono", "Noto Sans Mono", "Cascadia Mono", Consolas, Menlo,
               "Courier New", monospace;
}
h1 { font-size: 1.5em; margin: 0.4em 0; }
h2 { font-size: 1.2em; margin: 1.4em 0 0.4em; }
a { color: #0b57a4; }
header p, footer { color: #555; font-size: 0.9em; }
header { position: relative; }
nav { margin: 0.6em 0; }
nav > a { margin-right: 1em; }
.stats { display: flex; flex-wrap: wrap; gap: 0.3em 2em; padding: 0; list-style: none; }
.stats b, .num { font-variant-numeric: tabular-nums; }
.flags { display: flex; flex-wrap: wrap; gap: 0.4em; padding: 0; margin: 0.3em 0; list-style: none; }
.flags li { font-size: 0.85em; padding: 0 0.5em; border: 1px solid #8a8f98; border-radius: 0.3em; }
nav.pages p { display: inline; margin-right: 1em; font-weight: bold; }
nav.pages ul { display: inline; padding: 0; list-style: none; }
nav.pages li { display: inline-block; margin: 0.15em 0.1em; }
nav.pages a, nav.pages .off { display: inline-block; min-width: 1.6em; padding: 0.1em 0.4em; text-align: center;
                              border: 1px solid #c5cad3; border-radius: 0.3em; text-decoration: none; }
nav.pages .off { color: #8a8f98; border-color: #e3e6ea; }
nav.pages a[aria-current] { background: #0b57a4; color: #fff; border-color: #0b57a4; font-weight: bold; }
nav.jump ul { columns: 20em; padding-left: 1.2em; }
nav.jump .count { color: #555; }
table { border-collapse: collapse; width: 100%; }
th, td { padding: 0.25em 0.5em; text-align: left; vertical-align: top; border-bottom: 1px solid #ddd; }
th { background: #eef0f3; }
td.num, th.num { text-align: right; white-space: nowrap; }
.files td:first-child { white-space: nowrap; }
.files td:last-child { white-space: pre-wrap; }
.files td:nth-child(3) { white-space: nowrap; }
.files tr:target { background: #fff4c2; }
.files tr[hidden] { display: none; }
.tag { display: inline-block; font-size: 0.75em; font-weight: bold; padding: 0 0.4em;
       border: 1px solid; border-radius: 0.3em; margin-left: 0.4em; font-family: system-ui, sans-serif; }
.tag.new { color: #116329; }
.tag.missing { color: #a40e26; }
a.get { font-family: system-ui, sans-serif; font-size: 0.85em; margin-left: 0.6em; }
tr.missing td { color: #6b6b6b; }
tfoot td { font-weight: bold; }
/* Box art stays as drawn: a narrow screen scrolls it sideways instead of wrapping it. */
pre.head { white-space: pre; overflow-x: auto; line-height: 1.2; padding: 0.3em 0; }
form.find { display: flex; gap: 0.4em; margin: 0.6em 0; max-width: 30em; }
form.find input { flex: 1; min-width: 0; font: inherit; padding: 0.2em 0.4em; }
form.find button { font: inherit; }
p.filter { display: flex; flex-wrap: wrap; gap: 0.4em 1em; align-items: center; }
p.filter input { font: inherit; padding: 0.2em 0.4em; }
.results { padding-left: 0; list-style: none; }
.results li { padding: 0.4em 0; border-bottom: 1px solid #ddd; }
.results .where, .results .figures { color: #555; font-size: 0.9em; }
.results .figures span + span:not(.tag)::before { content: " \00b7  "; }
.results .text { white-space: pre-wrap; margin: 0.2em 0 0; }
@media (max-width: 40em) {
  body { padding: 0.3em 0.5em 1em; }
  .files thead, .areas thead { display: none; }
  .files, .files tbody, .files tfoot, .areas, .areas tbody, .areas tfoot { display: block; }
  .files tr, .files td, .areas tr, .areas td { display: block; border: 0; padding: 0.1em 0.3em; }
  .files tr, .areas tr { border-bottom: 1px solid #ccc; padding: 0.4em 0; }
  .files td:nth-child(n+2):nth-child(-n+4), .areas td { display: inline-block; text-align: left; }
  .areas td:nth-child(2) { display: block; }
  /* Every figure keeps its label when the columns are gone. */
  .files td:nth-child(2)::before { content: "Size "; }
  .files td:nth-child(3)::before { content: "Date "; }
  .files td:nth-child(4)::before { content: "Downloads "; }
  .areas td:nth-child(1)::before { content: "Area "; }
  .areas td:nth-child(3)::before { content: "Files "; }
  .areas td:nth-child(4)::before { content: "Size "; }
  .areas td:nth-child(5)::before { content: "Downloads "; }
  .areas td:nth-child(6)::before { content: "New files "; }
  .areas td:nth-child(7)::before { content: "Pages "; }
  .areas tfoot td:empty { display: none; }
  .areas td.none::before { content: none; }
  .files td::before, .areas td::before { color: #555; font-weight: normal; }
  .files td:first-child { white-space: normal; overflow-wrap: anywhere; }
}
@media print {
  form.find, p.filter, nav.pages { display: none; }
}
)";
}

}  // namespace lister::html_pages
