/*
 * Stores quotes in an SQLite file and reads them back by number. OpenOnce checks the file before
 * writing anything to it, then creates the schema if the file is new; Open repeats it while
 * another copy holds the file. Save runs InsertQuote, which draws a number from a per-year counter
 * and writes the quote and its PDF in one transaction. The inputs travel as versioned "key=value"
 * text, written by QuoteInputsText and parsed by ReadQuoteInputs. SQLite codes pass through
 * FailureOf, FaultOf and ReasonOf into a QuoteError with a fault kind and a Japanese message. All
 * calls on a store share one connection.
 */
#include "core/quote_store.h"

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <map>
#include <set>
#include <system_error>
#include <thread>
#include <utility>

#include "core/catalogue.h"
#include "core/comparison_table.h"
#include "core/system_error.h"

namespace mironea {

namespace {

// ---- The inputs as text ----------------------------------------------------

constexpr std::string_view kInputsHeader = "mironea-quote-inputs ";
// Raising this makes a program with the lower number refuse the whole text as a newer version's. A
// new key alone does not need it, because the reader skips keys it does not know.
constexpr int kInputsVersion = 1;

// Writer and reader both walk this one table, so a field's key cannot differ between them. The
// keys are part of saved quotes: if one is renamed, the old key counts as unknown on reading and
// that field silently keeps its default.
constexpr std::array<std::pair<std::string_view, std::string FieldTexts::*>, 8>
    kFieldKeys = {{
        {"fields.s_tate", &FieldTexts::s_tate},
        {"fields.s_yoko", &FieldTexts::s_yoko},
        {"fields.d_tate", &FieldTexts::d_tate},
        {"fields.d_yoko", &FieldTexts::d_yoko},
        {"fields.k", &FieldTexts::k},
        {"fields.kj", &FieldTexts::kj},
        {"fields.left", &FieldTexts::left},
        {"fields.right", &FieldTexts::right},
    }};

// In this and the four lists below, a name's position is the numeric value of its enumerator, as
// ReadName and NameOf cast between the two. The order must follow the enum, and a renamed entry
// makes saved quotes that use the old name unreadable.
constexpr std::array<std::string_view, 3> kWeightUnitKeys = {"gsm", "shiroku",
                                                             "kiku"};
constexpr std::array<std::string_view, 3> kSheetGrainKeys = {"none", "T", "Y"};
constexpr std::array<std::string_view, 3> kProductGrainKeys = {"none", "height",
                                                               "width"};
constexpr std::array<std::string_view, 4> kMethodKeys = {"sheetwise", "turn",
                                                         "tumble", "perfector"};
constexpr std::array<std::string_view, 5> kBasisKeys = {"none", "shiroku",
                                                        "kiku", "A", "B"};

// Backslash, and every control character, escaped so that a value is one
// line whatever it holds.
std::string Escape(std::string_view value) {
  // Example: byte 0x1f becomes the four characters \x1f, from 0x1f >> 4 = 1 and 0x1f & 15 = 15,
  // digit "f". Bytes from 0x80 up pass unchanged, so UTF-8 text stays legible.
  std::string out;
  out.reserve(value.size());
  for (char c : value) {
    // Compared as unsigned, because where char is signed the bytes of UTF-8 text are negative and
    // would count as below 0x20.
    const auto u = static_cast<unsigned char>(c);
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (u < 0x20 || u == 0x7f) {
      static constexpr char kHex[] = "0123456789abcdef";
      out += "\\x";
      out += kHex[u >> 4];
      out += kHex[u & 15];
    } else {
      out += c;
    }
  }
  return out;
}

// Gives -1 for anything that is not a hex digit. Capitals are accepted too, although Escape writes
// small letters.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The inverse of Escape, and strict: an unknown escape, a cut-off one or a raw control character
// gives nullopt instead of a guess. A text whose lines were changed to end in CR LF therefore
// fails, as the CR is left in the value.
std::optional<std::string> Unescape(std::string_view value) {
  std::string out;
  out.reserve(value.size());
  for (size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return std::nullopt;
    if (c != '\\') {
      out += c;
      continue;
    }
    // Steps onto the character after the backslash; a backslash that ends the value has nothing to
    // escape.
    if (++i == value.size()) return std::nullopt;
    switch (value[i]) {
      case '\\':
        out += '\\';
        break;
      case 'n':
        out += '\n';
        break;
      case 'r':
        out += '\r';
        break;
      case 't':
        out += '\t';
        break;
      case 'x': {
        // Both digits must lie inside the value. For \x1f, i is 1 at the "x" and the size is 4, so
        // 3 >= 4 is false and it is read; for \x1 the size is 3 and it is refused.
        if (i + 2 >= value.size()) return std::nullopt;
        const int hi = HexDigit(value[i + 1]);
        const int lo = HexDigit(value[i + 2]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
        break;
      }
      default:
        return std::nullopt;
    }
  }
  return out;
}

// Accepts a decimal int32_t and nothing around it: "-5" reads, while "", "+5", " 5", "5a" and
// "3000000000" give nullopt. The test of end is what refuses trailing characters, since from_chars
// stops at them without an error.
std::optional<int32_t> ReadInt(std::string_view text) {
  int32_t v = 0;
  if (text.empty() || text.front() == '+') return std::nullopt;
  const auto [end, ec] =
      std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size())
    return std::nullopt;
  return v;
}

std::optional<bool> ReadBool(std::string_view text) {
  if (text == "0") return false;
  if (text == "1") return true;
  return std::nullopt;
}

// Matches the name exactly, case included, and casts its position to the enum. An unlisted name
// gives nullopt, which the caller reports as an unreadable value.
template <typename E, size_t N>
std::optional<E> ReadName(std::string_view text,
                          const std::array<std::string_view, N>& names) {
  for (size_t i = 0; i < N; ++i) {
    if (names[i] == text) return static_cast<E>(i);
  }
  return std::nullopt;
}

// A value outside the list is written as the first name. A negative value lands there too, since
// the cast to size_t makes it huge.
template <typename E, size_t N>
std::string_view NameOf(E value, const std::array<std::string_view, N>& names) {
  const auto i = static_cast<size_t>(value);
  return i < N ? names[i] : names[0];
}

// The key is written as it is, so it must hold no "=" or line break. The value may hold "=",
// because the reader splits at the first one.
void Line(std::string& out, std::string_view key, std::string_view value) {
  out += key;
  out += '=';
  out += Escape(value);
  out += '\n';
}

std::string Bool(bool b) { return b ? "1" : "0"; }

// ---- SQLite
// ------------------------------------------------------------------

std::string PathText(const std::filesystem::path& path) {
  // SQLite takes file names as UTF-8, and path::string() need not give that on every platform.
  // u8string() does, but in char8_t, so the bytes are copied over into a plain string.
  const std::u8string s = path.u8string();
  return std::string(s.begin(), s.end());
}

// A prepared statement, finalised when it goes.
class Statement {
 public:
  // An error in preparing or binding stays in rc_, and the calls after it do nothing until Step
  // returns it. Callers can bind any number of values and check just the result of Step.
  Statement(sqlite3* db, std::string_view sql) {
    rc_ = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()),
                             &stmt_, nullptr);
  }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  int prepared() const { return rc_; }
  void Text(int i, std::string_view s) {
    if (rc_ == SQLITE_OK) {
      // SQLITE_TRANSIENT makes SQLite copy the bytes during the call, so a caller may pass a
      // temporary such as the string from ContainsPattern.
      rc_ = sqlite3_bind_text64(stmt_, i, s.data(), s.size(), SQLITE_TRANSIENT,
                                SQLITE_UTF8);
    }
  }
  void Blob(int i, std::string_view s) {
    if (rc_ == SQLITE_OK) {
      rc_ = sqlite3_bind_blob64(stmt_, i, s.data(), s.size(), SQLITE_TRANSIENT);
    }
  }
  void Int(int i, int64_t v) {
    if (rc_ == SQLITE_OK) rc_ = sqlite3_bind_int64(stmt_, i, v);
  }
  // SQLITE_ROW, SQLITE_DONE or the error.
  int Step() { return rc_ == SQLITE_OK ? sqlite3_step(stmt_) : rc_; }
  // Serves TEXT and BLOB columns alike, taking the length from SQLite so that zero bytes inside a
  // PDF survive. The pointer is fetched before the length, the order SQLite asks for. NULL and a
  // zero-length blob both come back as an empty string.
  std::string ColumnText(int i) const {
    const auto* p = static_cast<const char*>(sqlite3_column_blob(stmt_, i));
    const int n = sqlite3_column_bytes(stmt_, i);
    return p ? std::string(p, static_cast<size_t>(n)) : std::string();
  }
  int64_t ColumnInt(int i) const { return sqlite3_column_int64(stmt_, i); }

 private:
  sqlite3_stmt* stmt_ = nullptr;
  int rc_ = SQLITE_OK;
};

// What went wrong, by SQLite's code and the system's errno behind it.
struct Failure {
  int rc = SQLITE_OK;
  int system_errno = 0;
  // When set, ReasonOf returns it as the whole reason and looks at neither rc nor the errno.
  std::string detail;  // when the fault is the program's own finding
  QuoteFault fault = QuoteFault::kOther;
};

// Sorts an SQLite code into the kind of fault a caller can act on; Open, for one, retries on kBusy
// alone.
QuoteFault FaultOf(int rc, int system_errno) {
  // The low byte of an extended code is its primary code: SQLITE_IOERR_WRITE is 778, and 778 &
  // 0xff is 10, SQLITE_IOERR. OpenOnce turns extended codes on, so without the mask most cases
  // would fall to the default.
  switch (rc & 0xff) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
      return QuoteFault::kDamaged;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return QuoteFault::kBusy;
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_CANTOPEN:
    case SQLITE_AUTH:
      return QuoteFault::kReadOnly;
    case SQLITE_FULL:
      return QuoteFault::kFull;
    case SQLITE_IOERR:
      // A full disk or a file at its size limit can surface as a plain I/O error; the errno tells
      // these apart from a failing disk.
      if (system_errno == ENOSPC || system_errno == EFBIG) {
        return QuoteFault::kFull;
      }
      return QuoteFault::kOther;
    default:
      return QuoteFault::kOther;
  }
}

// Picks the most telling text at hand: the program's own finding first, then the system's message
// when an errno is known, then a fixed text for the code, and last SQLite's own English string.
std::string ReasonOf(const Failure& f, std::chrono::milliseconds busy_wait) {
  if (!f.detail.empty()) return f.detail;
  switch (f.rc & 0xff) {
    case SQLITE_CORRUPT:
      return "ファイルが壊れています";
    case SQLITE_NOTADB:
      return "データベースのファイルではないか、壊れています";
    case SQLITE_BUSY:
    case SQLITE_LOCKED: {
      // Rounds up to whole seconds, so a short wait is not shown as 0: 2500 ms gives 3499 / 1000 =
      // 3, and 5000 ms gives 5999 / 1000 = 5.
      const auto seconds = (busy_wait.count() + 999) / 1000;
      return "ほかのプログラムが使用中です（" + std::to_string(seconds) +
             " 秒待ちました）";
    }
    case SQLITE_FULL:
      return f.system_errno != 0 ? SystemErrorText(f.system_errno)
                                 : "ディスクがいっぱいです";
    case SQLITE_NOMEM:
      return "メモリが足りません";
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_CANTOPEN:
    case SQLITE_IOERR:
      if (f.system_errno != 0) return SystemErrorText(f.system_errno);
      if ((f.rc & 0xff) == SQLITE_IOERR)
        return "ディスクの読み書きに失敗しました";
      return "書き込みできません";
    default:
      return sqlite3_errstr(f.rc);
  }
}

// Call this before RollBack or any other statement on the connection, since those replace the
// errno that SQLite holds. A null db is allowed, as sqlite3_open_v2 leaves one when it cannot
// allocate the connection.
Failure FailureOf(sqlite3* db, int rc) {
  // SQLite does not always keep the errno of a failed write (a file-size
  // limit reached in the journal gives none), so the thread's own is taken
  // as well, before anything else can change it.
  const int thread_errno = errno;
  Failure f;
  f.rc = rc;
  f.system_errno = db ? sqlite3_system_errno(db) : 0;
  if (f.system_errno == 0 && (rc & 0xff) == SQLITE_IOERR) {
    f.system_errno = thread_errno;
  }
  f.fault = FaultOf(rc, f.system_errno);
  return f;
}

// Builds a failure that the program itself has detected, where SQLite reported nothing. The fault
// is given by the caller, because FaultOf would turn SQLITE_ERROR into kOther.
Failure Finding(QuoteFault fault, std::string detail) {
  Failure f;
  f.rc = SQLITE_ERROR;
  f.detail = std::move(detail);
  f.fault = fault;
  return f;
}

// Runs statements that return nothing the caller reads.
int Exec(sqlite3* db, const char* sql) {
  return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

// The schema of version 1. Numbers come from counters, one row per year;
// quotes keep their list columns and figures as texts and their inputs as
// the inputs' text; the PDF lies in a table of its own so that listing
// never reads it.
constexpr const char* kSchemaV1 = R"sql(
CREATE TABLE counters(
  year INTEGER PRIMARY KEY,
  last INTEGER NOT NULL
);
CREATE TABLE quotes(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  number TEXT NOT NULL UNIQUE,
  date TEXT NOT NULL,
  customer TEXT NOT NULL,
  product TEXT NOT NULL,
  person TEXT NOT NULL,
  note TEXT NOT NULL,
  copies TEXT NOT NULL,
  sheet TEXT NOT NULL,
  count TEXT NOT NULL,
  best_count TEXT NOT NULL,
  structure TEXT NOT NULL,
  press_sheets TEXT NOT NULL,
  whole_sheets TEXT NOT NULL,
  area TEXT NOT NULL,
  weight TEXT NOT NULL,
  paper_price TEXT NOT NULL,
  plates TEXT NOT NULL,
  printing TEXT NOT NULL,
  total TEXT NOT NULL,
  unit_price TEXT NOT NULL,
  inputs TEXT NOT NULL,
  created TEXT NOT NULL,
  changed TEXT NOT NULL
);
CREATE TABLE pages(
  quote_id INTEGER PRIMARY KEY,
  pdf BLOB NOT NULL
);
)sql";

// The objects of the schema as sqlite_master lists them, by type and name:
// each "type\nname\nsql", the tables' sql as the schema's statements give
// it, and the objects SQLite makes for them.
const std::vector<std::string>& SchemaObjects() {
  static const std::vector<std::string> objects = [] {
    // The first entry is the index behind UNIQUE on quotes.number, which has no sql of its own;
    // the second is the table SQLite adds for AUTOINCREMENT.
    std::vector<std::string> out = {
        "index\nsqlite_autoindex_quotes_1\n",
        "table\nsqlite_sequence\nCREATE TABLE sqlite_sequence(name,seq)"};
    // Cuts the schema at each ";", which is left out because sqlite_master stores statements
    // without it. This relies on no ";" inside a statement and on each being written exactly as
    // "CREATE TABLE name(".
    std::string_view rest = kSchemaV1;
    for (size_t end; (end = rest.find(';')) != std::string_view::npos;
         rest.remove_prefix(end + 1)) {
      std::string_view sql = rest.substr(0, end);
      while (!sql.empty() && (sql.front() == '\n' || sql.front() == ' ')) {
        sql.remove_prefix(1);
      }
      const std::string_view head = "CREATE TABLE ";
      const std::string_view name =
          sql.substr(head.size(), sql.find('(') - head.size());
      out.push_back("table\n" + std::string(name) + "\n" + std::string(sql));
    }
    // Matches the query's ORDER BY type, name. Both sides compare by bytes, and the line break
    // after each part sorts below any character of these names.
    std::sort(out.begin(), out.end());
    return out;
  }();
  return objects;
}

// Now in UTC to the millisecond, "2025-06-03T09:41:07.123Z".
std::string NowText() {
  using namespace std::chrono;
  const auto now = time_point_cast<milliseconds>(system_clock::now());
  // Rounded down to midnight, so that now - day is the time of day that hh_mm_ss splits up.
  const auto day = floor<days>(now);
  const year_month_day ymd{day};
  const hh_mm_ss hms{now - day};
  char buf[40];
  std::snprintf(
      buf, sizeof buf, "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ",
      static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()),
      static_cast<unsigned>(ymd.day()), static_cast<int>(hms.hours().count()),
      static_cast<int>(hms.minutes().count()),
      static_cast<int>(hms.seconds().count()),
      static_cast<int>(hms.subseconds().count()));
  return buf;
}

// The year a quote's number takes: its date's ("2025-06-03" or
// "2025/6/3"), else this year's.
int QuoteYear(std::string_view date) {
  // Takes four leading digits if no fifth follows: "2025/6/3" gives 2025, while "20250603" has a
  // digit at index 4 and falls through. So do "0000", an empty date and one that opens with an era
  // name; these take the current year in UTC.
  if (date.size() >= 4) {
    int year = 0;
    bool digits = true;
    for (int i = 0; i < 4; ++i) {
      const char c = date[static_cast<size_t>(i)];
      if (c < '0' || c > '9') digits = false;
      year = year * 10 + (c - '0');
    }
    const bool alone = date.size() == 4 || date[4] < '0' || date[4] > '9';
    if (digits && alone && year > 0) return year;
  }
  using namespace std::chrono;
  return static_cast<int>(
      year_month_day{floor<days>(system_clock::now())}.year());
}

// Four digits is the least width, not a limit: 7 in 2025 gives "2025-0007" and 12345 gives
// "2025-12345". Past 9999 the numbers no longer sort as text, which does not disturb List, as it
// orders by id.
std::string NumberText(int year, int64_t n) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%04d-%04lld", year,
                static_cast<long long>(n));
  return buf;
}

// A search text as a LIKE pattern matching it anywhere, its "%", "_" and
// the escape character itself escaped.
std::string ContainsPattern(std::string_view search) {
  // "50%" becomes "%50\%%": any text, a literal "50%", any text. The query must name the backslash
  // in an ESCAPE clause, as the one in List does. Going byte by byte is fine for UTF-8, whose
  // multi-byte characters contain none of the three.
  std::string p = "%";
  for (char c : search) {
    if (c == '%' || c == '_' || c == '\\') p += '\\';
    p += c;
  }
  p += '%';
  return p;
}

// InsertQuote binds its 23 values and Get reads its columns by position in this order. A column
// added, dropped or moved here must change in both, and in the placeholders of the INSERT.
constexpr const char* kQuoteColumns =
    "number, date, customer, product, person, note, copies, sheet, count, "
    "best_count, structure, press_sheets, whole_sheets, area, weight, "
    "paper_price, plates, printing, total, unit_price, inputs, created, "
    "changed";

}  // namespace

// ---- Inputs ----------------------------------------------------------------

std::string QuoteInputsText(const QuoteInputs& in) {
  std::string out(kInputsHeader);
  out += std::to_string(kInputsVersion);
  out += '\n';
  for (const auto& [key, member] : kFieldKeys)
    Line(out, key, in.fields.*member);
  Line(out, "turned", Bool(in.turned));
  if (in.shop_sheet) {
    const ShopSheet& s = *in.shop_sheet;
    Line(out, "sheet", "shop");
    Line(out, "shop.name", s.name);
    Line(out, "shop.long", std::to_string(s.size.long_mm));
    Line(out, "shop.short", std::to_string(s.size.short_mm));
    Line(out, "shop.whole_long", std::to_string(s.whole.long_mm));
    Line(out, "shop.whole_short", std::to_string(s.whole.short_mm));
    Line(out, "shop.per_whole", std::to_string(s.per_whole));
    Line(out, "shop.basis", NameOf(s.basis, kBasisKeys));
    Line(out, "shop.grain", NameOf(s.grain, kSheetGrainKeys));
  } else {
    Line(out, "sheet", "catalogue");
    Line(out, "ban", std::to_string(in.ban));
    Line(out, "sai", std::to_string(in.sai));
  }
  Line(out, "row_turned", Bool(in.row_turned));
  for (size_t i = 0; i < in.adjust.size(); ++i) {
    const AdjustPair& a = in.adjust[i];
    // Default pairs are left out, and the reader leaves a missing pair at its default, so nothing
    // is lost. A pair of 2 and -1 at index 3 gives "adjust.3=2,-1".
    if (a == AdjustPair{}) continue;
    Line(out, "adjust." + std::to_string(i),
         std::to_string(a.adj_long) + "," + std::to_string(a.adj_short));
  }
  Line(out, "run.copies", in.run.copies);
  Line(out, "run.spare_percent", in.run.spare_percent);
  Line(out, "run.spare_sheets", in.run.spare_sheets);
  Line(out, "run.weight", in.run.weight);
  Line(out, "run.weight_unit", NameOf(in.run.weight_unit, kWeightUnitKeys));
  Line(out, "run.price_per_kg", in.run.price_per_kg);
  Line(out, "grain.sheet", NameOf(in.grain.sheet, kSheetGrainKeys));
  Line(out, "grain.product", NameOf(in.grain.product, kProductGrainKeys));
  Line(out, "press", in.press);
  Line(out, "colours.front", std::to_string(in.colours.front));
  Line(out, "colours.back", std::to_string(in.colours.back));
  Line(out, "method", NameOf(in.method, kMethodKeys));
  Line(out, "optimum", Bool(in.optimum));
  return out;
}

// Lines may come in any order, and a missing key keeps its default. A malformed line, a repeated
// key or a bad value refuses the whole text, with the line number in the reason. The reason may be
// null and is left alone on success.
std::optional<QuoteInputs> ReadQuoteInputs(std::string_view text,
                                           std::string* reason) {
  auto fail = [&](std::string why) -> std::optional<QuoteInputs> {
    if (reason) *reason = std::move(why);
    return std::nullopt;
  };
  const size_t first_end = text.find('\n');
  if (first_end == std::string_view::npos)
    return fail("見積の入力の形式ではありません");
  const std::string_view first = text.substr(0, first_end);
  if (!first.starts_with(kInputsHeader))
    return fail("見積の入力の形式ではありません");
  const auto version = ReadInt(first.substr(kInputsHeader.size()));
  if (!version || *version < 1) return fail("見積の入力の形式ではありません");
  // Told apart from a malformed header so that the user learns the quote comes from a newer
  // program.
  if (*version > kInputsVersion) {
    return fail("新しい版のプログラムで保存された見積です");
  }

  QuoteInputs in;
  // Gathered apart from the result, since the shop keys may come before the "sheet" line that
  // decides whether they count.
  ShopSheet shop;
  std::optional<bool> is_shop;
  std::set<std::string, std::less<>> seen;
  size_t line_number = 1;
  size_t at = first_end + 1;
  while (at < text.size()) {
    ++line_number;
    size_t end = text.find('\n', at);
    if (end == std::string_view::npos) {
      // Every line ends in a line break when written, so a last line without one means the text
      // was cut off.
      return fail(std::to_string(line_number) +
                  " 行目が改行で終わっていません");
    }
    const std::string_view line = text.substr(at, end - at);
    at = end + 1;
    const auto bad = [&] {
      return fail(std::to_string(line_number) + " 行目が読めません");
    };
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos || eq == 0) return bad();
    const std::string_view key = line.substr(0, eq);
    const auto value_or = Unescape(line.substr(eq + 1));
    if (!value_or) return bad();
    const std::string& value = *value_or;
    // Holds for unknown keys as well. Otherwise the later of two values would win unnoticed.
    if (!seen.emplace(key).second) {
      return fail(std::to_string(line_number) + " 行目: " + std::string(key) +
                  " が二度あります");
    }

    bool known = true;
    bool read = true;
    // Each of these three helpers writes the target only when the value parses, and leaves the
    // outcome in read for the one check at the end of the loop.
    auto take_int = [&](int32_t& into) {
      const auto v = ReadInt(value);
      if (v) into = *v;
      read = v.has_value();
    };
    auto take_bool = [&](bool& into) {
      const auto v = ReadBool(value);
      if (v) into = *v;
      read = v.has_value();
    };
    auto take_name = [&](auto& into, const auto& names) {
      const auto v =
          ReadName<std::remove_reference_t<decltype(into)>>(value, names);
      if (v) into = *v;
      read = v.has_value();
    };

    bool field = false;
    for (const auto& [k, member] : kFieldKeys) {
      if (k == key) {
        in.fields.*member = value;
        field = true;
      }
    }
    // Nothing to do here, as the loop above has stored the text. The branch keeps these keys from
    // reaching the last else, which marks a key as unknown.
    if (field) {
    } else if (key == "turned") {
      take_bool(in.turned);
    } else if (key == "sheet") {
      if (value == "shop") {
        is_shop = true;
      } else if (value == "catalogue") {
        is_shop = false;
      } else {
        read = false;
      }
    } else if (key == "ban") {
      take_int(in.ban);
      // The range is checked here so that an index from a damaged or hand-edited text is refused
      // before anything can use it to look up a sheet.
      read = read && in.ban >= 0 && in.ban < kBanCount;
    } else if (key == "sai") {
      take_int(in.sai);
      read = read && in.sai >= 0 && in.sai < kSaiCount;
    } else if (key == "shop.name") {
      shop.name = value;
    } else if (key == "shop.long") {
      take_int(shop.size.long_mm);
    } else if (key == "shop.short") {
      take_int(shop.size.short_mm);
    } else if (key == "shop.whole_long") {
      take_int(shop.whole.long_mm);
    } else if (key == "shop.whole_short") {
      take_int(shop.whole.short_mm);
    } else if (key == "shop.per_whole") {
      take_int(shop.per_whole);
    } else if (key == "shop.basis") {
      take_name(shop.basis, kBasisKeys);
    } else if (key == "shop.grain") {
      take_name(shop.grain, kSheetGrainKeys);
    } else if (key == "row_turned") {
      take_bool(in.row_turned);
    } else if (key.starts_with("adjust.")) {
      // 7 is the length of "adjust.". For "adjust.3=2,-1" the index is 3 and the parts are "2" and
      // "-1". With "2,1,3" the second part is "1,3", which ReadInt refuses.
      const auto index = ReadInt(key.substr(7));
      const size_t comma = value.find(',');
      if (!index || *index < 0 || *index >= kSheetCount ||
          comma == std::string::npos) {
        read = false;
      } else {
        const auto l = ReadInt(std::string_view(value).substr(0, comma));
        const auto s = ReadInt(std::string_view(value).substr(comma + 1));
        read = l && s;
        if (read) in.adjust[static_cast<size_t>(*index)] = {*l, *s};
      }
    } else if (key == "run.copies") {
      in.run.copies = value;
    } else if (key == "run.spare_percent") {
      in.run.spare_percent = value;
    } else if (key == "run.spare_sheets") {
      in.run.spare_sheets = value;
    } else if (key == "run.weight") {
      in.run.weight = value;
    } else if (key == "run.weight_unit") {
      take_name(in.run.weight_unit, kWeightUnitKeys);
    } else if (key == "run.price_per_kg") {
      in.run.price_per_kg = value;
    } else if (key == "grain.sheet") {
      take_name(in.grain.sheet, kSheetGrainKeys);
    } else if (key == "grain.product") {
      take_name(in.grain.product, kProductGrainKeys);
    } else if (key == "press") {
      in.press = value;
    } else if (key == "colours.front") {
      take_int(in.colours.front);
    } else if (key == "colours.back") {
      take_int(in.colours.back);
    } else if (key == "method") {
      take_name(in.method, kMethodKeys);
    } else if (key == "optimum") {
      take_bool(in.optimum);
    } else {
      known = false;  // a later version's key
    }
    // An unknown key is passed over, though its line must still have a key, an "=" and valid
    // escapes.
    if (known && !read) {
      return fail(std::to_string(line_number) + " 行目: " + std::string(key) +
                  " の値が読めません");
    }
  }
  // Without a "sheet" line the quote counts as one on a catalogue sheet, and any shop values read
  // are dropped.
  if (is_shop.value_or(false)) in.shop_sheet = std::move(shop);
  return in;
}

// Keeps the cells as the table shows them, as text. List and Get return these stored texts and
// calculate nothing, so an old quote still shows the figures it was saved with.
QuoteFigures QuoteFiguresOf(const ComparisonRow& row) {
  const auto cells = RowCells(row);
  auto cell = [&](Column c) { return cells[static_cast<size_t>(c)]; };
  QuoteFigures f;
  f.sheet = cell(Column::kSeries) + " " + cell(Column::kCut) + " " +
            cell(Column::kOrientation);
  f.count = cell(Column::kCount);
  f.best_count = cell(Column::kBestCount);
  f.structure = cell(Column::kStructure);
  f.press_sheets = cell(Column::kPressSheets);
  f.whole_sheets = cell(Column::kWholeSheets);
  f.area = cell(Column::kArea);
  f.weight = cell(Column::kWeight);
  f.paper_price = cell(Column::kPrice);
  f.plates = cell(Column::kPlates);
  f.printing = cell(Column::kPrinting);
  f.total = cell(Column::kTotal);
  f.unit_price = cell(Column::kUnitPrice);
  return f;
}

QuoteInputs QuoteInputsOf(const JobSheetRequest& r) {
  QuoteInputs in;
  in.fields = r.layout.fields;
  in.turned = r.layout.turned;
  if (r.row.from_shop()) {
    in.shop_sheet = *r.row.shop;
    // With a shop sheet these two pick nothing, and QuoteInputsText does not write them, so they
    // are set to a fixed value.
    in.ban = 0;
    in.sai = 0;
  } else {
    in.ban = r.row.ban;
    in.sai = r.row.sai;
  }
  in.row_turned = r.row.turned;
  in.adjust = r.layout.adjust;
  in.run = r.run;
  in.grain = r.grain;
  // Only the press's name is kept, not the pointer; an empty name stands for no press.
  in.press = r.press ? r.press->name : std::string();
  in.colours = r.colours;
  in.method = r.method;
  in.optimum = r.use_optimum;
  return in;
}

// A relative setting counts from the folder of the settings file, not from the current directory,
// so the same file is found wherever the program is started. The setting is read as UTF-8.
std::filesystem::path QuoteDatabasePath(
    const std::filesystem::path& settings_file, const std::string& configured) {
  const std::filesystem::path folder = settings_file.parent_path();
  if (configured.empty()) return folder / kQuoteDatabaseFileName;
  const std::filesystem::path p(
      std::u8string(configured.begin(), configured.end()));
  return p.is_absolute() ? p : folder / p;
}

// ---- The store
// ---------------------------------------------------------------

struct QuoteStore::Db {
  sqlite3* db = nullptr;
  std::chrono::milliseconds busy_wait{};
  // Runs on every early return from OpenOnce too, so a failed open leaks no connection; SQLite
  // ignores a null handle here.
  ~Db() { sqlite3_close_v2(db); }
};

QuoteStore::QuoteStore(std::filesystem::path path, std::unique_ptr<Db> db)
    : path_(std::move(path)), db_(std::move(db)) {}

// Defined here because destroying the unique_ptr needs the full definition of Db, which is known
// from this file on.
QuoteStore::~QuoteStore() = default;

namespace {

// The "doing" text is a Japanese phrase that opens with its particle, such as "を開けません", because it
// follows the quoted path directly.
QuoteError ErrorOf(const std::filesystem::path& path, std::string_view doing,
                   const Failure& f, std::chrono::milliseconds busy_wait) {
  return {f.fault, "見積のデータベース '" + PathText(path) + "' " +
                       std::string(doing) + "（" + ReasonOf(f, busy_wait) +
                       "）"};
}

// Ends a transaction that failed, unless SQLite already has.
void RollBack(sqlite3* db) {
  // Autocommit is off while a transaction is open. After some errors, a full disk among them,
  // SQLite may roll back by itself, and a second ROLLBACK would then fail.
  if (!sqlite3_get_autocommit(db)) Exec(db, "ROLLBACK");
}

std::optional<int64_t> ReadPragma(sqlite3* db, const char* sql, int& rc) {
  Statement st(db, sql);
  // On failure rc holds SQLite's code for the caller to report; on success it is reset from
  // SQLITE_ROW to SQLITE_OK, so that the caller can go on using it.
  rc = st.Step();
  if (rc != SQLITE_ROW) return std::nullopt;
  rc = SQLITE_OK;
  return st.ColumnInt(0);
}

// The quote's row and its page as one transaction; the number from the
// year's counter.
std::optional<Failure> InsertQuote(sqlite3* db, const Quote& q,
                                   std::string& number) {
  // IMMEDIATE takes the write lock at once, so two copies saving together queue up here, within
  // the busy timeout, and cannot draw the same number.
  int rc = Exec(db, "BEGIN IMMEDIATE");
  if (rc != SQLITE_OK) return FailureOf(db, rc);
  // The failure is captured before the rollback, which would replace the error state. The rollback
  // also takes back the counter, so a failed save uses up no number.
  auto failed = [&](int code) {
    Failure f = FailureOf(db, code);
    RollBack(db);
    return f;
  };
  const int year = QuoteYear(q.job.date);
  int64_t n = 0;
  {
    // The year's first quote inserts last = 1; a later one hits the conflict and adds 1, and
    // RETURNING gives the new value. Delete leaves the counters alone, so the number of a deleted
    // quote is not given out again.
    Statement st(db,
                 "INSERT INTO counters(year, last) VALUES(?1, 1) "
                 "ON CONFLICT(year) DO UPDATE SET last = last + 1 "
                 "RETURNING last");
    st.Int(1, year);
    rc = st.Step();
    if (rc != SQLITE_ROW) return failed(rc);
    n = st.ColumnInt(0);
    // Stepped on to SQLITE_DONE so that the statement has finished, and closed with its block:
    // SQLite refuses to commit while a writing statement is still running.
    rc = st.Step();
    if (rc != SQLITE_DONE) return failed(rc);
  }
  number = NumberText(year, n);
  const std::string now = NowText();
  int64_t id = 0;
  {
    Statement st(db, std::string("INSERT INTO quotes(") + kQuoteColumns +
                         ") VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, "
                         "?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, ?19, ?20, "
                         "?21, ?22, ?23)");
    const QuoteFigures& f = q.figures;
    // Twenty values, for ?1 to ?20 in the order of kQuoteColumns; the inputs, created and changed
    // follow as ?21 to ?23. A new quote gets the same time for both of the last two.
    const std::string_view values[] = {number,
                                       q.job.date,
                                       q.job.customer,
                                       q.job.product,
                                       q.job.person,
                                       q.job.note,
                                       q.inputs.run.copies,
                                       f.sheet,
                                       f.count,
                                       f.best_count,
                                       f.structure,
                                       f.press_sheets,
                                       f.whole_sheets,
                                       f.area,
                                       f.weight,
                                       f.paper_price,
                                       f.plates,
                                       f.printing,
                                       f.total,
                                       f.unit_price};
    int i = 1;
    for (std::string_view v : values) st.Text(i++, v);
    st.Text(i++, QuoteInputsText(q.inputs));
    st.Text(i++, now);
    st.Text(i++, now);
    rc = st.Step();
    if (rc != SQLITE_DONE) return failed(rc);
    // Read before the next INSERT on this connection, which sets it anew. It ties the page to its
    // quote.
    id = sqlite3_last_insert_rowid(db);
  }
  {
    Statement st(db, "INSERT INTO pages(quote_id, pdf) VALUES(?1, ?2)");
    st.Int(1, id);
    st.Blob(2, q.pdf);
    rc = st.Step();
    if (rc != SQLITE_DONE) return failed(rc);
  }
  rc = Exec(db, "COMMIT");
  // A COMMIT that fails, for instance as busy, can leave the transaction open, so it is rolled
  // back like any other step.
  if (rc != SQLITE_OK) return failed(rc);
  return std::nullopt;
}

}  // namespace

QuoteResult<std::unique_ptr<QuoteStore>> QuoteStore::Open(
    const std::filesystem::path& path, std::chrono::milliseconds busy_wait) {
  // Some steps of an open answer "busy" at once instead of waiting for the
  // other copy (switching a new file to WAL while another copy reads it,
  // recovering a journal another copy recovers): those are tried again
  // until the wait is over.
  const auto until = std::chrono::steady_clock::now() + busy_wait;
  for (;;) {
    // Each try starts over with a new connection. The time is looked at after a try, so even a
    // wait of zero makes one attempt, and a try that itself waits can end after the deadline.
    auto result = OpenOnce(path, busy_wait);
    if (result.ok() || result.error.fault != QuoteFault::kBusy ||
        std::chrono::steady_clock::now() >= until) {
      return result;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

QuoteResult<std::unique_ptr<QuoteStore>> QuoteStore::OpenOnce(
    const std::filesystem::path& path, std::chrono::milliseconds busy_wait) {
  QuoteResult<std::unique_ptr<QuoteStore>> result;
  auto fail = [&](const Failure& f) {
    result.error = ErrorOf(path, "を開けません", f, busy_wait);
    // Moved, since the result can hold a unique_ptr, which cannot be copied. After this call the
    // result is spent, so each use returns at once.
    return std::move(result);
  };
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  // A path where nothing exists passes, and the open below creates the file. Folders and devices
  // are caught here because SQLite's own error would not say what is wrong.
  if (!ec && std::filesystem::exists(status) &&
      !std::filesystem::is_regular_file(status)) {
    return fail(
        Finding(QuoteFault::kOther, std::filesystem::is_directory(status)
                                        ? "同じ名前のフォルダがあります"
                                        : "ファイルではありません"));
  }

  auto db = std::make_unique<Db>();
  db->busy_wait = busy_wait;
  const std::string name = PathText(path);
  // With NOMUTEX SQLite does not lock the connection, so a store must not be used by two threads
  // at the same time.
  int rc = sqlite3_open_v2(
      name.c_str(), &db->db,
      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
      nullptr);
  if (rc != SQLITE_OK) return fail(FailureOf(db->db, rc));
  sqlite3* h = db->db;
  sqlite3_extended_result_codes(h, 1);
  sqlite3_busy_timeout(h, static_cast<int>(busy_wait.count()));
  // The file may lie in a shared folder anyone can write to: its schema is
  // not trusted to run functions, SQL cannot reach past the file's own
  // format, and every cell's size is checked as it is read.
  sqlite3_db_config(h, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
  sqlite3_db_config(h, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
  Exec(h, "PRAGMA cell_size_check = ON");

  // Read first, write nothing: a file that is not ours, or is damaged, or
  // is of a later version stays exactly as it is.
  // Both from one snapshot: another copy may be creating the schema now.
  std::optional<int64_t> version, objects;
  {
    Statement st(h,
                 "SELECT (SELECT user_version FROM pragma_user_version), "
                 "(SELECT count(*) FROM sqlite_master)");
    // Opening reads nothing yet, so this first query is where a file that is no database shows
    // itself, as SQLITE_NOTADB.
    rc = st.Step();
    if (rc != SQLITE_ROW) return fail(FailureOf(h, rc));
    version = st.ColumnInt(0);
    objects = st.ColumnInt(1);
  }
  // Version 0 with no objects is a new or empty file and gets the schema further down. Version 0
  // with objects is another program's database and is left alone.
  if (*version == 0 && *objects > 0) {
    return fail(
        Finding(QuoteFault::kForeign, "見積のデータベースではありません"));
  }
  if (*version > kSchemaVersion) {
    return fail(Finding(QuoteFault::kNewer,
                        "新しい版のプログラムで作られたファイルです"));
  }
  if (*version == kSchemaVersion) {
    // The schema exactly as this version makes it: a table changed by
    // hand or by damage (a key no longer the row's id, a trigger added)
    // would save quotes that do not read back.
    std::vector<std::string> objects_now;
    {
      Statement st(h,
                   "SELECT type, name, ifnull(sql, '') FROM sqlite_master "
                   "ORDER BY type, name");
      while ((rc = st.Step()) == SQLITE_ROW) {
        objects_now.push_back(st.ColumnText(0) + "\n" + st.ColumnText(1) +
                              "\n" + st.ColumnText(2));
      }
      if (rc != SQLITE_DONE) return fail(FailureOf(h, rc));
    }
    // Any difference counts, including an index added by hand or the sqlite_stat1 table that
    // ANALYZE creates.
    if (objects_now != SchemaObjects()) {
      return fail(Finding(QuoteFault::kDamaged, "ファイルが壊れています"));
    }
    // The tables of the list and the numbers read whole, so that a file cut
    // short or scribbled over is found now, before anything is written to
    // it. The pages' table is left to the reading of a page: checking it
    // would read every PDF ever saved at each start (hundreds of MB after
    // some years).
    for (const char* sql :
         {"PRAGMA quick_check(quotes)", "PRAGMA quick_check(counters)"}) {
      Statement check(h, sql);
      rc = check.Step();
      if (rc != SQLITE_ROW) return fail(FailureOf(h, rc));
      // The check answers with the single row "ok", or with rows that describe what it found; the
      // first row is enough to tell.
      if (check.ColumnText(0) != "ok") {
        return fail(Finding(QuoteFault::kDamaged, "ファイルが壊れています"));
      }
    }
  }

  {
    // Switching to WAL writes to the file, so it comes after all the refusals above. It also has
    // to come before BEGIN, as SQLite does not switch to or from WAL inside a transaction.
    Statement st(h, "PRAGMA journal_mode=WAL");
    rc = st.Step();
    if (rc != SQLITE_ROW) return fail(FailureOf(h, rc));
  }
  // In WAL mode FULL syncs the journal at each commit, so a number handed out by Save should
  // outlast a power cut. The setting belongs to the connection, not the file, and is made at each
  // open.
  rc = Exec(h, "PRAGMA synchronous=FULL");
  if (rc != SQLITE_OK) return fail(FailureOf(h, rc));

  if (*version < kSchemaVersion) {
    // Another copy may be creating the schema at the same moment: decide
    // inside the write transaction.
    rc = Exec(h, "BEGIN IMMEDIATE");
    if (rc != SQLITE_OK) return fail(FailureOf(h, rc));
    const auto now = ReadPragma(h, "PRAGMA user_version", rc);
    if (!now) {
      Failure f = FailureOf(h, rc);
      RollBack(h);
      return fail(f);
    }
    // If another copy got here first the version is already 1, and the transaction commits without
    // doing anything. Tables and version are set in one transaction, so no reader can see tables
    // at version 0 and take the file for a foreign one.
    if (*now == 0) {
      rc = Exec(h, kSchemaV1);
      if (rc == SQLITE_OK) rc = Exec(h, "PRAGMA user_version = 1");
      if (rc != SQLITE_OK) {
        Failure f = FailureOf(h, rc);
        RollBack(h);
        return fail(f);
      }
    }
    rc = Exec(h, "COMMIT");
    if (rc != SQLITE_OK) {
      Failure f = FailureOf(h, rc);
      RollBack(h);
      return fail(f);
    }
  }
  // The store takes over the connection here; until this line the local db owns it and closes it
  // on failure.
  result.value.emplace(new QuoteStore(path, std::move(db)));
  return result;
}

// The quote's own number, created and changed are ignored; InsertQuote makes new ones. On success
// the value is the new number.
QuoteResult<std::string> QuoteStore::Save(const Quote& quote) {
  QuoteResult<std::string> result;
  std::string number;
  if (auto f = InsertQuote(db_->db, quote, number)) {
    result.error = ErrorOf(path_, "に見積を保存できません", *f, db_->busy_wait);
    return result;
  }
  result.value = std::move(number);
  return result;
}

QuoteResult<Quote> QuoteStore::Get(std::string_view number) {
  QuoteResult<Quote> result;
  sqlite3* h = db_->db;
  // LEFT JOIN, so that a quote without a page is still found; its PDF then reads as empty. The
  // join also makes pdf the last column, after the 23 of kQuoteColumns.
  Statement st(h, std::string("SELECT ") + kQuoteColumns +
                      ", pdf FROM quotes LEFT JOIN pages ON quote_id = id "
                      "WHERE number = ?1");
  st.Text(1, number);
  const int rc = st.Step();
  if (rc == SQLITE_DONE) {
    result.error = {QuoteFault::kNotFound,
                    "見積番号 " + std::string(number) + " の見積はありません"};
    return result;
  }
  if (rc != SQLITE_ROW) {
    result.error =
        ErrorOf(path_, "を読めません", FailureOf(h, rc), db_->busy_wait);
    return result;
  }
  Quote q;
  int i = 0;
  q.number = st.ColumnText(i++);
  q.job.date = st.ColumnText(i++);
  q.job.customer = st.ColumnText(i++);
  q.job.product = st.ColumnText(i++);
  q.job.person = st.ColumnText(i++);
  q.job.note = st.ColumnText(i++);
  // Still counted, or every column after it would be read one place off.
  i++;  // copies: the inputs hold it
  QuoteFigures& f = q.figures;
  for (std::string* s :
       {&f.sheet, &f.count, &f.best_count, &f.structure, &f.press_sheets,
        &f.whole_sheets, &f.area, &f.weight, &f.paper_price, &f.plates,
        &f.printing, &f.total, &f.unit_price}) {
    *s = st.ColumnText(i++);
  }
  std::string why;
  auto inputs = ReadQuoteInputs(st.ColumnText(i++), &why);
  // A row whose inputs do not parse is reported as damaged, with the quote's number and the line
  // at fault, and no half-filled quote is returned.
  if (!inputs) {
    result.error = ErrorOf(
        path_, "を読めません",
        Finding(QuoteFault::kDamaged, "見積番号 " + q.number + ": " + why),
        db_->busy_wait);
    return result;
  }
  q.inputs = std::move(*inputs);
  q.created = st.ColumnText(i++);
  q.changed = st.ColumnText(i++);
  q.pdf = st.ColumnText(i++);
  result.value = std::move(q);
  return result;
}

QuoteResult<std::vector<QuoteSummary>> QuoteStore::List(
    std::string_view search) {
  QuoteResult<std::vector<QuoteSummary>> result;
  sqlite3* h = db_->db;
  // An empty search matches every row through the first condition. The newest quote comes first,
  // since AUTOINCREMENT ids grow in the order of saving. Neither inputs nor PDFs are selected,
  // which keeps the list light.
  Statement st(h,
               "SELECT number, date, customer, product, person, copies, sheet, "
               "count, press_sheets, total FROM quotes WHERE ?1 = '' OR "
               "number LIKE ?2 ESCAPE '\\' OR customer LIKE ?2 ESCAPE '\\' OR "
               "product LIKE ?2 ESCAPE '\\' OR person LIKE ?2 ESCAPE '\\' OR "
               "note LIKE ?2 ESCAPE '\\' ORDER BY id DESC");
  st.Text(1, search);
  st.Text(2, ContainsPattern(search));
  std::vector<QuoteSummary> rows;
  int rc;
  while ((rc = st.Step()) == SQLITE_ROW) {
    QuoteSummary s;
    int i = 0;
    for (std::string* t :
         {&s.number, &s.date, &s.customer, &s.product, &s.person, &s.copies,
          &s.sheet, &s.count, &s.press_sheets, &s.total}) {
      *t = st.ColumnText(i++);
    }
    rows.push_back(std::move(s));
  }
  // The loop also ends on an error. The rows go into the result only after SQLITE_DONE, so a
  // partial list is not passed off as the whole.
  if (rc != SQLITE_DONE) {
    result.error =
        ErrorOf(path_, "を読めません", FailureOf(h, rc), db_->busy_wait);
    return result;
  }
  result.value = std::move(rows);
  return result;
}

// Reads the quote, PDF included, and saves it as a new one with its own number and times. The date
// is copied as well, so the number comes from that date's year: a copy of a 2025 quote made in
// 2026 takes the next 2025 number.
QuoteResult<std::string> QuoteStore::Duplicate(std::string_view number) {
  QuoteResult<std::string> result;
  auto original = Get(number);
  if (!original.ok()) {
    result.error = std::move(original.error);
    return result;
  }
  return Save(*original.value);
}

QuoteResult<bool> QuoteStore::Delete(std::string_view number) {
  QuoteResult<bool> result;
  sqlite3* h = db_->db;
  auto fail = [&](const Failure& f) {
    result.error =
        ErrorOf(path_, "から見積を削除できません", f, db_->busy_wait);
    return std::move(result);
  };
  // The write lock is taken before the id is looked up, so no other copy can delete the quote
  // between the lookup and the deletes.
  int rc = Exec(h, "BEGIN IMMEDIATE");
  if (rc != SQLITE_OK) return fail(FailureOf(h, rc));
  int64_t id = 0;
  {
    Statement st(h, "SELECT id FROM quotes WHERE number = ?1");
    st.Text(1, number);
    rc = st.Step();
    if (rc == SQLITE_ROW) id = st.ColumnInt(0);
  }
  if (rc == SQLITE_DONE) {
    // Nothing was changed, but the transaction must be ended to release the write lock.
    RollBack(h);
    result.error = {QuoteFault::kNotFound,
                    "見積番号 " + std::string(number) + " の見積はありません"};
    return result;
  }
  // The schema declares no foreign key, so the page has to be deleted explicitly. A quote without
  // a page passes too, as a DELETE that matches no row also ends in SQLITE_DONE.
  for (const char* sql : {"DELETE FROM pages WHERE quote_id = ?1",
                          "DELETE FROM quotes WHERE id = ?1"}) {
    // rc is SQLITE_ROW from the lookup on the first pass and SQLITE_DONE from the first DELETE on
    // the second. Any other code ends the loop and is kept for the check below.
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) break;
    Statement st(h, sql);
    st.Int(1, id);
    rc = st.Step();
  }
  // Commits only if both deletes went through. Afterwards SQLITE_OK means a finished commit, and
  // anything else, from whichever step, is rolled back and reported.
  if (rc == SQLITE_DONE) rc = Exec(h, "COMMIT");
  if (rc != SQLITE_OK) {
    Failure f = FailureOf(h, rc);
    RollBack(h);
    return fail(f);
  }
  result.value = true;
  return result;
}

// Does not parse the inputs, so the PDF can still be fetched for a quote that Get refuses because
// of them. A quote without a page gives an empty string, not an error.
QuoteResult<std::string> QuoteStore::Pdf(std::string_view number) {
  QuoteResult<std::string> result;
  sqlite3* h = db_->db;
  Statement st(h,
               "SELECT pdf FROM quotes LEFT JOIN pages ON quote_id = id WHERE "
               "number = ?1");
  st.Text(1, number);
  const int rc = st.Step();
  if (rc == SQLITE_ROW) {
    result.value = st.ColumnText(0);
  } else if (rc == SQLITE_DONE) {
    result.error = {QuoteFault::kNotFound,
                    "見積番号 " + std::string(number) + " の見積はありません"};
  } else {
    result.error =
        ErrorOf(path_, "を読めません", FailureOf(h, rc), db_->busy_wait);
  }
  return result;
}

// Renames the file and its journals so that the path is free for a new database, and returns the
// new name. Nothing is deleted.
QuoteResult<std::filesystem::path> SetAsideDamagedDatabase(
    const std::filesystem::path& path) {
  QuoteResult<std::filesystem::path> result;
  std::string stamp = NowText();  // "2025-06-03T09:41:07.123Z"
  std::string compact;
  // The first 19 characters stop before the milliseconds: "2025-06-03T09:41:07" becomes
  // "20250603-094107". The colons go as well, since Windows does not allow them in file names.
  for (char c : stamp.substr(0, 19)) {
    if (c >= '0' && c <= '9') compact += c;
    if (c == 'T') compact += '-';
  }
  std::filesystem::path target;
  std::error_code ec;
  for (int i = 1;; ++i) {
    std::filesystem::path candidate = path;
    candidate += ".damaged-" + compact;
    // If the name is taken, as by a second call within the same second, "-2", "-3" and so on are
    // tried, so an earlier file is not overwritten.
    if (i > 1) candidate += "-" + std::to_string(i);
    if (!std::filesystem::exists(candidate, ec)) {
      target = candidate;
      break;
    }
  }
  // The database goes first: if this rename fails, the journals have not been moved either and the
  // three files still belong together.
  std::filesystem::rename(path, target, ec);
  if (ec) {
    Failure f = Finding(QuoteFault::kOther, SystemErrorText(ec.value()));
    // The empty wait is not shown, because the failure carries its own detail.
    result.error = ErrorOf(path, "の名前を変えられません", f, {});
    return result;
  }
  // The journal files belong to the damaged file; they go with it.
  for (const char* suffix : {"-wal", "-shm"}) {
    // SQLite finds these files by adding the suffix to the database's full name, so they must take
    // the new name in the same way to be found with it.
    std::filesystem::path from = path, to = target;
    from += suffix;
    to += suffix;
    if (std::filesystem::exists(from, ec))
      std::filesystem::rename(from, to, ec);
  }
  result.value = target;
  return result;
}

}  // namespace mironea
