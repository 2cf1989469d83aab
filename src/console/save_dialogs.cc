#include "console/save_dialogs.h"

#include "console/colors.h"
#include "console/message_box.h"
#include "util/atomic_save.h"
#include "util/bounded_read.h"

namespace aero {

bool LoadTableFile(Session& session, const TableNames& names,
                   const std::function<TableReadReport(std::string)>& parse) {
  std::string content;
  const ReadStatusOfFile read = ReadFileWithin(session.DataFile(names.file), kMaxTableFileBytes, content);
  if (read.failure == ReadFailure::kTooLarge) {
    // Damage like any other: nothing of it is loaded, and the file is left as it is.
    ShowDamagedFileBox(session.con, names.file, {"The file " + read.reason + "."}, 0, names.record, names.records,
                       names.table);
    return true;
  }
  if (!read.ok()) return false;
  const TableReadReport report = parse(std::move(content));
  if (!report.problems.empty()) {
    ShowDamagedFileBox(session.con, names.file, report.problems, report.records, names.record, names.records,
                       names.table);
  }
  return true;
}

bool AskToSaveChangedFile(Console& con) {
  con.SetTextAttr(kLightGray);
  con.ClearWindow();
  con.DrawBox(15, 10, 65, 16);
  con.WriteAt(18, 12, kYellow, "Records have been added, deleted, or changed.");
  con.WriteAt(18, 13, kYellow, "    Press 'S' to save the changed file,");
  con.WriteAt(18, 14, kYellow, "      or any other key to continue....");
  const char answer = con.WaitKey();
  return answer == 'S' || answer == 's';
}

bool SaveTableFile(Console& con, std::string_view title, const std::filesystem::path& path,
                   std::string_view content, const std::string& failure_heading) {
  con.ShowTitle(title);
  con.WriteAt(30, 12, kWhite, "One moment, please....");
  SaveResult result = SaveFileAtomically(path, content);
  con.MoveCursor(1, 12);
  con.ClearToLineEnd();
  if (!result.ok) ShowMessageBox(con, failure_heading, SaveFailureLines(result.reason));
  return result.ok;
}

}  // namespace aero
