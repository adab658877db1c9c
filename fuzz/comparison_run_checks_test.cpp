// Tests of the checks of 用紙比較's run and paper: the computations by hand
// give the figures worked out here, the program's own answers pass, and
// each kind of fault put into what its functions give is reported.
#include "comparison_run_checks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "core/errors.h"
#include "fault_test.h"

namespace mironea::fuzz {
namespace {

// The largest figure the program's int64 can hold. Doubled, or multiplied by a sheet's area, it
// passes 64 bits, which is how the cases below force an overflow.
constexpr int64_t kMax = std::numeric_limits<int64_t>::max();

// A normaliser that gives its own answer for one text and the program's
// for every other.
RunCalls NormalisingAs(std::string typed, RunText answer) {
  // The lambda outlives this call, so it holds its own copies of typed and answer. ValidateRunText
  // also gives the normaliser its own result again. When that result differs from typed, the
  // second call gets the program's real answer, so the fault lies in the first answer alone.
  RunCalls calls;
  calls.normalise = [typed, answer](std::string_view text, bool tenths) {
    return text == typed ? answer : NormaliseRunText(text, tenths);
  };
  return calls;
}

// Two tables: texts on which the program's validator passes, with the text then held, and wrong
// answers forced on one text, each with the words its report must carry.
TEST(ValidateRunText, HoldsTheTextMadePlainAndFindsAValidatorThatDoesNot) {
  struct Good {
    const char* typed;
    bool tenths;
    const char* held;
  };
  // Commas and full-width digits become plain digits. The last three texts can't be made plain for
  // their field, so they come back exactly as typed, "1.5" because this field takes no tenths.
  const Good good[] = {
      {"", false, ""},
      {"1,000", false, "1000"},
      {"１，０００", false, "1000"},
      {"3.5", true, "3.5"},
      {"３．５", true, "3.5"},
      {"1,00", false, "1,00"},
      {"abc", false, "abc"},
      {"1.5", false, "1.5"},
  };
  for (const Good& g : good) {
    // Declared outside the lambda so that the result outlives the check. If the check fails before
    // assigning it, it stays empty and the comparison below fails as well.
    std::string held;
    EXPECT_TRUE(Passes([&] { held = ValidateRunText(g.typed, g.tenths); }))
        << g.typed;
    EXPECT_EQ(held, g.held) << g.typed;
  }
  using State = RunText::State;
  struct Bad {
    const char* typed;
    bool tenths;
    RunText answer;
    // Words from the expected report. They tie a fault to the check meant to catch it, so a report
    // about something else doesn't count.
    const char* rule;
  };
  // In each row one rule is broken. "1,00,000" made "100000" keeps its digits but accepts a middle
  // group of two, and "1000,000" a first group of four. "1a" made "1" drops a character instead of
  // refusing the text.
  const Bad bad[] = {
      {"1,000", false, {State::kPlain, "1,000"}, "expected \"1000\""},
      {"1a", false, {State::kPlain, "1"}, "other characters"},
      {"1a", false, {State::kRefused, ""}, "refused run text is changed"},
      {"1.5", false, {State::kPlain, "1.5"}, "whole-number field"},
      {"1.25", true, {State::kPlain, "1.25"}, "more than one decimal"},
      {"1,00,000", false, {State::kPlain, "100000"}, "short middle group"},
      {"1000,000", false, {State::kPlain, "1000000"}, "first group"},
      {"1,000",
       false,
       {State::kUnfinished, "1,000"},
       "disagrees with its state"},
      {"12", false, {State::kUnfinished, "12"}, "without separators"},
      {"1,00", false, {State::kUnfinished, "100"}, "not kept as typed"},
      {"1,000", false, {State::kPlain, "1000 "}, "expected \"1000\""},
  };
  for (const Bad& b : bad) {
    EXPECT_TRUE(Reports(
        [&] {
          ValidateRunText(b.typed, b.tenths, NormalisingAs(b.typed, b.answer));
        },
        b.rule))
        << b.typed;
  }
  // Taken once, and then changed when taken again.
  RunCalls unstable;
  // "1,000" gets the program's correct "1000", so the first pass shows nothing. Only when that
  // result is given back does it turn into "10000".
  unstable.normalise = [](std::string_view text, bool tenths) {
    return text == "1000" ? RunText{RunText::State::kPlain, "10000"}
                          : NormaliseRunText(text, tenths);
  };
  EXPECT_TRUE(Reports([&] { ValidateRunText("1,000", false, unstable); },
                      "changes its own result"));
}

// Passing means that the program and the reading by hand agree, so texts that don't read belong in
// the first table too.
TEST(ReadRun, ReadsAsByHandAndFindsAReaderThatDoesNot) {
  // The refusals have to match as well. 20 nines pass int64 as a count, and 922337203685477580.8 %
  // is 9223372036854775808 tenths, one more than int64 holds.
  const RunFields good[] = {
      {"1000", "3.5", "10"}, {"", "", ""},
      {"abc", "", ""},       {"1", "x", ""},
      {"1", "", "1a"},       {"99999999999999999999", "", ""},
      {"1", "1.", "0"},      {"1", "922337203685477580.8", ""},
  };
  for (const RunFields& f : good) {
    EXPECT_TRUE(Passes([&] { ReadRun(f); })) << f.copies << " " << f.percent;
  }
  RunRead read;
  ASSERT_TRUE(Passes([&] { read = ReadRun({"1000", "3.5", "10"}); }));
  // The percentage is held in tenths, so 3.5 becomes 35.
  EXPECT_EQ(read.run, (RunInput{1000, 35, 10}));
  EXPECT_TRUE(read.by_hand_ok());

  using Reader = std::function<RunInput(std::string_view, std::string_view,
                                        std::string_view)>;
  struct Bad {
    RunFields fields;
    Reader read;
    const char* rule;
  };
  // Reads the fields properly and then gives one copy too many, 1001 for 1000, so the value is
  // wrong and not the error.
  const Reader one_copy_more = [](auto c, auto p, auto s) {
    RunInput r = ReadRunInput(c, p, s);
    ++r.copies;
    return r;
  };
  // Wrong in two ways below: on a run whose fields all fit, and on fields where "x" comes before
  // the number that is too large. The first field that doesn't read decides the error, so there it
  // must be about "x".
  const Reader too_large = [](auto...) -> RunInput { throw ERunTooLarge(); };
  // An error whose text names no field. It is wrong for a good run, for "x" in the percentage, and
  // for a number past int64, which needs the too-large error instead.
  const Reader unnamed = [](auto...) -> RunInput {
    throw Exception("数ではありません");
  };
  // Accepts whatever is typed, so "1a" in the last field goes through without an error.
  const Reader taking_all = [](auto...) { return RunInput{}; };
  const Bad bad[] = {
      {{"1000", "3.5", "10"}, one_copy_more, "run read as 1001"},
      {{"1000", "3.5", "10"}, too_large, "a run that fits"},
      {{"1", "x", "99999999999999999999"}, too_large, "small number"},
      {{"1000", "3.5", "10"}, unnamed, "a good run is refused"},
      {{"1", "x", ""}, unnamed, "does not name 予備 %"},
      {{"99999999999999999999", "", ""}, unnamed, "not reported as too large"},
      {{"1", "", "1a"}, taking_all, "does not read is accepted"},
  };
  for (const Bad& b : bad) {
    RunCalls calls;
    calls.read_run = b.read;
    EXPECT_TRUE(Reports([&] { ReadRun(b.fields, calls); }, b.rule))
        << b.fields.copies << " " << b.fields.percent << " " << b.fields.sheets;
  }
}

// The expected figures are worked out on paper, so the computation the other checks rely on is
// itself tested without the program's ComputeRun.
TEST(RunByHand, WorksOutThePressAndWholeSheets) {
  struct Case {
    u128 copies, tenths, spare_sheets, count;
    int sai;
    u128 press, whole;
  };
  // Both divisions round up. 140 press sheets at 8 a whole sheet are 17.5, so 18, while at 10 they
  // are exactly 14. In the last row 1,001 copies at 1,000 a sheet take 2 sheets, 100 % spares add
  // 2, and 4 sheets at 3 a whole sheet take 2.
  const Case cases[] = {
      // 125 sheets, 4.375 spares rounded up to 5, and 10: 140.
      {1000, 35, 10, 8, 0, 140, 140},
      {1000, 35, 10, 8, 4, 140, 18},   // ８切: 8 a whole sheet
      {1000, 35, 10, 8, 10, 140, 14},  // 長１０切
      {1000, 35, 10, 8, 11, 140, 12},  // 角１２切
      {1000, 35, 10, 8, 6, 140, 24},   // 角６切
      {1, 0, 0, 1000, 0, 1, 1},
      {1000, 0, 0, 1000, 1, 1, 1},     // ２切
      {1001, 1000, 0, 1000, 2, 4, 2},  // 100 % spares, ３切
  };
  for (const Case& c : cases) {
    const Figures128 f =
        RunByHand(c.copies, c.tenths, c.spare_sheets, c.count, c.sai);
    // Compared as text so that a failure shows readable 128-bit figures.
    EXPECT_EQ(ToString(f.press), ToString(c.press)) << c.sai;
    EXPECT_EQ(ToString(f.whole), ToString(c.whole)) << c.sai;
    EXPECT_TRUE(f.fits());
  }
  // kMax copies, one a sheet, with 100 % spares make 2^64 - 2 press sheets: exact in 128 bits, but
  // more than int64 holds.
  const Figures128 beyond = RunByHand(kMax, 1000, 0, 1, 0);
  EXPECT_FALSE(beyond.fits());
}

TEST(CheckFigures, PassesTheProgramsFiguresAndFindsWrongOnes) {
  const Figures128 want = RunByHand(1000, 35, 10, 8, 4);
  const auto got = ComputeRun({1000, 35, 10}, 8, 4);
  // Stops the test here if there are no figures, since got is dereferenced below.
  ASSERT_TRUE(got);
  EXPECT_TRUE(Passes([&] { CheckFigures(*got, want, "row ", 9); }));
  // One figure is wrong at a time, by one or by its sign. The negative ones have the right size,
  // so a comparison of magnitudes would miss them. One message covers both figures, which is why a
  // wrong whole-sheet count is also reported under "press".
  for (const RunFigures& bad : {RunFigures{141, 18}, RunFigures{140, 17},
                                RunFigures{-140, 18}, RunFigures{140, -18}}) {
    EXPECT_TRUE(
        Reports([&] { CheckFigures(bad, want, "row ", 9); }, "row 9: press"));
  }
  // The figures are right for their own run, but the true ones now pass 64 bits. Giving any
  // figures at all is then the fault.
  EXPECT_TRUE(Reports(
      [&] { CheckFigures(*got, RunByHand(kMax, 1000, 0, 1, 0), "count ", 1); },
      "beyond 64 bits"));
}

TEST(PaperByHand, WorksOutTheAreaWeightAndPriceOfTheWholeSheets) {
  struct Case {
    PaperInput paper;
    int ban;
    u128 whole, area;
    std::optional<u128> weight, price;
  };
  // Weight is in tenths of a kg: 120,359,120 x 1047 / 10^10 is 12.6016 kg, so 126, and at 150 円
  // that is 1,890.24, so 1,890. On 菊判 the listed 76.5 kg matters to the price: the exact 76.41
  // would give about 19,103 円 instead of 19,125. A price without a weight yields neither figure.
  const Case cases[] = {
      // 140 四六判 全紙 of 859,708 mm², 104.7 g/m² at 150 円/kg: 12.6016 kg.
      {{1047, WeightUnit::kGsm, 1500}, 0, 140, 120'359'120, 126, 1890},
      // 連量 90 kg of 1,000 四六判 is the same weight per sheet.
      {{900, WeightUnit::kShirokuKg, 1500}, 0, 140, 120'359'120, 126, 1890},
      // 菊判 93.5 kg: 140 of 1,000 菊判 weigh 13.09 kg.
      {{935, WeightUnit::kKikuKg, std::nullopt},
       2,
       140,
       140 * 597'204,
       131,
       std::nullopt},
      // 四六判 110 kg on 菊判 weighs the listed 76.5 kg a 1,000 (not the
      // exact 76.41): 1,000 at 250 円/kg are 19,125 円.
      {{1100, WeightUnit::kShirokuKg, 2500},
       2,
       1000,
       1000 * 597'204,
       765,
       19125},
      // And 菊判 62.5 kg on 四六判 the listed 90 kg (89.97).
      {{625, WeightUnit::kKikuKg, std::nullopt},
       0,
       1000,
       859'708'000,
       900,
       std::nullopt},
      {{std::nullopt, WeightUnit::kGsm, 1500},
       0,
       1,
       859'708,
       std::nullopt,
       std::nullopt},
  };
  for (const Case& c : cases) {
    const Paper128 p = PaperByHand(c.whole, c.ban, c.paper);
    EXPECT_EQ(ToString(p.area), ToString(c.area));
    // Presence is compared on its own first, so a figure missing on one side fails here and is not
    // dereferenced below.
    EXPECT_EQ(p.weight.has_value(), c.weight.has_value());
    if (p.weight && c.weight)
      EXPECT_EQ(ToString(*p.weight), ToString(*c.weight));
    EXPECT_EQ(p.price.has_value(), c.price.has_value());
    if (p.price && c.price) EXPECT_EQ(ToString(*p.price), ToString(*c.price));
    EXPECT_TRUE(p.fits());
  }
  // The first case fails on its area alone, without any weight. In the second the area, about 8.6
  // x 10^17 mm², still fits, and it is the weight that passes int64.
  EXPECT_FALSE(PaperByHand(kMax, 0, {}).fits());
  EXPECT_FALSE(
      PaperByHand(1'000'000'000'000, 0, {kMax, WeightUnit::kGsm, 1}).fits());
}

TEST(CheckPaper, PassesTheProgramsPaperAndFindsWrongPaper) {
  const PaperInput paper{1047, WeightUnit::kGsm, 1500};
  const Paper128 want = PaperByHand(140, 0, paper);
  const PaperFigures got = ComputePaper(paper, 140, 0);
  EXPECT_TRUE(Passes([&] { CheckPaper(got, want, "row ", 3); }));
  // Each fault changes one figure of a correct answer: one too many, one too few, or a price
  // missing where there should be one.
  const std::function<void(PaperFigures&)> faults[] = {
      [](PaperFigures& f) { ++f.area_mm2; },
      [](PaperFigures& f) { ++*f.weight_tenths; },
      [](PaperFigures& f) { f.price_yen.reset(); },
      [](PaperFigures& f) { --*f.price_yen; },
  };
  for (const auto& fault : faults) {
    // A fresh copy each time, so that faults don't add up and hide one another.
    PaperFigures bad = got;
    fault(bad);
    EXPECT_TRUE(Reports([&] { CheckPaper(bad, want, "row ", 3); }, "row 3:"));
  }
  EXPECT_TRUE(Reports([&] { CheckPaper(got, PaperByHand(kMax, 0, {}), "", 0); },
                      "beyond 64 bits"));
}

// The poster's rows, 天地 300 × 左右 400: some fit and some do not.
std::vector<ComparisonRow> PosterRows() {
  return CompareSheets({"300", "400", "3", "3", "15", "1", "1", "1"}, false, {},
                       std::nullopt, {});
}

RunRead Read(const RunFields& fields) {
  RunRead read;
  // EXPECT and not ASSERT, because gtest's fatal assertions can't be used in a function that
  // returns a value.
  EXPECT_TRUE(Passes([&] { read = ReadRun(fields); }));
  return read;
}

// First the program's own setter must pass on ordinary and overflowing runs. Then its results are
// spoiled in one way at a time, and each must be reported.
TEST(SetAndCheckRun, PassesTheProgramsFiguresAndFindsEveryFault) {
  const RunRead read = Read({"100000", "3.5", "10"});
  const PaperInput paper{1047, WeightUnit::kGsm, 1500};
  const std::vector<ComparisonRow> rows = PosterRows();
  // The faults below are tied to row numbers: they change the figures of row 0 and give figures to
  // row 25, where nothing fits. If the catalogue's order changes, these lines stop the test before
  // it edits the wrong rows.
  ASSERT_TRUE(rows[0].fits());
  ASSERT_EQ(rows[25].outcome, Outcome::kNoFit);
  // An ordinary run, empty fields, and two runs past int64. In the last, one copy takes one sheet
  // and the spare sheets add 2^63 - 1, so any row that fits overflows.
  for (const RunRead& r :
       {read, Read({"", "", ""}), Read({"9223372036854775807", "100", ""}),
        Read({"1", "", "9223372036854775807"})}) {
    for (const PaperInput& p :
         {paper, PaperInput{}, PaperInput{kMax, WeightUnit::kKikuKg, 1}}) {
      // The setter writes into the rows it is given, so each run starts from a copy and rows stays
      // as it was.
      auto set = rows;
      EXPECT_TRUE(Passes([&] { SetAndCheckRun(set, r, p); }))
          << r.run->copies << " " << r.run->spare_sheets;
    }
  }
  using Setter = std::function<void(std::vector<ComparisonRow>&)>;
  struct Bad {
    const char* rule;
    Setter edit;  // after the program's own
  };
  const Bad bad[] = {
      {"row 0: press", [](auto& rs) { ++rs[0].run->press_sheets; }},
      {"row 1: press", [](auto& rs) { --rs[1].run->whole_sheets; }},
      {"row 0: area", [](auto& rs) { ++*rs[0].paper->weight_tenths; }},
      {"no paper on row 1", [](auto& rs) { rs[1].paper.reset(); }},
      {"no figures on row 0", [](auto& rs) { rs[0].run.reset(); }},
      {"nothing fits",
       [](auto& rs) {
         // Well-formed figures on a row that can hold none; having them at all is the fault.
         rs[25].run = RunFigures{1, 1};
       }},
      {"whose figures all fit",
       [](auto& rs) {
         // Clears the rows before throwing, as they must be after a run too large. What remains
         // wrong is the claim itself, since this run fits. The next entry throws with the figures
         // left in place and is caught for that instead.
         for (auto& r : rs) {
           r.run.reset();
           r.paper.reset();
         }
         throw ERunTooLarge();
       }},
      {"after a run too large", [](auto&) { throw ERunTooLarge(); }},
      {"paper reported too large",
       [](auto& rs) {
         // Only the paper is cleared, since the rows keep their run figures when the paper is too
         // large.
         for (auto& r : rs) r.paper.reset();
         throw EPaperTooLarge();
       }},
      {"keeps its paper", [](auto&) { throw EPaperTooLarge(); }},
  };
  for (const Bad& b : bad) {
    RunCalls calls;
    // The program's setter runs first and the edit spoils its result. An error the edit throws
    // leaves this function just as one of the program's own would.
    calls.set_run_figures = [&b](std::vector<ComparisonRow>& rs,
                                 const RunInput& run, bool optimum,
                                 const PaperInput& p, const PrintJob& print) {
      SetRunFigures(rs, run, optimum, p, print);
      b.edit(rs);
    };
    auto set = rows;
    EXPECT_TRUE(
        Reports([&] { SetAndCheckRun(set, read, paper, calls); }, b.rule));
  }
  // Figures or paper beyond 64 bits that the program does not report.
  RunCalls unreported;
  // Swallows the program's error, so the caller sees a normal return with rows that lack figures.
  // The check must then find the gap itself.
  unreported.set_run_figures = [](std::vector<ComparisonRow>& rs,
                                  const RunInput& run, bool optimum,
                                  const PaperInput& p, const PrintJob& print) {
    try {
      SetRunFigures(rs, run, optimum, p, print);
    } catch (const Exception&) {
    }
  };
  auto set = rows;
  EXPECT_TRUE(Reports(
      [&] {
        SetAndCheckRun(set, Read({"9223372036854775807", "100", ""}), paper,
                       unreported);
      },
      "no figures on row 0"));
  set = rows;
  EXPECT_TRUE(Reports(
      [&] {
        // The run fits and the weight is the largest possible, so the paper is what overflows and
        // the report is about paper, not run figures.
        SetAndCheckRun(set, read, {kMax, WeightUnit::kGsm, 1}, unreported);
      },
      "no paper on row 0"));
}

// The rules by hand on the A4 flyer, 4/4 and 10,000 部 8 on a sheet: 1,250
// sheets; with the rates of shop.ini's comment 表裏別版 costs 24,000 +
// 2 x 4 x 6,200 + 1,600 円, 打ち返し 12,000 + 4 x 7,400 + 1,600 円.
TEST(PricesByHand, WorkOutTheFlyer) {
  // By the closed form for 表裏別版, 1,250 sheets less the 1,000 in the setup leave one started
  // thousand: 5,000 + 1,200 = 6,200 円 for each of 8 plates, 49,600. 打ち返し passes 2,500 times, so
  // two started thousands: 5,000 + 2,400 = 7,400 for each of 4 plates, 29,600.
  const PressRates rates{3000, 5000, 1000, 1200, 800, true};
  struct Case {
    const char* name;
    PrintJob print;
    u128 count;
    // Empty when the method can't do the job, as for 打ち返し with an odd count or 両面機 on a press that
    // has no perfector. The yen figures of such a case are not looked at.
    std::optional<Printing128> printing;
    u128 printing_yen, total, unit;
  } cases[] = {
      {"表裏別版",
       {{4, 4}, PrintMethod::kSheetwise, 4, false, rates},
       8,
       Printing128{8, 2},
       49'600,
       75'200,
       752},
      {"打ち返し",
       {{4, 4}, PrintMethod::kTurn, 4, false, rates},
       8,
       Printing128{4, 2},
       29'600,
       43'200,
       432},
      {"打ち返し on a 2-colour press",
       {{4, 4}, PrintMethod::kTurn, 2, false, rates},
       8,
       Printing128{4, 4},
       29'600,
       43'200,
       432},
      {"両面機",
       {{4, 1}, PrintMethod::kPerfector, 4, true, rates},
       8,
       Printing128{5, 1},
       31'000,
       47'600,
       476},
      {"打ち返し on 7",
       {{4, 4}, PrintMethod::kTurn, 4, false, rates},
       7,
       std::nullopt,
       0,
       0,
       0},
      {"両面機 without a perfector",
       {{4, 4}, PrintMethod::kPerfector, 4, false, rates},
       8,
       std::nullopt,
       0,
       0,
       0},
  };
  for (const Case& c : cases) {
    const auto got = PrintingByHand(c.print, c.count);
    ASSERT_EQ(got.has_value(), c.printing.has_value()) << c.name;
    if (!got) continue;
    EXPECT_EQ(ToString(got->plates), ToString(c.printing->plates)) << c.name;
    EXPECT_EQ(ToString(got->passes), ToString(c.printing->passes)) << c.name;
    // The count of 8 is right for the cases that get this far, the one with 7 having been skipped
    // above. No paper price is given, so the total is plates, printing and cutting. The 2-colour
    // press doubles the passes but not the price, which goes by plates and sheets.
    const Prices128 p = PricesByHand(c.print, *got, 10'000, 8, 1250, {});
    EXPECT_EQ(ToString(p.printing), ToString(c.printing_yen)) << c.name;
    EXPECT_EQ(ToString(p.total), ToString(c.total)) << c.name;
    // In hundredths of a yen a copy: 75,200 円 over 10,000 copies is 7.52 円, so 752.
    EXPECT_EQ(ToString(p.unit), ToString(c.unit)) << c.name;
    EXPECT_TRUE(p.fits()) << c.name;
  }
}

TEST(SetAndCheckRun, PassesTheProgramsPricesAndFindsEveryFault) {
  const RunRead read = Read({"100000", "3.5", "10"});
  const PaperInput paper{1047, WeightUnit::kGsm, 1500};
  const std::vector<ComparisonRow> rows = PosterRows();
  const PressRates rates{3000, 5000, 1000, 1200, 800, false};
  // The largest rates with no sheets included in the setup, so that each started thousand is
  // charged from the first sheet on.
  const PressRates most{kMostRate, kMostRate, 0, kMostRate, kMostRate, true};
  // An empty job, a turned one, a perfected one, one without rates on a press that has no
  // perfector, and the dearest, 8/8 a colour at a time.
  for (const PrintJob& print :
       {PrintJob{}, PrintJob{{4, 4}, PrintMethod::kTurn, 4, false, rates},
        PrintJob{{4, 1}, PrintMethod::kPerfector, 2, true, rates},
        PrintJob{{1, 0}, PrintMethod::kPerfector, 4, false, std::nullopt},
        PrintJob{{8, 8}, PrintMethod::kSheetwise, 1, false, most}}) {
    for (const RunRead& r :
         {read, Read({"", "", ""}), Read({"9223372036854775807", "", ""})}) {
      auto set = rows;
      EXPECT_TRUE(Passes([&] { SetAndCheckRun(set, r, paper, {}, print); }))
          << r.run->copies << " " << print.colours.front;
    }
  }
  const PrintJob print{{4, 4}, PrintMethod::kSheetwise, 4, false, rates};
  using Setter = std::function<void(std::vector<ComparisonRow>&)>;
  struct Bad {
    const char* rule;
    Setter edit;  // after the program's own
  };
  // One message covers the prices of a row, so a wrong printing price and a wrong unit price are
  // both reported under "plates".
  const Bad bad[] = {
      {"row 0: printing", [](auto& rs) { ++rs[0].printing->plates; }},
      {"row 0: plates", [](auto& rs) { ++rs[0].prices->printing_yen; }},
      {"row 0: plates", [](auto& rs) { ++rs[0].prices->unit_hundredths; }},
      {"row 1: no prices", [](auto& rs) { rs[1].prices.reset(); }},
      {"printing is there", [](auto& rs) { rs[25].printing = Printing{}; }},
      {"whose figures all fit",
       [](auto& rs) {
         // With the prices cleared, the rows look as they should after prices too large, so the
         // false claim is what gets reported. The entry after it throws and leaves the prices
         // standing.
         for (auto& r : rs) r.prices.reset();
         throw EPriceTooLarge();
       }},
      {"keeps its prices", [](auto&) { throw EPriceTooLarge(); }},
  };
  for (const Bad& b : bad) {
    RunCalls calls;
    calls.set_run_figures = [&b](std::vector<ComparisonRow>& rs,
                                 const RunInput& run, bool optimum,
                                 const PaperInput& p, const PrintJob& job) {
      SetRunFigures(rs, run, optimum, p, job);
      b.edit(rs);
    };
    auto set = rows;
    EXPECT_TRUE(Reports([&] { SetAndCheckRun(set, read, paper, calls, print); },
                        b.rule))
        << b.rule;
  }
  // Prices beyond 64 bits that the program does not report: 5 x 10^12
  // copies of the poster, 8/8 a colour at a time at the largest rates,
  // cost past 2^63 yen on its first sheet.
  RunCalls unreported;
  // Catches the price error alone. A run or paper reported too large would still come out, so the
  // case can't succeed for the wrong reason.
  unreported.set_run_figures = [](std::vector<ComparisonRow>& rs,
                                  const RunInput& run, bool optimum,
                                  const PaperInput& p, const PrintJob& job) {
    try {
      SetRunFigures(rs, run, optimum, p, job);
    } catch (const EPriceTooLarge&) {
    }
  };
  auto set = rows;
  EXPECT_TRUE(Reports(
      [&] {
        // The paper is left empty so that no paper figure can overflow before the prices do.
        SetAndCheckRun(set, Read({"5000000000000", "", ""}), {}, unreported,
                       {{8, 8}, PrintMethod::kSheetwise, 1, false, most});
      },
      "beyond 64 bits, yet not reported"));
}

TEST(CheckOneRun, PassesTheProgramsFiguresAndFindsEveryFault) {
  const RunRead read = Read({"100000", "3.5", "10"});
  const PaperInput paper{935, WeightUnit::kKikuKg, 1500};
  // Zero and -7 give no pieces, so no figures are expected. At kMax pieces a sheet, 100,000 copies
  // take 1 sheet, the 3.5 % spares round up to 1, and with the 10 spare sheets that makes 12.
  for (const int64_t count :
       {int64_t{132}, int64_t{1}, int64_t{0}, int64_t{-7}, kMax}) {
    for (const int sheet : {0, 4, 129}) {
      EXPECT_TRUE(Passes([&] { CheckOneRun(read, count, sheet, paper); }))
          << count << " " << sheet;
    }
  }
  // One copy a sheet with 100 % spares passes 64 bits, so the program's too-large error is the
  // correct answer and must be accepted.
  EXPECT_TRUE(Passes([&] {
    CheckOneRun(Read({"9223372036854775807", "100", ""}), 1, 0, {});
  }));
  struct Bad {
    const char* rule;
    int64_t count;
    RunCalls calls;
  };
  std::vector<Bad> bad(4, Bad{"", 132, {}});
  bad[0] = {"count 132: press", 132, {}};
  // 100,000 copies at 132 a sheet are 758 sheets, 27 spares and 10 more, 795 in all, so there are
  // figures to spoil and f can be dereferenced without a test.
  bad[0].calls.compute_run = [](const RunInput& r, int64_t n, int sai) {
    auto f = ComputeRun(r, n, sai);
    ++f->whole_sheets;
    return f;
  };
  bad[1] = {"count 132: area", 132, {}};
  bad[1].calls.compute_paper = [](const PaperInput& p, int64_t w, int ban) {
    auto f = ComputePaper(p, w, ban);
    ++f.area_mm2;
    return f;
  };
  bad[2] = {"whose figures fit", 132, {}};
  bad[2].calls.compute_run = [](auto&&...) -> std::optional<RunFigures> {
    throw ERunTooLarge();
  };
  bad[3] = {"without pieces", 0, {}};
  // Gives figures for a count of zero, where there must be none.
  bad[3].calls.compute_run = [](auto&&...) {
    return std::optional<RunFigures>(RunFigures{1, 1});
  };
  for (const Bad& b : bad) {
    EXPECT_TRUE(Reports([&] { CheckOneRun(read, b.count, 0, paper, b.calls); },
                        b.rule));
  }
}

// The figures are in tenths, so "104.7" has to read as 1047 and "150.5" as 1505, and empty texts
// as no figure.
TEST(CheckPaperRead, FindsPaperFieldsThatDoNotReadAsTyped) {
  const PaperInput paper{1047, WeightUnit::kShirokuKg, 1505};
  EXPECT_TRUE(Passes([&] { CheckPaperRead(paper, "104.7", "150.5"); }));
  EXPECT_TRUE(Passes([&] { CheckPaperRead({}, "", ""); }));
  RunCalls priceless;
  // Drops the typed price before reading, so the weight is right and the price is silently
  // missing.
  priceless.read_paper = [](std::string_view w, WeightUnit u,
                            std::string_view) {
    return ReadPaperInput(w, u, "");
  };
  EXPECT_TRUE(
      Reports([&] { CheckPaperRead(paper, "104.7", "150.5", priceless); },
              "do not read as typed"));
  RunCalls refusing;
  refusing.read_paper = [](auto&&...) -> PaperInput {
    throw Exception("キロ単価「150.5」は小数1桁までの数ではありません");
  };
  EXPECT_TRUE(
      Reports([&] { CheckPaperRead(paper, "104.7", "150.5", refusing); },
              "is refused"));
}

// kMax g/m² still converts, because a sheet under 1 m² gives a smaller figure in kg, 0.86 times on
// 四六判. kMax as 菊判 kg becomes about 1.67 times as much in g/m² and passes int64, while a thousandth
// of it fits.
TEST(CheckWeightConversion, PassesTheProgramsConversionAndFindsWrongOnes) {
  for (const PaperInput& paper :
       {PaperInput{1047, WeightUnit::kGsm, {}},
        PaperInput{900, WeightUnit::kShirokuKg, {}},
        PaperInput{935, WeightUnit::kKikuKg, {}}, PaperInput{},
        PaperInput{kMax, WeightUnit::kGsm, {}},
        PaperInput{kMax, WeightUnit::kKikuKg, {}},
        PaperInput{kMax / 1000, WeightUnit::kKikuKg, {}},
        PaperInput{1350, WeightUnit::kShirokuKg, {}}}) {
    EXPECT_TRUE(Passes([&] { CheckWeightConversion(paper); }))
        << paper.weight_tenths.value_or(0);
  }
  const PaperInput gsm{1047, WeightUnit::kGsm, {}};
  RunCalls calls;
  // One tenth too many in one unit: 104.7 g/m² is 62.5 kg on 菊判, and this gives 62.6.
  calls.convert_weight = [](const PaperInput& p) {
    auto w = ConvertWeight(p);
    if (w) ++w->kiku_kg_tenths;
    return w;
  };
  EXPECT_TRUE(Reports([&] { CheckWeightConversion(gsm, calls); },
                      "weight 1047 converted to"));
  // 四六判 135 kg is 菊判 93.78 kg: 93.8 to the tenth, but listed as 93.5.
  calls.convert_weight = [](const PaperInput& p) {
    auto w = ConvertWeight(p);
    if (w) w->kiku_kg_tenths = 938;
    return w;
  };
  EXPECT_TRUE(Reports(
      [&] {
        CheckWeightConversion({1350, WeightUnit::kShirokuKg, {}}, calls);
      },
      "weight 1350 converted to"));
  // Puts the program's own converter back, so the text is the one thing wrong in the next case.
  calls = {};
  // The 四六判 figure is right, 104.7 x 0.859708 being 90.01, so one correct figure in the text is
  // not enough to pass.
  calls.weight_conversion_text = [](const PaperInput&) {
    return std::string("＝ 四六判 90.0 kg");
  };
  EXPECT_TRUE(
      Reports([&] { CheckWeightConversion(gsm, calls); }, "conversion reads"));
  calls = {};
  // Makes up figures whatever it is given. It serves both cases below: a paper without a weight,
  // and a weight that passes int64 in g/m², neither of which may be converted.
  calls.convert_weight = [](const PaperInput&) {
    return std::optional<WeightInUnits>(WeightInUnits{1, 1, 1});
  };
  EXPECT_TRUE(Reports([&] { CheckWeightConversion({}, calls); },
                      "converted without one"));
  EXPECT_TRUE(Reports(
      [&] {
        CheckWeightConversion({kMax, WeightUnit::kKikuKg, {}}, calls);
      },
      "beyond 64 bits is converted"));
}

}  // namespace
}  // namespace mironea::fuzz
