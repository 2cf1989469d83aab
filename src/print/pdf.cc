#include "print/pdf.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <array>
#include <cmath>
#include <optional>
#include <unordered_map>

#include "print/font_caches.h"
#include "util/cp437.h"
#include "util/version.h"

namespace aero {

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
  for (std::size_t line = 0; line < page.lines.size(); ++line) {
    const double y = static_cast<double>(line) * kLinePitchPt + kBaselinePt;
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

// A page of more than kLinesPerPage lines (a form kept whole), drawn smaller so
// that its lines fill the paper's height, its width centred, its top in place.
// Its faces are made anew for this scale, as a scaled font must match the
// context's matrix.
void ShowLongPage(cairo_t* cr, const PrintedPage& page) {
  const double squeeze = static_cast<double>(kLinesPerPage) / static_cast<double>(page.lines.size());
  const double centre = kPaperLeftPt + kPrintWidthPt / 2;
  cairo_save(cr);
  cairo_translate(cr, centre * (1 - squeeze), 0);
  cairo_scale(cr, squeeze, squeeze);
  cairo_matrix_t ctm;
  cairo_get_matrix(cr, &ctm);
  JobFonts fonts(ctm);
  ShowPage(cr, fonts, page);
  cairo_restore(cr);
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
    const double width = Advance(size_pt, bold, utf8);
    if (align == Align::kCentre) x -= width / 2;
    if (align == Align::kRight) x -= width;
    cairo_move_to(cr_, x, y);
    cairo_show_text(cr_, utf8.c_str());
    cairo_new_path(cr_);
  }
  double TextWidth(double size_pt, bool bold, std::string_view text) override {
    return Advance(size_pt, bold, Cp437ToUtf8(text));
  }

 private:
  // Selects the face and size and says how far the text advances.
  double Advance(double size_pt, bool bold, const std::string& utf8) {
    cairo_select_font_face(cr_, kFontFamily, CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr_, size_pt);
    cairo_text_extents_t extents;
    cairo_text_extents(cr_, utf8.c_str(), &extents);
    return extents.x_advance;
  }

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

struct PdfWriter::Cairo {
  explicit Cairo(std::string& bytes)
      : surface(cairo_pdf_surface_create_for_stream(AppendToString, &bytes, kPageWidthPt, kPageHeightPt)),
        cr(cairo_create(surface)) {
    const std::string creator = std::string("Aeroscribe ") + kVersion;
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, creator.c_str());
    PlaceTextBlock(cr);
    cairo_matrix_t ctm;
    cairo_get_matrix(cr, &ctm);
    fonts.emplace(ctm);
    cairo_set_source_rgb(cr, 0, 0, 0);
  }
  ~Cairo() {
    fonts.reset();
    if (cr) cairo_destroy(cr);
    cairo_surface_destroy(surface);
  }
  Cairo(const Cairo&) = delete;
  Cairo& operator=(const Cairo&) = delete;

  cairo_surface_t* surface;
  cairo_t* cr;
  std::optional<JobFonts> fonts;
};

PdfWriter::PdfWriter() : cairo_(std::make_unique<Cairo>(bytes_)) {}

PdfWriter::~PdfWriter() = default;

void PdfWriter::AddPage(const PrintedPage& page) {
  if (page.lines.size() > static_cast<std::size_t>(kLinesPerPage)) {
    ShowLongPage(cairo_->cr, page);
  } else {
    ShowPage(cairo_->cr, *cairo_->fonts, page);
  }
  cairo_show_page(cairo_->cr);
  ++pages_;
}

bool PdfWriter::Finish(const std::string& title, const PdfExtras& extras, std::string& pdf, std::string& error) {
  pdf.clear();
  cairo_surface_t* surface = cairo_->surface;
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, title.c_str());
  const int total = pages_ + static_cast<int>(extras.pages.size());
  int done = pages_;
  for (const DrawnPage& drawn : extras.pages) {
    DrawExtraPage(surface, cairo_->cr, drawn);
    if (extras.progress) extras.progress(++done, total);
  }
  cairo_->fonts.reset();
  const cairo_status_t drawn = cairo_status(cairo_->cr);
  cairo_destroy(cairo_->cr);
  cairo_->cr = nullptr;
  cairo_surface_finish(surface);
  const cairo_status_t written = cairo_surface_status(surface);
  const cairo_status_t status = drawn != CAIRO_STATUS_SUCCESS ? drawn : written;
  if (status != CAIRO_STATUS_SUCCESS) {
    error = cairo_status_to_string(status);
    bytes_.clear();
    return false;
  }
  pdf.swap(bytes_);
  return true;
}

bool RenderPdf(const std::vector<PrintedPage>& pages, const std::string& title, std::string& pdf,
               std::string& error, const PdfExtras& extras) {
  PdfWriter writer;
  const int total = static_cast<int>(pages.size() + extras.pages.size());
  for (const PrintedPage& page : pages) {
    writer.AddPage(page);
    if (extras.progress) extras.progress(writer.pages(), total);
  }
  return writer.Finish(title, extras, pdf, error);
}

}  // namespace aero
