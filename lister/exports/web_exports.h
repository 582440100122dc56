#pragma once
// Everything --html DIR writes, as the exports that each take the run on a thread of their
// own: the search index, the areas' pages (shared out between two writers, the heaviest part
// of the work) and the index with new.html. Added to the worker in this order, they end in
// it too, and the index, which links to every other page, comes last.
#include <memory>
#include <string>
#include <vector>

#include "lister/exports/area_pages.h"
#include "lister/exports/download_links.h"
#include "lister/exports/export_client.h"
#include "lister/exports/html_export.h"
#include "lister/exports/search_index.h"
#include "lister/lists/background_worker.h"
#include "lister/lists/run_observer.h"

namespace lister {

class WebExports {
 public:
  static constexpr unsigned kAreaWriters = 2;

  WebExports(const std::string& dir, const DownloadLinks& links);

  // The exports in their order. Pre: this object outlives whoever runs them.
  std::vector<RunObserver*> Exports();
  // Each export as a client of the worker. Pre: this object outlives the worker's run.
  void AddTo(BackgroundWorker& worker);

 private:
  SearchIndex search_;
  std::vector<std::unique_ptr<AreaPages>> areaPages_;
  HtmlExport index_;
  std::vector<std::unique_ptr<ExportClient>> clients_;
};

}  // namespace lister
