// The fuzz targets' shared checks: piece-list invariants, the text-checking
// canvas and the field write-back; and the reading of the field texts.
#include "checks.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "core/errors.h"

namespace mironea::fuzz {

namespace {

// What Fail throws while FaultIn runs a check: no exception of the
// program's, so that no check's catch takes it for one.
struct Broken {
  std::string what;
};

// How many FaultIn calls are running on this thread.
thread_local int catching = 0;

}  // namespace

void Fail(const std::string& what) {
  if (catching > 0) throw Broken{what};
  std::fprintf(stderr, "\n*** broken: %s\n", what.c_str());
  std::abort();
}

std::string FaultIn(const std::function<void()>& check) {
  struct Catching {
    Catching() { ++catching; }
    ~Catching() { --catching; }
  } scope;
  try {
    check();
  } catch (const Broken& b) {
    return b.what.empty() ? "a rule without a name" : b.what;
  }
  return "";
}

std::string NextText(std::string_view& rest) {
  const size_t end = rest.find('\n');
  if (end == std::string_view::npos) {
    std::string text(rest);
    rest = {};
    return text;
  }
  std::string text(rest.substr(0, end));
  rest.remove_prefix(end + 1);
  return text;
}

FieldTexts ReadFieldTexts(std::string_view& rest) {
  // The order of the inputs in the corpus, whatever order the program
  // lists its fields in.
  static constexpr std::array<std::string FieldTexts::*, 8> kInputOrder = {
      &FieldTexts::s_tate, &FieldTexts::s_yoko, &FieldTexts::d_tate,
      &FieldTexts::d_yoko, &FieldTexts::k,      &FieldTexts::kj,
      &FieldTexts::left,   &FieldTexts::right};
  FieldTexts fields;
  for (const auto text : kInputOrder) fields.*text = NextText(rest);
  return fields;
}

uint32_t InputHash(const uint8_t* data, size_t size) {
  uint32_t hash = 2166136261u;
  for (size_t i = 0; i < size; ++i) hash = (hash ^ data[i]) * 16777619u;
  return hash;
}

int32_t ReducedSide(int32_t side, int32_t reduction) {
  return static_cast<int32_t>(std::clamp<int64_t>(
      int64_t{side} - reduction, std::numeric_limits<int32_t>::min(),
      std::numeric_limits<int32_t>::max()));
}

bool IsValidUtf8(std::string_view text) {
  size_t i = 0;
  const size_t n = text.size();
  while (i < n) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    int len;
    uint32_t cp;
    if (c >= 0xC2 && c <= 0xDF) {
      len = 2;
      cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      len = 3;
      cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      len = 4;
      cp = c & 0x07;
    } else {
      return false;  // continuation byte, C0, C1 or F5..FF as a lead
    }
    if (n - i < static_cast<size_t>(len)) return false;
    for (int k = 1; k < len; ++k) {
      const auto b = static_cast<unsigned char>(text[i + k]);
      if ((b & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (b & 0x3F);
    }
    if ((len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) ||
        cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      return false;
    }
    i += len;
  }
  return true;
}

void CheckingCanvas::FillRect(const Rect& r) { bitmap_.Fill(r, brush_color()); }

void CheckingCanvas::Rectangle(const Rect& r) {
  bitmap_.Rectangle(r, pen_color(), brush_color());
}

void CheckingCanvas::CopyGlyph(const Rect& dst, const Bitmap& glyphs,
                               const Rect& src) {
  bitmap_.Copy(dst.l, dst.t, glyphs, src);
}

void CheckingCanvas::TextOut(int, int, std::string_view text) {
  ++texts_;
  if (!IsValidUtf8(text)) {
    Fail("drawn text is not valid UTF-8: \"" + std::string(text) + "\"");
  }
}

namespace {

// The piece at index i as the layout defines it: column-major, each edge
// from its own column or row.
Piece Expected(const PieceList& list, int64_t i, int32_t rows) {
  const auto col = static_cast<int32_t>(i / rows);
  const auto row = static_cast<int32_t>(i % rows);
  return {col, row, list.ColumnX(col), list.RowY(row)};
}

std::string Describe(const Piece& p) {
  return "(" + std::to_string(p.col) + ", " + std::to_string(p.row) + ", " +
         std::to_string(p.x_mm) + ", " + std::to_string(p.y_mm) + ")";
}

void CheckPiece(const Piece& got, const Piece& want, int64_t i,
                const char* how) {
  if (!(got == want)) {
    Fail(std::string(how) + " piece " + std::to_string(i) + " is " +
         Describe(got) + ", expected " + Describe(want));
  }
}

}  // namespace

void CheckLayout(const LayoutResult& res) {
  Check(res.cols >= 0 && res.rows >= 0, "negative column or row count");
  Check(res.fits == (res.cols > 0 && res.rows > 0),
        "fits disagrees with the counts");
  const PieceList& pieces = res.pieces;
  if (!res.fits) {
    Check(pieces.empty(), "a layout that does not fit lists pieces");
    Check(pieces.begin() == pieces.end(), "empty list walks something");
    return;
  }
  const int64_t n = pieces.size();
  Check(n == int64_t{res.cols} * res.rows, "piece count is not cols x rows");
  Check(n <= kMaxPieces, "piece count above the bound");

  const int64_t walk = kPieceBudget > 0 ? std::min(n, kPieceBudget) : n;
  int64_t i = 0;
  Piece prev{};
  auto it = pieces.begin();
  for (; i < walk && it != pieces.end(); ++it, ++i) {
    const Piece p = *it;
    CheckPiece(p, Expected(pieces, i, res.rows), i, "walked");
    CheckPiece(pieces[i], p, i, "indexed");
    // Columns and rows lie in order: edges never step back.
    if (i > 0) {
      if (p.row > 0) {
        Check(p.y_mm >= prev.y_mm, "row edge steps back");
      } else {
        Check(p.x_mm >= prev.x_mm, "column edge steps back");
      }
    }
    prev = p;
  }
  Check(i == walk, "the walk ends before the piece count");
  if (walk == n) {
    Check(it == pieces.end(), "the walk goes past the piece count");
  } else {
    // Beyond the budget: the first, a middle and the last piece by index.
    for (const int64_t k : {int64_t{0}, n / 2, n - 1}) {
      CheckPiece(pieces[k], Expected(pieces, k, res.rows), k, "indexed");
    }
  }
  const Piece last = pieces[n - 1];
  Check(last.col == res.cols - 1 && last.row == res.rows - 1,
        "last piece is not the last column and row");
  CheckPiece(*pieces.begin(), pieces[0], 0, "first walked");
}

void DrawChecked(const LayoutInput& in, const LayoutResult& res,
                 const DrawOptions& options) {
  // One picture for every input, as the window keeps its diagram; making
  // a new one each time would cost more than the drawing itself.
  static Bitmap picture(680, 510);
  CheckingCanvas canvas(picture);
  // Clearing fills the same 680 x 510 pixels every time, which finds
  // nothing after the first and costs a fifth of a run: the picture is
  // cleared once, and later drawings go over the earlier ones.
  static bool cleared = false;
  if (!cleared) {
    ClearSheet(canvas);
    cleared = true;
  } else {
    canvas.SetPenColor(kBlack);
  }
  if (kPieceBudget > 0 && res.fits && res.pieces.size() > kPieceBudget) {
    LayoutResult cut = res;
    cut.cols = static_cast<int32_t>(std::min<int64_t>(res.cols, kPieceBudget));
    cut.rows = static_cast<int32_t>(std::min<int64_t>(
        res.rows, std::max<int64_t>(kPieceBudget / cut.cols, 1)));
    cut.pieces = PieceList(cut.cols, cut.rows, res.pitch_across, res.pitch_down,
                           res.left_final, res.tail_final);
    DrawSheet(canvas, in, cut, options);
  } else {
    DrawSheet(canvas, in, res, options);
  }
  // Text is written whenever the sheet size is shown, and a layout that
  // fits nothing always says so.
  Check(canvas.texts() > 0 || (!options.show_sheet_size && res.fits),
        "nothing written on the diagram");
}

void RunLayout(const FieldTexts& fields, bool turned, int ban, int sai,
               const AdjustTable& adjust, const DrawOptions& options) {
  try {
    const auto in = ReadLayoutInput(fields, turned, ban, sai, adjust);
    if (!in) return;
    Check(in->across > 0 && in->down > 0, "input with a product size <= 0");
    const LayoutResult res = ComputeLayout(*in);
    CheckLayout(res);
    DrawChecked(*in, res, options);
  } catch (const Exception&) {
    // The program's own errors are shown to the user; nothing to check.
  }
}

void CheckWriteBack(const std::string& text) {
  std::string first;
  try {
    first = FloatToStr(RoundDownToTenth(StrToFloat(text)));
  } catch (const Exception&) {
    return;  // the error display shows it and the text stays
  }
  // The written-back text reads again and is stable under a second exit.
  double again;
  try {
    again = StrToFloat(first);
  } catch (const Exception& e) {
    Fail("written-back text \"" + first + "\" does not read: " + e.what());
  }
  Check(std::isfinite(again), "written-back text reads as infinite");
  std::string second;
  try {
    second = FloatToStr(RoundDownToTenth(again));
  } catch (const EOverflow&) {
    // Fifteen digits may round a value just below a tenth of the largest
    // double up past it (1.79769313486232E307): the next exit then reports
    // the overflow, as for any value that large.
    const Extended tenfold = static_cast<Extended>(again) * 10;
    Check(std::isinf(static_cast<double>(tenfold)),
          "round-down overflows below a tenth of the largest double");
    return;
  }
  if (second != first) {
    Fail("leaving the field again changes \"" + first + "\" to \"" + second +
         "\"");
  }
}

}  // namespace mironea::fuzz
