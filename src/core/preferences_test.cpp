// Tests of mironea.ini: its keys read and written, bad values, damaged and
// missing files.
#include "core/preferences.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#endif

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "core/test_at_rename.h"

namespace mironea {
namespace {

namespace fs = std::filesystem;

// Each value except the front colours (4) differs from its default, so a key lost in writing or
// reading shows up as a difference. A field added to ComparisonPreferences needs a value here for
// the same reason.
ComparisonPreferences Everything() {
  ComparisonPreferences p;
  p.run.copies = "5000";
  p.run.spare_percent = "2.5";
  p.run.spare_sheets = "10";
  p.sheet_grain = SheetGrain::kY;
  p.product_grain = ProductGrain::kWidth;
  p.run.weight = "90";
  p.run.weight_unit = WeightUnit::kKikuKg;
  p.run.price_per_kg = "250.5";
  p.optimum = false;
  p.hide_against_grain = true;
  p.show_no_fit = true;
  // The places that are true, 0, 2 and 9, are the ones written as "四六判,菊判,AB判" in the test below.
  p.series = {true,  false, true,  false, false,
              false, false, false, false, true};
  p.geometry = "AdnQywADAAAAAAIAAAA+";
  p.shop_file = "//server/共有/shop.ini";
  p.press = "菊全4色機";
  p.colours = {4, 1};
  p.method = PrintMethod::kTumble;
  p.quote_database = "//server/共有/見積.sqlite";
  return p;
}

TEST(PreferencesTest, WrittenAndReadBack) {
  for (const ComparisonPreferences& p :
       {ComparisonPreferences{}, Everything()}) {
    // Compares every field through the defaulted operator==, for the defaults as well as for a
    // file with everything set.
    EXPECT_EQ(ReadPreferences(PreferencesText(p)), p);
  }
  // The round trip alone would still pass if writer and reader changed a key's name together.
  // These literal lines hold the names and the order to what shops already have in their files.
  EXPECT_THAT(
      PreferencesText(Everything()),
      testing::AllOf(
          testing::StartsWith("; "), testing::HasSubstr("\n[comparison]\n"),
          testing::HasSubstr("\nseries=四六判,菊判,AB判\n"),
          testing::HasSubstr("\nweight_unit=kiku-kg\n"),
          testing::HasSubstr("\npress=菊全4色機\n"),
          testing::HasSubstr("\ncolours_front=4\ncolours_back=1\n"
                             "method=tumble\n"),
          testing::HasSubstr("\n[shop]\n; 印刷機と用紙のファイル（空は "
                             "data と同じフォルダの shop.ini）\n"
                             "file=//server/共有/shop.ini\n")));
  EXPECT_EQ(ReadPreferences(""), ComparisonPreferences{});
}

TEST(PreferencesTest, TheFileAShopWrites) {
  // Comments after values, CR LF, a byte-order mark, spaces around '=',
  // another section and keys of another program.
  const ComparisonPreferences p = ReadPreferences(
      "\xEF\xBB\xBF; paper for every desk\r\n"
      "[other]\r\ncopies=1\r\n"
      "[comparison]\r\n"
      "copies = 5,000\r\n"
      "spare_percent=3\r\n"
      "spare_sheets=\r\n"
      "sheet_grain=T            ; T, Y or empty\r\n"
      "product_grain=height     ; height or width\r\n"
      "weight=90\r\n"
      "weight_unit=shiroku-kg   ; gsm, shiroku-kg or kiku-kg\r\n"
      "price_per_kg=２５０\r\n"
      "optimum=true\r\n"
      "colour=blue\r\n");
  // Only what differs from the defaults is set. copies is 5000 from "5,000", not the 1 under
  // [other]; the full-width price becomes ASCII "250"; the empty spare_sheets and the unknown key
  // colour change nothing.
  ComparisonPreferences expected;
  expected.run.copies = "5000";
  expected.run.spare_percent = "3";
  expected.sheet_grain = SheetGrain::kT;
  expected.product_grain = ProductGrain::kHeight;
  expected.run.weight = "90";
  expected.run.weight_unit = WeightUnit::kShirokuKg;
  expected.run.price_per_kg = "250";
  EXPECT_EQ(p, expected);
  // An earlier version's key for 最適面付で計算; the new one wins.
  EXPECT_FALSE(ReadPreferences("[comparison]\nuse_optimum=false\n").optimum);
  // The old key stands last here and still loses: "the last counts" holds for repeats of one key,
  // not between these two.
  EXPECT_TRUE(ReadPreferences("[comparison]\noptimum=true\nuse_optimum=false\n")
                  .optimum);
}

TEST(PreferencesTest, ABadValueIsThatKeysDefault) {
  // Each case is one line to put into a full file, and a check that its key has come out as the
  // default.
  struct Case {
    const char* line;
    std::function<bool(const ComparisonPreferences&)> holds;
  } cases[] = {
      {"copies=5a", [](auto& p) { return p.run.copies.empty(); }},
      {"copies=-5", [](auto& p) { return p.run.copies.empty(); }},
      {"copies=99999999999999999999",
       [](auto& p) { return p.run.copies.empty(); }},
      {"spare_percent=3.25",
       [](auto& p) { return p.run.spare_percent.empty(); }},
      {"spare_sheets=1.5", [](auto& p) { return p.run.spare_sheets.empty(); }},
      {"sheet_grain=t",
       [](auto& p) { return p.sheet_grain == SheetGrain::kNone; }},
      {"product_grain=天地",
       [](auto& p) { return p.product_grain == ProductGrain::kNone; }},
      {"weight=heavy", [](auto& p) { return p.run.weight.empty(); }},
      {"weight_unit=lbs",
       [](auto& p) { return p.run.weight_unit == WeightUnit::kShirokuKg; }},
      {"price_per_kg=1,00", [](auto& p) { return p.run.price_per_kg.empty(); }},
      {"optimum=maybe", [](auto& p) { return p.optimum; }},
      {"hide_against_grain=yes", [](auto& p) { return !p.hide_against_grain; }},
      {"series=四六判,Z判",
       [](auto& p) { return p.series == ComparisonPreferences{}.series; }},
      {"series=", [](auto& p) { return p.series == std::array<bool, 10>{}; }},
      {"geometry=@ByteArray(\\x1\\xd9)",
       [](auto& p) { return p.geometry.empty(); }},
      {"press=菊全\t4色機", [](auto& p) { return p.press.empty(); }},
      {"press=\xE8\x8F", [](auto& p) { return p.press.empty(); }},
      {"colours_front=9", [](auto& p) { return p.colours.front == 4; }},
      {"colours_front=", [](auto& p) { return p.colours.front == 4; }},
      {"colours_back=-1", [](auto& p) { return p.colours.back == 0; }},
      {"colours_back=04", [](auto& p) { return p.colours.back == 0; }},
      {"colours_back=８", [](auto& p) { return p.colours.back == 0; }},
      {"method=work-and-turn",
       [](auto& p) { return p.method == PrintMethod::kSheetwise; }},
      {"method=Turn",
       [](auto& p) { return p.method == PrintMethod::kSheetwise; }},
  };
  for (const Case& c : cases) {
    // Starts from the full file and not from an empty one, so a fallback to the default can be
    // told from a key that was never set: "weight_unit=lbs" must give kShirokuKg where the line
    // replaced said kiku-kg.
    const std::string text = PreferencesText(Everything());
    // The key's line replaced, every other key kept.
    const std::string line = c.line;
    // Keeps the '=', so that "weight=" does not also find "weight_unit=".
    const std::string key = line.substr(0, line.find('=') + 1);
    // The line break in front ties the match to the start of a line, and the 1 added steps over
    // it. Each key in the table must be one that PreferencesText writes: for a key not found, npos
    // + 1 is 0 and the first line would be replaced instead.
    const size_t at = text.find("\n" + key) + 1;
    const std::string damaged =
        text.substr(0, at) + line + text.substr(text.find('\n', at));
    const ComparisonPreferences p = ReadPreferences(damaged);
    EXPECT_TRUE(c.holds(p)) << c.line;
    // Only that key changed.
    ComparisonPreferences back = p;
    // The key under test is set back to its full value and the whole compared, which shows that no
    // other field moved. A new key in the table needs its own line in this list, or the last
    // comparison fails.
    const ComparisonPreferences all = Everything();
    if (key == "copies=") back.run.copies = all.run.copies;
    if (key == "spare_percent=") back.run.spare_percent = all.run.spare_percent;
    if (key == "spare_sheets=") back.run.spare_sheets = all.run.spare_sheets;
    if (key == "sheet_grain=") back.sheet_grain = all.sheet_grain;
    if (key == "product_grain=") back.product_grain = all.product_grain;
    if (key == "weight=") back.run.weight = all.run.weight;
    if (key == "weight_unit=") back.run.weight_unit = all.run.weight_unit;
    if (key == "price_per_kg=") back.run.price_per_kg = all.run.price_per_kg;
    if (key == "optimum=") back.optimum = all.optimum;
    if (key == "hide_against_grain=") {
      back.hide_against_grain = all.hide_against_grain;
    }
    if (key == "series=") back.series = all.series;
    if (key == "geometry=") back.geometry = all.geometry;
    if (key == "press=") back.press = all.press;
    if (key == "colours_front=") back.colours.front = all.colours.front;
    if (key == "colours_back=") back.colours.back = all.colours.back;
    if (key == "method=") back.method = all.method;
    EXPECT_EQ(back, all) << c.line;
  }
}

// The colours of each side and the way the back is printed, each key read
// on its own: a job starts as 4/0, 表裏別版.
TEST(PreferencesTest, TheSidesAndTheMethod) {
  // A missing key leaves its own default alone: with only colours_back=8 the front stays 4, giving
  // 4/8. A front of 0 is accepted too, and a comment after the method is cut off before its name
  // is compared.
  const struct Case {
    const char* file;
    SideColours colours;
    PrintMethod method;
  } cases[] = {
      {"", {4, 0}, PrintMethod::kSheetwise},
      {"[comparison]\ncolours_front=1\ncolours_back=1\nmethod=turn\n",
       {1, 1},
       PrintMethod::kTurn},
      {"[comparison]\ncolours_back=8\nmethod=perfector ; 両面機\n",
       {4, 8},
       PrintMethod::kPerfector},
      {"[comparison]\ncolours_front=0\nmethod=tumble\n",
       {0, 0},
       PrintMethod::kTumble},
      {"[comparison]\nmethod=sheetwise\n", {4, 0}, PrintMethod::kSheetwise},
      {"[other]\ncolours_back=4\n", {4, 0}, PrintMethod::kSheetwise},
  };
  for (const Case& c : cases) {
    const ComparisonPreferences p = ReadPreferences(c.file);
    EXPECT_EQ(p.colours, c.colours) << c.file;
    EXPECT_EQ(p.method, c.method) << c.file;
    EXPECT_EQ(ReadPreferences(PreferencesText(p)), p) << c.file;
  }
}

// The places of other files: [shop] file (shop.ini) and [quotes] database
// (the saved quotes), each a path the system can take from UTF-8, else
// empty for the file beside the settings file.
TEST(PreferencesTest, ThePlacesOfTheShopFileAndTheQuotes) {
  using Place = std::string ComparisonPreferences::*;
  // Pointers to members let one table and one loop check both paths.
  const Place shop = &ComparisonPreferences::shop_file;
  const Place quotes = &ComparisonPreferences::quote_database;
  // Among the refused paths, "\xE5\x85" is a UTF-8 sequence cut short, while "\xC2\x85" is well
  // formed but encodes a control character; both leave the path empty. A key under the wrong
  // section is ignored, even when another section knows it.
  const struct Case {
    const char* file;
    Place place;
    const char* path;
  } cases[] = {
      {"", shop, ""},
      {"", quotes, ""},
      {"[shop]\nfile=shared/shop.ini\n", shop, "shared/shop.ini"},
      {"[shop]\nfile = \\\\server\\share\\shop.ini ; the office's\r\n", shop,
       "\\\\server\\share\\shop.ini"},
      {"[shop]\nfile=/mnt/共有/印刷機.ini\n", shop, "/mnt/共有/印刷機.ini"},
      {"[shop]\nfile=\n", shop, ""},
      {"[comparison]\nfile=shop.ini\n", shop, ""},
      {"[shop]\nfile=a.ini\n[comparison]\nfile=b.ini\n", shop, "a.ini"},
      {"[shop]\nfile=a.ini\nfile=b.ini\n", shop, "b.ini"},
      {"[shop]\nfile=a\tb.ini\n", shop, ""},
      {"[shop]\nfile=\xE5\x85.ini\n", shop, ""},
      {"[shop]\nfile=\xC2\x85.ini\n", shop, ""},
      {"[quotes]\ndatabase=/mnt/共有/見積.sqlite\n", quotes,
       "/mnt/共有/見積.sqlite"},
      {"[quotes]\r\ndatabase = q.sqlite ; the desk's\r\n", quotes, "q.sqlite"},
      {"[shop]\ndatabase=q.sqlite\n", quotes, ""},
      {"[quotes]\ndatabase=a\x01.sqlite\n", quotes, ""},
  };
  for (const Case& c : cases) {
    const ComparisonPreferences p = ReadPreferences(c.file);
    EXPECT_EQ(p.*c.place, c.path) << c.file;
    // Only that key read.
    ComparisonPreferences others = p;
    (others.*c.place).clear();
    // With the path under test emptied, the rest must equal the defaults, so a [shop] file never
    // ends up as the quotes' database or the other way round.
    EXPECT_EQ(others, ComparisonPreferences{}) << c.file;
    EXPECT_EQ(ReadPreferences(PreferencesText(p)), p) << c.file;
  }
}

// A weight starts in 四六判 kg, as paper is named; each unit the file
// names is read as that unit, a unit it does not know as the start's.
TEST(PreferencesTest, TheWeightUnit) {
  EXPECT_EQ(ComparisonPreferences{}.run.weight_unit, WeightUnit::kShirokuKg);
  // The names are compared with their case, so "GSM" is an unknown unit and gives the start's.
  const struct Case {
    const char* file;
    WeightUnit unit;
  } cases[] = {
      {"", WeightUnit::kShirokuKg},
      {"[comparison]\nweight=90\n", WeightUnit::kShirokuKg},
      {"[comparison]\nweight_unit=gsm\n", WeightUnit::kGsm},
      {"[comparison]\nweight_unit=shiroku-kg\n", WeightUnit::kShirokuKg},
      {"[comparison]\nweight_unit=kiku-kg\n", WeightUnit::kKikuKg},
      {"[comparison]\nweight_unit=GSM\n", WeightUnit::kShirokuKg},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadPreferences(c.file).run.weight_unit, c.unit) << c.file;
    // Written and read again, the same unit.
    ComparisonPreferences p;
    p.run.weight_unit = c.unit;
    // For kGsm this holds only because the writer names the unit; an empty value would come back
    // as kShirokuKg.
    EXPECT_EQ(ReadPreferences(PreferencesText(p)).run.weight_unit, c.unit)
        << c.file;
  }
}

TEST(PreferencesTest, CutShortOrGarbage) {
  // Cut at every length, the keys whose whole line survives keep their
  // values and the rest their defaults or a shorter value; nothing throws.
  const std::string text = PreferencesText(Everything());
  // Goes from no bytes at all up to the full length, so the cuts also fall inside keys, headers
  // and multi-byte characters.
  for (size_t n = 0; n <= text.size(); ++n) {
    const ComparisonPreferences p = ReadPreferences(text.substr(0, n));
    if (n == text.size()) {
      EXPECT_EQ(p, Everything());
    }
    // True when the line break that ends the key's line is among the first n bytes. The search
    // starts at at + 1 to pass the break in front of the key.
    const auto whole = [&](const char* key) {
      const size_t at = text.find(std::string("\n") + key + "=");
      return text.find('\n', at + 1) < n;
    };
    if (whole("copies")) {
      EXPECT_EQ(p.run.copies, "5000") << n;
    }
    if (whole("weight_unit")) {
      EXPECT_EQ(p.run.weight_unit, WeightUnit::kKikuKg) << n;
    }
    if (whole("series")) {
      EXPECT_EQ(p.series, Everything().series) << n;
    }
    // A cut inside the value leaves "5", "50" or "500", and a cut before it leaves "", all of them
    // beginnings of "5000".
    EXPECT_TRUE(Everything().run.copies.starts_with(p.run.copies)) << n;
  }
  // Random bytes, and runs of the characters the reader looks for.
  std::mt19937 random(7);
  // The characters the reader acts on, with the letters of a section's name, so that comments,
  // keys and line ends turn up far more often than in random bytes.
  const std::string alphabet = "[]=;#\r\n \tcomparison";
  for (int i = 0; i < 2000; ++i) {
    std::string bytes(random() % 300, '\0');
    for (char& c : bytes) {
      // Odd rounds take any byte, even rounds only the alphabet. The generator's fixed seed makes
      // a failing round i come back on the next run.
      c = i % 2 ? static_cast<char>(random())
                : alphabet[random() % alphabet.size()];
    }
    const ComparisonPreferences p = ReadPreferences(bytes);
    // Whatever the reader accepts from garbage must survive being written: a value with a ';' or a
    // line break let through would come back changed.
    EXPECT_EQ(ReadPreferences(PreferencesText(p)), p) << i;
  }
}

// Gives each test an empty folder of its own, named after the test, and removes it afterwards.
class PreferencesFileTest : public testing::Test {
 protected:
  void SetUp() override {
    dir_ =
        fs::temp_directory_path() /
        ("mironea-prefs-" +
         std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         "-" + testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what a run that ended before TearDown may have left under the same name.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(PreferencesFileTest, SavedWholeAndLoaded) {
  const fs::path file = dir_ / kPreferencesFileName;
  EXPECT_EQ(LoadPreferences(file), ComparisonPreferences{});  // missing
  // SavePreferences returns a failure or nothing, so false means saved, and EXPECT_TRUE further
  // down means that the write failed.
  EXPECT_FALSE(SavePreferences(Everything(), file));
  EXPECT_EQ(LoadPreferences(file), Everything());
  // Nothing but the file is left in the folder.
  EXPECT_EQ(
      std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
  // A file larger than any the program writes is damaged.
  {
    std::ofstream out(file, std::ios::binary | std::ios::app);
    // 70 KiB of ';' is more than the 64 KiB limit. As text it is one comment line, which would
    // leave every value as saved, so only the size can bring the defaults about.
    out << std::string(70 * 1024, ';');
  }
  EXPECT_EQ(LoadPreferences(file), ComparisonPreferences{});
  // A folder in its place reads as none and cannot be written.
  const fs::path folder = dir_ / "folder.ini";
  fs::create_directory(folder);
  EXPECT_EQ(LoadPreferences(folder), ComparisonPreferences{});
  EXPECT_TRUE(SavePreferences(Everything(), folder));
  // Nor can a file in a folder that is not there.
  EXPECT_TRUE(SavePreferences(Everything(), dir_ / "none" / "mironea.ini"));
}

// Whatever is there, the load says whether it could read it: nothing for
// no file (or a link to none) and for a file of any bytes, else why in
// words, with the values left at their defaults; nothing hangs. The cases
// of permissions run as an ordinary user, whom they bind.
TEST_F(PreferencesFileTest, WhatCannotBeReadIsSaid) {
  const fs::path file = dir_ / kPreferencesFileName;
  const std::string text = PreferencesText(Everything());
  const auto write = [&](const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
  };
  const ComparisonPreferences defaults;
  // make puts something at the file's path, reason is the text expected from the load (nothing
  // when it succeeds), and want is what prefs must hold afterwards.
  struct Case {
    const char* name;
    std::function<void()> make;
    std::optional<std::string> reason;
    ComparisonPreferences want;
    // Set where the outcome depends on permissions; such a case is loaded in a child process.
    bool as_user = false;
  };
  const std::vector<Case> cases = {
      {"none", [] {}, std::nullopt, defaults},
      {"a file", [&] { write(text); }, std::nullopt, Everything()},
      {"a file larger than any the program writes",
       [&] { write(text + std::string(70 * 1024, ';')); }, std::nullopt,
       defaults},
      {"a folder", [&] { fs::create_directory(file); },
       "同じ名前のフォルダがあります", defaults},
#ifndef _WIN32
      {"a FIFO", [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); },
       "通常のファイルではありません", defaults},
      {"a link to a device", [&] { fs::create_symlink("/dev/zero", file); },
       "通常のファイルではありません", defaults},
      {"a link to nothing", [&] { fs::create_symlink(dir_ / "none", file); },
       std::nullopt, defaults},
      {"a link in a loop",
       [&] { fs::create_symlink(kPreferencesFileName, file); },
       "シンボリックリンクが循環しています", defaults},
      {"unreadable",
       [&] {
         write(text);
         fs::permissions(file, fs::perms::none);
       },
       "読み取りが許可されていません", defaults, true},
      {"write-only",
       [&] {
         write(text);
         fs::permissions(file, fs::perms::owner_write | fs::perms::group_write |
                                   fs::perms::others_write);
       },
       "読み取りが許可されていません", defaults, true},
      {"in a folder closed to the user",
       [&] {
         write(text);
         fs::permissions(dir_, fs::perms::owner_all);
       },
       "読み取りが許可されていません", defaults, true},
#endif
  };
  for (const Case& c : cases) {
    // Comes first because the case before may have closed the folder. Open to all, it also lets
    // the child's user reach the file, so only the case's own permissions stand in the way.
    fs::permissions(dir_, fs::perms::all);
    for (const auto& e : fs::directory_iterator(dir_)) fs::remove_all(e);
    c.make();
    if (!c.as_user) {
      ComparisonPreferences p;
      // Both results are checked: the reason, and that prefs holds what the case wants, which is
      // the defaults wherever a reason is given.
      EXPECT_EQ(LoadPreferences(p, file), c.reason) << c.name;
      EXPECT_EQ(p, c.want) << c.name;
      continue;
    }
#ifndef _WIN32
    // A separate process, because giving up root cannot be undone and the cases that follow still
    // need the rights the test began with.
    const pid_t child = ::fork();
    if (child == 0) {
      // Root reads files whatever their mode, so it changes to the unprivileged user 65534 first.
      // A run that is not root keeps its own user.
      if (::geteuid() == 0 && ::setuid(65534) != 0) ::_exit(2);
      ComparisonPreferences p;
      const std::optional<std::string> unread = LoadPreferences(p, file);
      // An expectation failing in the child would not be counted by the parent, so the result
      // travels in the exit status: 0 as expected, 1 another reason, 3 other values. _exit also
      // keeps the child from running TearDown, which would delete the folder the parent is using.
      if (unread != c.reason) {
        std::fprintf(stderr, "%s: %s\n", c.name,
                     unread.value_or("(read)").c_str());
        ::_exit(1);
      }
      ::_exit(p == c.want ? 0 : 3);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // False when a signal ended the child; its exit status would then mean nothing.
    ASSERT_TRUE(WIFEXITED(status)) << c.name;
    EXPECT_EQ(WEXITSTATUS(status), 0)
        << c.name
        << " (1: another reason, 2: cannot leave root, 3: values changed)";
#endif
  }
  // Opens the folder again so that TearDown can remove it.
  fs::permissions(dir_, fs::perms::all);
}

#if defined(__linux__)
// A write killed with SIGKILL as it renames its temporary file into place
// leaves that file and the old file: the next start or the next write
// removes it, as they remove the settings file's.
TEST_F(PreferencesFileTest, AWriteKilledAtItsRenameIsTidiedNextTime) {
  const fs::path file = dir_ / kPreferencesFileName;
  const std::string old = "[comparison]\ncopies=2000\n";
  // Lists the names in the folder, so that a temporary file shows without the test knowing what it
  // is called.
  const auto names = [&] {
    std::set<std::string> found;
    for (const auto& e : fs::directory_iterator(dir_)) {
      found.insert(e.path().filename().string());
    }
    return found;
  };
  // next is what happens after the killed write, and want is what the file must hold then.
  struct Case {
    const char* name;
    std::function<void()> next;
    ComparisonPreferences want;
  };
  // What the old file reads as: the defaults with copies of 2000.
  ComparisonPreferences kept;
  kept.run.copies = "2000";
  const Case cases[] = {
      {"the next start", [&] { RemoveSaveLeftovers(file); }, kept},
      {"the next write",
       [&] { ASSERT_FALSE(SavePreferences(Everything(), file)); },
       Everything()},
  };
  for (const Case& c : cases) {
    for (const auto& e : fs::directory_iterator(dir_)) fs::remove_all(e);
    std::ofstream(file) << old;
    {
      // Runs the save until it stands at its rename and kills it there: the new text is in the
      // temporary file and the old file is not yet replaced.
      test::AtRename write([&] { (void)SavePreferences(Everything(), file); });
      ASSERT_TRUE(write.stopped()) << c.name;
      ASSERT_TRUE(write.Kill()) << c.name;
    }
    // The old file and the temporary one. Without this check the tidying below could pass with
    // nothing to tidy.
    ASSERT_EQ(names().size(), 2u) << c.name << ": no temporary file";
    // The leftover beside the file does not disturb a load, which still gives the old values.
    EXPECT_EQ(LoadPreferences(file), kept) << c.name;
    c.next();
    EXPECT_EQ(names(), std::set<std::string>{kPreferencesFileName}) << c.name;
    // Tidying alone keeps the old values; the new write replaces them with its own and never takes
    // up the text of the killed one.
    EXPECT_EQ(LoadPreferences(file), c.want) << c.name;
  }
}
#endif

}  // namespace
}  // namespace mironea
