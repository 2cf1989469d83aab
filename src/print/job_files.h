// Keeping a print job's files in their folder so that no final name ever holds
// half a job: each file is written under a hidden temporary name and flushed to
// the disk, then given its final name, never replacing a file already there.
// A hidden file that is not given its name is removed, on every path out.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "util/date_time.h"

namespace aero {

// A job's file under a hidden name (".job-XXXXXX") in its folder: removed when
// it goes, unless it has been given its final name.
class HiddenFile {
 public:
  // Writes `bytes` to a new hidden file in `folder` and flushes it to the disk.
  // Nothing, with the reason in `error`, when it cannot (no file is left behind).
  static std::optional<HiddenFile> Write(const std::filesystem::path& folder, std::string_view bytes,
                                         std::string& error);
  HiddenFile(HiddenFile&& other) noexcept;
  HiddenFile& operator=(HiddenFile&& other) noexcept;
  HiddenFile(const HiddenFile&) = delete;
  HiddenFile& operator=(const HiddenFile&) = delete;
  ~HiddenFile();

  // Gives the file the name `name`, never replacing a file of that name: 0, EEXIST
  // when the name is taken, or another errno. Once named the file stays.
  int Publish(const std::filesystem::path& name);
  // Takes the named file back under its hidden name, to be removed again unless
  // it is published once more: 0 or an errno (the file then keeps its name).
  int Unpublish();

 private:
  explicit HiddenFile(std::filesystem::path hidden) : hidden_(std::move(hidden)) {}
  void Remove();

  std::filesystem::path hidden_;     // empty: nothing to remove
  std::filesystem::path published_;  // the name given, while the file has it
};

// "20261223-143005": the time a job is kept, in the names of its files.
std::string JobStamp(const DateTime& time);

// Removes the hidden files of a job that was being kept when the program was
// killed. Only one copy of the program works on a data directory, so every such
// file found before a job is kept is left over.
void ClearLeftoverJobs(const std::filesystem::path& folder);

// The names a job's files were given: BASE.PRN and, when `pdf`, BASE.PDF.
struct PublishedJob {
  std::string base;
  std::string prn_error;  // why the printer file got no name (and nothing was kept)
  bool pdf = false;
  std::string pdf_error;  // why the PDF got no name, when it had one to get
};

// Gives the job's files the first pair of free names STEM, STEM-2, STEM-3, ...
// in `folder`: the printer file always, the PDF when there is one. The two keep
// the same base name: a PDF name taken in the meantime sends both on to the next.
PublishedJob PublishJob(const std::filesystem::path& folder, const std::string& stem, HiddenFile& prn,
                        HiddenFile* pdf);

}  // namespace aero
