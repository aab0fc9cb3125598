// Children sorted by name, here or on the second thread.
#include "platform/scanfile/childsort.h"

#include <new>
#include <utility>

#include "platform/core/quietthread.h"

namespace scanfile {

namespace {

// A directory with fewer children is sorted at once: handing it over would
// cost more than sorting it.
constexpr size_t kHandOver = 1024;
// Children handed over and not yet stored, beyond which the reading waits.
constexpr size_t kMostWaiting = size_t{1} << 18;

}  // namespace

ChildSorter::~ChildSorter() {
  if (!worker_.joinable()) return;
  {
    std::lock_guard<std::mutex> hold(lock_);
    stop_ = true;
  }
  changed_.notify_all();
  worker_.join();
}

// False when no thread can be had: the directories are then sorted here.
// The thread takes no signal: those stay with the thread that reads.
bool ChildSorter::Start() {
  return worker_.joinable() || pc::StartQuietThread(worker_, [this] { Work(); });
}

// The second thread: takes the oldest directory not yet sorted, sorts it
// and marks it done, until told to stop.
void ChildSorter::Work() {
  NameSort sort;
  std::unique_lock<std::mutex> hold(lock_);
  for (;;) {
    changed_.wait(hold, [this] { return stop_ || !todo_.empty(); });
    if (stop_) return;
    Job* job = todo_.front();
    todo_.pop_front();
    hold.unlock();
    try {
      job->ok = sort.Sort(job->children, job->order);
      job->duplicate = std::move(sort.duplicate);
      job->duplicateAt = sort.duplicateAt;
    } catch (const std::bad_alloc&) {
      job->ok = false, job->outOfMemory = true;
    }
    hold.lock();
    job->done = true;
    changed_.notify_all();
  }
}

// Writes sorted children to their places from first on.
void ChildSorter::Store(const std::vector<Child>& children, const std::vector<uint32_t>& order,
                        size_t first, BlockStore<TreeEntry>& entries) {
  for (size_t i = 0; i < order.size(); ++i) entries[first + i] = children[order[i]].entry;
}

// Tells a duplicate found.
bool ChildSorter::Failed(std::string name, uint64_t at) {
  failed_ = true;
  duplicate = std::move(name);
  duplicateAt = at;
  return false;
}

// Stores the directories the second thread has done, oldest first: all of
// them, waiting, or as many as are done, waiting only while too many
// children are held.
bool ChildSorter::Collect(BlockStore<TreeEntry>& entries, bool all) {
  std::unique_lock<std::mutex> hold(lock_);
  while (!jobs_.empty() && !failed_) {
    if (!jobs_.front()->done) {
      if (!all && waiting_ <= kMostWaiting) break;
      changed_.wait(hold, [this] { return jobs_.front()->done; });
    }
    std::unique_ptr<Job> job = std::move(jobs_.front());
    jobs_.pop_front();
    waiting_ -= job->children.size();
    hold.unlock();
    // The second thread ran out of memory: told as the reading thread's own.
    if (job->outOfMemory) throw std::bad_alloc();
    if (!job->ok) return Failed(std::move(job->duplicate), job->duplicateAt);
    Store(job->children, job->order, job->first, entries);
    hold.lock();
  }
  return !failed_;
}

bool ChildSorter::Sort(std::vector<Child>& children, size_t first, BlockStore<TreeEntry>& entries) {
  if (failed_) return false;
  if (children.size() >= kHandOver && Start()) return HandOver(children, first, entries);
  if (here_.Sort(children, order_)) {
    Store(children, order_, first, entries);
    return true;
  }
  // A directory handed over earlier comes first in telling a duplicate.
  if (!Collect(entries, true)) return false;
  return Failed(std::move(here_.duplicate), here_.duplicateAt);
}

// Leaves a large directory to the second thread.
bool ChildSorter::HandOver(std::vector<Child>& children, size_t first,
                           BlockStore<TreeEntry>& entries) {
  auto job = std::make_unique<Job>();
  job->children.swap(children);
  job->first = first;
  {
    std::lock_guard<std::mutex> hold(lock_);
    waiting_ += job->children.size();
    todo_.push_back(job.get());
    jobs_.push_back(std::move(job));
  }
  changed_.notify_all();
  return Collect(entries, false);
}

bool ChildSorter::Finish(BlockStore<TreeEntry>& entries) { return Collect(entries, true); }

}  // namespace scanfile
