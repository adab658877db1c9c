// Saved quotes: a numbered quote (its job fields, the inputs that made it,
// the figures of its row as 用紙比較 showed them and the PDF of its page) in
// an SQLite database file, mironea.sqlite beside the settings file, that
// several copies of the program may share.
#pragma once

#include <array>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/comparison.h"
#include "core/grain.h"
#include "core/job_sheet.h"
#include "core/layout.h"
#include "core/run.h"
#include "core/settings.h"
#include "core/shop.h"
#include "core/sides.h"

namespace mironea {

inline constexpr char kQuoteDatabaseFileName[] = "mironea.sqlite";

// Everything a quote was computed from, so that it can be computed again:
// the main window's fields and rotation switch, the sheet of its row (a
// catalogue sheet by series and cut, or one of the shop's sheets whole, as
// it was then) and the row's orientation, the reductions in effect, and
// 用紙比較's inputs.
struct QuoteInputs {
  FieldTexts fields;
  bool turned = false;  // 90°回転 as the main window had it
  int ban = 0;          // the catalogue sheet, when shop_sheet is none
  int sai = 0;
  std::optional<ShopSheet> shop_sheet;
  bool row_turned = false;  // the row's orientation: 90°回転 or そのまま
  AdjustTable adjust{};
  RunPaperTexts run = {.weight_unit =
                           WeightUnit::kShirokuKg};  // 部数, 予備, paper
  GrainNeed grain;
  std::string press;  // 印刷機: the press's name, empty for none
  SideColours colours = {4, 0};
  PrintMethod method = PrintMethod::kSheetwise;
  bool optimum = true;  // 最適面付で計算
  bool operator==(const QuoteInputs&) const = default;
};

// The inputs as text: a first line naming the format and its version, then
// one "key=value" line each, values with "\\", line breaks and other
// control characters escaped. Only reductions that are not 0 are written.
std::string QuoteInputsText(const QuoteInputs& inputs);

// Reads the text QuoteInputsText writes. Keys it does not know are skipped
// (a later version may add some), keys it knows but the text lacks keep
// their defaults. Nothing when the first line is not the format's, names a
// later version, or a line or value does not read; reason then says why in
// Japanese when given.
std::optional<QuoteInputs> ReadQuoteInputs(std::string_view text,
                                           std::string* reason = nullptr);

// The figures of a row as the table's cells show them, and its sheet as
// the list names it.
struct QuoteFigures {
  std::string sheet;         // 判 切 向き: "四六判 全紙 そのまま"
  std::string count;         // 面付数
  std::string best_count;    // 最適面付数
  std::string structure;     // 構成
  std::string press_sheets;  // 通し数
  std::string whole_sheets;  // 全紙枚数
  std::string area;          // 用紙面積
  std::string weight;        // 用紙重量
  std::string paper_price;   // 用紙代
  std::string plates;        // 版数
  std::string printing;      // 印刷代
  std::string total;         // 合計
  std::string unit_price;    // 単価
  bool operator==(const QuoteFigures&) const = default;
};

// The row's cells (RowCells) that a quote keeps.
QuoteFigures QuoteFiguresOf(const ComparisonRow& row);

// The inputs of a job sheet's request: its fields, reductions, row, run,
// grain, press and colours.
QuoteInputs QuoteInputsOf(const JobSheetRequest& request);

// A saved quote. The store sets number, created and changed.
struct Quote {
  std::string number;  // 見積番号 "2025-0007"
  JobFields job;       // 得意先, 品名, 担当, 備考, 日付
  QuoteInputs inputs;
  QuoteFigures figures;
  std::string pdf;      // the 面付指示書 as saved, byte for byte
  std::string created;  // UTC, "2025-06-03T09:41:07.123Z"
  std::string changed;
  bool operator==(const Quote&) const = default;
};

// A line of the quote list.
struct QuoteSummary {
  std::string number;        // 見積番号
  std::string date;          // 日付
  std::string customer;      // 得意先
  std::string product;       // 品名
  std::string person;        // 担当
  std::string copies;        // 部数
  std::string sheet;         // 用紙
  std::string count;         // 面付数
  std::string press_sheets;  // 通し数
  std::string total;         // 合計
  bool operator==(const QuoteSummary&) const = default;
};

// Why the store could not do what it was asked.
enum class QuoteFault {
  kDamaged,   // not a database, or one whose pages do not read
  kForeign,   // a database, but not one of quotes
  kNewer,     // made by a later version of the program
  kBusy,      // another program held it past the wait
  kReadOnly,  // the file or its folder cannot be written
  kFull,      // the disk or the file-size limit is reached
  kNotFound,  // no quote of that number
  kOther,
};

// The fault and its message in Japanese, naming the file and the reason:
// "見積のデータベース '/home/a/mironea.sqlite' を開けません（ファイルが壊れて
// います）".
struct QuoteError {
  QuoteFault fault = QuoteFault::kOther;
  std::string message;
};

// A value or the error that kept it from being.
template <typename T>
struct QuoteResult {
  std::optional<T> value;
  QuoteError error;
  bool ok() const { return value.has_value(); }
};

// How long a save or an open waits for another copy of the program.
inline constexpr std::chrono::milliseconds kQuoteBusyWait{5000};

// The database path: [quotes] database from mironea.ini when given
// (relative to the settings file's folder), else mironea.sqlite beside the
// settings file.
std::filesystem::path QuoteDatabasePath(
    const std::filesystem::path& settings_file,
    const std::string& configured = {});

class QuoteStore {
 public:
  ~QuoteStore();
  QuoteStore(const QuoteStore&) = delete;
  QuoteStore& operator=(const QuoteStore&) = delete;

  // Opens the database, creating it when there is no file or the file is
  // empty, and brings an older schema up to this version's. A file that is
  // not a database of quotes, is damaged or was made by a later version is
  // reported and never written to. Every connection keeps its journal in
  // WAL mode and waits up to busy_wait for other writers.
  static QuoteResult<std::unique_ptr<QuoteStore>> Open(
      const std::filesystem::path& path,
      std::chrono::milliseconds busy_wait = kQuoteBusyWait);

  const std::filesystem::path& path() const { return path_; }

  // Saves the quote under the next number of its date's year (of today's
  // when its date names none), in one transaction: the whole quote or, on
  // failure, nothing. Returns the number.
  QuoteResult<std::string> Save(const Quote& quote);

  // The quote of that number, with its PDF.
  QuoteResult<Quote> Get(std::string_view number);

  // The quotes, newest first, whose 番号, 得意先, 品名, 担当 or 備考 holds
  // the search text (every character, "%" and "_" too, matches itself;
  // ASCII letters in either case); all when it is empty.
  QuoteResult<std::vector<QuoteSummary>> List(std::string_view search = {});

  // Saves a copy of the quote under a new number; returns it.
  QuoteResult<std::string> Duplicate(std::string_view number);

  // Removes the quote. Its number is never given again.
  QuoteResult<bool> Delete(std::string_view number);

  // The PDF saved with the quote.
  QuoteResult<std::string> Pdf(std::string_view number);

  // The schema version this program writes.
  static constexpr int kSchemaVersion = 1;

 private:
  struct Db;
  QuoteStore(std::filesystem::path path, std::unique_ptr<Db> db);
  static QuoteResult<std::unique_ptr<QuoteStore>> OpenOnce(
      const std::filesystem::path& path, std::chrono::milliseconds busy_wait);
  std::filesystem::path path_;
  std::unique_ptr<Db> db_;
};

// Moves a damaged database (and its journal files) out of the way, to
// "mironea.sqlite.damaged-20250603-094107" beside it, so that a new one can
// be started and the old one is kept. Returns the new name, or the error.
QuoteResult<std::filesystem::path> SetAsideDamagedDatabase(
    const std::filesystem::path& path);

}  // namespace mironea
