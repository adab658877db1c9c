// Tests of the fuzz checks themselves: a check that cannot fail would let
// every fuzz input pass.
#include "checks.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "by_hand.h"
#include "core/errors.h"
#include "core/optimum.h"
#include "optimum_checks.h"

namespace mironea::fuzz {
namespace {

// One row of the table below. No text holds a NUL byte, so building the string from a plain
// literal keeps all of its bytes.
struct Utf8Case {
  const char* name;
  std::string text;
  bool valid;
};

// The rejected rows reach different exits of the decoder. C0 and F5 fail as lead bytes before
// anything is decoded. E0 80 AF decodes to 0x2F, which is below 0x800 and so overlong, ED A0 80
// decodes to 0xD800, the first surrogate, and F4 90 80 80 decodes to 0x110000, one past the
// largest code point. The row with a lead and then ASCII is split into three literals because
// "\xE3A" would be read as one longer hex escape.
TEST(IsValidUtf8, AcceptsWellFormedAndRejectsEveryMalformedKind) {
  const Utf8Case cases[] = {
      {"empty", "", true},
      {"ascii", "1091", true},
      {"pointer and number", "＜15", true},
      {"no fit message", "面付不可", true},
      {"four bytes", "\xF0\x9F\x98\x80", true},
      {"largest code point", "\xF4\x8F\xBF\xBF", true},
      {"stray continuation", "\x80", false},
      {"truncated three bytes", "\xE9\x9D", false},
      {"truncated at end", "15\xEF\xBC", false},
      {"overlong two bytes", "\xC0\xAF", false},
      {"overlong three bytes", "\xE0\x80\xAF", false},
      {"overlong four bytes", "\xF0\x80\x80\xAF", false},
      {"surrogate", "\xED\xA0\x80", false},
      {"above the largest", "\xF4\x90\x80\x80", false},
      {"lead F5", "\xF5\x80\x80\x80", false},
      {"lead then ascii",
       "\xE3"
       "A"
       "\x81",
       false},
      {"shift-jis bytes", "\x96\xCA\x95\x74", false},
  };
  // The name is streamed on failure because a malformed text would not print legibly.
  for (const Utf8Case& c : cases) {
    EXPECT_EQ(IsValidUtf8(c.text), c.valid) << c.name;
  }
}

// The inputs are cut at '\n' alone, so "55\r" keeps its carriage return. The row with a NUL needs
// the s suffix, since a plain literal would end the string there, and it writes the digit 1 as
// \x31 because "\01" would be a single octal escape.
TEST(ReadFieldTexts, CutsTheInputAtLineBreaksInTheFieldsOrder) {
  using namespace std::string_literals;
  struct Case {
    const char* name;
    std::string input;
    // These stand in the order of the input, and a text missing at the end is expected as an empty
    // string.
    std::vector<std::string> texts;  // s_tate .. right
    std::string rest;
  };
  const Case cases[] = {
      {"all eight and more",
       "55\n91\n3\n3\n15\n1\n1\n1\n\x01\x02",
       {"55", "91", "3", "3", "15", "1", "1", "1"},
       "\x01\x02"},
      {"empty texts kept in place",
       "\n91\n\n3\n\n\n\n1\n",
       {"", "91", "", "3", "", "", "", "1"},
       ""},
      {"the last without its break",
       "55\n91",
       {"55", "91", "", "", "", "", "", ""},
       ""},
      {"nothing", "", {"", "", "", "", "", "", "", ""}, ""},
      {"a carriage return and a NUL are part of a text",
       "55\r\n9\0\x31\n"s,
       {"55\r", "9\0\x31"s, "", "", "", "", "", ""},
       ""},
  };
  for (const Case& c : cases) {
    // rest is a view into c.input, so the row must outlive it; taking c by reference keeps it from
    // pointing into a copy.
    std::string_view rest = c.input;
    const FieldTexts f = ReadFieldTexts(rest);
    // Naming the members one by one ties each position of the input to its field, so two fields
    // swapped in the reader's table would show up here.
    EXPECT_EQ((std::vector<std::string>{f.s_tate, f.s_yoko, f.d_tate, f.d_yoko,
                                        f.k, f.kj, f.left, f.right}),
              c.texts)
        << c.name;
    // What follows the eighth break must be left untouched: in the first row that is the two bytes
    // 01 02.
    EXPECT_EQ(rest, c.rest) << c.name;
  }
  // The texts after the fields, as the comparison reads its run texts.
  std::string_view rest = "1\n2\n3\n4\n5\n6\n7\n8\n1000\n3.5";
  // The fields themselves are not looked at; the call only moves rest past the eighth break, to
  // "1000\n3.5".
  ReadFieldTexts(rest);
  EXPECT_EQ(NextText(rest), "1000");
  EXPECT_EQ(NextText(rest), "3.5");
  // Reading past the end gives an empty text again and again instead of failing. The "3.5" before
  // it had no break, so it took all that was left and emptied rest.
  EXPECT_EQ(NextText(rest), "");
  EXPECT_TRUE(rest.empty());
}

TEST(InputHash, IsFnv1aOfTheBytes) {
  // The published FNV-1a test values, which seeds.py computes as well.
  const std::pair<std::string, uint32_t> cases[] = {
      {"", 0x811c9dc5u}, {"a", 0xe40c292cu}, {"foobar", 0xbf9cf968u}};
  // The empty input skips the loop and gives the starting value itself, 2166136261, which is
  // 0x811c9dc5.
  for (const auto& [bytes, hash] : cases) {
    EXPECT_EQ(
        InputHash(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()),
        hash)
        << bytes;
  }
}

// The last two rows pass 32 bits. kMin less 1 is -2147483649 and comes back as kMin; kMax less -1
// is 2147483648 and comes back as kMax. Both would overflow if the subtraction were done in
// int32_t. A negative reduction enlarges the side, as 10 less -5 gives 15, and 0 less kMax still
// fits without clamping.
TEST(ReducedSide, SubtractsAndClampsTo32Bits) {
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  const std::array<int32_t, 3> cases[] = {
      // side, reduction, reduced
      {1091, 0, 1091},  {1091, 5, 1086}, {10, -5, 15},
      {0, kMax, -kMax}, {kMin, 1, kMin}, {kMax, -1, kMax},
  };
  for (const auto& [side, reduction, reduced] : cases) {
    EXPECT_EQ(ReducedSide(side, reduction), reduced)
        << side << " " << reduction;
  }
}

// The edges sit around the largest int64, 9223372036854775807. In tenths, 922337203685477580.7 is
// exactly that number and .8 is one more, while 922337203685477581 becomes 9223372036854775810 and
// is too large. A bad character gives kNotANumber after small digits, as in "1a", but kEither once
// the digits before it are already too large, as with twenty nines and an x.
TEST(ReadByHand, WholeNumbersAndTenthsAsTheRunAndPaperFieldsRead) {
  using Kind = Reading::Kind;
  struct Case {
    const char* text;
    bool tenths;
    Kind kind;
    // For the other kinds this is 0 and is not compared.
    uint64_t value;  // when kValue
  };
  const Case cases[] = {
      {"", false, Kind::kValue, 0},
      {"1000", false, Kind::kValue, 1000},
      {"0007", false, Kind::kValue, 7},
      {"9223372036854775807", false, Kind::kValue, 9223372036854775807u},
      {"9223372036854775808", false, Kind::kTooLarge, 0},
      {"1a", false, Kind::kNotANumber, 0},
      {"1.5", false, Kind::kNotANumber, 0},
      {"99999999999999999999x", false, Kind::kEither, 0},
      {"", true, Kind::kValue, 0},
      {"3", true, Kind::kValue, 30},
      {"3.5", true, Kind::kValue, 35},
      {"3.", true, Kind::kValue, 30},
      {".5", true, Kind::kValue, 5},
      {"3.55", true, Kind::kNotANumber, 0},
      {"1.2.3", true, Kind::kNotANumber, 0},
      {"-1", true, Kind::kNotANumber, 0},
      {"922337203685477580.7", true, Kind::kValue, 9223372036854775807u},
      {"922337203685477580.8", true, Kind::kTooLarge, 0},
      {"922337203685477581", true, Kind::kTooLarge, 0},
      {"922337203685477581%", true, Kind::kEither, 0},
  };
  for (const Case& c : cases) {
    const Reading r =
        c.tenths ? ReadTenthsByHand(c.text) : ReadWholeByHand(c.text);
    EXPECT_EQ(r.kind, c.kind) << c.text;
    // Both numbers are compared as decimal text, so a mismatch prints them readably; c.value
    // widens to 128 bits on the way.
    if (c.kind == Kind::kValue)
      EXPECT_EQ(ToString(r.value), ToString(c.value)) << c.text;
  }
}

// One foreign character refuses the whole text, and no converted part is handed back. The
// full-width minus shares the prefix EF BC, but its last byte 8D lies between the comma's 8C and
// the point's 8E. The text cut short has only two bytes left after its digit, so it misses the
// three-byte branch, and EF alone is no ASCII digit.
TEST(AsciiOf, MakesFullWidthDigitsPointAndCommaAsciiAndNothingElse) {
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"", ""},
      {"1,000.5", "1,000.5"},
      {"１，０００", "1,000"},
      {"３．５", "3.5"},
      {"９8７", "987"},
      {"1a", std::nullopt},
      {"1 000", std::nullopt},
      {"－1", std::nullopt},         // full-width minus, EF BC 8D
      {"１\xEF\xBC", std::nullopt},  // cut short
      {"\xEF\xBD\x90", std::nullopt},
      {"1\xBC\x91", std::nullopt},
  };
  for (const auto& [text, ascii] : cases) {
    EXPECT_EQ(AsciiOf(text), ascii) << text;
  }
}

TEST(FaultIn, GivesTheFirstRuleBrokenAndAbortsAgainAfterwards) {
  EXPECT_EQ(FaultIn([] { Check(true, "never"); }), "");
  // The first failing Check throws out of the lambda, so the second is never reached and cannot
  // replace the message.
  EXPECT_EQ(FaultIn([] {
              Check(true, "never");
              Check(false, "the first");
              Check(false, "the second");
            }),
            "the first");
  // An empty message is replaced by a fixed one, because "" is the answer for a check that broke
  // nothing.
  EXPECT_EQ(FaultIn([] { Fail(""); }), "a rule without a name");
  // The program's errors pass through as they are.
  EXPECT_THROW(FaultIn([] { throw Exception("面付不可"); }), Exception);
  // This works only when the count of running FaultIn calls is back at 0, also after the foreign
  // exception above has unwound through one. Were it still raised, Fail would throw instead of
  // aborting and nothing would reach stderr.
  EXPECT_DEATH(Fail("outside"), "broken: outside");
}

TEST(FaultIn, FindsABrokenLayout) {
  LayoutResult res;
  res.fits = true;
  res.cols = 2;
  res.rows = 3;
  // Six pieces, which agree with the 2 columns and 3 rows set above. Checking this first shows
  // that the later faults come from the edits alone.
  res.pieces = PieceList(2, 3, 10, 20, 5, 7);
  EXPECT_EQ(FaultIn([&] { CheckLayout(res); }), "");
  // The list still holds 6 pieces while 2 x 4 asks for 8.
  res.rows = 4;
  EXPECT_EQ(FaultIn([&] { CheckLayout(res); }),
            "piece count is not cols x rows");
  // With no rows, fits must be false. That rule comes before the piece count in CheckLayout, so it
  // is the one named, though the count is wrong as well.
  res.rows = 0;
  EXPECT_EQ(FaultIn([&] { CheckLayout(res); }),
            "fits disagrees with the counts");
}

TEST(CheckingCanvas, AbortsOnATextThatIsNotUtf8) {
  Bitmap picture(680, 510);
  CheckingCanvas canvas(picture);
  canvas.TextOut(0, 0, "面付不可");
  EXPECT_EQ(canvas.texts(), 1);
  // 0x96 has the form of a continuation byte and cannot start a character. The death test runs the
  // call in a child process, so the abort does not end this test.
  EXPECT_DEATH(canvas.TextOut(0, 0, "\x96\xCA"), "not valid UTF-8");
}

TEST(CheckingCanvas, DrawsWithTheBitmapsPrimitives) {
  // The bitmap starts out black, so the white corners below can only come from ClearSheet.
  Bitmap picture(680, 510, kBlack);
  CheckingCanvas canvas(picture);
  ClearSheet(canvas);
  EXPECT_EQ(picture.Pixel(0, 0), kWhite);
  EXPECT_EQ(picture.Pixel(679, 509), kWhite);
  canvas.SetBrushColor(kRed);
  // No pen colour is set here, so the black outline also depends on the pen being black after
  // ClearSheet. (10, 10) lies on the outline and (15, 15) inside it.
  canvas.Rectangle({10, 10, 20, 20});
  EXPECT_EQ(picture.Pixel(10, 10), kBlack);  // pen
  EXPECT_EQ(picture.Pixel(15, 15), kRed);    // brush
}

TEST(CheckWriteBack, PassesStableTextsAndTheProgramsOwnErrors) {
  // 1.797693134862315e307 lies just below a tenth of the largest double. Written with fifteen
  // digits it becomes 1.79769313486232E307, ten times which is past that largest double, so it
  // reaches the one overflow that the second exit may report.
  for (const char* text : {"0.35", "-2.25", " 5 ", "1e2", "1234567890123456",
                           "1.797693134862315e307", "1.2.3", "1e400", ""}) {
    CheckWriteBack(text);  // aborts when a rule breaks
  }
}

// ---------------------------------------------------------------------------
// The checks of 最適面付.

TEST(HundredthsByHand, CutsTheShortestDecimalTowardZero) {
  struct Case {
    double mm;
    // Empty when the value is not finite or lies beyond 1e7 mm on either side of zero; 1e7 itself
    // is still in range.
    std::optional<int64_t> hundredths;
  };
  // Cutting works on the shortest decimal that reads back as the same double, not on the binary
  // value. So 0.29 gives 29, and 0.1 + 0.2, which is 0.30000000000000004, gives 30, but the double
  // just below 0.3 gives 29. Nothing is rounded: 2.675 gives 267, and -1.239 gives -123, where
  // rounding down would give -124.
  const Case cases[] = {
      {147.8, 14780},
      {0.29, 29},  // 0.29 * 100 is 28.999999999999996
      {1.15, 115},
      {2.675, 267},
      {-1.239, -123},
      {0.005, 0},
      {-0.0, 0},
      {1e-320, 0},
      {0.1 + 0.2, 30},
      {std::nextafter(0.3, 0.0), 29},
      {std::nextafter(1.0, 0.0), 99},
      {9999999.99, 999999999},
      {1e7, 1000000000},
      {-1e7, -1000000000},
      {std::nextafter(1e7, 2e7), std::nullopt},
      {std::numeric_limits<double>::infinity(), std::nullopt},
      {std::numeric_limits<double>::quiet_NaN(), std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HundredthsByHand(c.mm), c.hundredths) << c.mm;
  }
}

TEST(ProblemByHand, TakesTheProductAsTypedAndEveryValueInHundredths) {
  // 製品 天地 55 × 左右 91, ドブ 3 and 0.29, margins 15, 1, 1.15, 2.675 on
  // 四六判 全紙 less 1 mm on each side.
  const LayoutInput typed = {91, 55, 3, 0.29, 15, 1, 1.15, 2.675, 1090, 787};
  // The sheet's sides stand last in LayoutInput and first here. 0.29 becomes 29 and 2.675 is cut
  // to 267.
  const OptimumProblem want = {109000, 78700, 9100, 5500, 300,
                               29,     1500,  100,  115,  267};
  EXPECT_EQ(ProblemByHand(typed, false), want);
  LayoutInput turned = typed;
  // Only the product's sides change places; bleeds and margins stay. With the switch passed as
  // true they are swapped back, so the problem comes out the same.
  std::swap(turned.across, turned.down);
  EXPECT_EQ(ProblemByHand(turned, true), want);
  // Read the other way, the switch would give another product.
  EXPECT_NE(ProblemByHand(turned, false), want);
  // Any value out of range leaves no job.
  for (double LayoutInput::*value :
       {&LayoutInput::across, &LayoutInput::down, &LayoutInput::bleed_across,
        &LayoutInput::bleed_down, &LayoutInput::gripper, &LayoutInput::tail,
        &LayoutInput::left, &LayoutInput::right}) {
    // 1e8 is finite but ten times past the limit. NaN needs a row of its own because ordinary
    // range comparisons with it are false.
    for (const double bad : {1e8, -std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::quiet_NaN()}) {
      // A fresh copy for each value keeps exactly one of them bad, so a rejection can only be due
      // to that one.
      LayoutInput in = typed;
      in.*value = bad;
      EXPECT_FALSE(ProblemByHand(in, false)) << bad;
    }
  }
}

// A rectangle reads left, top, width, height. The first set comes apart with a cut at 10 across
// and then one at 8 down inside the right part. The pinwheel fills 30 x 30, and its four possible
// cuts, at 10 and 20 either way, each run through one of the outer rectangles; emptying the middle
// frees none of them.
TEST(GuillotineCuttable, FindsCutsAndRejectsAPinwheel) {
  // Two columns, the right one cut in two.
  EXPECT_TRUE(
      GuillotineCuttable({{0, 0, 10, 20}, {10, 0, 5, 8}, {10, 8, 5, 12}}));
  // Four rectangles turning around a fifth in the middle: no straight cut
  // crosses the whole without cutting one.
  EXPECT_FALSE(GuillotineCuttable({{0, 0, 20, 10},
                                   {20, 0, 10, 20},
                                   {10, 20, 20, 10},
                                   {0, 10, 10, 20},
                                   {10, 10, 10, 10}}));
  // The same with the middle left empty.
  EXPECT_FALSE(GuillotineCuttable(
      {{0, 0, 20, 10}, {20, 0, 10, 20}, {10, 20, 20, 10}, {0, 10, 10, 20}}));
}

// A room of W x H with a product a x d, no bleeds and no margins, in mm.
OptimumProblem Room(int64_t w, int64_t h, int64_t a, int64_t d) {
  // Lengths in the problem are hundredths of a millimetre, so a room of 20 x 15 becomes 2000 x
  // 1500.
  return {w * 100, h * 100, a * 100, d * 100, 0, 0, 0, 0, 0, 0};
}

// The card on 四六判 全紙: bleeds 3, margins 15, 1, 1, 1.
const OptimumProblem kCard = {109100, 78800, 9100, 5500, 300,
                              300,    1500,  100,  100,  100};

// The expected pair is the piece count and the fewest blocks that reach it. The 21 splits as ten
// turned pieces in a strip 7 high, then in the 8 left over two typed columns of four and three
// turned beside them: 10 + 8 + 3 in three blocks.
TEST(BruteForceOptimum, KnownRooms) {
  // 20 x 15 with 7 x 2: typed 2 x 7 = 14, turned 10 x 2 = 20; a row of
  // ten turned, three turned on their side and two columns typed: 21.
  EXPECT_EQ(BruteForceOptimum(Room(20, 15, 7, 2), Orientations::kBoth, 40),
            (OptimumBest{21, 3}));
  EXPECT_EQ(BruteForceOptimum(Room(23, 23, 5, 2), Orientations::kBoth, 40),
            (OptimumBest{51, 4}));
  EXPECT_EQ(BruteForceOptimum(Room(20, 15, 7, 2), Orientations::kTypedOnly, 40),
            (OptimumBest{14, 1}));
  // One typed piece beside one turned would also make 2, but as two blocks; two turned side by
  // side do it in one, so 1 is expected.
  EXPECT_EQ(BruteForceOptimum(Room(5, 3, 3, 2), Orientations::kBoth, 40),
            (OptimumBest{2, 1}));
  EXPECT_EQ(BruteForceOptimum(Room(2, 2, 3, 3), Orientations::kBoth, 40),
            (OptimumBest{0, 0}));
  // Too many lengths: not searched.
  EXPECT_FALSE(BruteForceOptimum(kCard, Orientations::kBoth, 40));
}

// Two blocks are not always enough: the card reaches 140 here but 142 in the three blocks of the
// full optimum below, and the small room gets 20 instead of 21.
TEST(BestOfTwoByHand, KnownRooms) {
  EXPECT_EQ(BestOfTwoByHand(kCard, Orientations::kBoth, 100'000),
            (OptimumBest{140, 2}));
  EXPECT_EQ(BestOfTwoByHand(kCard, Orientations::kTurnedOnly, 100'000),
            (OptimumBest{136, 1}));
  // Ten turned in a row below, two columns of typed beside the rest is
  // three blocks: two blocks give 20.
  EXPECT_EQ(BestOfTwoByHand(Room(20, 15, 7, 2), Orientations::kBoth, 100'000),
            (OptimumBest{20, 1}));
  // With only 5 tries allowed there is no answer at all, rather than the best found so far.
  EXPECT_FALSE(BestOfTwoByHand(kCard, Orientations::kBoth, 5));
}

// The optimiser's own layouts pass; every kind of fault in them is found.
struct Fault {
  const char* name;
  // Changes a copy of a good layout in place. It must really alter something, or the copy passes
  // and the test fails.
  std::function<void(OptimumLayout&)> edit;
};

void ExpectCaught(const OptimumProblem& p, const OptimumOptions& options,
                  const OptimumLayout& good, const std::vector<Fault>& faults) {
  const OptimumCheckLimits limits;
  // The untouched layout must pass first, or the faults below would prove nothing. A failed ASSERT
  // leaves only this helper, not the test that called it.
  ASSERT_EQ(OptimumFault(p, options, good, limits), "");
  for (const Fault& f : faults) {
    // A fresh copy per fault, so that one edit cannot hide behind an earlier one.
    OptimumLayout bad = good;
    f.edit(bad);
    // Any reported fault will do; which rule catches the edit is not pinned down here.
    EXPECT_NE(OptimumFault(p, options, bad, limits), "") << f.name;
  }
}

TEST(OptimumFault, FindsEveryFaultInTheCardsLayout) {
  const OptimumOptions options;
  const OptimumLayout good = ComputeOptimum(kCard, options);
  ASSERT_EQ(good.count, 142);
  // The edits below index blocks up to 2, so this must stop the test before they could reach past
  // the end.
  ASSERT_EQ(good.blocks.size(), 3u);
  ExpectCaught(
      kCard, options, good,
      {
          {"count", [](OptimumLayout& o) { ++o.count; }},
          {"counts by orientation",
           [](OptimumLayout& o) { std::swap(o.counts[0], o.counts[1]); }},
          {"a block moved a unit",
           [](OptimumLayout& o) { o.blocks[1].left += 1; }},
          {"a block moved down",
           [](OptimumLayout& o) { o.blocks[2].top += 2; }},
          {"a column more", [](OptimumLayout& o) { ++o.blocks[1].cols; }},
          {"a column more and its count",
           [](OptimumLayout& o) {
             // One more column adds as many pieces as the block has rows. Both totals are moved
             // along with it, so adding up the blocks finds nothing wrong and the fault has to be
             // found in some other way.
             ++o.blocks[1].cols;
             o.counts[static_cast<int>(o.blocks[1].orientation)] +=
                 o.blocks[1].rows;
             o.count += o.blocks[1].rows;
           }},
          {"a row less and its count",
           [](OptimumLayout& o) {
             // The reverse case: the totals agree and the block only shrinks, so no new overlap
             // can give it away.
             --o.blocks[2].rows;
             o.counts[static_cast<int>(o.blocks[2].orientation)] -=
                 o.blocks[2].cols;
             o.count -= o.blocks[2].cols;
           }},
          {"a block turned",
           [](OptimumLayout& o) {
             // This is a fault only because the block is turned in the good layout.
             o.blocks[0].orientation = Orientation::kTyped;
           }},
          {"left_final", [](OptimumLayout& o) { o.left_final += 1; }},
          {"right_final", [](OptimumLayout& o) { o.right_final -= 2; }},
          {"tail_final", [](OptimumLayout& o) { o.tail_final += 2; }},
          {"used_across", [](OptimumLayout& o) { o.used_across -= 1; }},
          {"a single grid", [](OptimumLayout& o) { ++o.single[1].rows; }},
          {"room", [](OptimumLayout& o) { o.room_down += 1; }},
          {"footprint", [](OptimumLayout& o) { o.footprint_across[0] += 1; }},
          {"gave up within the budget",
           [](OptimumLayout& o) { o.search = OptimumSearch::kBudgetReached; }},
          {"no steps", [](OptimumLayout& o) { o.steps = 0; }},
          {"cancelled",
           [](OptimumLayout& o) { o.search = OptimumSearch::kCancelled; }},
          {"nothing fits",
           [](OptimumLayout& o) { o.status = OptimumLayout::Status::kNoFit; }},
          {"the tree's cuts swapped",
           [](OptimumLayout& o) {
             // Only the first side-by-side cut is changed. A tree without one would be left as it
             // was, and the case would fail as not caught.
             for (OptimumNode& n : o.nodes) {
               if (n.kind == OptimumNode::Kind::kSideBySide) {
                 n.kind = OptimumNode::Kind::kStacked;
                 break;
               }
             }
           }},
          {"the blocks out of cut order",
           [](OptimumLayout& o) { std::swap(o.blocks[0], o.blocks[2]); }},
          {"a node's box", [](OptimumLayout& o) { o.nodes[0].box.top -= 2; }},
          {"too few nodes", [](OptimumLayout& o) { o.nodes.pop_back(); }},
      });
}

TEST(OptimumFault, FindsAWorseLayoutCalledExact) {
  // The best of two blocks passes as such, not as the exact optimum: in a
  // small room the full search finds one more piece.
  const OptimumProblem p = Room(20, 15, 7, 2);
  // With no budget the full search cannot finish, so the result is the best of two blocks and is
  // not marked exact.
  const OptimumOptions none = {.budget = 0};
  const OptimumLayout two = ComputeOptimum(p, none);
  ASSERT_FALSE(two.exact());
  EXPECT_EQ(OptimumFault(p, none, two, {}), "");
  OptimumLayout called_exact = two;
  called_exact.search = OptimumSearch::kExact;
  // An exact result with no steps is a fault of its own, as the card's test shows. One step keeps
  // that from being what is caught here.
  called_exact.steps = 1;
  EXPECT_NE(OptimumFault(p, {}, called_exact, {}), "");
  // And with the two-block check left out, the full search finds it.
  OptimumCheckLimits no_two;
  no_two.two_block_tries = 0;
  EXPECT_NE(OptimumFault(p, {}, called_exact, no_two), "");
  // An exact layout reported as the best of two blocks is found too.
  const OptimumLayout exact = ComputeOptimum(p, {});
  // One more than the 20 that two blocks can reach; without that difference the false label below
  // would have no wrong count to show.
  ASSERT_EQ(exact.count, 21);
  OptimumLayout called_two = exact;
  called_two.search = OptimumSearch::kBudgetReached;
  EXPECT_NE(OptimumFault(p, none, called_two, {}), "");
}

TEST(OptimumFault, FindsPiecesWhereNoneMayLie) {
  // Turned pieces where only typed are allowed.
  const OptimumOptions typed = {.orientations = Orientations::kTypedOnly};
  EXPECT_NE(OptimumFault(kCard, typed, ComputeOptimum(kCard, {}), {}), "");
  // The counterpart of the line above: under the same restriction a layout computed for it passes,
  // so the fault lies in the turned pieces and not in the option.
  EXPECT_EQ(OptimumFault(kCard, typed, ComputeOptimum(kCard, typed), {}), "");
  // A layout for a job out of range, and none for one in range.
  EXPECT_NE(OptimumFault(std::nullopt, {}, ComputeOptimum(kCard, {}), {}), "");
  // A default layout holds no result for the card, and a job in range must have one.
  EXPECT_NE(OptimumFault(kCard, {}, OptimumLayout{}, {}), "");
  OptimumLayout out_of_range;
  out_of_range.status = OptimumLayout::Status::kOutOfRange;
  // With no problem to solve, a layout that reports itself out of range is the accepted answer.
  EXPECT_EQ(OptimumFault(std::nullopt, {}, out_of_range, {}), "");
}

TEST(CheckOptimum, AbortsNamingTheRule) {
  OptimumLayout bad = ComputeOptimum(kCard, {});
  // Only this field is changed, so the message expected below can name it.
  bad.left_final += 1;
  EXPECT_DEATH(CheckOptimum(kCard, {}, bad, {}), "最適面付: left_final");
}

TEST(OptimumDifference, NamesTheFirstField) {
  const OptimumLayout a = ComputeOptimum(kCard, {});
  OptimumLayout b = a;
  EXPECT_EQ(OptimumDifference(a, b), "");
  b.blocks[1].top += 2;
  EXPECT_EQ(OptimumDifference(a, b), "blocks");
  // Blocks are compared before nodes, so the earlier edit has to be undone or "blocks" would be
  // named again.
  b = a;
  b.nodes[2].box.left -= 1;
  EXPECT_EQ(OptimumDifference(a, b), "nodes");
}

}  // namespace
}  // namespace mironea::fuzz
