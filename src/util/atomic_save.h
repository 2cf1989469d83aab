// Saving a data file so that a failure, a kill or a crash can never cost what is
// already on disk.
//
// SaveFileAtomically(NAME, content):
//   0. NAME is followed through symbolic links to the file it names (a pilot may
//      keep the tables elsewhere): that file is replaced and the links stay as
//      they are. The temporary files of an earlier save that was killed are
//      removed.
//   1. the content is written to a new temporary file beside it, created
//      exclusively under an unpredictable name (NAME.tmp-XXXXXX), with the mode of
//      the file it replaces, and flushed to the disk;
//   2. the file as it stands becomes NAME.BAK in one rename (a hard link, or a
//      copy where links are not possible, made under a temporary name first), so
//      that once a file has been saved twice there is always a NAME.BAK;
//   3. the temporary file is renamed over NAME, so NAME is at every moment either
//      the old or the new file, never a part of one; then the directory is flushed.
// A NAME that is not a regular file (a device, a FIFO, /dev/stdout into a pipe,
// or a link to one of them) is only written through: never renamed, replaced or
// backed up.
// On a failure NAME is left as it was, the temporary files are removed, and the
// result names the file and the reason. Every write is checked, a write cut short
// by a full disk or a file-size limit included (the program ignores SIGXFSZ, so
// such a write fails instead of ending the program).
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace aero {

struct SaveResult {
  bool ok = true;
  std::string reason;  // e.g. "cannot write ACFTDATA.ASB: File too large"
};

std::filesystem::path BackupPathFor(const std::filesystem::path& path);  // NAME.BAK

// The steps of a save, for a test that ends a save in the middle of one.
enum class SaveStep {
  kTemporaryWritten,  // NAME.tmp-XXXXXX holds the new content, on disk
  kBackupPrepared,    // the old file is also NAME.BAK.tmp-XXXXXX
  kBackupReplaced,    // ... and NAME.BAK
  kFileReplaced,      // NAME is the new file
};
using SaveStepObserver = std::function<void(SaveStep)>;

SaveResult SaveFileAtomically(const std::filesystem::path& path, std::string_view content,
                              const SaveStepObserver& after_step = {});

// A content made and written a piece at a time, so that a large one is never
// held whole: the writer gives each piece to `put`, which is false (errno set)
// when the piece could not be written, and then stops and gives false itself.
// A writer that throws leaves NAME as it was, its temporary file removed, and
// the exception goes on to the caller.
using PieceSink = std::function<bool(std::string_view piece)>;
using PieceWriter = std::function<bool(const PieceSink& put)>;
SaveResult SaveFileAtomicallyInPieces(const std::filesystem::path& path, const PieceWriter& write,
                                      const SaveStepObserver& after_step = {});

// The file that `path` names once every symbolic link is followed (it need not
// exist yet), so that a program that replaces a file replaces that one and keeps
// the links. False, errno set, for a loop of links or a link that cannot be read.
bool FollowLinks(const std::filesystem::path& path, std::filesystem::path& target);

// True for the name of a temporary file that a save of `name` makes.
bool IsSaveTemporaryOf(std::string_view file_name, std::string_view name);

}  // namespace aero
