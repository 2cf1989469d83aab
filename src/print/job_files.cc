/*
 * Writes job files under hidden names and moves them to their final ones, the printer file and its
 * PDF as a pair. A HiddenFile owns its file on disk: Write creates it, Publish names it, Unpublish
 * takes the name back, and destruction unlinks what is still hidden. PublishJob drives these calls
 * through numbered names until one is free for both.
 */
#include "print/job_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "util/fd.h"

namespace aero {

namespace {

bool Exists(const std::filesystem::path& path) { return ::access(path.c_str(), F_OK) == 0; }

}  // namespace

std::optional<HiddenFile> HiddenFile::Write(const std::filesystem::path& folder, std::string_view bytes,
                                            std::string& error) {
  std::string name = (folder / ".job-XXXXXX").string();
  UniqueFd fd(::mkstemp(name.data()));
  if (!fd) {
    error = std::strerror(errno);
    return std::nullopt;
  }
  HiddenFile file(name);
  int err = 0;
  // mkstemp creates the file with mode 0600; 0644 lets other accounts read it.
  if (!WriteFully(fd.Get(), bytes) || ::fchmod(fd.Get(), 0644) != 0 || ::fsync(fd.Get()) != 0) err = errno;
  // Closing can still report a failed write, so its result counts too.
  if (err == 0) err = fd.Close();
  if (err != 0) {
    error = std::strerror(err);
    return std::nullopt;  // `file` goes, and removes what was written
  }
  return file;
}

// A moved-from path has an unspecified value; the exchange empties it, so the source's destructor
// unlinks nothing.
HiddenFile::HiddenFile(HiddenFile&& other) noexcept
    : hidden_(std::exchange(other.hidden_, {})), published_(std::exchange(other.published_, {})) {}

HiddenFile& HiddenFile::operator=(HiddenFile&& other) noexcept {
  if (this != &other) {
    Remove();
    hidden_ = std::exchange(other.hidden_, {});
    published_ = std::exchange(other.published_, {});
  }
  return *this;
}

HiddenFile::~HiddenFile() { Remove(); }

void HiddenFile::Remove() {
  if (!hidden_.empty() && published_.empty()) ::unlink(hidden_.c_str());
}

int HiddenFile::Publish(const std::filesystem::path& name) {
  // link fails when the name exists, where rename would silently replace that file.
  if (::link(hidden_.c_str(), name.c_str()) == 0) {
    ::unlink(hidden_.c_str());
    published_ = name;
    return 0;
  }
  const int err = errno;
  if (err == EEXIST) return EEXIST;
  // File systems without hard links: a rename after looking, which only another
  // program writing the same name in the same instant could defeat.
  if (Exists(name)) return EEXIST;
  if (::rename(hidden_.c_str(), name.c_str()) != 0) return errno;
  published_ = name;
  return 0;
}

int HiddenFile::Unpublish() {
  if (::rename(published_.c_str(), hidden_.c_str()) != 0) return errno;
  // With published_ empty again, Remove unlinks the hidden file unless it is published once more.
  published_.clear();
  return 0;
}

std::string JobStamp(const DateTime& t) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d%02d%02d-%02d%02d%02d", t.year % 10000, t.month % 100, t.day % 100,
                t.hour % 100, t.minute % 100, t.second % 100);
  return text;
}

void ClearLeftoverJobs(const std::filesystem::path& folder) {
  std::error_code ec;
  // With ec, a folder that cannot be opened gives an empty walk instead of an exception.
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    if (entry.path().filename().string().rfind(".job-", 0) == 0) std::filesystem::remove(entry.path(), ec);
  }
}

PublishedJob PublishJob(const std::filesystem::path& folder, const std::string& stem, HiddenFile& prn,
                        HiddenFile* pdf) {
  for (int n = 1;; ++n) {
    const std::string base = n == 1 ? stem : stem + "-" + std::to_string(n);
    const std::filesystem::path prn_name = folder / (base + ".PRN");
    const std::filesystem::path pdf_name = folder / (base + ".PDF");
    // Either name being taken rules out the number: with only STEM.PDF present, the job goes to
    // STEM-2.
    if (Exists(prn_name) || Exists(pdf_name)) continue;
    int err = prn.Publish(prn_name);
    if (err == EEXIST) continue;
    if (err != 0) return {base, std::strerror(err), false, ""};
    if (pdf == nullptr) return {base, "", false, ""};
    err = pdf->Publish(pdf_name);
    if (err == 0) return {base, "", true, ""};
    // Taken in the meantime: the printer file goes back to its hidden name and
    // both try the next name.
    if (err == EEXIST && (err = prn.Unpublish()) == 0) continue;
    // err is the PDF's own failure or that of Unpublish; either way the printer file keeps its
    // name, so prn_error stays empty.
    return {base, "", false, std::strerror(err)};
  }
}

}  // namespace aero
