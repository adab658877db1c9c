// The checks of 用紙比較's table as text: every cell written out again by
// hand from its row, and the CSV parsed back into its records.
#include "comparison_table_checks.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "by_hand.h"
#include "checks.h"
#include "core/catalogue.h"

namespace mironea::fuzz {

namespace {

// A percentage with one decimal, as the table shows the use: in full, as
// it may run to hundreds of digits where bleeds below 0 stack the pieces.
std::string PercentByHand(Extended percent) {
  // The first call gets no buffer and only returns the length the text needs; the second writes
  // into a string of that length. 76.84 gives "76.8%", so n is 5. A buffer of fixed size would cut
  // the long figures short.
  const int n = std::snprintf(nullptr, 0, "%.1Lf%%", percent);
  std::string text(static_cast<size_t>(n), '\0');
  // The size passed counts one more than the text, since snprintf also writes a closing null; that
  // null lands on the string's own terminator. Without the + 1 the percent sign would be lost.
  std::snprintf(text.data(), text.size() + 1, "%.1Lf%%", percent);
  return text;
}

// A figure in hundredths, tenths or with thousands separators, written out
// by hand as the table shows it.
std::string HundredthsOfSquareMetre(int64_t area_mm2) {
  // 10^4 mm² to the hundredth of a m², half up.
  const u128 h = RoundHalfUp(static_cast<u128>(area_mm2), 10'000);
  // The remainder is padded to two digits, or 1.05 would read as 1.5: 1,050,000 mm² make 105
  // hundredths, so "1", "." and "05". A sheet of 1091×788 mm has 859,708 mm², which round to 86
  // and show as "0.86".
  const std::string cents = ToString(h % 100);
  return ToString(h / 100) + "." + (cents.size() < 2 ? "0" : "") + cents;
}

// 1047 becomes "104.7". The remainder of a division by 10 is one digit, so it needs no padding.
// The value must not be negative, as the cast to an unsigned type would turn it into a huge
// number.
std::string TenthsByHand(int64_t tenths) {
  const u128 t = static_cast<u128>(tenths);
  return ToString(t / 10) + "." + ToString(t % 10);
}

std::string YenByHand(int64_t yen) {
  std::string digits = ToString(static_cast<u128>(yen));
  // Commas go in from the right, so an insertion never moves the digits still to be split. For
  // 1234567, at is 7 and the comma goes in at 4, then at is 4 and it goes in at 1, giving
  // "1,234,567"; at 1 the loop ends. Three digits or fewer stay as they are.
  for (size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
  return digits;
}

}  // namespace

// A tie does not pay: with single grids of 132 and 130, an optimum of 132 is no gain and 133 is.
// The comparison uses the counts stored in the optimum itself, so CheckCells does not lean on the
// row's own optimum_pays().
bool OptimumPaysByHand(const ComparisonRow& r) {
  return r.optimum && r.optimum->fits() &&
         r.optimum->count > r.optimum->single[0].count() &&
         r.optimum->count > r.optimum->single[1].count();
}

void CheckRequestLine(const FieldTexts& fields, const AdjustTable& adjust,
                      const std::string& line) {
  bool texts_valid = true;
  for (const FieldName& f : kFieldNames) {
    texts_valid &= IsValidUtf8(fields.*f.text);
  }
  // The line is held to UTF-8 only when every field is valid, since broken input may be carried
  // into it. The check of its ending below applies either way.
  if (texts_valid) Check(IsValidUtf8(line), "the request line is not UTF-8");
  // It ends with the margins' unit, or with the reductions' count.
  size_t reduced = 0;
  // A sheet counts once however many of its sides are reduced, and whatever the sign: {2, 0} and
  // {0, -1} in the table make 2.
  for (const AdjustPair& p : adjust) reduced += p != AdjustPair{};
  Check(reduced == 0
            ? line.ends_with(" mm")
            : line.ends_with("　寸法調整 " + std::to_string(reduced) + " 件"),
        "the request line miscounts the reductions");
}

void CheckCells(const ComparisonRow& r,
                const std::array<std::string, kColumnCount>& cells) {
  // These two checks come before the cells are compared, so a stray tab or broken byte is reported
  // as such and not as a wrong name. CheckTexts joins cells with tabs and line feeds without
  // quoting, so a cell holding either would shift the columns or lines after it.
  for (const std::string& cell : cells) {
    Check(IsValidUtf8(cell), "a cell is not valid UTF-8");
    Check(cell.find_first_of("\t\r\n") == std::string::npos,
          "a cell spans lines or columns");
  }
  // Returns a reference into cells, which the references count, best and structure below depend
  // on; a copy returned here would only add work.
  const auto cell = [&cells](Column c) -> const std::string& {
    return cells[static_cast<size_t>(c)];
  };
  Check(cell(Column::kSeries) == ban_names.at(r.ban) &&
            cell(Column::kCut) == sai_names.at(r.sai),
        "a row's cells name another sheet");
  // The long side comes first: a sheet of 1091 by 788 must read "1091×788", and the same numbers
  // the other way round are reported.
  Check(cell(Column::kSize) ==
            std::to_string(r.sheet_long) + "×" + std::to_string(r.sheet_short),
        "a row's size cell is not its sheet");
  const std::string orientation = r.turned ? "90°回転" : "そのまま";
  Check(cell(Column::kOrientation) == orientation,
        "a row's orientation cell is wrong");
  Check(cell(Column::kGrain) == r.grain_name,
        "a row's grain cell is not its grain");
  Check(cell(Column::kGrainFit) == (r.grain_fit == GrainFit::kWith ? "順目"
                                    : r.grain_fit == GrainFit::kAgainst ? "逆目"
                                                                        : ""),
        "a row's grain fit cell is wrong");
  // Columns come before rows. The same text serves the grid cell and, after the orientation, the
  // structure of a row whose optimum does not pay.
  const std::string grid =
      std::to_string(r.cols) + "×" + std::to_string(r.rows);
  const std::string& count = cell(Column::kCount);
  switch (r.outcome) {
    case Outcome::kFits:
      Check(count == std::to_string(r.count()) && cell(Column::kGrid) == grid,
            "a fitting row's count or grid cell is wrong");
      break;
    case Outcome::kNoFit:
      // The grid stays visible here although it holds nothing, so a reader sees which direction
      // had no room, as in "12×0". A refused row differs: its grid cell must be empty, and its
      // message need only be there, as its wording is not compared.
      Check(count == "面付不可" && cell(Column::kGrid) == grid,
            "a row where nothing fits does not say so");
      break;
    case Outcome::kRefused:
      Check(!count.empty() && cell(Column::kGrid).empty(),
            "a refused row does not show its message alone");
      break;
  }
  // 最適面付数 and 構成: the optimum's count and blocks when it beats both
  // single grids, else the row's own count and grid; nothing when neither.
  const bool pays = OptimumPaysByHand(r);
  const std::string& best = cell(Column::kBestCount);
  const std::string& structure = cell(Column::kStructure);
  if (pays) {
    Check(best == std::to_string(r.optimum->count),
          "a row's 最適面付数 is not its optimum's count");
    // The blocks are counted by their separators, one fewer than the blocks: a structure of three
    // blocks holds " / " twice, so cuts + 1 is 3. What each block says is not compared.
    size_t cuts = 0;
    for (size_t at = structure.find(" / "); at != std::string::npos;
         at = structure.find(" / ", at + 1)) {
      ++cuts;
    }
    // A single block is a plain grid and could not beat both single grids, so an optimum that pays
    // must have at least two.
    Check(r.optimum->blocks.size() >= 2 && cuts + 1 == r.optimum->blocks.size(),
          "a mixed layout's structure does not list its blocks");
    // Comparing the two booleans checks both directions at once: the mark must be there when the
    // search was limited and must be missing when it was exact.
    Check(r.optimum->exact() ==
              (structure.find("（2分割まで）") == std::string::npos),
          "a structure searched only to two blocks is not marked, or one "
          "searched exactly is");
  } else if (r.fits()) {
    Check(best == std::to_string(r.count()) &&
              structure == orientation + " " + grid,
          "a row whose optimum does not pay shows other than its grid");
  } else {
    Check(best.empty() && structure.empty(),
          "a row without pieces shows a best count or a structure");
  }
  // A row without a value must show an empty cell, not "0.0%"; the same holds for each optional
  // figure below.
  Check(cell(Column::kUsage) ==
            (r.usage_percent ? PercentByHand(*r.usage_percent) : ""),
        "a row's use cell is wrong");
  Check(cell(Column::kPressSheets) ==
                (r.run ? std::to_string(r.run->press_sheets) : "") &&
            cell(Column::kWholeSheets) ==
                (r.run ? std::to_string(r.run->whole_sheets) : ""),
        "a row's figure cells are wrong");
  const std::optional<PaperFigures>& paper = r.paper;
  Check(cell(Column::kArea) ==
            (paper ? HundredthsOfSquareMetre(paper->area_mm2) : ""),
        "a row's area cell is wrong");
  // Weight and price are optional within the paper's figures, so a row can show its area and still
  // leave these two blank. Both levels are tested before the value is read.
  Check(cell(Column::kWeight) == (paper && paper->weight_tenths
                                      ? TenthsByHand(*paper->weight_tenths)
                                      : ""),
        "a row's weight cell is wrong");
  Check(cell(Column::kPrice) ==
            (paper && paper->price_yen ? YenByHand(*paper->price_yen) : ""),
        "a row's price cell is wrong");
  Check(cell(Column::kPlates) ==
            (r.printing ? std::to_string(r.printing->plates) : ""),
        "a row's plates cell is wrong");
  const std::optional<Prices>& prices = r.prices;
  Check(
      cell(Column::kPrinting) ==
              (prices ? YenByHand(prices->printing_yen) : "") &&
          cell(Column::kTotal) == (prices ? YenByHand(prices->total_yen) : ""),
      "a row's printing or total cell is wrong");
  // 123456789 gives "1,234,567.89" and 105 gives "1.05". The two digits are cast back to char
  // because '0' plus an integer is an int, not a character.
  const auto hundredths = [](int64_t h) {
    const int64_t cents = h % 100;
    return YenByHand(h / 100) + "." + static_cast<char>('0' + cents / 10) +
           static_cast<char>('0' + cents % 10);
  };
  Check(cell(Column::kUnitPrice) ==
            (prices ? hundredths(prices->unit_hundredths) : ""),
        "a row's unit price cell is wrong");
}

// Each pass of the loop starts at the first character of a field and ends just after its comma or
// CR LF. Empty text gives no records, while a bare CR LF gives one record with one empty field,
// which CheckTexts relies on for the blank line.
std::vector<std::vector<std::string>> ParseCsv(std::string_view text) {
  std::vector<std::vector<std::string>> records;
  std::vector<std::string> record;
  std::string field;
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '"') {
      ++i;
      for (;;) {
        const size_t quote = text.find('"', i);
        // The code below counts on Check not returning when this fails: with quote at npos, i
        // would wrap to 0 and the loop would read the text again from its start.
        Check(quote != std::string_view::npos,
              "CSV: a quoted field is not closed");
        field.append(text.substr(i, quote - i));
        i = quote + 1;
        // A quote followed by another stands for one quote and the field goes on; otherwise it
        // closes the field. "say ""hi""" in quotes is thus collected as say, a quote, hi, a quote,
        // and then ends.
        if (i < text.size() && text[i] == '"') {
          field += '"';
          ++i;
        } else {
          break;
        }
      }
      // Besides finding stray text, this makes sure that i is inside the text when the separator
      // is read below.
      Check(i < text.size() && (text[i] == ',' || text[i] == '\r'),
            "CSV: text after a closing quote");
    } else {
      const size_t start = i;
      for (; i < text.size() && text[i] != ',' && text[i] != '\r'; ++i) {
        Check(text[i] != '"' && text[i] != '\n',
              "CSV: a quote or line break in an unquoted field");
      }
      Check(i < text.size(), "CSV: the last line is not ended");
      field.assign(text.substr(start, i - start));
    }
    record.push_back(std::move(field));
    // A moved-from string has no specified content, and the quoted branch appends to field, so it
    // must be cleared before the next one. The same goes for record once it is stored.
    field.clear();
    if (text[i] == ',') {
      // The next pass reads a field even if nothing is left before the line's end, so "a," and CR
      // LF give "a" and an empty field.
      ++i;
      continue;
    }
    Check(i + 1 < text.size() && text[i + 1] == '\n',
          "CSV: a line not ended by CR LF");
    i += 2;
    records.push_back(std::move(record));
    record.clear();
  }
  return records;
}

void CheckJobItems(const std::vector<JobItem>& job, const JobTexts& t,
                   const AdjustTable& adjust) {
  std::vector<JobItem> tail;  // from 部数 on
  tail.push_back({"部数", t.run.copies.empty() ? "なし" : t.run.copies});
  std::string spares;
  if (!t.run.spare_percent.empty()) spares = t.run.spare_percent + " %";
  // The joining sign appears only between two parts: "3.5 % ＋ 10 枚" with both, "10 枚" with the
  // sheets alone.
  if (!t.run.spare_percent.empty() && !t.run.spare_sheets.empty())
    spares += " ＋ ";
  if (!t.run.spare_sheets.empty()) spares += t.run.spare_sheets + " 枚";
  tail.push_back({"予備", spares.empty() ? "なし" : spares});
  tail.push_back({"最適面付で計算", t.use_optimum ? "する" : "しない"});
  // Each sheet reduced, in catalogue order, with the sides it reduces.
  std::string reduced;
  // The table lists all cuts of one series before the next series, so the quotient is the series
  // and the remainder the cut: index kSaiCount + 2 is cut 2 of series 1.
  for (size_t sheet = 0; sheet < adjust.size(); ++sheet) {
    const AdjustPair& a = adjust[sheet];
    if (a.adj_long == 0 && a.adj_short == 0) continue;
    if (!reduced.empty()) reduced += "、";
    reduced += std::string(ban_names.at(sheet / kSaiCount)) + " " +
               std::string(sai_names.at(sheet % kSaiCount));
    if (a.adj_long != 0) reduced += " 長辺 -" + std::to_string(a.adj_long);
    if (a.adj_short != 0) reduced += " 短辺 -" + std::to_string(a.adj_short);
  }
  tail.push_back({"寸法調整", reduced.empty() ? "なし" : reduced});
  if (t.grain.sheet == SheetGrain::kT) tail.push_back({"全紙の目", "T目"});
  if (t.grain.sheet == SheetGrain::kY) tail.push_back({"全紙の目", "Y目"});
  if (t.grain.product == ProductGrain::kHeight) {
    tail.push_back({"製品の目", "天地に平行"});
  }
  if (t.grain.product == ProductGrain::kWidth) {
    tail.push_back({"製品の目", "左右に平行"});
  }
  // The unit decides the item's name as well as its value: 90 in kKikuKg gives 連量 with "菊判 90 kg",
  // in kGsm 坪量 with "90 g/m²". Without a weight there is no item at all, unlike 部数, which then
  // says なし.
  if (!t.run.weight.empty()) {
    switch (t.run.weight_unit) {
      case WeightUnit::kGsm:
        tail.push_back({"坪量", t.run.weight + " g/m²"});
        break;
      case WeightUnit::kShirokuKg:
        tail.push_back({"連量", "四六判 " + t.run.weight + " kg"});
        break;
      case WeightUnit::kKikuKg:
        tail.push_back({"連量", "菊判 " + t.run.weight + " kg"});
        break;
    }
  }
  if (!t.run.price_per_kg.empty()) {
    tail.push_back({"キロ単価", t.run.price_per_kg + " 円/kg"});
  }
  if (t.colours.front + t.colours.back > 0) {
    tail.push_back({"色数", std::to_string(t.colours.front) + "/" +
                                std::to_string(t.colours.back)});
    // Indexed by the method's numeric value, so the names must stay in the order of its
    // enumerators. With no colours on the back the method is passed over: 4 and 0 give "4/0" and
    // 片面.
    static constexpr const char* kMethods[] = {"表裏別版", "打ち返し",
                                               "くわえ替え", "両面機"};
    tail.push_back({"刷り方", t.colours.back == 0
                                  ? "片面"
                                  : kMethods[static_cast<int>(t.method)]});
  }
  tail.push_back({"作成日時", t.created});
  // The optional items make the length vary, so it is worked out from tail. It is tested first,
  // before job is indexed here and in the loop below. Of the first three items only the names are
  // compared.
  Check(job.size() == 3 + tail.size() && job[0].name == "製品" &&
            job[1].name == "ドブ" && job[2].name == "余白",
        "the job does not start with the product, the bleeds and the margins");
  for (size_t k = 0; k < tail.size(); ++k) {
    const JobItem& got = job[3 + k];
    if (got.name != tail[k].name || got.value != tail[k].value) {
      Fail("job item " + std::to_string(3 + k) + " is " + got.name + " " +
           got.value + ", expected " + tail[k].name + " " + tail[k].value);
    }
  }
}

TableTexts TableTextsOf(const std::vector<ComparisonRow>& shown,
                        const FieldTexts& fields, const AdjustTable& adjust,
                        const JobTexts& job_texts) {
  TableTexts texts;
  texts.tsv = TabSeparatedText(shown);
  texts.job = JobItems(fields, adjust, job_texts);
  // The CSV is built from the job stored beside it, so CheckTexts can compare its job lines with
  // texts.job.
  texts.csv = CsvText(shown, texts.job);
  return texts;
}

void CheckTexts(const std::vector<ComparisonRow>& shown,
                const JobTexts& job_texts, const AdjustTable& adjust,
                const TableTexts& texts) {
  std::vector<std::array<std::string, kColumnCount>> table;
  table.reserve(shown.size() + 1);
  std::array<std::string, kColumnCount> header;
  for (int c = 0; c < kColumnCount; ++c) {
    header[c] = std::string(ColumnHeaders()[c]);
  }
  // The columns of figures in units name them.
  header[static_cast<size_t>(Column::kArea)] = "用紙面積 (m²)";
  header[static_cast<size_t>(Column::kWeight)] = "用紙重量 (kg)";
  header[static_cast<size_t>(Column::kPrice)] = "用紙代 (円)";
  header[static_cast<size_t>(Column::kPrinting)] = "印刷代 (円)";
  header[static_cast<size_t>(Column::kTotal)] = "合計 (円)";
  header[static_cast<size_t>(Column::kUnitPrice)] = "単価 (円)";
  // The header goes in as the first line of the table, so both texts are compared with one list,
  // and an empty selection still has a line to check.
  table.push_back(header);
  for (const ComparisonRow& r : shown) table.push_back(RowCells(r));

  // Tabs stand between cells, and a line feed ends every line, the last one too. The comparison
  // below is of whole strings, so a missing final line feed or two rows in the wrong order also
  // fail.
  std::string tsv;
  for (const auto& cells : table) {
    for (int c = 0; c < kColumnCount; ++c) {
      if (c) tsv += '\t';
      tsv += cells[c];
    }
    tsv += '\n';
  }
  Check(texts.tsv == tsv,
        "the tab-separated text is not the cells, a line per row");

  const std::vector<JobItem>& job = texts.job;
  CheckJobItems(job, job_texts, adjust);
  const std::string& csv = texts.csv;
  Check(csv.starts_with("\xEF\xBB\xBF"), "the CSV has no byte-order mark");
  // The mark's three bytes are dropped first, or they would become part of the first job item's
  // name.
  const auto records = ParseCsv(std::string_view(csv).substr(3));
  // The 1 is the blank line: 12 job items and 16 rows make 12 + 1 + 17 = 30 records. This must
  // come before the loops, which index records without testing the bounds.
  Check(records.size() == job.size() + 1 + table.size(),
        "the CSV has the wrong number of lines");
  for (size_t k = 0; k < job.size(); ++k) {
    Check(records[k].size() == 2 && records[k][0] == job[k].name &&
              records[k][1] == job[k].value,
          "a job line of the CSV does not read back");
  }
  Check(records[job.size()].size() == 1 && records[job.size()][0].empty(),
        "no empty line between the job and the table");
  for (size_t k = 0; k < table.size(); ++k) {
    const auto& rec = records[job.size() + 1 + k];
    // The size is tested first because std::equal reads as many cells from the table's line as the
    // record has; a longer record would run past the array.
    Check(rec.size() == kColumnCount &&
              std::equal(rec.begin(), rec.end(), table[k].begin()),
          "a table line of the CSV does not read back");
  }
}

}  // namespace mironea::fuzz
