// The run and paper fields read, and the run's figures, in exact integer
// arithmetic.
#include "core/run.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "core/catalogue.h"

namespace mironea {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Appends a digit to a whole number, or reports that it no longer fits.
bool AppendDigit(int64_t& value, char digit) {
  return !__builtin_mul_overflow(value, 10, &value) &&
         !__builtin_add_overflow(value, digit - '0', &value);
}

// The figures a run field leaves out when it does not read, and a paper
// field's.
constexpr std::string_view kRunFigures = "枚数";
constexpr std::string_view kPaperFigures = "重量・用紙代";

// A whole number of digits only; empty is 0.
int64_t ReadWhole(std::string_view text, const char* field) {
  int64_t value = 0;
  for (char c : text) {
    if (!IsDigit(c)) {
      throw Exception(std::string(field) + "「" + std::string(text) +
                      "」は整数ではありません");
    }
    if (!AppendDigit(value, c)) throw ERunTooLarge(field, kRunFigures);
  }
  return value;
}

// A number with one decimal at most, in tenths; empty is 0.
int64_t ReadTenths(std::string_view text, const char* field,
                   std::string_view figures) {
  int64_t tenths = 0;
  int decimals = -1;  // digits after the point, -1 before it
  for (char c : text) {
    if (c == '.' && decimals < 0) {
      decimals = 0;
    } else if (IsDigit(c) && decimals < 1) {
      if (decimals == 0) decimals = 1;
      if (!AppendDigit(tenths, c)) throw ERunTooLarge(field, figures);
    } else {
      throw Exception(std::string(field) + "「" + std::string(text) +
                      "」は小数1桁までの数ではありません");
    }
  }
  // Without a decimal digit the whole number still needs its tenths.
  if (decimals < 1 && __builtin_mul_overflow(tenths, 10, &tenths)) {
    throw ERunTooLarge(field, figures);
  }
  return tenths;
}

// a / b rounded up, for a >= 0 and b > 0, without overflowing.
int64_t CeilDiv(int64_t a, int64_t b) { return a / b + (a % b != 0 ? 1 : 0); }

}  // namespace

int PiecesPerWholeSheet(int sai) { return kPiecesPerWholeSheet.at(sai); }

ERunTooLarge::ERunTooLarge()
    : Exception("部数・予備が大きすぎて枚数を計算できません") {}

ERunTooLarge::ERunTooLarge(std::string_view field, std::string_view figures)
    : Exception(std::string(field) + "が大きすぎて" + std::string(figures) +
                "を計算できません") {}

RunText NormaliseRunText(std::string_view text, bool tenths) {
  using State = RunText::State;
  // The characters a run field can hold, as ASCII: digits, '.' and ','.
  std::string ascii;
  static constexpr std::string_view kFullDigits[] = {
      "０", "１", "２", "３", "４", "５", "６", "７", "８", "９"};
  for (size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (IsDigit(c) || c == '.' || c == ',') {
      ascii += c;
      ++i;
      continue;
    }
    const std::string_view rest = text.substr(i);
    bool known = false;
    for (int d = 0; d < 10 && !known; ++d) {
      if (rest.starts_with(kFullDigits[d])) {
        ascii += static_cast<char>('0' + d);
        i += kFullDigits[d].size();
        known = true;
      }
    }
    for (const auto& [full, plain] :
         {std::pair<std::string_view, char>{"．", '.'}, {"，", ','}}) {
      if (!known && rest.starts_with(full)) {
        ascii += plain;
        i += full.size();
        known = true;
      }
    }
    if (!known) return {State::kRefused, std::string(text)};
  }
  const size_t point = ascii.find('.');
  std::string whole = ascii.substr(0, point);
  const std::string decimals =
      point == std::string::npos ? "" : ascii.substr(point + 1);
  if (point != std::string::npos &&
      (!tenths ||
       decimals.find_first_not_of("0123456789") != std::string::npos ||
       decimals.size() > 1)) {
    return {State::kRefused, std::string(text)};
  }
  // Groups of three after a first group of one to three digits; a last
  // group still short is unfinished, unless a point already follows it.
  State state = State::kPlain;
  if (whole.find(',') != std::string::npos) {
    std::vector<std::string> groups(1);
    for (char c : whole) {
      if (c == ',') {
        groups.emplace_back();
      } else {
        groups.back() += c;
      }
    }
    for (size_t g = 0; g < groups.size(); ++g) {
      const size_t n = groups[g].size();
      const bool last = g + 1 == groups.size();
      const bool fits =
          g == 0 ? n >= 1 && n <= 3
                 : n == 3 || (last && n < 3 && point == std::string::npos);
      if (!fits) return {State::kRefused, std::string(text)};
      if (g > 0 && n < 3) state = State::kUnfinished;
    }
    if (state == State::kPlain) {
      whole.erase(std::remove(whole.begin(), whole.end(), ','), whole.end());
    }
  }
  std::string plain = whole;
  if (point != std::string::npos) plain += "." + decimals;
  return {state, plain};
}

RunInput ReadRunInput(std::string_view copies, std::string_view spare_percent,
                      std::string_view spare_sheets) {
  RunInput run;
  run.copies = ReadWhole(copies, "部数");
  run.spare_tenths = ReadTenths(spare_percent, "予備 %", kRunFigures);
  run.spare_sheets = ReadWhole(spare_sheets, "予備 枚");
  return run;
}

std::optional<RunFigures> ComputeRun(const RunInput& run, int64_t count,
                                     int sai) {
  // The cut is looked up only for a run, as it always was.
  if (!run.given() || count <= 0) return std::nullopt;
  return ComputeRunOfPieces(run, count, PiecesPerWholeSheet(sai));
}

std::optional<RunFigures> ComputeRunOfPieces(const RunInput& run, int64_t count,
                                             int64_t pieces_per_whole) {
  if (!run.given() || count <= 0) return std::nullopt;
  const int64_t sheets = CeilDiv(run.copies, count);
  int64_t spare_product;
  if (__builtin_mul_overflow(sheets, run.spare_tenths, &spare_product)) {
    throw ERunTooLarge();
  }
  // Tenths of a percent: the spares are sheets x tenths / 1000.
  const int64_t spares = CeilDiv(spare_product, 1000);
  RunFigures f;
  if (__builtin_add_overflow(sheets, spares, &f.press_sheets) ||
      __builtin_add_overflow(f.press_sheets, run.spare_sheets,
                             &f.press_sheets)) {
    throw ERunTooLarge();
  }
  f.whole_sheets = CeilDiv(f.press_sheets, pieces_per_whole);
  return f;
}

PaperInput ReadPaperInput(std::string_view weight, WeightUnit unit,
                          std::string_view price_per_kg) {
  PaperInput paper;
  paper.unit = unit;
  const char* weight_name = unit == WeightUnit::kGsm ? "坪量" : "連量";
  if (!weight.empty()) {
    paper.weight_tenths = ReadTenths(weight, weight_name, kPaperFigures);
  }
  if (!price_per_kg.empty()) {
    paper.price_tenths = ReadTenths(price_per_kg, "キロ単価", kPaperFigures);
  }
  return paper;
}

RunInput ReadRunInput(const RunPaperTexts& t) {
  return ReadRunInput(t.copies, t.spare_percent, t.spare_sheets);
}

PaperInput ReadPaperInput(const RunPaperTexts& t) {
  return ReadPaperInput(t.weight, t.weight_unit, t.price_per_kg);
}

std::string SparesText(const std::string& percent, const std::string& sheets) {
  std::string spares;
  if (!percent.empty()) spares = percent + " %";
  if (!sheets.empty()) {
    if (!spares.empty()) spares += " ＋ ";
    spares += sheets + " 枚";
  }
  return spares;
}

}  // namespace mironea
