// A drop: the items dropped on the drop zone at once (or forwarded, or chosen in its
// open-file dialog, or named on the console's command line), each dispatched in turn: an
// archive to the explorer, a split piece joined first, everything else to a treatment in the
// chosen direction. The log is emptied by the drop's first output, every file is logged, and
// one summary at the end totals them all; an enciphering drop asks for its key once.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/dialogue.h"
#include "common/settings.h"
#include "platform/interrupt.h"
#include "treatment/keys.h"
#include "treatment/options.h"
#include "treatment/totals.h"

namespace treatment {

// Opens an archive in the explorer; 1 when handled.
using ExplorerOpener = std::function<int(const std::string& path)>;

// The explorer as a process of `program` (empty: this program), as the drop zone starts it.
ExplorerOpener StartExplorerProcess(const std::string& program = {});

// What the face that makes a drop lends it.
struct DropFace {
  ExplorerOpener open_archive = StartExplorerProcess();
  // Nobody can be asked (the console without a terminal): a join takes each missing piece
  // from the folder of the piece it started with.
  bool unattended = false;
};

class Drop {
 public:
  Drop(const common::Settings& settings, common::Dialogue& dialogue, DropFace face = {});
  // Writes the summary when anything was logged.
  ~Drop();
  Drop(const Drop&) = delete;
  Drop& operator=(const Drop&) = delete;

  // One dropped item. 0 when refused or ignored, 1 when handled. The extension of the path
  // is lower-cased in place.
  int Dispatch(std::string& path);
  // The items of a drop. The files and folders among them are treated at once, on up to the
  // configured threads; their lines come out in the order of the drop.
  void DispatchAll(std::vector<std::string>& paths);

  // An item of the drop failed, or was left as it was (a replacement declined).
  bool failed() const { return failed_; }
  const RunTotals& totals() const { return totals_; }
  // The key last given in the drop, to restore or to encipher with.
  std::string key() const { return keys_.Current(); }

 private:
  struct PendingItem {
    std::string path;
    bool compress;
  };

  void StartLog();
  int Route(std::string& path);
  Options OptionsFor(bool compress) const;
  void TreatPending();
  void TreatAtOnce(const std::vector<PendingItem>& items, unsigned threads);
  void Count(const RunTotals& run);
  void AfterRestore(std::string output);
  std::string JoinFolder(const std::string& piece) const;
  int OpenInExplorer(const std::string& path) { return face_.open_archive(path); }
  void FollowUp(const std::string& output) const;

  common::Settings settings_;
  common::Dialogue& dialogue_;
  DropFace face_;
  Keys keys_;
  // An interrupt, or a request to end, stops the file under way and the rest of the drop.
  interrupt::CatchScope catching_;
  std::vector<PendingItem> pending_;  // files and folders routed, not yet treated
  RunTotals totals_;
  bool logged_ = false;  // the drop has emptied the log and writes its summary
  bool busy_ = false;    // an item is being treated
  bool failed_ = false;
};

}  // namespace treatment
