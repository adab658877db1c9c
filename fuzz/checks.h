// What every fuzz input must satisfy, shared by the fuzz targets: the piece
// list's invariants, a drawing canvas that checks its texts, and the field
// write-back; and the reading of the field texts that start the inputs of
// the targets that lay out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "core/layout.h"
#include "diagram/canvas.h"
#include "diagram/sheet.h"

namespace mironea::fuzz {

// Pieces walked and drawn per input; 0 walks and draws every piece.
inline constexpr int64_t kPieceBudget = MIRONEA_FUZZ_PIECE_BUDGET;

// Prints the broken rule and aborts, so the fuzzer keeps the input.
[[noreturn]] void Fail(const std::string& what);

inline void Check(bool ok, const char* what) {
  if (!ok) Fail(what);
}

// The first rule check breaks, or "" when it breaks none: while check runs,
// Fail throws the broken rule instead of aborting. For the checks' own
// tests, which show that a check finds what it is there to find.
std::string FaultIn(const std::function<void()>& check);

// The next text of a fuzz input: up to the next '\n', which is dropped, or
// all that is left when there is none. rest keeps what follows.
std::string NextText(std::string_view& rest);

// The eight field texts that start a fuzz input, each ended by '\n', in the
// order s_tate, s_yoko, d_tate, d_yoko, k, kj, left, right; those missing
// are empty. rest keeps what follows the eighth.
FieldTexts ReadFieldTexts(std::string_view& rest);

// The FNV-1a hash of an input's bytes, by which some targets pick the
// inputs that also get their slowest checks (seeds.py computes the same).
uint32_t InputHash(const uint8_t* data, size_t size);

// A catalogue side less its reduction, clamped to 32 bits: the side of the
// sheet the fields are laid out on.
int32_t ReducedSide(int32_t side, int32_t reduction);

// True when text is well-formed UTF-8: no stray continuation bytes, no
// overlong forms, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view text);

// Draws into a bitmap with the bitmap's own primitives and checks that
// every text it is given is valid UTF-8 (texts are not rendered: that needs
// Qt). Starts with a fresh drawing state whatever the bitmap holds.
class CheckingCanvas : public Canvas {
 public:
  explicit CheckingCanvas(Bitmap& bitmap) : bitmap_(bitmap) {}
  int Width() const override { return bitmap_.width(); }
  int Height() const override { return bitmap_.height(); }
  void FillRect(const Rect& r) override;
  void Rectangle(const Rect& r) override;
  void CopyGlyph(const Rect& dst, const Bitmap& glyphs,
                 const Rect& src) override;
  void TextOut(int x, int y, std::string_view text) override;

  const Bitmap& bitmap() const { return bitmap_; }
  int64_t texts() const { return texts_; }

 private:
  Bitmap& bitmap_;
  int64_t texts_ = 0;
};

// Checks a computed layout: the counts and the bound, and the walk over the
// pieces against indexed access and the column and row formulas. Walks at
// most kPieceBudget pieces (all when it is 0) and then checks the first, a
// middle and the last piece by index.
void CheckLayout(const LayoutResult& res);

// ClearSheet and DrawSheet onto a checking canvas. Beyond the budget the
// layout is drawn with its columns and rows cut down to fit the budget.
void DrawChecked(const LayoutInput& in, const LayoutResult& res,
                 const DrawOptions& options);

// The full road of one press of the output command: read the fields,
// compute, check and draw. The program's own errors end it quietly; any
// other exception escapes and fails the input.
void RunLayout(const FieldTexts& fields, bool turned, int ban, int sai,
               const AdjustTable& adjust, const DrawOptions& options);

// The round-down when a field is left: the written-back text must read
// again, and leaving the field once more must leave it unchanged.
void CheckWriteBack(const std::string& text);

}  // namespace mironea::fuzz
