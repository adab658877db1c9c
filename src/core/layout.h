// The imposition calculation: how many pieces fit on the sheet and where.
// Every function here is pure (it reads only its arguments, the catalogue's
// constant tables among them), so any of them may run on another thread.
#pragma once

#include <array>
#include <cstdint>
#include <exception>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "core/convert.h"
#include "core/settings.h"

namespace mironea {

// Inputs in mm; the sheet lies with sheet_long across and sheet_short down.
struct LayoutInput {
  double across = 0;        // product extent along the long side
  double down = 0;          // product extent along the short side
  double bleed_across = 0;  // bleed left and right of every piece
  double bleed_down = 0;    // bleed above and below every piece
  double gripper = 0;       // margin at the bottom edge
  double tail = 0;          // margin at the top edge before the spare height
  double left = 0;          // left margin before the spare width
  double right = 0;         // right margin before the spare width
  int32_t sheet_long = 0;
  int32_t sheet_short = 0;
};

// One piece: column from the left, row from the top, and its top-left
// corner in whole mm from the sheet's top-left corner.
struct Piece {
  int32_t col;
  int32_t row;
  int32_t x_mm;
  int32_t y_mm;
  bool operator==(const Piece&) const = default;
};

// The pieces of a layout in column-major order, computed when they are
// asked for: a list of a few numbers whatever the piece count.
class PieceList {
 public:
  PieceList() = default;
  PieceList(int32_t cols, int32_t rows, Extended pitch_across,
            Extended pitch_down, double left_final, double tail_final);

  int64_t size() const { return int64_t{cols_} * rows_; }
  int32_t cols() const { return cols_; }
  int32_t rows() const { return rows_; }
  Extended pitch_across() const { return pitch_across_; }
  Extended pitch_down() const { return pitch_down_; }
  bool empty() const { return size() == 0; }
  Piece operator[](int64_t i) const;

  // Walks the pieces in order, stepping column and row instead of dividing
  // an index, and truncating each column's left edge once.
  class Iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = Piece;
    using difference_type = int64_t;
    using pointer = void;
    using reference = Piece;
    Iterator() = default;
    Iterator(const PieceList* list, int64_t index) : list_(list), i_(index) {
      if (i_ < list->size()) x_ = list->ColumnX(0);
    }
    Piece operator*() const { return {col_, row_, x_, list_->RowY(row_)}; }
    Iterator& operator++() {
      ++i_;
      if (++row_ == list_->rows_) {
        row_ = 0;
        if (++col_ < list_->cols_) x_ = list_->ColumnX(col_);
      }
      return *this;
    }
    Iterator operator++(int) {
      Iterator t = *this;
      ++*this;
      return t;
    }
    bool operator==(const Iterator& o) const { return i_ == o.i_; }

   private:
    const PieceList* list_ = nullptr;
    int64_t i_ = 0;  // position in the list, for comparing
    int32_t col_ = 0;
    int32_t row_ = 0;
    int32_t x_ = 0;
  };
  // Only begin() may be advanced; end() is for comparing.
  Iterator begin() const { return {this, 0}; }
  Iterator end() const { return {this, size()}; }

  // Left edge of column k and top edge of row l in whole mm.
  int32_t ColumnX(int32_t k) const;
  int32_t RowY(int32_t l) const;

 private:
  int32_t cols_ = 0;
  int32_t rows_ = 0;
  Extended pitch_across_ = 0;
  Extended pitch_down_ = 0;
  double left_final_ = 0;
  double tail_final_ = 0;
};

struct LayoutResult {
  int32_t cols = 0;
  int32_t rows = 0;
  bool fits = false;
  Extended pitch_across = 0;  // never rounded to a double
  Extended pitch_down = 0;
  double extent_across = 0;  // block width with the entered side margins
  double extent_down = 0;    // block height with gripper and tail
  double left_final = 0;     // the next three only when fits
  double right_final = 0;
  double tail_final = 0;
  PieceList pieces;  // cols * rows entries when fits, else empty
};

// Largest number of pieces a layout may have; beyond it the calculation is
// refused rather than listed and drawn piece by piece.
inline constexpr int64_t kMaxPieces = 10'000'000;

// Counts columns and rows, shares out the spare room and describes every
// piece. A pitch of 0 or less fits nothing. Throws ETooManyPieces above
// kMaxPieces and EOverflow when a stored sum overflows a double.
LayoutResult ComputeLayout(const LayoutInput& in);

// The texts of the eight input fields.
struct FieldTexts {
  std::string s_tate;  // product, top to bottom
  std::string s_yoko;  // product, left to right
  std::string d_tate;  // bleed, top to bottom
  std::string d_yoko;  // bleed, left to right
  std::string k;       // gripper
  std::string kj;      // tail
  std::string left;
  std::string right;
  bool operator==(const FieldTexts&) const = default;
};

// A field of FieldTexts and its name as the user reads it ("製品 天地").
struct FieldName {
  std::string FieldTexts::*text;
  std::string_view name;
};
inline constexpr std::array<FieldName, 8> kFieldNames = {{
    {&FieldTexts::s_tate, "製品 天地"},
    {&FieldTexts::s_yoko, "製品 左右"},
    {&FieldTexts::d_tate, "ドブ 天地"},
    {&FieldTexts::d_yoko, "ドブ 左右"},
    {&FieldTexts::k, "クワエ"},
    {&FieldTexts::kj, "クワエ尻"},
    {&FieldTexts::left, "左"},
    {&FieldTexts::right, "右"},
}};
// The name of one field.
std::string_view NameOf(std::string FieldTexts::*text);

// Why the fields give no layout, found as ReadLayoutInput reads them: the
// first field that is empty or cannot be converted (with the message the
// conversion raises), or else a product side not greater than 0 (message
// empty).
struct FieldProblem {
  std::string FieldTexts::*text = nullptr;
  enum class Kind { kEmpty, kNotANumber, kNotPositive } kind = Kind::kEmpty;
  std::string message;
};
std::optional<FieldProblem> CheckFields(const FieldTexts& fields, bool turned);

// The eight fields read in that order, the product's sides swapped when
// turned: the input without its sheet, or the problem that stopped the
// reading, with the conversion's error to raise again (none for a product
// side not greater than 0).
struct FieldReading {
  std::optional<LayoutInput> input;
  std::optional<FieldProblem> problem;
  std::exception_ptr error;
};
FieldReading ReadFields(const FieldTexts& fields, bool turned);

// What a window asks to be laid out: the field texts, the turn switch, the
// picked series and cut, and the sheet reductions.
struct LayoutRequest {
  FieldTexts fields;
  bool turned = false;
  int ban = 0;
  int sai = 0;
  AdjustTable adjust{};
};

// Converts the fields (product sizes first, then the rest in order, each
// raising EConvertError or EOverflow at its own field), swaps the product
// sides when turned, and takes the effective sheet size. Returns nothing
// when the product width or height is not greater than 0 (the other fields
// are then not converted) or when the pickers name no catalogue sheet.
std::optional<LayoutInput> ReadLayoutInput(const FieldTexts& fields,
                                           bool turned, int ban, int sai,
                                           const AdjustTable& adjust);

}  // namespace mironea
