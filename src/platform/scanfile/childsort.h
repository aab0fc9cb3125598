// The children of a directory put in order by name as the tree builder
// closes it, and two of one name found: a large directory is sorted on a
// second thread while the reading goes on, and stored in the place the
// builder has kept for it once it is done.
#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/scanfile/namesort.h"
#include "platform/scanfile/scanstore.h"

namespace scanfile {

class ChildSorter {
 public:
  ChildSorter() = default;
  ChildSorter(const ChildSorter&) = delete;
  ChildSorter& operator=(const ChildSorter&) = delete;
  ~ChildSorter();

  // Sorts a directory's children and stores them from entries[first] on,
  // room the caller has made; a large directory is left to the second
  // thread.  The children are used up.  False once a duplicate is known.
  bool Sort(std::vector<Child>& children, size_t first, BlockStore<TreeEntry>& entries);
  // Waits until every directory is stored; false when one of them holds a
  // duplicate.  The first such directory is the one told.  Memory running
  // out on the second thread throws std::bad_alloc here, as it would had
  // the directory been sorted on this one.
  bool Finish(BlockStore<TreeEntry>& entries);

  std::string duplicate;
  uint64_t duplicateAt = 0;

 private:
  struct Job {
    std::vector<Child> children;
    size_t first = 0;
    std::vector<uint32_t> order;
    bool done = false, ok = true, outOfMemory = false;
    std::string duplicate;
    uint64_t duplicateAt = 0;
  };
  void Work();
  bool Collect(BlockStore<TreeEntry>& entries, bool all);
  bool HandOver(std::vector<Child>& children, size_t first, BlockStore<TreeEntry>& entries);
  static void Store(const std::vector<Child>& children, const std::vector<uint32_t>& order,
                    size_t first, BlockStore<TreeEntry>& entries);
  bool Failed(std::string name, uint64_t at);
  bool Start();

  NameSort here_;                  // the reading thread's own
  std::vector<uint32_t> order_;    // of a directory sorted here
  std::mutex lock_;
  std::condition_variable changed_;
  std::deque<std::unique_ptr<Job>> jobs_;  // handed over, oldest first
  std::deque<Job*> todo_;          // of those, what the thread has not taken
  size_t waiting_ = 0;             // children handed over and not yet stored
  bool stop_ = false, failed_ = false;
  std::thread worker_;
};

}  // namespace scanfile
