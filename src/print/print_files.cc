#include "print/print_files.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <unordered_map>

#include "print/font_caches.h"
#include "util/cp437.h"
#include "util/fd.h"
#include "util/version.h"

extern char** environ;

namespace aero {

// ============================================================================
// The setting
// ============================================================================

PrinterSetting PrinterSettingFromEnvironment() {
  PrinterSetting setting;
  if (const char* name = std::getenv("AEROSCRIBE_PRINTER")) setting.cups_printer = name;
  if (const char* raw = std::getenv("AEROSCRIBE_PRINTER_RAW")) {
    const std::string value = raw;
    setting.raw = value == "1" || value == "yes" || value == "YES" || value == "Yes";
  }
  return setting;
}

// ============================================================================
// The printer's head on the paper
// ============================================================================

namespace {

constexpr char kEsc = 0x1B;
constexpr char kCr = 0x0D;
constexpr char kLf = 0x0A;
constexpr char kFf = 0x0C;
// Half a dot of slack, so that 80 pica columns of 7.2 pt fit 576 pt exactly.
constexpr double kSlackPt = 0.01;

}  // namespace

void PaperHead::Feed(std::string_view job) {
  // Complete first a command that the last piece ended inside.
  while (!held_.empty() && !job.empty()) {
    held_ += job.front();
    job.remove_prefix(1);
    if (held_.size() >= 2 && (held_[1] != 'l' || held_.size() >= 3)) {
      Command(held_, 0);
      held_.clear();
    }
  }
  if (!held_.empty()) return;
  for (std::size_t n = 0; n < job.size(); ++n) {
    const auto byte = static_cast<unsigned char>(job[n]);
    if (byte == kEsc) {
      if (n + 1 >= job.size() || (job[n + 1] == 'l' && n + 2 >= job.size())) {
        held_ = job.substr(n);
        return;
      }
      n = Command(job, n);
    } else if (byte == kCr) {
      x_ = margin_;
      in_run_ = false;
    } else if (byte == kLf) {
      LineFeed();
    } else if (byte == kFf) {
      NewPage();
    } else if (byte >= 0x20 && byte != 0x7F) {
      Print(byte);
    }
  }
}

std::vector<PrintedPage> PaperHead::Finish() {
  // A page that nothing reached after the last break is not paper that came out.
  if (used_ || pages_.empty()) pages_.push_back(std::move(page_));
  page_ = PrintedPage{};
  return std::move(pages_);
}

// The command starting with the ESC at `at`; returns the index of its last byte.
std::size_t PaperHead::Command(std::string_view job, std::size_t at) {
  in_run_ = false;
  if (at + 1 >= job.size()) return at;
  switch (job[at + 1]) {
    case 'E': bold_ = true; break;
    case 'F': bold_ = false; break;
    case 'M': pitch_ = kElitePt; break;
    case 'P': pitch_ = kPicaPt; break;
    case '@':
      bold_ = false;
      pitch_ = kPicaPt;
      margin_ = 0;
      x_ = 0;
      break;
    case 'l': {
      if (at + 2 >= job.size()) return job.size() - 1;
      const int columns = static_cast<unsigned char>(job[at + 2]);
      // The margin stays where it was set when the pitch changes later.
      margin_ = std::min(columns * pitch_, kPrintWidthPt - pitch_);
      if (x_ < margin_ || LineEmpty()) x_ = margin_;
      return at + 2;
    }
    default: break;
  }
  return at + 1;
}

void PaperHead::LineFeed() {
  used_ = true;
  in_run_ = false;
  if (++line_ == kLinesPerPage) NewPage();
}

void PaperHead::NewPage() {
  in_run_ = false;
  pages_.push_back(std::move(page_));
  page_ = PrintedPage{};
  line_ = 0;
  used_ = false;
}

void PaperHead::Print(unsigned char byte) {
  if (x_ + pitch_ > kPrintWidthPt + kSlackPt) {
    // Past the right edge the printer goes on at the margin of the next line.
    x_ = margin_;
    LineFeed();
  }
  used_ = true;
  std::vector<PrintRun>& runs = page_.lines[line_].runs;
  const char32_t ch = byte < 0x80 ? byte : Cp437ToUnicode(byte);
  // Most characters follow the one before in the same style: no need to look.
  if (!in_run_ && (runs.empty() || runs.back().bold != bold_ || runs.back().pitch_pt != pitch_ ||
                   std::abs(runs.back().x_pt + runs.back().pitch_pt * runs.back().text.size() - x_) > kSlackPt)) {
    runs.push_back({x_, pitch_, bold_, {}});
  }
  runs.back().text.push_back(ch);
  x_ += pitch_;
  in_run_ = true;
}

std::vector<PrintedPage> LayOutJob(std::string_view job) {
  PaperHead head;
  head.Feed(job);
  return head.Finish();
}

// ============================================================================
// The PDF
// ============================================================================

namespace {

constexpr const char* kFontFamily = "DejaVu Sans Mono";
// The nominal type size of pica print.
constexpr double kPicaSizePt = 12;
// From the top of a line to its baseline.
constexpr double kBaselinePt = 9.5;

cairo_status_t AppendToString(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

// The four faces of the job (plain and bold, pica and elite), each made once
// with the page's scale, and each character's glyph looked up once: the PDF
// needs nothing of cairo's text layout beyond a glyph index and a position.
class JobFonts {
 public:
  explicit JobFonts(const cairo_matrix_t& ctm) {
    ReleaseFontCachesAtExit();
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    for (int n = 0; n < kFaces; ++n) {
      const bool bold = (n & 1) != 0;
      const bool elite = (n & 2) != 0;
      cairo_font_face_t* face = cairo_toy_font_face_create(kFontFamily, CAIRO_FONT_SLANT_NORMAL,
                                                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
      // The type size whose advance is the pitch exactly: the PDF then carries
      // each line's characters as plain strings, with no position for each.
      const double pitch = elite ? kElitePt : kPicaPt;
      const double size_pt = pitch / AdvancePerPoint(face, options);
      cairo_matrix_t size;
      cairo_matrix_init_scale(&size, size_pt, size_pt);
      fonts_[n] = cairo_scaled_font_create(face, &size, &ctm, options);
      cairo_font_face_destroy(face);
    }
    cairo_font_options_destroy(options);
  }
  ~JobFonts() {
    for (cairo_scaled_font_t* font : fonts_) cairo_scaled_font_destroy(font);
  }
  JobFonts(const JobFonts&) = delete;
  JobFonts& operator=(const JobFonts&) = delete;

  // The advance of the face's characters at a size of one point (all alike in
  // a monospace face); the nominal type size's when the face says nothing.
  static double AdvancePerPoint(cairo_font_face_t* face, const cairo_font_options_t* options) {
    cairo_matrix_t unit;
    cairo_matrix_init_identity(&unit);
    cairo_scaled_font_t* font = cairo_scaled_font_create(face, &unit, &unit, options);
    cairo_text_extents_t extents{};
    cairo_scaled_font_text_extents(font, "M", &extents);
    cairo_scaled_font_destroy(font);
    return extents.x_advance > 0.1 ? extents.x_advance : kPicaPt / kPicaSizePt;
  }

  static int FaceOf(const PrintRun& run) { return (run.bold ? 1 : 0) | (run.pitch_pt == kElitePt ? 2 : 0); }
  cairo_scaled_font_t* Font(int face) const { return fonts_[face]; }

  // The glyph index of `ch` in `face`; 0 (the font's blank box) when it has none.
  unsigned long Glyph(int face, char32_t ch) {
    if (ch < kDirect && direct_[face][ch] != kUnknown) return direct_[face][ch];
    auto [at, fresh] = glyphs_[face].try_emplace(ch, 0);
    if (!fresh) return at->second;
    std::string utf8;
    AppendUtf8(utf8, ch);
    cairo_glyph_t* one = nullptr;
    int count = 0;
    if (cairo_scaled_font_text_to_glyphs(fonts_[face], 0, 0, utf8.data(), static_cast<int>(utf8.size()), &one,
                                         &count, nullptr, nullptr, nullptr) == CAIRO_STATUS_SUCCESS &&
        count > 0) {
      at->second = one[0].index;
    }
    cairo_glyph_free(one);
    if (ch < kDirect) direct_[face][ch] = at->second;
    return at->second;
  }

  static constexpr int kFaces = 4;

 private:
  std::array<cairo_scaled_font_t*, kFaces> fonts_{};
  std::array<std::unordered_map<char32_t, unsigned long>, kFaces> glyphs_;
  // The characters of the first 256 code points without a lookup.
  static constexpr char32_t kDirect = 256;
  static constexpr unsigned long kUnknown = ~0ul;
  std::array<std::array<unsigned long, kDirect>, kFaces> direct_ = [] {
    std::array<std::array<unsigned long, kDirect>, kFaces> table;
    for (auto& face : table) face.fill(kUnknown);
    return table;
  }();
};

// One page of the job: every glyph of one face in one call, so that the PDF
// gets one text object per face and page rather than one per character.
void ShowPage(cairo_t* cr, JobFonts& fonts, const PrintedPage& page) {
  std::array<std::vector<cairo_glyph_t>, JobFonts::kFaces> glyphs;
  for (int line = 0; line < kLinesPerPage; ++line) {
    const double y = line * kLinePitchPt + kBaselinePt;
    for (const PrintRun& run : page.lines[line].runs) {
      const int face = JobFonts::FaceOf(run);
      // Blanks inside the run are glyphs too: a run stays one string in the PDF.
      const std::size_t first = run.text.find_first_not_of(U' ');
      if (first == std::u32string::npos) continue;
      const std::size_t end = run.text.find_last_not_of(U' ') + 1;
      for (std::size_t n = first; n < end; ++n) {
        const double x = kPaperLeftPt + run.x_pt + run.pitch_pt * static_cast<double>(n);
        glyphs[face].push_back({fonts.Glyph(face, run.text[n]), x, y});
      }
    }
  }
  for (int face = 0; face < JobFonts::kFaces; ++face) {
    if (glyphs[face].empty()) continue;
    cairo_set_scaled_font(cr, fonts.Font(face));
    cairo_show_glyphs(cr, glyphs[face].data(), static_cast<int>(glyphs[face].size()));
  }
}

// A drawn page on the cairo context, in points of the sheet.
class CairoCanvas : public Canvas {
 public:
  explicit CairoCanvas(cairo_t* cr) : cr_(cr) {}
  void SetColor(double red, double green, double blue) override { cairo_set_source_rgb(cr_, red, green, blue); }
  void SetLineWidth(double pt) override { cairo_set_line_width(cr_, pt); }
  void SetDashed(bool dashed) override {
    const double dash[] = {3, 2};
    cairo_set_dash(cr_, dash, dashed ? 2 : 0, 0);
  }
  void Line(double x1, double y1, double x2, double y2) override {
    cairo_move_to(cr_, x1, y1);
    cairo_line_to(cr_, x2, y2);
    cairo_stroke(cr_);
  }
  void Rect(double x, double y, double width, double height, bool filled) override {
    cairo_rectangle(cr_, x, y, width, height);
    filled ? cairo_fill(cr_) : cairo_stroke(cr_);
  }
  void Circle(double x, double y, double radius, bool filled) override {
    cairo_new_sub_path(cr_);
    cairo_arc(cr_, x, y, radius, 0, 2 * M_PI);
    filled ? cairo_fill(cr_) : cairo_stroke(cr_);
  }
  void Text(double x, double y, double size_pt, bool bold, std::string_view text, Align align) override {
    const std::string utf8 = Cp437ToUtf8(text);
    cairo_select_font_face(cr_, kFontFamily, CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr_, size_pt);
    cairo_text_extents_t extents;
    cairo_text_extents(cr_, utf8.c_str(), &extents);
    if (align == Align::kCentre) x -= extents.x_advance / 2;
    if (align == Align::kRight) x -= extents.x_advance;
    cairo_move_to(cr_, x, y);
    cairo_show_text(cr_, utf8.c_str());
    cairo_new_path(cr_);
  }

 private:
  cairo_t* cr_;
};

void DrawExtraPage(cairo_surface_t* surface, cairo_t* cr, const DrawnPage& page) {
  const bool landscape = page.landscape;
  cairo_pdf_surface_set_size(surface, landscape ? kPageHeightPt : kPageWidthPt,
                             landscape ? kPageWidthPt : kPageHeightPt);
  cairo_save(cr);
  cairo_identity_matrix(cr);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_set_line_width(cr, 0.5);
  CairoCanvas canvas(cr);
  if (page.draw) page.draw(canvas);
  cairo_restore(cr);
  cairo_show_page(cr);
}

// The paper's 8.5 x 11 inches drawn at kTextScale, centred on the sheet.
void PlaceTextBlock(cairo_t* cr) {
  cairo_translate(cr, kTextBlockLeftPt, kTextBlockTopPt);
  cairo_scale(cr, kTextScale, kTextScale);
}

}  // namespace

bool RenderPdf(const std::vector<PrintedPage>& pages, const std::string& title, std::string& pdf,
               std::string& error, const PdfExtras& extras) {
  pdf.clear();
  cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(AppendToString, &pdf, kPageWidthPt, kPageHeightPt);
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, title.c_str());
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, (std::string("Aeroscribe ") + kVersion).c_str());
  cairo_t* cr = cairo_create(surface);
  PlaceTextBlock(cr);
  cairo_matrix_t ctm;
  cairo_get_matrix(cr, &ctm);
  {
    JobFonts fonts(ctm);
    cairo_set_source_rgb(cr, 0, 0, 0);
    const int total = static_cast<int>(pages.size() + extras.pages.size());
    int done = 0;
    for (const PrintedPage& page : pages) {
      ShowPage(cr, fonts, page);
      cairo_show_page(cr);
      if (extras.progress) extras.progress(++done, total);
    }
    for (const DrawnPage& drawn : extras.pages) {
      DrawExtraPage(surface, cr, drawn);
      if (extras.progress) extras.progress(++done, total);
    }
  }
  const cairo_status_t drawn = cairo_status(cr);
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  const cairo_status_t written = cairo_surface_status(surface);
  cairo_surface_destroy(surface);
  const cairo_status_t status = drawn != CAIRO_STATUS_SUCCESS ? drawn : written;
  if (status != CAIRO_STATUS_SUCCESS) {
    error = cairo_status_to_string(status);
    pdf.clear();
    return false;
  }
  return true;
}

// ============================================================================
// The files
// ============================================================================

namespace {

std::string Reason(int err) { return std::strerror(err); }

std::string Stamp(const DateTime& t) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d%02d%02d-%02d%02d%02d", t.year % 10000, t.month % 100, t.day % 100,
                t.hour % 100, t.minute % 100, t.second % 100);
  return text;
}

// Writes `bytes` to a new hidden file in `folder` and flushes it to the disk.
// Returns its path, or nothing with `error` set (no file left behind).
std::optional<std::filesystem::path> WriteTemp(const std::filesystem::path& folder, std::string_view bytes,
                                               std::string& error) {
  std::string name = (folder / ".job-XXXXXX").string();
  UniqueFd fd(::mkstemp(name.data()));
  if (!fd) {
    error = Reason(errno);
    return std::nullopt;
  }
  auto fail = [&](int err) {
    error = Reason(err);
    fd.Reset();
    ::unlink(name.c_str());
    return std::nullopt;
  };
  if (!WriteFully(fd.Get(), bytes)) return fail(errno);
  if (::fchmod(fd.Get(), 0644) != 0 || ::fsync(fd.Get()) != 0) return fail(errno);
  if (const int err = fd.Close(); err != 0) return fail(err);
  return std::filesystem::path(name);
}

// Gives the temporary file its final name, never replacing a file of that name.
// Returns 0, EEXIST when the name is taken, or another errno.
int Publish(const std::filesystem::path& temp, const std::filesystem::path& final_name) {
  if (::link(temp.c_str(), final_name.c_str()) == 0) {
    ::unlink(temp.c_str());
    return 0;
  }
  const int err = errno;
  if (err == EEXIST) return EEXIST;
  // File systems without hard links: a rename after looking, which only another
  // program writing the same name in the same instant could defeat.
  if (::access(final_name.c_str(), F_OK) == 0) return EEXIST;
  return ::rename(temp.c_str(), final_name.c_str()) == 0 ? 0 : errno;
}

// Removes the hidden files of a job that was being kept when the program was
// killed. Only one copy of the program works on a data directory, so every such
// file found before a job is kept is left over.
void ClearLeftoverJobs(const std::filesystem::path& folder) {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    if (entry.path().filename().string().rfind(".job-", 0) == 0) std::filesystem::remove(entry.path(), ec);
  }
}

bool Exists(const std::filesystem::path& path) { return ::access(path.c_str(), F_OK) == 0; }

// Reads what is in the pipe now, without waiting; false once it has ended.
bool DrainPipe(int fd, std::string& said) {
  std::array<char, 512> buffer{};
  for (;;) {
    const ssize_t n = ::read(fd, buffer.data(), buffer.size());
    if (n > 0) {
      if (said.size() < 4096) said.append(buffer.data(), static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    return n < 0 && errno == EAGAIN;
  }
}

// A program started in a process group of its own; going out of scope ends the
// group (the program and whatever it started) unless the program has been reaped.
class ChildGroup {
 public:
  explicit ChildGroup(pid_t pid) : pid_(pid) {}
  ~ChildGroup() {
    if (pid_ > 0) Stop();
  }
  ChildGroup(const ChildGroup&) = delete;
  ChildGroup& operator=(const ChildGroup&) = delete;

  // True, with the wait status, once the program has ended.
  bool Ended(int& status) {
    const pid_t r = ::waitpid(pid_, &status, WNOHANG);
    if (r != pid_ && !(r < 0 && errno == ECHILD)) return false;
    pid_ = -1;
    return true;
  }
  // SIGTERM to the group, a moment to go, then SIGKILL; the program is reaped.
  void Stop() {
    ::kill(-pid_, SIGTERM);
    int status = 0;
    for (int i = 0; i < 20; ++i) {
      if (Ended(status)) return;
      ::usleep(25000);
    }
    ::kill(-pid_, SIGKILL);
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
  }

 private:
  pid_t pid_;
};

// Why a program that ended with `status` failed, "" when it succeeded.
std::string FailureOf(const std::string& program, int status, std::string said) {
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return {};
  said = said.substr(0, said.find('\n'));
  if (!said.empty()) return said;
  // execvp failing in the child shows as exit code 127.
  if (WIFEXITED(status)) return program + " ended with code " + std::to_string(WEXITSTATUS(status));
  return program + " was stopped by signal " + std::to_string(WTERMSIG(status));
}

// Runs `args` without a shell, its output kept from the screen; returns "" when
// it ended with code 0, else what went wrong (the first line it wrote on stderr).
// The wait ends when the program does, not when its stderr closes (a child it
// left behind may hold that open), and at the setting's time limit or Esc.
std::string RunProgram(const std::vector<std::string>& args, const PrinterSetting& setting) {
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);

  int pipe_fds[2];
  if (::pipe2(pipe_fds, O_CLOEXEC | O_NONBLOCK) != 0) return "cannot start " + args[0] + ": " + Reason(errno);
  UniqueFd read_end(pipe_fds[0]);
  UniqueFd write_end(pipe_fds[1]);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, write_end.Get(), STDERR_FILENO);
  // The data files stay ours: lp gets no descriptor beyond the three.
  posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attr, 0);
  pid_t pid = 0;
  const int spawned = ::posix_spawnp(&pid, argv[0], &actions, &attr, argv.data(), environ);
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  write_end.Reset();
  if (spawned != 0) return "cannot start " + args[0] + ": " + Reason(spawned);

  ChildGroup child(pid);
  constexpr int kSliceMs = 100;
  std::string said;
  bool pipe_open = true;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(setting.lp_time_limit_ms);
  for (;;) {
    if (pipe_open) pipe_open = DrainPipe(read_end.Get(), said);
    int status = 0;
    if (child.Ended(status)) {
      if (pipe_open) DrainPipe(read_end.Get(), said);
      return FailureOf(args[0], status, said);
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      child.Stop();
      return args[0] + " did not finish within " + std::to_string(setting.lp_time_limit_ms / 1000) + " seconds";
    }
    if (setting.esc_within) {
      if (setting.esc_within(kSliceMs)) {
        child.Stop();
        return "the hand-over was stopped with Esc";
      }
    } else {
      pollfd wake{read_end.Get(), POLLIN, 0};
      ::poll(&wake, pipe_open ? 1 : 0, kSliceMs);
    }
  }
}

constexpr const char* kFolder = "prints";

}  // namespace

class FileJob : public PrintJob {
 public:
  FileJob(FilePrinter& printer, std::string_view kind) : printer_(printer), kind_(kind) {}
  // The paper is laid out as the bytes come, so that the pages so far are known.
  void PrinterWrite(std::string_view bytes) override {
    bytes_ += bytes;
    head_.Feed(bytes);
    if (head_.PagesDone() != pages_reported_) {
      pages_reported_ = head_.PagesDone();
      ReportProgress({pages_reported_, 0});
    }
  }
  PrintResult Finish() override {
    try {
      return printer_.Keep(kind_, bytes_, head_.Finish(), drawn_pages(),
                           [this](int done, int total) { ReportProgress({done, total}); });
    } catch (const std::exception& error) {
      // Out of memory or a path the library refuses: the run goes on all the same.
      return {false, {"PRINTING FAILED: the " + kind_ + " job was not kept.", error.what()}};
    }
  }

 private:
  FilePrinter& printer_;
  std::string kind_;
  std::string bytes_;
  PaperHead head_;
  int pages_reported_ = 0;
};

FilePrinter::FilePrinter(std::filesystem::path data_dir, PrinterSetting setting, Clock now)
    : folder_(std::move(data_dir) / kFolder), setting_(std::move(setting)), now_(std::move(now)) {}

std::unique_ptr<PrintJob> FilePrinter::StartJob(std::string_view kind) {
  return std::make_unique<FileJob>(*this, kind);
}

PrintResult FilePrinter::Keep(const std::string& kind, const std::string& bytes, const std::vector<PrintedPage>& paper,
                              const std::vector<DrawnPage>& drawn, const std::function<void(int, int)>& progress) {
  PrintResult result;
  const std::string shown_folder = std::string(kFolder) + "/";
  auto failed = [&](const std::string& why) {
    result.ok = false;
    result.lines = {"PRINTING FAILED: the " + kind + " job was not kept.", why};
    return result;
  };

  if (::mkdir(folder_.c_str(), 0755) != 0 && errno != EEXIST) {
    return failed("Cannot make the folder " + std::string(kFolder) + ": " + Reason(errno));
  }
  struct stat info {};
  if (::stat(folder_.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
    return failed("Cannot make the folder " + std::string(kFolder) + ": a file of that name is in the way");
  }

  ClearLeftoverJobs(folder_);
  const std::string stem = kind + "-" + Stamp(now_());
  std::string error;
  const std::optional<std::filesystem::path> raw_temp = WriteTemp(folder_, bytes, error);
  if (!raw_temp) return failed("Cannot write " + shown_folder + stem + ".PRN: " + error);

  std::string pdf;
  std::string pdf_error;
  std::optional<std::filesystem::path> pdf_temp;
  if (RenderPdf(paper, stem, pdf, pdf_error, {drawn, progress})) pdf_temp = WriteTemp(folder_, pdf, pdf_error);

  // The first free name of the two files: STEM, STEM-2, STEM-3, ...
  std::string base;
  for (int n = 1;; ++n) {
    base = n == 1 ? stem : stem + "-" + std::to_string(n);
    const std::filesystem::path prn = folder_ / (base + ".PRN");
    const std::filesystem::path pdf_path = folder_ / (base + ".PDF");
    if (Exists(prn) || Exists(pdf_path)) continue;
    int err = Publish(*raw_temp, prn);
    if (err == EEXIST) continue;
    if (err != 0) {
      ::unlink(raw_temp->c_str());
      if (pdf_temp) ::unlink(pdf_temp->c_str());
      return failed("Cannot write " + shown_folder + base + ".PRN: " + Reason(err));
    }
    if (!pdf_temp) break;
    err = Publish(*pdf_temp, pdf_path);
    if (err == 0) break;
    if (err == EEXIST) {
      // Taken in the meantime: give the printer file back its temporary name.
      if (::rename(prn.c_str(), raw_temp->c_str()) == 0) continue;
      err = errno;
    }
    ::unlink(pdf_temp->c_str());
    pdf_temp.reset();
    pdf_error = Reason(err);
    break;
  }
  SyncDirectory(folder_);

  const std::string prn_shown = shown_folder + base + ".PRN";
  const std::string pdf_shown = shown_folder + base + ".PDF";
  result.ok = true;
  result.lines.push_back("Saved as " + prn_shown + " (printer file)");
  if (pdf_temp) {
    result.lines.push_back("     and " + pdf_shown + " (to view or print)");
  } else {
    result.ok = false;
    result.lines.push_back("The PDF could not be made: " + pdf_error);
  }

  if (!setting_.cups_printer.empty() && !setting_.raw && !pdf_temp) {
    result.lines.push_back("Not sent to the printer " + setting_.cups_printer + ": it takes the PDF.");
  } else if (!setting_.cups_printer.empty()) {
    const bool raw = setting_.raw;
    const std::filesystem::path file = std::filesystem::absolute(folder_ / (base + (raw ? ".PRN" : ".PDF")));
    std::vector<std::string> args = {setting_.lp_command, "-d", setting_.cups_printer, "-t", base};
    if (raw) {
      args.push_back("-o");
      args.push_back("raw");
    }
    args.push_back(file.string());
    const std::string lp_error = RunProgram(args, setting_);
    if (lp_error.empty()) {
      result.lines.push_back("Sent to the printer " + setting_.cups_printer + ".");
    } else {
      result.ok = false;
      result.lines.push_back("The printer " + setting_.cups_printer + " did not take it: " + lp_error);
    }
  }
  return result;
}

}  // namespace aero
