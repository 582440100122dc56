/* The web view's script, written by Lorvane. Every page works without it; it only adds the
   search box, the filter of an area page and the search of search.html. */
(function () {
  "use strict";
  var doc = document;

  // Case and accents do not count: "cafe" finds "Caf\u00e9".
  function fold(text) {
    var lower = text.toLowerCase();
    return /[^\x00-\x7f]/.test(lower) ? lower.normalize("NFD").replace(/[\u0300-\u036f]/g, "") : lower;
  }

  // The words of a query, each of which a file must hold; "a phrase" in quotes is one word.
  function wordsOf(query) {
    var words = [], re = /"([^"]*)"?|(\S+)/g, m, word;
    query = fold(query);
    while ((m = re.exec(query)) !== null) {
      word = m[1] !== undefined ? m[1].trim() : m[2];
      if (word) words.push(word);
    }
    return words;
  }

  function holdsAll(text, words) {
    for (var i = 0; i < words.length; i++) if (text.indexOf(words[i]) < 0) return false;
    return true;
  }

  // The figures as the pages write them (web_figures.h): "1,295", "682 KB", "55.1 MB".
  function grouped(n) { return String(n).replace(/\B(?=(\d{3})+(?!\d))/g, ","); }
  var units = ["KB", "MB", "GB", "TB", "PB", "EB"];
  function readableSize(size) {
    var b = BigInt(size);
    if (b < 1024n) return grouped(b) + (b === 1n ? " byte" : " bytes");
    var unit = 0;
    while (unit + 1 < units.length && (b >> BigInt(10 * (unit + 2))) !== 0n) unit++;
    var shift = BigInt(10 * (unit + 1)), whole = b >> shift, text = grouped(whole);
    if (whole < 100n) text += "." + String(((b & ((1n << shift) - 1n)) * 10n) >> shift);
    return text + " " + units[unit];
  }

  function element(name, className, text) {
    var e = doc.createElement(name);
    if (className) e.className = className;
    if (text !== undefined) e.textContent = text;
    return e;
  }

  // A search box in the header of every page but the search page, which has its own.
  function addSearchBox() {
    var header = doc.querySelector("body > header");
    if (!header || doc.getElementById("search")) return;
    var form = element("form", "find");
    form.setAttribute("role", "search");
    form.action = "search.html";
    form.method = "get";
    var input = element("input");
    input.type = "search";
    input.name = "q";
    input.placeholder = "Search all files";
    input.setAttribute("aria-label", "Search all files");
    var button = element("button", "", "Search");
    button.type = "submit";
    form.append(input, button);
    header.append(form);
  }

  // An area page's filter: hides the rows of this page whose name and description lack a word.
  function addFilter() {
    var table = doc.querySelector("main table.files");
    if (!table || !doc.querySelector("ul.flags")) return;
    var rows = Array.prototype.slice.call(table.tBodies[0].rows);
    var texts = rows.map(function (r) { return fold(r.cells[0].textContent + "\n" + r.cells[4].textContent); });
    var p = element("p", "filter");
    var label = element("label", "", "Filter this page ");
    var input = element("input");
    input.type = "search";
    label.append(input);
    var status = element("span");
    status.setAttribute("role", "status");
    p.append(label, status);
    table.parentNode.insertBefore(p, table);
    input.addEventListener("input", function () {
      var words = wordsOf(input.value), shown = 0;
      rows.forEach(function (row, i) {
        var keep = holdsAll(texts[i], words);
        row.hidden = !keep;
        if (keep) shown++;
      });
      status.textContent = words.length ? grouped(shown) + " of " + grouped(rows.length) + " files shown" : "";
    });
  }

  // ---- search.html: the index comes in shards (search-0001.js, ...), each calling
  // lorvaneShard(n, files, places) (search_index.h has the format): files is one string of
  // all the shard's files, places says from which file on which area and page hold them.
  var FILE_END = "\x04", NAME_END = "\x01", FIELD = "\x02";

  // A word of the query as a pattern: its unaccented letters stand for their accented forms
  // too, as code page 437 has them.
  var accented = { a: "[a\u00e0\u00e1\u00e2\u00e4\u00e5\u00aa]", c: "[c\u00e7]", e: "[e\u00e8\u00e9\u00ea\u00eb]",
                   i: "[i\u00ec\u00ed\u00ee\u00ef]", n: "[n\u00f1]", o: "[o\u00f2\u00f3\u00f4\u00f6\u00ba]",
                   u: "[u\u00f9\u00fa\u00fb\u00fc]", y: "[y\u00ff]" };
  function patternOf(word) {
    var source = word.replace(/[.*+?^${}()|[\]\\]/g, "\\$&").replace(/[aceinouy]/g, function (c) { return accented[c]; });
    return new RegExp(source, "g");
  }

  function runSearch(main) {
    var shardCount = Number(main.getAttribute("data-shards")) || 0;
    var files = Number(main.getAttribute("data-files")) || 0;
    var form = doc.getElementById("search-form");
    var input = doc.getElementById("q");
    var status = doc.getElementById("status");
    var list = doc.getElementById("results");
    var more = doc.getElementById("more");
    var shards = [], searched = 0, loaded = 0, loading = false, failed = "";
    var job = null;
    var step = 200;

    window.lorvaneShard = function (number, text, places) {
      var ends = [];
      for (var at = text.indexOf(FILE_END); at >= 0; at = text.indexOf(FILE_END, at + 1)) ends.push(at);
      shards.push({ text: text, hay: text.toLowerCase(), ends: ends, places: places });
      searched += ends.length;
    };

    function shardName(n) { return "search-" + String(n).padStart(4, "0") + ".js"; }

    function loadNext() {
      if (loaded >= shardCount) {
        loading = false;
        scan();
        return;
      }
      loading = true;
      var s = doc.createElement("script");
      s.src = shardName(loaded + 1);
      s.onload = function () { loaded++; scan(); loadNext(); };
      s.onerror = function () { failed = shardName(loaded + 1); loaded++; scan(); loadNext(); };
      doc.head.append(s);
    }

    // The file of the shard that the position lies in.
    function fileAt(ends, position) {
      var low = 0, high = ends.length - 1;
      while (low < high) {
        var middle = (low + high) >> 1;
        if (ends[middle] < position) low = middle + 1; else high = middle;
      }
      return low;
    }

    // The files of a shard that hold every word, in their name or description.
    function searchShard(shard, patterns, found) {
      var hay = shard.hay, ends = shard.ends, first = patterns[0], m;
      first.lastIndex = 0;
      while ((m = first.exec(hay)) !== null) {
        var index = fileAt(ends, m.index);
        var start = index === 0 ? 0 : ends[index - 1] + 1;
        var stop = hay.indexOf(FIELD, start);
        if (m.index < stop) {
          var part = hay.slice(start, stop), all = true;
          for (var k = 1; k < patterns.length && all; k++) {
            patterns[k].lastIndex = 0;
            all = patterns[k].test(part);
          }
          if (all) found.push([shard, index]);
        }
        first.lastIndex = ends[index] + 1;
      }
    }

    function show(shard, index) {
      var ends = shard.ends, start = index === 0 ? 0 : ends[index - 1] + 1;
      var text = shard.text.slice(start, ends[index]);
      var nameEnd = text.indexOf(NAME_END), fieldsStart = text.indexOf(FIELD);
      var name = text.slice(0, nameEnd), description = text.slice(nameEnd + 1, fieldsStart);
      var f = text.slice(fieldsStart + 1).split(FIELD);  // size, date, downloads, flags, id, download
      var place = shard.places[0];
      for (var p = 1; p < shard.places.length && shard.places[p][0] <= index; p++) place = shard.places[p];
      var li = element("li");
      var link = element("a", "name", name);
      link.href = place[4] + "#" + (f[4] || "f-" + name.replace(/[^A-Za-z0-9._-]/g, "_"));
      li.append(link);
      if (f[5] && place[3]) {
        var get = element("a", "get", "download");
        get.href = place[3] + (f[5] === "*" ? name : f[5]);
        li.append(" ", get);
      }
      li.append(element("div", "where", "Area " + place[1] + ": " + place[2]));
      var figures = element("div", "figures");
      if (Number(f[3]) & 2) {
        figures.append(element("span", "tag missing", "missing"));
      } else if (Number(f[3]) & 4) {
        figures.append(element("span", "size", f[0]));  // a size the listing gives as text
      } else {
        var size = element("span", "size", readableSize(f[0]));
        size.title = grouped(f[0]) + (f[0] === "1" ? " byte" : " bytes");
        size.setAttribute("data-bytes", f[0]);
        figures.append(size);
      }
      figures.append(element("span", "", f[1]), element("span", "", grouped(f[2]) + (f[2] === "1" ? " download" : " downloads")));
      if (Number(f[3]) & 1) figures.append(element("span", "tag new", "new"));
      li.append(figures);
      if (description) li.append(element("p", "text", description));
      list.append(li);
    }

    function render() {
      while (job.shown < job.found.length && job.shown < job.limit) {
        var hit = job.found[job.shown++];
        show(hit[0], hit[1]);
      }
      if (job.shown > 0 && !main.hasAttribute("data-first-results-ms")) {
        main.setAttribute("data-first-results-ms", String(Math.round(performance.now())));
      }
      more.hidden = job.shown >= job.found.length;
      var count = grouped(job.found.length) + (job.found.length === 1 ? " file" : " files");
      if (loading) {
        status.textContent = count + " found so far, " + grouped(searched) + " of " + grouped(files) + " searched\u2026";
        return;
      }
      status.textContent = (job.found.length ? count + " found" : "No file found") + " for \u201c" + job.query + "\u201d" +
        (job.shown < job.found.length ? "; the first " + grouped(job.shown) + " are shown." : ".") +
        (failed ? " The search index is incomplete (" + failed + " did not load): run Lorvane again." : "");
      main.setAttribute("data-searched-ms", String(Math.round(performance.now())));
    }

    function scan() {
      if (!job) return;
      for (; job.next < shards.length; job.next++) searchShard(shards[job.next], job.patterns, job.found);
      render();
    }

    function start(query) {
      list.textContent = "";
      main.removeAttribute("data-searched-ms");
      var words = wordsOf(query);
      if (words.length === 0) {
        job = null;
        status.textContent = "";
        more.hidden = true;
        return;
      }
      job = { query: query, patterns: words.map(patternOf), next: 0, found: [], shown: 0, limit: step };
      if (!loading && loaded === 0) loadNext();
      scan();
    }

    more.addEventListener("click", function () {
      if (!job) return;
      job.limit += step;
      render();
    });
    form.addEventListener("submit", function (event) {
      event.preventDefault();
      try { history.replaceState(null, "", "?q=" + encodeURIComponent(input.value)); } catch (e) { /* file:// may refuse */ }
      start(input.value);
    });
    var query = new URLSearchParams(location.search).get("q");
    if (query) {
      input.value = query;
      start(query);
    }
  }

  addSearchBox();
  addFilter();
  var main = doc.getElementById("search");
  if (main) runSearch(main);
})();
