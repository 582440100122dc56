/*
 * Builds the web exports of one run over the same folder and hands them out as observers, either
 * bare or each wrapped in a client of the background worker.
 */
#include "lister/exports/web_exports.h"

namespace lister {

WebExports::WebExports(const std::string& dir, const DownloadLinks& links) : search_(dir, links), index_(dir, links) {
  for (unsigned part = 0; part < kAreaWriters; ++part) {
    areaPages_.push_back(std::make_unique<AreaPages>(dir, links, part, kAreaWriters));
  }
}

std::vector<RunObserver*> WebExports::Exports() {
  std::vector<RunObserver*> exports = {&search_};
  for (const auto& pages : areaPages_) exports.push_back(pages.get());
  exports.push_back(&index_);
  return exports;
}

void WebExports::AddTo(BackgroundWorker& worker) {
  for (RunObserver* exporter : Exports()) {
    // Clients are held by pointer, so that they stay where they are while clients_ grows.
    clients_.push_back(std::make_unique<ExportClient>(*exporter));
    worker.Add(*clients_.back());
  }
}

}  // namespace lister
