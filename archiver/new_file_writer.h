// Small files written, timed and named on two threads of their own while
// the extraction decodes the next entries: for an archive of many small
// files the kernel's work per file (an inode, its data, its name) costs
// about as much as the decoding, and the two need not wait for each other.
//
// A file is handed over whole, its data in memory, and the thread places it
// only under a free name: where the name is taken already, the file comes
// back kept, closed, under a temporary name beside it, for the extraction
// to place over what stands there.
// Outcomes come back in the order the files were handed over, so that the
// extraction reports them where it would have reported a file written in
// line. Nothing of the extraction's other state is touched by the threads.
//
// What the files in its care hold open stays small whatever the archive's
// shape: a few files are open between their making and their naming, and
// the files handed over lie in a few folders (runs of files in one folder
// share it); beyond that, handing over waits.
#pragma once

#include <time.h>

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "archiver/staged_file.h"

namespace zorvek::archiver {

// One complete file: where it goes and what it holds.
struct NewFile {
  std::shared_ptr<StagingFolder> folder;
  std::filesystem::path path;  // its place, in `folder`
  std::string entry;           // the archive's name for it, for messages
  std::size_t order = 0;       // of the entry in the archive
  mode_t mode = 0;
  std::string data;            // the blocks, one after another
  struct Block {
    std::int64_t offset;
    std::size_t size;
  };
  std::vector<Block> blocks;  // where each part of `data` goes
  std::optional<std::int64_t> size;
  std::optional<timespec> modified;
  bool startsRun = false;  // the writer's: its folder is not the last file's

  // Adds the part `block` of the data, which goes at `offset`.
  void Append(const void* block, std::size_t size, std::int64_t offset);
};

// What became of a file handed over.
struct PlacedFile {
  NewFile file;                        // its data and its folder dropped
  std::error_code error;               // the file is lost
  std::optional<std::string> keptAs;   // whole, its name was taken: kept under this temporary name
  std::unique_ptr<StagedFile> staged;  // between its making and its naming
};

class NewFileWriter {
 public:
  NewFileWriter();
  ~NewFileWriter();  // waits for the files handed over
  NewFileWriter(const NewFileWriter&) = delete;
  NewFileWriter& operator=(const NewFileWriter&) = delete;

  // Hands `file` over (waits while too much data, or too many folders,
  // are waiting already) and gives the outcomes ready so far, in order.
  std::vector<PlacedFile> Add(NewFile file);
  // Waits for every file handed over; their outcomes in order.
  std::vector<PlacedFile> TakeAll();

 private:
  // Two threads, one after the other: one makes each file and writes its
  // data, the other names it. The kernel does the two under different
  // locks (the file system's inode table, the folder), so they run side
  // by side.
  void Make();
  void Name();
  bool MakerWanted() const;
  void WakeMaker();
  void WakeNamer();
  void WakeExtraction();
  static PlacedFile Write(NewFile file);
  static void Place(PlacedFile& placed);

  std::mutex mutex_;
  std::condition_variable makerWanted_;
  std::condition_variable namerWanted_;
  std::condition_variable roomMade_;  // for a file handed over, or for every file
  std::deque<NewFile> queued_;    // to be made
  std::deque<PlacedFile> made_;   // to be named
  std::vector<PlacedFile> done_;  // to be given back
  std::size_t queuedBytes_ = 0;
  std::size_t openFiles_ = 0;       // made and not yet named
  std::size_t foldersInCare_ = 0;   // runs of files in one folder, handed over and not yet named
  std::weak_ptr<StagingFolder> lastFolder_;  // of the last file handed over; keeps nothing open
  bool making_ = false;
  bool naming_ = false;
  bool makerIdle_ = false;  // waits for work
  bool namerIdle_ = false;
  bool madeAll_ = false;         // the maker has ended
  bool draining_ = false;        // every file is awaited
  bool waitingForRoom_ = false;  // a file waits to be handed over
  bool ending_ = false;
  std::thread maker_;
  std::thread namer_;
};

}  // namespace zorvek::archiver
