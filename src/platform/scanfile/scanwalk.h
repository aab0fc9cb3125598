// The walk of a host directory tree for a scan: every entry with its sizes,
// inode, device and link count, handed depth first to a sink.  It follows
// no link and crosses into no other mount (a mount point is handed on as a
// directory left out, with nothing in it), and holds the names of one
// directory at a time, plus the subdirectories still to visit on the way
// down, and a bounded number of descriptors however deep the tree goes.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/scanfile/scantree.h"

namespace scanfile {

// Where the walk puts what it finds: a directory opens, its entries follow
// (files by File, subdirectories opened and closed in turn), it closes.
class ScanSink {
 public:
  virtual ~ScanSink() = default;
  virtual void OpenDirectory(const EntryInfo& info) = 0;
  virtual void File(const EntryInfo& info) = 0;
  virtual void CloseDirectory() = 0;
};

struct WalkCounts {
  uint64_t entries = 0, bytes = 0;  // everything handed on, its apparent size
  uint64_t unreadable = 0;          // directories (or entries) that could not be read
};

// Told as the walk enters each directory; path is built only when asked.
class WalkProgress {
 public:
  virtual ~WalkProgress() = default;
  // Whether Entered wants the path this time.
  virtual bool Wanted() = 0;
  virtual void Entered(const WalkCounts& counts, const std::string& path) = 0;
};

struct WalkOptions {
  std::vector<std::pair<uint64_t, uint64_t>> leaveOut;  // dev/ino of files not to list
  WalkProgress* progress = nullptr;
};

// Walks the tree of the host directory root (links in root's own path
// followed, as cd does); the root is handed on with its absolute path as
// its name.  False with error set when the root cannot be opened.
bool WalkHost(const std::string& root, ScanSink& sink, const WalkOptions& options,
              WalkCounts& counts, std::string& error);

// A sink that builds the tree in memory.
class TreeSink : public ScanSink {
 public:
  void OpenDirectory(const EntryInfo& info) override { builder_.OpenDirectory(info, 0); }
  void File(const EntryInfo& info) override { builder_.AddFile(info, 0); }
  void CloseDirectory() override { builder_.CloseDirectory(); }
  ScanTree Take() { return builder_.Take(); }

 private:
  TreeBuilder builder_;
};

}  // namespace scanfile
