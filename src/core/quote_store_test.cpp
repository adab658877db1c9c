/*
 * Exercises the quote store against real SQLite files, from the text form of a quote's inputs up
 * to saving, searching, damaged files and rival processes. Quotes are built from a process and an
 * index alone, so a test can rebuild what was saved and compare it with what is read back, apart
 * from the fields the store fills in itself. Raw SQLite connections beside the store check or
 * alter the file independently. The process tests fork children that report over pipes, and the
 * parent then judges the reports and the file they left behind.
 */
#include "core/quote_store.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "core/comparison_table.h"
#include "core/test_fields.h"

namespace mironea {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

// ---- Helpers
// -----------------------------------------------------------------

// A fresh folder per test.
class QuoteStoreTest : public testing::Test {
 protected:
  // The folder name joins the process id and the test's name, so test programs running at once do
  // not share files. A forked child inherits the finished path and does not build its own, which
  // is how parent and child meet on the same database.
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("mironea-quotes-" + std::to_string(::getpid()) + "-" +
            testing::UnitTest::GetInstance()->current_test_info()->name());
    // Process ids come round again, so a folder left by a run that died before TearDown is cleared
    // first.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    file_ = dir_ / kQuoteDatabaseFileName;
  }
  // Runs after the test body has returned, so stores held in its local variables are closed by
  // then.
  void TearDown() override { fs::remove_all(dir_); }

  // Gives null when the file does not open, after recording the failure with its message. An
  // ASSERT cannot be used here because it returns void from the function it stands in, so each
  // test that goes on to use the store asserts on the pointer itself.
  std::unique_ptr<QuoteStore> OpenOk(const fs::path& p) {
    auto r = QuoteStore::Open(p);
    EXPECT_TRUE(r.ok()) << r.error.message;
    return r.ok() ? std::move(*r.value) : nullptr;
  }

  // The test's own folder; files other than the usual database go straight into it. It must be set
  // before file_, which is built from it.
  fs::path dir_;
  fs::path file_;
};

// Reads the file as raw bytes, nulls and line breaks included. A file that cannot be opened gives
// an empty string, not an error.
std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Replaces whatever the file held: opening an ofstream without append cuts it to nothing first.
// The stream is a temporary, so the bytes are flushed and the file closed before the function
// returns.
void WriteAll(const fs::path& p, std::string_view bytes) {
  std::ofstream(p, std::ios::binary)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Bytes of every value, from a seed, as a PDF stands in the tests.
std::string Bytes(uint32_t seed, size_t size) {
  // The C++ standard fixes the output of mt19937 for a seed, so the same seed gives the same bytes
  // in another process or a later run. Tests rely on this to compare a PDF saved by a child with
  // one made again in the parent.
  std::mt19937 gen(seed);
  std::string s(size, '\0');
  for (char& c : s) c = static_cast<char>(gen() & 0xff);
  return s;
}

// A quote whose every field tells which it is: process, index.
Quote MakeQuote(int who, int i, size_t pdf_size = 2000) {
  // The same who and i must give an equal quote each time, because the process tests call this
  // again to get the expected value. Nothing here may depend on the clock, the process or earlier
  // calls.
  const std::string tag = std::to_string(who) + "-" + std::to_string(i);
  Quote q;
  // The day stays between 1 and 9, which keeps it to two digits: i = 7 gives day 08, and i = 9
  // starts again at 01. Every date falls in 2025, so quotes saved as made here get numbers
  // starting with 2025.
  q.job = {.customer = "得意先" + tag,
           .product = "品名" + tag,
           .person = "担当" + tag,
           .note = "備考" + tag,
           .date = "2025-06-0" + std::to_string(1 + i % 9)};
  q.inputs.fields = Fields(std::to_string(50 + i % 40), "91");
  q.inputs.turned = i % 2 == 1;
  // The remainders keep each index inside its catalogue however large i grows, while neighbouring
  // quotes still differ.
  q.inputs.ban = i % kBanCount;
  q.inputs.sai = (i + who) % kSaiCount;
  q.inputs.row_turned = i % 3 == 0;
  // One sheet gets a reduction, picked by i. For i = 8 the pair is {1, -3}; for i = 0 or 35 both
  // halves are 0, so a quote without any reduction turns up as well.
  q.inputs.adjust[static_cast<size_t>(i % kSheetCount)] = {i % 7, -(i % 5)};
  q.inputs.run.copies = std::to_string(1000 * (i + 1));
  q.inputs.colours = {4, i % 5};
  q.figures = {.sheet = "四六判 全紙 そのまま",
               .count = std::to_string(i),
               .best_count = std::to_string(i + 1),
               .structure = "そのまま 8×4",
               .press_sheets = std::to_string(i * 10) + tag,
               .whole_sheets = "1,234",
               .area = "34.40",
               .weight = "3601.2",
               .paper_price = "12,345",
               .plates = "8",
               .printing = "60,000",
               .total = "75,200" + tag,
               .unit_price = "7.52"};
  // The factor keeps the seeds of different processes apart as long as i stays below 100003: who 1
  // with i 5 gives 100008, who 2 with i 5 gives 200011.
  q.pdf = Bytes(static_cast<uint32_t>(who * 100003 + i), pdf_size);
  return q;
}

// The saved quote with the store's own fields taken from what was read.
Quote AsSaved(Quote q, const Quote& read) {
  // Number and both times are known only once the store has saved, so they are copied from the
  // quote read back. Comparing with the result therefore checks all other fields but says nothing
  // about these three; tests that care about them check them separately.
  q.number = read.number;
  q.created = read.created;
  q.changed = read.changed;
  return q;
}

// Keeps the order of the rows, so comparing with a plain list checks the sorting as well as which
// quotes were found.
std::vector<std::string> Numbers(const std::vector<QuoteSummary>& rows) {
  std::vector<std::string> n;
  for (const auto& r : rows) n.push_back(r.number);
  return n;
}

// A raw query on the file, beside the store: the first column of the first
// row.
std::string Query(const fs::path& p, const char* sql) {
  // Failures come back as text in place of the value, so an EXPECT_EQ on the result prints the
  // reason. A query that gives no row also ends up in the error branch, and a NULL becomes an
  // empty string.
  sqlite3* db = nullptr;
  std::string out = "(open failed)";
  // Without SQLITE_OPEN_CREATE a missing file is an error and is not quietly made, so the query
  // cannot bring the file under test into being.
  if (sqlite3_open_v2(p.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) ==
      SQLITE_OK) {
    // Waits up to five seconds for a lock held by another connection before giving up.
    sqlite3_busy_timeout(db, 5000);
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW) {
      const auto* t = sqlite3_column_text(st, 0);
      out = t ? reinterpret_cast<const char*>(t) : "";
    } else {
      out = std::string("(error) ") + sqlite3_errmsg(db);
    }
    // Finalizing a null statement does nothing, so this also serves when the prepare failed.
    sqlite3_finalize(st);
  }
  // Outside the branch because SQLite can hand back a handle even when opening fails, and that
  // handle has to be closed too.
  sqlite3_close_v2(db);
  return out;
}

// Runs a statement on the file beside the store; whether it went.
bool RunSql(const fs::path& p, const char* sql) {
  // sqlite3_exec runs all statements in the string in turn and stops at the first that fails, so
  // one call can carry a whole change of schema.
  sqlite3* db = nullptr;
  bool ok = sqlite3_open_v2(p.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) ==
                SQLITE_OK &&
            sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
  sqlite3_close_v2(db);
  return ok;
}

// ---- The inputs' text
// ----------------------------------------------------------

QuoteInputs ShopInputs() {
  // Inputs with a sheet of the shop's own in place of one from the catalogue. The name carries an
  // equals sign, a backslash and a line break, the characters with a meaning in the text format,
  // so a missing escape shows up in any test that uses these inputs.
  QuoteInputs in;
  in.fields = Fields("91", "55");
  in.shop_sheet = ShopSheet{.name = "四六半才=特\\寸\n2",
                            .size = {788, 546},
                            .whole = {1091, 788},
                            .per_whole = 2,
                            .basis = Basis::kKiku,
                            .grain = SheetGrain::kY};
  in.row_turned = true;
  in.run = {.copies = "5000",
            .spare_percent = "3.5",
            .spare_sheets = "20",
            .weight = "90",
            .weight_unit = WeightUnit::kKikuKg,
            .price_per_kg = "180.5"};
  in.grain = {SheetGrain::kT, ProductGrain::kWidth};
  in.press = "菊全4色機; \"両面\"";
  in.colours = {4, 4};
  in.method = PrintMethod::kPerfector;
  in.optimum = false;
  return in;
}

// Each case goes inputs to text, back to inputs, and to text again. The second writing must match
// the first to the byte, which catches a value that reads back equal but is written in another
// form.
TEST(QuoteInputsTextTest, ReadsBackWhatItWrites) {
  struct Case {
    std::string name;
    QuoteInputs inputs;
  };
  std::vector<Case> cases;
  cases.push_back({"defaults", {}});
  {
    QuoteInputs in;
    in.fields = Fields("91", "55");
    in.turned = true;
    in.ban = 9;
    in.sai = 12;
    in.adjust[0] = {-10, 0};
    // 129 is the last sheet, as index 130 is refused in the test below. The lowest int is written
    // as a subtraction because 2147483648 does not fit an int, so the minus sign would be applied
    // to a wider type.
    in.adjust[129] = {3, -2147483647 - 1};
    in.adjust[64] = {2147483647, 5};
    cases.push_back({"catalogue sheet, reductions at both ends", in});
  }
  cases.push_back({"shop sheet, every run text", ShopInputs()});
  {
    QuoteInputs in;
    // Holds a typed backslash followed by n as well as a real line break, which must stay
    // different after reading. The null is added as a char, since inside the literal it would end
    // the string handed to the constructor.
    in.fields.s_tate = std::string("a\\nb\x01\x7f\t\r\n=") + '\0' + "端";
    // Four typed characters that look like an escape; they must come back as those four and not as
    // the letter A.
    in.fields.right = "\\x41";
    in.run.copies = "１２３";
    in.press = "=";
    cases.push_back({"control characters, escapes typed, nul", in});
  }
  // Walks the four methods and lets the three-valued settings turn along with them. The product
  // grain runs one step ahead of the sheet grain, so the two differ in each case and a mix-up
  // between them would show.
  for (int m = 0; m < 4; ++m) {
    QuoteInputs in;
    in.method = static_cast<PrintMethod>(m);
    in.grain = {static_cast<SheetGrain>(m % 3),
                static_cast<ProductGrain>((m + 1) % 3)};
    in.run.weight_unit = static_cast<WeightUnit>(m % 3);
    cases.push_back({"method " + std::to_string(m), in});
  }
  for (int b = 0; b < 5; ++b) {
    QuoteInputs in = ShopInputs();
    in.shop_sheet->basis = static_cast<Basis>(b);
    in.shop_sheet->grain = static_cast<SheetGrain>(b % 3);
    cases.push_back({"basis " + std::to_string(b), in});
  }
  for (const Case& c : cases) {
    const std::string text = QuoteInputsText(c.inputs);
    std::string why;
    // The reason is printed if reading fails, and the ASSERT also guards the dereference on the
    // next line.
    const auto read = ReadQuoteInputs(text, &why);
    ASSERT_TRUE(read) << c.name << ": " << why;
    EXPECT_EQ(*read, c.inputs) << c.name;
    EXPECT_EQ(QuoteInputsText(*read), text) << c.name;
    // One line per value: no value breaks a line.
    EXPECT_EQ(text.find('\r'), std::string::npos) << c.name;
    // A null would cut the text short wherever it is handled as a C string, so it has to be
    // escaped like the line breaks.
    EXPECT_EQ(text.find('\0'), std::string::npos) << c.name;
  }
}

TEST(QuoteInputsTextTest, WritesOnlyReductionsInEffect) {
  // All other sheets stay at their default reduction and must leave no line. One half of the pair
  // differing from 0 is enough for the line to be written, with both numbers on it.
  QuoteInputs in;
  in.adjust[5] = {-10, 0};
  const std::string text = QuoteInputsText(in);
  // The line breaks on both sides pin the whole line, so adjust.55 or a longer value would not
  // pass.
  EXPECT_THAT(text, HasSubstr("\nadjust.5=-10,0\n"));
  size_t lines = 0;
  for (size_t at = 0; (at = text.find("adjust.", at)) != std::string::npos;
       ++at) {
    ++lines;
  }
  EXPECT_EQ(lines, 1u);
}

TEST(QuoteInputsTextTest, RefusesWhatDoesNotRead) {
  // The cases start from a text that reads and spoil one thing, so the reason given belongs to
  // that one change.
  const std::string good = QuoteInputsText(ShopInputs());
  const auto replace = [&](std::string_view from, std::string_view to) {
    std::string s = good;
    const size_t at = s.find(from);
    // If the format changes and the piece to be replaced is no longer there, the test says so,
    // where otherwise the unspoilt text would be tried.
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? s : s.replace(at, from.size(), to);
  };
  struct Case {
    std::string name;
    std::string text;
    std::string reason;
  };
  // Each reason is the part of the message that tells this refusal from the others. Lines with the
  // unknown key zz are refused for their value: a key of a later version may be skipped, but its
  // line must still be well formed. The number case uses 2147483648, one past the largest 32-bit
  // int.
  const std::vector<Case> cases = {
      {"empty", "", "形式ではありません"},
      {"another format", "[comparison]\ncopies=1\n", "形式ではありません"},
      {"no version", "mironea-quote-inputs \n", "形式ではありません"},
      {"version 0", "mironea-quote-inputs 0\n", "形式ではありません"},
      {"a later version", "mironea-quote-inputs 2\n", "新しい版"},
      {"no line break at the end", good.substr(0, good.size() - 1),
       "改行で終わっていません"},
      {"a line without =", good + "garbage\n", "読めません"},
      {"a line with no key", good + "=1\n", "読めません"},
      {"an escape it does not know", replace("optimum=0", "optimum=\\q"),
       "読めません"},
      {"a hex escape cut short", good + "zz=\\x4\n", "読めません"},
      {"a raw control character", good + "zz=a\tb\n", "読めません"},
      {"a key twice", good + "optimum=1\n", "二度"},
      {"a bool not 0 or 1", replace("optimum=0", "optimum=yes"),
       "optimum の値"},
      {"a number with a sign", replace("colours.back=4", "colours.back=+4"),
       "colours.back の値"},
      {"a number beyond 32 bits",
       replace("shop.long=788", "shop.long=2147483648"), "shop.long の値"},
      {"a name it does not know", replace("method=perfector", "method=両面"),
       "method の値"},
      {"a series out of the catalogue",
       [] {
         std::string s = QuoteInputsText(QuoteInputs{});
         return s.replace(s.find("\nban=0\n"), 7, "\nban=10");
       }(),
       "ban の値"},
      {"a cut out of the catalogue",
       replace("sheet=shop", "sheet=catalogue") + "sai=-1\n", "sai の値"},
      {"a reduction of a sheet not there", good + "adjust.130=1,1\n",
       "adjust.130 の値"},
      {"a reduction of one side", good + "adjust.3=1\n", "adjust.3 の値"},
      {"a sheet kind it does not know", replace("sheet=shop", "sheet=x"),
       "sheet の値"},
  };
  for (const Case& c : cases) {
    std::string why;
    EXPECT_FALSE(ReadQuoteInputs(c.text, &why)) << c.name;
    EXPECT_THAT(why, HasSubstr(c.reason)) << c.name;
  }
}

TEST(QuoteInputsTextTest, SkipsKeysOfALaterVersion) {
  const QuoteInputs in = ShopInputs();
  // Only the added key is unknown; the version line still says 1. This lets a later program add a
  // key without shutting out readers of the present format, provided old readers may ignore it.
  // The reason argument can be left out.
  const auto read = ReadQuoteInputs(QuoteInputsText(in) + "later.key=何か\n");
  ASSERT_TRUE(read);
  EXPECT_EQ(*read, in);
}

// The figures are the row's cells as the table shows them.
TEST(QuoteFiguresTest, AreTheRowsCells) {
  LayoutRequest request{.fields = Fields("91", "55"), .ban = 0, .sai = 3};
  const auto row =
      CompareRequested(request, {},
                       RunPaperTexts{.copies = "5000",
                                     .weight = "90",
                                     .weight_unit = WeightUnit::kShirokuKg,
                                     .price_per_kg = "200"},
                       true, {.budget = kNoOptimumBudget});
  ASSERT_TRUE(row);
  const auto cells = RowCells(*row);
  const auto at = [&](Column c) { return cells[static_cast<size_t>(c)]; };
  const QuoteFigures f = QuoteFiguresOf(*row);
  // The sheet is the one figure put together from several cells: series, cut and orientation,
  // joined by single spaces.
  EXPECT_EQ(f.sheet, at(Column::kSeries) + " " + at(Column::kCut) + " " +
                         at(Column::kOrientation));
  // Pairs each kept figure with its column, so a figure filled from a neighbouring column fails
  // under that column's header.
  const std::vector<std::pair<std::string, Column>> kept = {
      {f.count, Column::kCount},
      {f.best_count, Column::kBestCount},
      {f.structure, Column::kStructure},
      {f.press_sheets, Column::kPressSheets},
      {f.whole_sheets, Column::kWholeSheets},
      {f.area, Column::kArea},
      {f.weight, Column::kWeight},
      {f.paper_price, Column::kPrice},
      {f.plates, Column::kPlates},
      {f.printing, Column::kPrinting},
      {f.total, Column::kTotal},
      {f.unit_price, Column::kUnitPrice}};
  for (const auto& [text, column] : kept) {
    EXPECT_EQ(text, at(column)) << ColumnOf(column).header;
  }
  // Two empty strings would also compare equal above. These checks make sure that the run worked
  // out sheets and a price, so the comparison was about real values.
  EXPECT_FALSE(f.press_sheets.empty());
  EXPECT_FALSE(f.paper_price.empty());
}

// ---- Save, read, list
// ----------------------------------------------------------

TEST_F(QuoteStoreTest, ReadsBackEveryFieldExactly) {
  auto store = OpenOk(file_);
  ASSERT_TRUE(store);
  // A PDF of 300000 bytes is larger than the largest page SQLite allows, 65536, so it has to
  // spread over several pages of the file.
  Quote q = MakeQuote(1, 7, 300000);
  q.inputs = ShopInputs();
  // Quotes, a backslash, a line break and the LIKE wildcards, all of which must reach the file as
  // plain data.
  q.job.note = "複数行の\n備考\\'\"%_";
  q.figures.structure = "そのまま 8×4 / 90°回転 13×3（2分割まで）";
  // A first byte of 0 would make the PDF come back empty if it were ever treated as a C string.
  q.pdf[0] = '\0';
  const auto number = store->Save(q);
  ASSERT_TRUE(number.ok()) << number.error.message;
  EXPECT_EQ(*number.value, "2025-0001");

  const auto got = store->Get(*number.value);
  ASSERT_TRUE(got.ok()) << got.error.message;
  EXPECT_EQ(*got.value, AsSaved(q, *got.value));
  EXPECT_EQ(got.value->number, "2025-0001");
  // A time of the shape YYYY-MM-DDTHH:MM:SS.mmmZ has 24 characters, and the Z marks UTC. On a
  // first save the created and changed times are the same text.
  EXPECT_EQ(got.value->created.size(), 24u) << got.value->created;
  EXPECT_EQ(got.value->created, got.value->changed);
  EXPECT_EQ(got.value->created.back(), 'Z');

  const auto pdf = store->Pdf(*number.value);
  ASSERT_TRUE(pdf.ok());
  EXPECT_EQ(*pdf.value, q.pdf);

  // And again from the file, by another connection.
  store.reset();
  // The first store is closed by now, so what this one reads comes from the file and not from
  // anything the first kept in memory.
  auto again = OpenOk(file_);
  ASSERT_TRUE(again);
  const auto reread = again->Get("2025-0001");
  ASSERT_TRUE(reread.ok());
  EXPECT_EQ(*reread.value, *got.value);
}

TEST_F(QuoteStoreTest, NumbersCountPerYearOfTheDate) {
  auto store = OpenOk(file_);
  ASSERT_TRUE(store);
  using namespace std::chrono;
  // Dates without a usable year are numbered under the current one, so the expected numbers have
  // to be worked out when the test runs.
  const int this_year =
      static_cast<int>(year_month_day{floor<days>(system_clock::now())}.year());
  struct Case {
    std::string date;
    std::string number;
  };
  // The cases share one store, so their order matters: 2025/1/5 gets 0003 because two 2025 quotes
  // came before it, though a 2026 quote lies between. In 20250 a fifth digit follows the first
  // four, so it does not count as the year 2025.
  const std::vector<Case> cases = {
      {"2025-06-03", "2025-0001"},
      {"2025-12-31", "2025-0002"},
      {"2026-01-01", "2026-0001"},
      {"2025/1/5", "2025-0003"},
      {"", std::to_string(this_year) + "-0001"},
      {"20250", std::to_string(this_year) + "-0002"},
      {"令和7年", std::to_string(this_year) + "-0003"},
  };
  for (const Case& c : cases) {
    Quote q = MakeQuote(0, 0);
    q.job.date = c.date;
    const auto n = store->Save(q);
    ASSERT_TRUE(n.ok()) << c.date << ": " << n.error.message;
    EXPECT_EQ(*n.value, c.number) << c.date;
    // The date is kept as typed, even where no year could be taken from it.
    EXPECT_EQ(store->Get(*n.value).value->job.date, c.date) << c.date;
  }
}

TEST_F(QuoteStoreTest, ListsNewestFirstWithTheListColumns) {
  auto store = OpenOk(file_);
  ASSERT_TRUE(store);
  std::vector<Quote> saved;
  for (int i = 0; i < 5; ++i) {
    saved.push_back(MakeQuote(2, i));
    ASSERT_TRUE(store->Save(saved.back()).ok());
  }
  const auto list = store->List();
  ASSERT_TRUE(list.ok()) << list.error.message;
  ASSERT_EQ(list.value->size(), 5u);
  for (int i = 0; i < 5; ++i) {
    // Saved oldest first but listed newest first: row 0 is saved[4] with number 2025-0005, and row
    // 4 is saved[0] with 2025-0001.
    const Quote& q = saved[static_cast<size_t>(4 - i)];
    const QuoteSummary& s = (*list.value)[static_cast<size_t>(i)];
    // Filled by position, so the order here must follow the order of the members of QuoteSummary.
    const QuoteSummary expected{"2025-000" + std::to_string(5 - i),
                                q.job.date,
                                q.job.customer,
                                q.job.product,
                                q.job.person,
                                q.inputs.run.copies,
                                q.figures.sheet,
                                q.figures.count,
                                q.figures.press_sheets,
                                q.figures.total};
    EXPECT_EQ(s, expected) << i;
  }
}

TEST_F(QuoteStoreTest, SearchesEveryCharacterAsItself) {
  auto store = OpenOk(file_);
  ASSERT_TRUE(store);
  struct Saved {
    std::string customer, product, person, note;
  };
  // The rows come in near pairs. 100%紙業 and 1000紙業 differ just where a percent sign could act as a
  // wildcard, and チラシ A4 and チラシ_B5 just where an underscore could.
  const std::vector<Saved> saved = {
      {"山田印刷", "名刺", "佐藤", ""},                     // 2025-0001
      {"100%紙業", "チラシ A4", "鈴木", "再版"},            // 2025-0002
      {"1000紙業", "チラシ_B5", "田中", ""},                // 2025-0003
      {"O'Brien", "\"Flyer\"", "高橋", "割引10%"},          // 2025-0004
      {"back\\slash", "封筒", "佐藤", "山田さんから紹介"},  // 2025-0005
      {"Yamada", "postcard", "Ito", "a_b"},                 // 2025-0006
  };
  for (const Saved& s : saved) {
    Quote q = MakeQuote(0, 0);
    q.job = {s.customer, s.product, s.person, s.note, "2025-05-01"};
    ASSERT_TRUE(store->Save(q).ok());
  }
  struct Case {
    std::string search;
    std::vector<std::string> numbers;
  };
  // A search for 0% finds 0002 and 0004; as a wildcard the sign would let 0003 in as well.
  // Likewise シ_ must not match the space in チラシ A4. The search with a trailing space finds
  // nothing, so the text is not trimmed, and the one shaped like SQL is looked for as it stands.
  const std::vector<Case> cases = {
      {"",
       {"2025-0006", "2025-0005", "2025-0004", "2025-0003", "2025-0002",
        "2025-0001"}},
      {"山田", {"2025-0005", "2025-0001"}},  // 得意先, and 備考
      {"佐藤", {"2025-0005", "2025-0001"}},  // 担当
      {"チラシ", {"2025-0003", "2025-0002"}},
      {"%", {"2025-0004", "2025-0002"}},
      {"0%", {"2025-0004", "2025-0002"}},
      {"_", {"2025-0006", "2025-0003"}},
      {"シ_", {"2025-0003"}},
      {"'", {"2025-0004"}},
      {"\"Flyer\"", {"2025-0004"}},
      {"\\", {"2025-0005"}},
      {"\\s", {"2025-0005"}},
      {"yamada", {"2025-0006"}},  // ASCII in either case
      {"0004", {"2025-0004"}},    // 番号
      {"2025-000",
       {"2025-0006", "2025-0005", "2025-0004", "2025-0003", "2025-0002",
        "2025-0001"}},
      {"再版", {"2025-0002"}},
      {"紙", {"2025-0003", "2025-0002"}},
      {"名刺 ", {}},
      {"' OR '1'='1", {}},
      {"%%", {}},
  };
  for (const Case& c : cases) {
    const auto list = store->List(c.search);
    ASSERT_TRUE(list.ok()) << c.search << ": " << list.error.message;
    EXPECT_EQ(Numbers(*list.value), c.numbers) << c.search;
  }
}

TEST_F(QuoteStoreTest, DuplicatesUnderANewNumber) {
  auto store = OpenOk(file_);
  ASSERT_TRUE(store);
  const Quote q = MakeQuote(3, 4);
  ASSERT_TRUE(store->Save(q).ok());
  // Takes 0002, so the copy must get the next free number, 0003, and not simply the one after its
  // source.
  ASSERT_TRUE(store->Save(MakeQuote(3, 5)).ok());
  const auto copy = store->Duplicate("2025-0001");
  ASSERT_TRUE(copy.ok()) << copy.error.message;
  EXPECT_EQ(*copy.value, "2025-0003");
  const auto got = store->Get("2025-0003");
  ASSERT_TRUE(got.ok());
  EXPECT_EQ(*got.value, AsSaved(q, *got.value));
  // Duplicating must leave the source as it was.
  EXPECT_EQ(*store->Get("2025-0001").value,
            AsSaved(q, *store->Get("2025-0001").value));
  EXPECT_EQ(Numbers(*store->List().value),
            (std::vector<std::string>{"2025-0003", "2025-0002", "2025-0001"}));
  const auto missing = store->Duplicate("2025-0099");
  ASSERT_FALSE(missing.ok());
  // The message names the number asked for, so the user can tell which quote is gone.
  EXPECT_EQ(missing.error.fault, QuoteFault::kNotFound);
  EXPECT_THAT(missing.error.message, HasSubstr("2025-0099"));
}

TEST_F(QuoteStoreTest, DeletesAndNeverGivesTheNumberAgain) {
  auto store = OpenOk(file_);
  ASSERT_TRUE(store);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(store->Save(MakeQuote(4, i)).ok());
  // The last number deleted: the counter still goes on from it.
  ASSERT_TRUE(store->Delete("2025-0003").ok());
  // Two gaps of different kinds: 0003 was the highest number and 0001 the lowest.
  ASSERT_TRUE(store->Delete("2025-0001").ok());
  EXPECT_EQ(Numbers(*store->List().value),
            (std::vector<std::string>{"2025-0002"}));
  for (const char* gone : {"2025-0001", "2025-0003"}) {
    EXPECT_EQ(store->Get(gone).error.fault, QuoteFault::kNotFound) << gone;
    EXPECT_EQ(store->Pdf(gone).error.fault, QuoteFault::kNotFound) << gone;
    EXPECT_EQ(store->Delete(gone).error.fault, QuoteFault::kNotFound) << gone;
  }
  // The PDFs sit in a table of their own, pages, and deleting a quote must take its row there
  // along. One of three is left.
  EXPECT_EQ(Query(file_, "SELECT count(*) FROM pages"), "1");
  // Opening again shows that the counter is kept in the file. Taking the highest remaining number
  // plus one would give 0003 here and hand out a deleted number again.
  store.reset();
  store = OpenOk(file_);
  const auto next = store->Save(MakeQuote(4, 3));
  ASSERT_TRUE(next.ok());
  EXPECT_EQ(*next.value, "2025-0004");
  // All of them deleted: still on.
  ASSERT_TRUE(store->Delete("2025-0002").ok());
  ASSERT_TRUE(store->Delete("2025-0004").ok());
  EXPECT_TRUE(store->List().value->empty());
  // With no quote left there is no row to count from, and the numbers still go on at 0005.
  EXPECT_EQ(*store->Save(MakeQuote(4, 4)).value, "2025-0005");
}

// ---- Files
// ---------------------------------------------------------------------

TEST_F(QuoteStoreTest, CreatesTheSchemaInAnEmptyFile) {
  // Once with no file at all and once with a file of zero bytes, which SQLite takes for an empty
  // database.
  for (const bool existed : {false, true}) {
    fs::remove(file_);
    // The += adds to the file name without a separator, giving mironea.sqlite-wal beside the
    // database; / would look for a file inside it. The copy keeps file_ itself unchanged. A
    // journal left from the first round must not meet the new file.
    fs::remove(fs::path(file_) += "-wal");
    fs::remove(fs::path(file_) += "-shm");
    if (existed) WriteAll(file_, "");
    ASSERT_EQ(fs::exists(file_), existed);
    auto store = OpenOk(file_);
    ASSERT_TRUE(store) << existed;
    EXPECT_EQ(Query(file_, "PRAGMA user_version"),
              std::to_string(QuoteStore::kSchemaVersion))
        << existed;
    // In WAL mode readers go on while another connection writes, which the test of a held lock
    // below depends on.
    EXPECT_EQ(Query(file_, "PRAGMA journal_mode"), "wal") << existed;
    ASSERT_TRUE(store->Save(MakeQuote(5, 0)).ok()) << existed;
    EXPECT_EQ(store->List().value->size(), 1u) << existed;
  }
}

// Each file must be refused with the right kind of fault and the file's name in the message, and
// be left the same to the byte. Refusing without writing matters because the file may belong to
// another program or be the only copy of someone's quotes.
TEST_F(QuoteStoreTest, LeavesFilesItCannotUseAsTheyAre) {
  // A database of something else, one of a later version, and files that
  // are no database or a damaged one.
  const fs::path other = dir_ / "other.sqlite";
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(other.c_str(), &db), SQLITE_OK);
    sqlite3_exec(db, "CREATE TABLE t(x); INSERT INTO t VALUES(1);", nullptr,
                 nullptr, nullptr);
    sqlite3_close(db);
  }
  const fs::path newer = dir_ / "newer.sqlite";
  {
    auto store = OpenOk(newer);
    ASSERT_TRUE(store);
    ASSERT_TRUE(store->Save(MakeQuote(6, 0)).ok());
  }
  ASSERT_TRUE(RunSql(newer, "PRAGMA user_version = 99"));
  // Makes sure the change reached the file; otherwise the case would try a good store.
  EXPECT_EQ(Query(newer, "PRAGMA user_version"), "99");
  // A store made here, then changed by hand.
  auto altered = [&](const char* name, const char* sql) {
    const fs::path file = dir_ / name;
    // The store is a temporary and is closed at the end of this statement, before the SQL below
    // alters its file.
    EXPECT_TRUE(OpenOk(file));
    EXPECT_TRUE(RunSql(file, sql)) << sql;
    return file;
  };
  const fs::path missing_table = altered("missing.sqlite", "DROP TABLE pages");
  // A trigger added that would lose every page saved.
  const fs::path trigger = altered(
      "trigger.sqlite",
      "CREATE TRIGGER t AFTER INSERT ON pages BEGIN DELETE FROM pages; END");
  // A table whose id is no longer the row's key.
  const fs::path no_key =
      altered("no-key.sqlite",
              "CREATE TABLE p2(quote_id INTEGER, pdf BLOB NOT NULL); "
              "DROP TABLE pages; ALTER TABLE p2 RENAME TO pages");

  // A database of quotes cut short and one written over in its middle.
  const fs::path full = dir_ / "full.sqlite";
  {
    auto store = OpenOk(full);
    ASSERT_TRUE(store);
    // 40 PDFs of 8000 bytes come to 320000 bytes, enough for the size check below and for damage
    // in the middle to land among real content.
    for (int i = 0; i < 40; ++i) {
      ASSERT_TRUE(store->Save(MakeQuote(6, i, 8000)).ok());
    }
  }
  // Closing the last connection moved the journal into the file.
  ASSERT_FALSE(fs::exists(fs::path(full) += "-wal"));
  const std::string whole = ReadAll(full);
  ASSERT_GT(whole.size(), 300000u);
  const fs::path truncated = dir_ / "truncated.sqlite";
  // The first half keeps a proper SQLite header, so the loss shows only when the contents are
  // compared with what the header says.
  WriteAll(truncated, whole.substr(0, whole.size() / 2));
  const fs::path header_only = dir_ / "header.sqlite";
  // An SQLite header takes 100 bytes, so 60 is not even a whole one.
  WriteAll(header_only, whole.substr(0, 60));
  const fs::path scribbled = dir_ / "scribbled.sqlite";
  {
    std::string s = whole;
    // Overwrites 12288 bytes from offset 8192 on. The noise is as long as what it replaces, so the
    // file keeps its size and its header, and only the contents give the damage away.
    const std::string noise = Bytes(9, 4096 * 3);
    s.replace(4096 * 2, noise.size(), noise);
    WriteAll(scribbled, s);
  }
  const fs::path garbage = dir_ / "garbage.sqlite";
  WriteAll(garbage, Bytes(1, 10000));
  const fs::path text = dir_ / "text.sqlite";
  WriteAll(text, "[quotes]\ndatabase=mironea.sqlite\n");

  struct Case {
    fs::path file;
    QuoteFault fault;
    std::string reason;
  };
  const std::vector<Case> cases = {
      {other, QuoteFault::kForeign, "見積のデータベースではありません"},
      {newer, QuoteFault::kNewer, "新しい版"},
      {missing_table, QuoteFault::kDamaged, "壊れています"},
      {trigger, QuoteFault::kDamaged, "壊れています"},
      {no_key, QuoteFault::kDamaged, "壊れています"},
      {truncated, QuoteFault::kDamaged, "壊れています"},
      {header_only, QuoteFault::kDamaged, "壊れています"},
      {scribbled, QuoteFault::kDamaged, "壊れています"},
      {garbage, QuoteFault::kDamaged, "壊れています"},
      {text, QuoteFault::kDamaged, "壊れています"},
  };
  for (const Case& c : cases) {
    // Taken before the attempt, to compare with the bytes after it.
    const std::string before = ReadAll(c.file);
    const auto r = QuoteStore::Open(c.file);
    ASSERT_FALSE(r.ok()) << c.file;
    EXPECT_EQ(r.error.fault, c.fault) << c.file << ": " << r.error.message;
    EXPECT_THAT(r.error.message, HasSubstr(c.reason)) << c.file;
    EXPECT_THAT(r.error.message, HasSubstr("'" + c.file.string() + "'"))
        << c.file;
    EXPECT_THAT(r.error.message, HasSubstr("を開けません")) << c.file;
    EXPECT_EQ(ReadAll(c.file), before) << c.file;
    // A journal left behind would also count as touching the file, as the next program to open it
    // would read it.
    EXPECT_FALSE(fs::exists(fs::path(c.file) += "-wal")) << c.file;
  }
}

TEST_F(QuoteStoreTest, SetsADamagedFileAside) {
  WriteAll(file_, Bytes(2, 5000));
  // The journal belongs to the database by name, so it has to move along under the new name. Left
  // in place, it would sit beside the new store made at the old path.
  WriteAll(fs::path(file_) += "-wal", "wal");
  const auto moved = SetAsideDamagedDatabase(file_);
  ASSERT_TRUE(moved.ok()) << moved.error.message;
  EXPECT_FALSE(fs::exists(file_));
  EXPECT_EQ(ReadAll(*moved.value), Bytes(2, 5000));
  EXPECT_EQ(ReadAll(fs::path(*moved.value) += "-wal"), "wal");
  EXPECT_THAT(moved.value->filename().string(),
              HasSubstr("mironea.sqlite.damaged-"));
  // A second one the same second keeps the first.
  WriteAll(file_, "second");
  const auto again = SetAsideDamagedDatabase(file_);
  ASSERT_TRUE(again.ok());
  EXPECT_NE(*again.value, *moved.value);
  EXPECT_EQ(ReadAll(*again.value), "second");
  EXPECT_EQ(ReadAll(*moved.value), Bytes(2, 5000));
  // Now a new store starts in its place.
  auto store = OpenOk(file_);
  ASSERT_TRUE(store);
  EXPECT_TRUE(store->List().value->empty());
}

TEST_F(QuoteStoreTest, SaysWhereItCannotWrite) {
  // As root a folder's mode stops nothing; a regular file where a folder
  // should be stops everyone.
  WriteAll(dir_ / "plain", "x");
  const fs::path folder_is_file = dir_ / "plain" / "mironea.sqlite";
  // A folder at the very path where the database file should be, unlike the first case, where a
  // plain file stands in for the parent folder.
  fs::create_directories(dir_ / "folder.sqlite");
  struct Case {
    fs::path file;
    QuoteFault fault;
    std::string reason;
  };
  const std::vector<Case> cases = {
      {folder_is_file, QuoteFault::kReadOnly, "フォルダでないもの"},
      {dir_ / "no such folder" / "mironea.sqlite", QuoteFault::kReadOnly,
       "見つかりません"},
      {dir_ / "folder.sqlite", QuoteFault::kOther, "同じ名前のフォルダ"},
  };
  for (const Case& c : cases) {
    const auto r = QuoteStore::Open(c.file);
    ASSERT_FALSE(r.ok()) << c.file;
    EXPECT_EQ(r.error.fault, c.fault) << c.file << ": " << r.error.message;
    EXPECT_THAT(r.error.message, HasSubstr(c.reason)) << c.file;
    EXPECT_THAT(r.error.message, HasSubstr("'" + c.file.string() + "'"))
        << c.file;
  }
}

// ---- Processes
// -------------------------------------------------------------------

// Writes the whole buffer to a pipe.
void WriteFd(int fd, std::string_view s) {
  // A write may take only part of the bytes, so the rest is offered again until nothing is left.
  // An error ends the loop without a word; the parent then notices the missing report.
  while (!s.empty()) {
    const ssize_t n = ::write(fd, s.data(), s.size());
    if (n <= 0) return;
    s.remove_prefix(static_cast<size_t>(n));
  }
}

// Reads until the pipe ends, which happens only when every copy of its write end is closed, in the
// parent as well as in the child. An error is treated like the end.
std::string ReadFd(int fd) {
  std::string out;
  char buf[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n <= 0) return out;
    out.append(buf, static_cast<size_t>(n));
  }
}

// The lines of the text.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t at = 0;
  for (size_t end; (end = text.find('\n', at)) != std::string::npos;
       at = end + 1) {
    lines.push_back(text.substr(at, end - at));
  }
  return lines;
}

// A child process running body(write end of a pipe); the parent reads
// what it wrote.
struct Child {
  // Both stay -1 when no pipe could be made; callers check that pid is above 0 before they use
  // either.
  pid_t pid = -1;
  int out = -1;
};
// The body's return value becomes the exit status of the child. A failed EXPECT in a child would
// be recorded only in the child's copy of the test state, so bodies report through the pipe and
// the status. Databases are opened inside the body, since an SQLite connection must not be carried
// across a fork.
Child Spawn(const std::function<int(int)>& body) {
  int fds[2];
  if (::pipe(fds) != 0) return {};
  const pid_t pid = ::fork();
  // The child leaves by _exit, so it does not run the rest of the test, TearDown included, which
  // would delete the folder under the parent.
  if (pid == 0) {
    ::close(fds[0]);
    ::_exit(body(fds[1]));
  }
  ::close(fds[1]);
  return {pid, fds[0]};
}

// Gives the raw status, to be taken apart with WIFEXITED and its kin. Calling it also clears the
// finished child from the process table.
int WaitFor(pid_t pid) {
  int status = 0;
  ::waitpid(pid, &status, 0);
  return status;
}

// Two processes start together on a file that is not there yet, each
// saving 100 quotes: 200 numbers, none twice, every quote whole.
TEST_F(QuoteStoreTest, TwoProcessesSaveIntoOneFile) {
  constexpr int kEach = 100;
  // A pipe used as a starting gate: nobody writes to it, and the children wait for its end. Each
  // child must first close its own copy of the write end, or the end would never come.
  int gate[2];
  ASSERT_EQ(::pipe(gate), 0);
  std::vector<Child> children;
  for (int who = 1; who <= 2; ++who) {
    children.push_back(Spawn([&, who](int out) {
      // Wait until the parent lets both go at once.
      ::close(gate[1]);
      char ch;
      while (::read(gate[0], &ch, 1) > 0) {
      }
      auto r = QuoteStore::Open(file_);
      if (!r.ok()) {
        WriteFd(out, "open: " + r.error.message + "\n");
        return 1;
      }
      for (int i = 0; i < kEach; ++i) {
        const auto n = (*r.value)->Save(MakeQuote(who, i));
        if (!n.ok()) {
          WriteFd(out, "save: " + n.error.message + "\n");
          return 2;
        }
        // Written only after the save has returned, so each line stands for a quote that must be
        // in the file: number, space, index.
        WriteFd(out, *n.value + " " + std::to_string(i) + "\n");
      }
      return 0;
    }));
    ASSERT_GT(children.back().pid, 0);
  }
  ::close(gate[0]);
  ::close(gate[1]);  // both go
  std::set<std::string> numbers;
  std::vector<std::vector<std::string>> lines;
  for (const Child& c : children) {
    // Read to the end before waiting, so a child with much to say cannot hang on a full pipe while
    // the parent waits for it to finish.
    lines.push_back(Lines(ReadFd(c.out)));
    ::close(c.out);
    const int status = WaitFor(c.pid);
    // After a failure the child's last line is its error message, so that is what gets printed.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << (lines.back().empty() ? "" : lines.back().back());
  }
  auto store = OpenOk(file_);
  ASSERT_TRUE(store);
  for (int who = 1; who <= 2; ++who) {
    const auto& mine = lines[static_cast<size_t>(who - 1)];
    ASSERT_EQ(mine.size(), static_cast<size_t>(kEach));
    for (int i = 0; i < kEach; ++i) {
      const std::string& line = mine[static_cast<size_t>(i)];
      const std::string number = line.substr(0, line.find(' '));
      EXPECT_EQ(line, number + " " + std::to_string(i));
      numbers.insert(number);
      const auto got = store->Get(number);
      ASSERT_TRUE(got.ok()) << number << ": " << got.error.message;
      // The quote is made again from who and i. A match shows that the two processes did not mix
      // their rows or PDFs under one number.
      EXPECT_EQ(*got.value, AsSaved(MakeQuote(who, i), *got.value)) << number;
    }
  }
  EXPECT_EQ(numbers.size(), static_cast<size_t>(2 * kEach));
  // The numbers are the year's first 200.
  EXPECT_EQ(*numbers.begin(), "2025-0001");
  EXPECT_EQ(*numbers.rbegin(), "2025-0200");
  EXPECT_EQ(store->List().value->size(), static_cast<size_t>(2 * kEach));
  EXPECT_EQ(Query(file_, "PRAGMA integrity_check"), "ok");
}

// A process killed at any moment of its saving leaves a whole file with
// every quote it had saved.
TEST_F(QuoteStoreTest, KilledWhileSavingLosesNothingCommitted) {
  constexpr int kRuns = 50;
  // The fixed seed repeats the same delays on each run of the test, though where in a save the
  // kill lands still varies with the machine.
  std::mt19937 gen(4242);
  // Grows over all runs, which share one file, so a loss in an earlier run's quotes would still be
  // noticed later.
  std::set<std::string> committed;
  int runs_with_saves = 0;
  for (int run = 0; run < kRuns; ++run) {
    const Child c = Spawn([&, run](int out) {
      auto r = QuoteStore::Open(file_);
      if (!r.ok()) return 1;
      WriteFd(out, "open\n");
      // Has no end of its own: the child leaves by an error or by the kill.
      for (int i = 0;; ++i) {
        const auto n = (*r.value)->Save(MakeQuote(run, i, 60000));
        if (!n.ok()) return 2;
        WriteFd(out, *n.value + " " + std::to_string(i) + "\n");
      }
    });
    ASSERT_GT(c.pid, 0);
    // Once it is saving, kill it within a few saves.
    char first[5];
    ASSERT_EQ(::read(c.out, first, 5), 5);
    ::usleep(static_cast<useconds_t>(gen() % 12000));
    ::kill(c.pid, SIGKILL);
    const int status = WaitFor(c.pid);
    // A child that had ended by itself, say on a failed save, would show an exit status here and
    // fail the test.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << run;
    // What the child wrote stays in the pipe after its death, and with its write end gone the
    // reading comes to an end.
    const auto lines = Lines(ReadFd(c.out));
    ::close(c.out);
    if (!lines.empty()) ++runs_with_saves;

    // The first opening after the kill, where SQLite recovers from the journal the child left.
    auto store = OpenOk(file_);
    ASSERT_TRUE(store) << run;
    EXPECT_EQ(Query(file_, "PRAGMA integrity_check"), "ok") << run;
    for (const std::string& line : lines) {
      const size_t space = line.find(' ');
      const std::string number = line.substr(0, space);
      const int i = std::stoi(line.substr(space + 1));
      committed.insert(number);
      const auto got = store->Get(number);
      ASSERT_TRUE(got.ok()) << run << " " << number;
      EXPECT_EQ(*got.value, AsSaved(MakeQuote(run, i, 60000), *got.value))
          << run << " " << number;
    }
    // Every quote there is whole, those whose report the kill cut off too.
    const auto list = store->List();
    ASSERT_TRUE(list.ok());
    for (const QuoteSummary& s : *list.value) {
      const auto got = store->Get(s.number);
      ASSERT_TRUE(got.ok()) << s.number;
      EXPECT_EQ(got.value->pdf.size(), 60000u) << s.number;
    }
    // There may be more quotes than reports, as a kill can fall between the commit and the write
    // to the pipe, but never fewer.
    EXPECT_GE(list.value->size(), committed.size()) << run;
  }
  // Most runs were killed after some saves, not before the first.
  EXPECT_GT(runs_with_saves, kRuns / 2);
}

// Another process holding the file's write lock longer than the store
// waits: the save is refused, saying so, and nothing of it stays.
TEST_F(QuoteStoreTest, SaysWhenAnotherProgramHoldsTheFile) {
  {
    // The block closes this store before the fork, so the child does not inherit an open
    // connection.
    auto store = OpenOk(file_);
    ASSERT_TRUE(store);
    ASSERT_TRUE(store->Save(MakeQuote(7, 0)).ok());
  }
  int release[2];
  ASSERT_EQ(::pipe(release), 0);
  const Child holder = Spawn([&](int out) {
    ::close(release[1]);
    sqlite3* db = nullptr;
    if (sqlite3_open(file_.c_str(), &db) != SQLITE_OK) return 1;
    // BEGIN IMMEDIATE takes the write lock at once, where a plain BEGIN would wait for the first
    // write. The lock is then held until the parent closes the release pipe.
    if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) !=
        SQLITE_OK) {
      return 2;
    }
    WriteFd(out, "held\n");
    char ch;
    while (::read(release[0], &ch, 1) > 0) {
    }
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return 0;
  });
  ::close(release[0]);
  char held[5];
  // Returns once the child has the lock, so the save below is sure to find it taken.
  ASSERT_EQ(::read(holder.out, held, 5), 5);

  // A short wait keeps the test quick; the limit given here applies to each attempt of this store
  // to get the lock.
  auto opened = QuoteStore::Open(file_, std::chrono::milliseconds(200));
  ASSERT_TRUE(opened.ok()) << opened.error.message;  // reading waits for none
  auto& store = *opened.value;
  const auto start = std::chrono::steady_clock::now();
  const auto refused = store->Save(MakeQuote(7, 1));
  const auto waited = std::chrono::steady_clock::now() - start;
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error.fault, QuoteFault::kBusy);
  EXPECT_THAT(refused.error.message, HasSubstr("使用中"));
  EXPECT_THAT(refused.error.message, HasSubstr("に見積を保存できません"));
  // Shows that the store did wait before refusing. The bound is a little under the 200
  // milliseconds asked for, to allow for coarse timing.
  EXPECT_GE(waited, std::chrono::milliseconds(150));
  EXPECT_EQ(store->List().value->size(), 1u);  // reading goes on meanwhile
  EXPECT_EQ(store->Delete("2025-0001").error.fault, QuoteFault::kBusy);

  ::close(release[1]);
  // The holder rolls back before it exits, so once it is gone the lock is free and the next save
  // need not wait.
  EXPECT_EQ(WaitFor(holder.pid), 0);
  ::close(holder.out);
  const auto saved = store->Save(MakeQuote(7, 1));
  ASSERT_TRUE(saved.ok()) << saved.error.message;
  EXPECT_EQ(*saved.value, "2025-0002");  // the refused save took no number
}

// A file-size limit reached in the middle of a save, as a full disk: the
// save is refused, saying so, and the file keeps what it had.
TEST_F(QuoteStoreTest, SaysWhenTheDiskIsFull) {
  {
    auto store = OpenOk(file_);
    ASSERT_TRUE(store);
    ASSERT_TRUE(store->Save(MakeQuote(8, 0)).ok());
  }
  // The limit binds the whole process and, once lowered, cannot be raised again without privilege.
  // A child takes it on and the parent can go on writing freely.
  const Child c = Spawn([&](int out) {
    // Past the limit a write fails rather than ending the process.
    ::signal(SIGXFSZ, SIG_IGN);
    // Opened before the limit is set, so that only the saves run under it.
    auto r = QuoteStore::Open(file_);
    if (!r.ok()) {
      WriteFd(out, "open " + r.error.message);
      return 1;
    }
    const rlimit limit{200000, 200000};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 3;
    // A PDF of 1000000 bytes is five times what any file of this process may now hold.
    const auto n = (*r.value)->Save(MakeQuote(8, 1, 1000000));
    if (n.ok()) {
      WriteFd(out, "saved " + *n.value);
      return 2;
    }
    // The fault goes first as a number, so the parent can check the kind apart from the wording.
    WriteFd(out, std::to_string(static_cast<int>(n.error.fault)) + " " +
                     n.error.message);
    // A small one still fits.
    const auto small = (*r.value)->Save(MakeQuote(8, 2, 100));
    // Number 0002 shows that the refused save used none up, and that the same store still works
    // after the failure. The exit statuses tell the stages apart: 1 opening, 2 a save that should
    // have failed, 3 the limit, 4 this last save.
    return small.ok() && *small.value == "2025-0002" ? 0 : 4;
  });
  const std::string said = ReadFd(c.out);
  ::close(c.out);
  const int status = WaitFor(c.pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << WEXITSTATUS(status) << " " << said;
  // Compares the fault's digit and the space after it, so the check holds for faults of one digit.
  EXPECT_EQ(said.substr(0, 2),
            std::to_string(static_cast<int>(QuoteFault::kFull)) + " ");
  EXPECT_THAT(said, HasSubstr("'" + file_.string() + "'"));
  // Either wording will do, since a file-size limit and a full disk reach the store as different
  // system errors.
  EXPECT_THAT(said, testing::AnyOf(HasSubstr("ディスクがいっぱい"),
                                   HasSubstr("ファイルサイズの上限")));
  auto store = OpenOk(file_);
  ASSERT_TRUE(store);
  EXPECT_EQ(Query(file_, "PRAGMA integrity_check"), "ok");
  EXPECT_EQ(Numbers(*store->List().value),
            (std::vector<std::string>{"2025-0002", "2025-0001"}));
  // Read by the parent from the file, so the small quote outlived the process that saved it.
  EXPECT_EQ(store->Get("2025-0002").value->pdf, MakeQuote(8, 2, 100).pdf);
}

}  // namespace
}  // namespace mironea
