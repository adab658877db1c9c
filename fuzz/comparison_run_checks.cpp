// The checks of 用紙比較's run and paper, each against a computation of its
// own: the run fields read by hand, and the figures and the paper in 128
// bits, where none of them can overflow.
#include "comparison_run_checks.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "checks.h"
#include "core/catalogue.h"
#include "core/errors.h"

namespace mironea::fuzz {

namespace {

// How many sheets of a cut one whole sheet gives, from the cut's name:
// 全紙 is one, every other name carries its number in full-width digits.
int ReadPiecesFromName(int sai) {
  // at() throws for a cut outside the table, so a wrong index cannot yield a number.
  const std::string_view name = sai_names.at(sai);
  if (name == "全紙") return 1;
  int n = 0;
  // The bytes are walked one at a time. 0xEF only ever begins a character in UTF-8, so stepping
  // through the middle of a kanji cannot match by accident. For 長１２切 the digits make n first 1,
  // then 12.
  for (size_t i = 0; i + 2 < name.size(); ++i) {
    // U+FF10..U+FF19 are EF BC 90..99.
    if (static_cast<unsigned char>(name[i]) == 0xEF &&
        static_cast<unsigned char>(name[i + 1]) == 0xBC) {
      const auto last = static_cast<unsigned char>(name[i + 2]);
      if (last >= 0x90 && last <= 0x99) {
        n = n * 10 + (last - 0x90);
        // Together with the loop's own step this passes all three bytes of the digit.
        i += 2;
      }
    }
  }
  // No digit leaves n at 0. That would later be a divisor in RunByHand, so it is reported here.
  if (n <= 0) Fail("a cut's name without its number: " + std::string(name));
  return n;
}

int PiecesFromName(int sai) {
  // The names are read once, at the first call, and for every cut. A name that cannot be read is
  // therefore reported whichever cut was asked for.
  static const std::array<int, kSaiCount> pieces = [] {
    std::array<int, kSaiCount> p;
    for (int k = 0; k < kSaiCount; ++k) p[k] = ReadPiecesFromName(k);
    return p;
  }();
  return pieces.at(sai);
}

// Division rounded up: 1001 by 1000 gives 2, 1000 gives 1 and 0 gives 0. b must not be 0, and a +
// b - 1 must stay within 128 bits.
u128 CeilDiv(u128 a, u128 b) { return (a + b - 1) / b; }

std::string Describe(const Figures128& f) {
  return "press " + ToString(f.press) + ", whole " + ToString(f.whole);
}

std::string Describe(const RunFigures& f) {
  return "press " + std::to_string(f.press_sheets) + ", whole " +
         std::to_string(f.whole_sheets);
}

// The largest signed 128-bit figure: the program forms the paper's
// products in signed 128 bits.
constexpr u128 kSigned128Max = kU128Max >> 1;

// The sheets a 連量 is the weight of 1,000 of, as the trade defines them:
// 四六判 1091 x 788 mm and 菊判 939 x 636 mm. 0 for a 坪量.
u128 BasisAreaByHand(WeightUnit unit) {
  switch (unit) {
    case WeightUnit::kShirokuKg:
      return u128{1091} * 788;
    case WeightUnit::kKikuKg:
      return u128{939} * 636;
    case WeightUnit::kGsm:
      break;
  }
  return 0;
}

// num / den tenths of a kg as merchants list a 連量: to 0.5 kg, a fraction
// of a kg of .0 to .2 dropped, .3 to .7 made .5, .8 and .9 a whole kg.
u128 ListedByHand(u128 num, u128 den) {
  // num / den is in tenths, so den * 10 is a whole kg. 707 tenths are 70 kg and a rest of 7,
  // listed as 705; 708 become 710 and 702 become 700. The rest keeps its fraction: 70.79 kg leaves
  // 7.9 tenths, which is below 8, and is listed as 70.5 kg.
  const u128 kg = num / (den * 10);
  const u128 rest = num - kg * den * 10;
  return kg * 10 + (rest >= 8 * den ? 10 : rest >= 3 * den ? 5 : 0);
}

// The series whose 連量 the program lists (四六判 0, 菊判 2), as a unit.
WeightUnit ListedUnit(int ban) {
  // The other series have no listed 連量. For them the answer is kGsm, which PaperByHand takes to
  // mean that no conversion applies.
  return ban == 0   ? WeightUnit::kShirokuKg
         : ban == 2 ? WeightUnit::kKikuKg
                    : WeightUnit::kGsm;
}

std::string Describe(const Paper128& f) {
  return "area " + ToString(f.area) + " mm², weight " +
         (f.weight ? ToString(*f.weight) : "none") + ", price " +
         (f.price ? ToString(*f.price) : "none") +
         (f.wide_overflow ? " (past 128 bits on the way)" : "");
}

std::string Describe(const PaperFigures& f) {
  return "area " + std::to_string(f.area_mm2) + " mm², weight " +
         (f.weight_tenths ? std::to_string(*f.weight_tenths) : "none") +
         ", price " + (f.price_yen ? std::to_string(*f.price_yen) : "none");
}

}  // namespace

// 1000 copies at 8 a sheet need 125 sheets. Spares of 35 tenths of a percent give 125 x 35 = 4375,
// and 4375 / 1000 rounded up is 5 sheets; with 10 spare sheets the press needs 140. From a cut
// with 12 to the whole sheet that is 12 whole sheets. count must not be 0.
Figures128 RunByHand(u128 copies, u128 tenths, u128 spare_sheets, u128 count,
                     int sai) {
  Figures128 f;
  const u128 sheets = CeilDiv(copies, count);
  // Kept apart from the result because the callers look at it: the program may find this product
  // too large although the sheets themselves fit.
  f.spare_product = sheets * tenths;
  f.press = sheets + CeilDiv(f.spare_product, 1000) + spare_sheets;
  f.whole = CeilDiv(f.press, static_cast<u128>(PiecesFromName(sai)));
  return f;
}

void CheckFigures(const RunFigures& got, const Figures128& want,
                  const char* what, int64_t which) {
  const auto where = [&] { return what + std::to_string(which) + ": "; };
  // Where the true figures do not fit in 64 bits no answer can be right, so having any figures to
  // check is already the fault.
  if (!want.fits()) {
    Fail(where() + Describe(want) + " beyond 64 bits, yet the run gave " +
         Describe(got));
  }
  // A negative figure turns into an enormous one when cast to unsigned 128 bits, so it cannot
  // match by wrapping round. Its sign is tested as well.
  if (static_cast<u128>(got.press_sheets) != want.press ||
      static_cast<u128>(got.whole_sheets) != want.whole ||
      got.press_sheets < 0 || got.whole_sheets < 0) {
    Fail(where() + Describe(got) + ", expected " + Describe(want));
  }
}

namespace {

// The weight and price of the area of f, by the paper's own unit.
Paper128 WeighByHand(Paper128 f, const PaperInput& paper) {
  // num / den is the weight in kg. For a 坪量, mm² times tenths of g/m² has to be divided by 10^10:
  // 10^9 mm² at 1047 tenths are 104.7 kg. For a 連量, the tenths of a kg belong to 1,000 sheets of
  // the basis area, hence 10,000 times that area. The paper must have a weight.
  const u128 basis = BasisAreaByHand(paper.unit);
  const u128 den = basis == 0 ? u128{10'000'000'000} : 10'000 * basis;
  // Below 2^63 x 2^63.
  const u128 num = f.area * static_cast<u128>(*paper.weight_tenths);
  // num can come close to 2^126, and ten times that is beyond 128 bits, so a plain product could
  // wrap round to a small, believable figure.
  const u128 num_tenths = MulOrMax(num, 10);
  // The program may have to give up on the way even if the rounded weight would fit, because its
  // products are signed. The flag records that apart from the weight.
  f.wide_overflow = num_tenths > kSigned128Max;
  f.weight = RoundHalfUp(num_tenths, den);
  if (paper.price_tenths) {
    // Both the weight and the price are in tenths, so the price is divided by ten times den. 104.7
    // kg at 1500 tenths of a yen make 15,705 yen.
    const u128 num_price =
        MulOrMax(num, static_cast<u128>(*paper.price_tenths));
    f.wide_overflow |= num_price > kSigned128Max;
    f.price = RoundHalfUp(num_price, den * 10);
  }
  return f;
}

}  // namespace

Paper128 PaperByHand(u128 whole, int ban, const PaperInput& paper) {
  // The first entry of the series is its whole sheet. Paper is weighed by whole sheets, whatever
  // cut goes to the press.
  const SheetEntry& w = size_table.at(static_cast<size_t>(ban * kSaiCount));
  Paper128 f;
  // At most 2^63 sheets of under 2^21 mm² each.
  f.area = whole * (u128(static_cast<uint32_t>(w.long_mm)) *
                    static_cast<uint32_t>(w.short_mm));
  // Without a weight there is an area and nothing more. An area beyond 64 bits stops here too,
  // which keeps the product in WeighByHand below its stated bound.
  if (!paper.weight_tenths || f.area > kInt64Max) return f;
  // A 連量 of the other listed series weighs the sheet by its own series'
  // listed 連量.
  PaperInput weighed = paper;
  const WeightUnit own = ListedUnit(ban);
  // All three conditions are needed: the weight typed is a 連量, the sheet's series has a listed
  // one, and the two series differ. In any other case the weight is used as typed.
  if (paper.unit != WeightUnit::kGsm && own != WeightUnit::kGsm &&
      own != paper.unit) {
    // The weight is scaled by the ratio of the two basis areas, then listed. 70.0 kg of 四六判 gives
    // 700 x 597,204 / 859,708 = 486.2 tenths for 菊判, which is listed as 48.5 kg.
    const u128 listed = ListedByHand(
        static_cast<u128>(*paper.weight_tenths) * BasisAreaByHand(own),
        BasisAreaByHand(paper.unit));
    if (listed > kInt64Max) {
      f.wide_overflow = true;
      return f;
    }
    // From here on the listed weight counts as if it had been typed for the sheet's own series.
    // The price stays as it was.
    weighed = {static_cast<int64_t>(listed), own, paper.price_tenths};
  }
  return WeighByHand(f, weighed);
}

void CheckPaper(const PaperFigures& got, const Paper128& want, const char* what,
                int64_t which) {
  const auto where = [&] { return what + std::to_string(which) + ": "; };
  if (!want.fits()) {
    Fail(where() + Describe(want) + " beyond 64 bits, yet the paper is " +
         Describe(got));
  }
  // Whether a value is there is compared before the value itself. The conditions stop at the first
  // that fails, so *got.weight_tenths and *got.price_yen are read only where both sides have one.
  const bool same =
      static_cast<u128>(got.area_mm2) == want.area && got.area_mm2 >= 0 &&
      got.weight_tenths.has_value() == want.weight.has_value() &&
      (!want.weight || static_cast<u128>(*got.weight_tenths) == *want.weight) &&
      got.price_yen.has_value() == want.price.has_value() &&
      (!want.price || static_cast<u128>(*got.price_yen) == *want.price);
  if (!same) Fail(where() + Describe(got) + ", expected " + Describe(want));
}

// The three fields are read by hand first, and the program's answer is then judged by the first
// field that does not read. run stays empty when the program refuses, so a caller has to look
// before using it.
RunRead ReadRun(const RunFields& t, const RunCalls& calls) {
  RunRead read;
  read.by_hand = {ReadWholeByHand(t.copies), ReadTenthsByHand(t.percent),
                  ReadWholeByHand(t.sheets)};
  // The names, the texts and the readings by hand share one order, as first_bad indexes all three.
  static constexpr std::array<std::string_view, 3> kNames = {"部数", "予備 %",
                                                             "予備 枚"};
  const std::array<const std::string*, 3> texts = {&t.copies, &t.percent,
                                                   &t.sheets};
  int first_bad = -1;
  for (int k = 0; k < 3 && first_bad < 0; ++k) {
    if (read.by_hand[k].kind != Reading::Kind::kValue) first_bad = k;
  }
  try {
    read.run = calls.read_run(t.copies, t.percent, t.sheets);
  } catch (const ERunTooLarge&) {
    Check(first_bad >= 0, "a run that fits is read as too large");
    const auto kind = read.by_hand[first_bad].kind;
    // kEither stands for a text that may be refused in either way, so this handler and the next
    // one both accept it.
    Check(kind == Reading::Kind::kTooLarge || kind == Reading::Kind::kEither,
          "a field with a small number read as too large");
    return read;
  } catch (const Exception& e) {
    if (first_bad < 0) Fail(std::string("a good run is refused: ") + e.what());
    const auto kind = read.by_hand[first_bad].kind;
    Check(kind != Reading::Kind::kTooLarge,
          "a number beyond 64 bits is not reported as too large");
    const std::string message = e.what();
    if (message.find(kNames[first_bad]) == std::string::npos) {
      Fail("the run's error does not name " + std::string(kNames[first_bad]) +
           ": " + message);
    }
    // Bytes that were not valid when typed could come back inside the message. Only a valid text
    // obliges the message to be valid.
    if (IsValidUtf8(*texts[first_bad])) {
      Check(IsValidUtf8(message), "the run's error is not valid UTF-8");
    }
    return read;
  }
  // Reached only when the program accepted the run, so every field must have a value by hand.
  Check(first_bad < 0, "a run field that does not read is accepted");
  const RunInput& r = *read.run;
  if (static_cast<u128>(r.copies) != read.by_hand[0].value ||
      static_cast<u128>(r.spare_tenths) != read.by_hand[1].value ||
      static_cast<u128>(r.spare_sheets) != read.by_hand[2].value) {
    Fail("run read as " + std::to_string(r.copies) + ", " +
         std::to_string(r.spare_tenths) + ", " +
         std::to_string(r.spare_sheets) + " instead of " +
         ToString(read.by_hand[0].value) + ", " +
         ToString(read.by_hand[1].value) + ", " +
         ToString(read.by_hand[2].value));
  }
  Check(r.given() == (r.copies > 0), "a run given without copies");
  return read;
}

// Returns what the field holds afterwards: the typed text if it was refused, otherwise the text
// the program made of it. What is taken must follow the rules for digits, point and separators,
// and must not change when it is validated again.
std::string ValidateRunText(const std::string& typed, bool tenths,
                            const RunCalls& calls) {
  using State = RunText::State;
  const RunText r = calls.normalise(typed, tenths);
  if (r.state == State::kRefused) {
    Check(r.text == typed, "a refused run text is changed");
    return typed;
  }
  const auto ascii = AsciiOf(typed);
  Check(ascii.has_value(), "a run text with other characters is taken");
  // "1,234.5" splits into the whole part "1,234" and the decimal "5". A point with nothing after
  // it, as in "3.", is allowed.
  const size_t point = ascii->find('.');
  if (point != std::string::npos) {
    Check(tenths, "a point taken in a whole-number field");
    const std::string decimals = ascii->substr(point + 1);
    Check(decimals.size() <= 1 &&
              decimals.find_first_not_of("0123456789") == std::string::npos,
          "a run text taken with more than one decimal");
  }
  // Thousands separators only between groups: one to three digits, then
  // groups of three; a last group still short only while unfinished.
  const std::string whole = ascii->substr(0, point);
  if (whole.find(',') != std::string::npos) {
    // The count starts with one empty group, and every comma opens another. "1,234,5" gives 1, 3,
    // 1: the first and middle groups are right, and the last is short, so the text is unfinished.
    // "12," gives 2, 0 and is unfinished as well.
    std::vector<size_t> groups(1, 0);
    for (const char c : whole) {
      if (c == ',') {
        groups.push_back(0);
      } else {
        ++groups.back();
      }
    }
    Check(groups.front() >= 1 && groups.front() <= 3,
          "a run text taken with a first group of other than 1-3 digits");
    // The first and the last group are left out here, as each has a rule of its own.
    for (size_t g = 1; g + 1 < groups.size(); ++g) {
      Check(groups[g] == 3, "a run text taken with a short middle group");
    }
    const bool short_last = groups.back() < 3;
    // The state must agree both ways: a short last group has to be called unfinished, and a full
    // one must not be.
    Check(groups.back() <= 3 && short_last == (r.state == State::kUnfinished),
          "a run text's last group disagrees with its state");
  } else {
    Check(r.state == State::kPlain, "a run text without separators unfinished");
  }
  if (r.state == State::kPlain) {
    std::string plain = *ascii;
    // A finished text loses its separators, so "1,234.5" must come out as "1234.5". An unfinished
    // one keeps them, since the next digit typed may still complete the group.
    std::erase(plain, ',');
    if (r.text != plain) {
      Fail("run text \"" + typed + "\" made \"" + r.text + "\", expected \"" +
           plain + "\"");
    }
  } else {
    Check(point == std::string::npos,
          "a run text with a point after a short group is unfinished");
    Check(r.text == *ascii, "an unfinished run text is not kept as typed");
  }
  // A result fed back has to come out the same in text and state; otherwise the field would change
  // again without anything being typed.
  const RunText again = calls.normalise(r.text, tenths);
  Check(again.state == r.state && again.text == r.text,
        "the validator changes its own result");
  return r.text;
}

// Four colours on both sides, on a press of four: sheetwise takes 8 plates and 2 passes, turn or
// tumble 4 plates and 2 passes, a perfector 8 plates and 1 pass. Nothing is returned where the
// method does not apply.
std::optional<Printing128> PrintingByHand(const PrintJob& print, u128 count) {
  const u128 front = static_cast<u128>(std::clamp(print.colours.front, 0, 8));
  const u128 back = static_cast<u128>(std::clamp(print.colours.back, 0, 8));
  // At least one colour, as c is a divisor below.
  const u128 c = static_cast<u128>(std::max(print.press_colours, 1));
  const u128 most = std::max(front, back);
  if (count == 0 || front + back == 0) return std::nullopt;
  // Decided before the method is looked at: a job printed on the front only is never turned down
  // for an odd count or for a press that cannot perfect.
  if (back == 0) return Printing128{front, CeilDiv(front, c)};
  switch (print.method) {
    case PrintMethod::kSheetwise:
      return Printing128{front + back, CeilDiv(front, c) + CeilDiv(back, c)};
    case PrintMethod::kTurn:
    case PrintMethod::kTumble:
      // Half the pieces carry the fronts, half the backs.
      if (count % 2 != 0) return std::nullopt;
      // One set of plates, as large as the fuller side needs, prints both sides, so its passes are
      // made twice. For 4 and 1 colours on a press of two that is 4 plates and 4 passes.
      return Printing128{most, 2 * CeilDiv(most, c)};
    case PrintMethod::kPerfector:
      if (!print.perfector) return std::nullopt;
      return Printing128{front + back, CeilDiv(most, c)};
  }
  Fail("a method outside the four");
}

// The rates must be set and neither copies nor count may be 0; CheckPrices calls this only for
// rows that have a printing and a run.
Prices128 PricesByHand(const PrintJob& print, const Printing128& printing,
                       u128 copies, u128 count, u128 press_sheets,
                       std::optional<int64_t> paper_yen) {
  const PressRates& rates = *print.rates;
  // With turn or tumble the same sheets go through with the same plates a second time, so each
  // sheet counts as two impressions. With a back of no colours there is no second time.
  const bool turned =
      print.colours.back > 0 && (print.method == PrintMethod::kTurn ||
                                 print.method == PrintMethod::kTumble);
  const u128 sheets =
      rates.charge_spares ? press_sheets : CeilDiv(copies, count);
  Prices128 p;
  p.impressions = sheets * (turned ? 2 : 1);
  const u128 setup_sheets = static_cast<u128>(rates.setup_sheets);
  // The test comes before the subtraction because these numbers are unsigned: fewer impressions
  // than the setup covers would wrap round. With 2,500 impressions and a setup of 1,000 sheets,
  // 1,500 are beyond it and are charged as 2 thousands.
  const u128 beyond =
      p.impressions > setup_sheets ? p.impressions - setup_sheets : 0;
  // At most 2^64 x 2^30 x 2^5 and 2^64 x 2^30: far below 2^128.
  p.printing = printing.plates * (static_cast<u128>(rates.setup_yen) +
                                  static_cast<u128>(rates.per_thousand_yen) *
                                      CeilDiv(beyond, 1000));
  p.plates = printing.plates * static_cast<u128>(rates.plate_yen);
  // Cutting goes by all the press sheets, spares included, even where the printing does not charge
  // for them. A thousand begun counts as a whole one.
  p.cutting =
      static_cast<u128>(rates.cutting_yen) * CeilDiv(press_sheets, 1000);
  p.total = p.plates + p.printing + p.cutting +
            static_cast<u128>(paper_yen.value_or(0));
  // In hundredths of a yen and rounded up: 12,345 yen over 1,000 copies is 1,234.5 and becomes
  // 1,235, that is 12.35 yen a copy.
  p.unit = CeilDiv(p.total * 100, copies);
  return p;
}

namespace {

std::string Describe(const Prices128& p) {
  return "plates " + ToString(p.plates) + ", printing " + ToString(p.printing) +
         ", cutting " + ToString(p.cutting) + ", total " + ToString(p.total) +
         ", unit " + ToString(p.unit);
}

std::string Describe(const Prices& p) {
  return "plates " + std::to_string(p.plates_yen) + ", printing " +
         std::to_string(p.printing_yen) + ", cutting " +
         std::to_string(p.cutting_yen) + ", total " +
         std::to_string(p.total_yen) + ", unit " +
         std::to_string(p.unit_hundredths);
}

// Every row's printing and prices against the work by hand, after the
// program set them: run_threw and paper_threw say whether it reported the
// run or the paper too large, price_threw the prices.
void CheckPrices(const std::vector<ComparisonRow>& rows, const RunRead& read,
                 const PrintJob& print, bool run_threw, bool paper_threw,
                 bool price_threw) {
  // Gathered over all the rows, because the program reports prices too large once for the whole
  // table: a single row beyond 64 bits justifies it.
  bool any_beyond = false;
  for (const ComparisonRow& r : rows) {
    const auto where = [&] {
      return "row " + std::to_string(r.order()) + ": ";
    };
    const auto want = PrintingByHand(print, static_cast<u128>(r.count()));
    Check(r.printing.has_value() == want.has_value(),
          "a row's printing is there without colours or pieces, or where its "
          "method does not apply, or missing");
    if (!want) {
      // Prices are built on plates and passes, so a row without a printing must not have any.
      Check(!r.prices, "prices without a printing");
      continue;
    }
    if (static_cast<u128>(r.printing->plates) != want->plates ||
        static_cast<u128>(r.printing->passes) != want->passes) {
      Fail(where() + "printing " + std::to_string(r.printing->plates) +
           " plates, " + std::to_string(r.printing->passes) +
           " passes instead of " + ToString(want->plates) + ", " +
           ToString(want->passes));
    }
    const bool priced = print.rates && r.run && read.run->given();
    if (!priced || run_threw || paper_threw) {
      Check(!r.prices,
            "prices without a run, rates, or after its figures or "
            "paper were too large");
      continue;
    }
    // The row's own press sheets and paper can be used here, since SetAndCheckRun has already held
    // them against the figures by hand.
    const Prices128 p = PricesByHand(
        print, *want, static_cast<u128>(read.run->copies),
        static_cast<u128>(r.count()), static_cast<u128>(r.run->press_sheets),
        r.paper ? r.paper->price_yen : std::nullopt);
    // Recorded before the branch on price_threw, which leaves this turn of the loop early; the
    // check at the end relies on it.
    any_beyond |= !p.fits();
    if (price_threw) {
      Check(!r.prices, "a row keeps its prices after prices too large");
      continue;
    }
    if (!p.fits()) {
      Fail(where() + Describe(p) +
           " beyond 64 bits, yet not reported as too large");
    }
    if (!r.prices) Fail(where() + "no prices");
    const Prices& got = *r.prices;
    if (static_cast<u128>(got.plates_yen) != p.plates ||
        static_cast<u128>(got.printing_yen) != p.printing ||
        static_cast<u128>(got.cutting_yen) != p.cutting ||
        static_cast<u128>(got.total_yen) != p.total ||
        static_cast<u128>(got.unit_hundredths) != p.unit ||
        got.paper_yen != (r.paper ? r.paper->price_yen : std::nullopt)) {
      Fail(where() + Describe(got) + ", expected " + Describe(p));
    }
  }
  if (price_threw) {
    Check(any_beyond, "prices reported too large whose figures all fit");
  }
}

}  // namespace

// The program fills in all the rows in one call, and what it reports decides what the rows may
// still hold. The rows are then worked out by hand one by one. read.run must have a value, so this
// is for runs that ReadRun accepted.
void SetAndCheckRun(std::vector<ComparisonRow>& rows, const RunRead& read,
                    const PaperInput& paper, const RunCalls& calls,
                    const PrintJob& print) {
  const RunInput& run = *read.run;
  bool threw = false;
  bool paper_threw = false;
  bool price_threw = false;
  try {
    calls.set_run_figures(rows, run, false, paper, print);
  } catch (const EPriceTooLarge&) {
    // Neither of the other flags is set here: prices too large must leave the run and the paper in
    // place, and the loop below still demands both.
    price_threw = true;
  } catch (const ERunTooLarge&) {
    threw = true;
    for (const ComparisonRow& r : rows) {
      Check(!r.run && !r.paper,
            "a row keeps figures or paper after a run too large");
    }
  } catch (const EPaperTooLarge&) {
    // Only the paper has to be gone. The loop below still expects each row's run figures, because
    // threw stays false.
    paper_threw = true;
    for (const ComparisonRow& r : rows) {
      Check(!r.paper, "a row keeps its paper after paper too large");
    }
  }
  bool any_beyond = false;
  bool any_product_beyond = false;
  bool any_paper_beyond = false;
  for (ComparisonRow& r : rows) {
    if (!run.given() || r.count() <= 0) {
      Check(!r.run && !r.paper,
            "figures without a run or on a row where nothing fits");
      continue;
    }
    const Figures128 want =
        RunByHand(read.by_hand[0].value, read.by_hand[1].value,
                  read.by_hand[2].value, static_cast<u128>(r.count()), r.sai);
    any_beyond |= !want.fits();
    // The program may give up over this product even if the sheets fit. 10^17 sheets with spares
    // of 100 % make a product of 10^20, beyond 64 bits, while the 2 x 10^17 press sheets are
    // within them.
    any_product_beyond |= want.spare_product > kInt64Max;
    if (threw) continue;
    if (!r.run) Fail("no figures on row " + std::to_string(r.order()));
    CheckFigures(*r.run, want, "row ", r.order());
    const Paper128 p = PaperByHand(want.whole, r.ban, paper);
    any_paper_beyond |= !p.fits();
    if (paper_threw) continue;
    if (!r.paper) Fail("no paper on row " + std::to_string(r.order()));
    CheckPaper(*r.paper, p, "row ", r.order());
  }
  // Figures beyond 64 bits must be reported. The other way round there is more room: a report is
  // accepted for the product alone too.
  if (any_beyond) Check(threw, "figures beyond 64 bits are not reported");
  if (threw) {
    Check(any_beyond || any_product_beyond,
          "a run reported too large whose figures all fit");
  } else {
    Check(paper_threw == any_paper_beyond,
          paper_threw ? "paper reported too large whose figures all fit"
                      : "paper beyond 64 bits is not reported");
  }
  // Last, because the prices are worked out from the press sheets and the paper compared above.
  CheckPrices(rows, read, print, threw, paper_threw, price_threw);
}

// The same comparison as for the table's rows, but for one count chosen freely, so that it also
// reaches counts no sheet would give, 0 and below among them.
void CheckOneRun(const RunRead& read, int64_t count, int sheet,
                 const PaperInput& paper, const RunCalls& calls) {
  const RunInput& run = *read.run;
  // A sheet's number holds its series and its cut: the remainder is the cut and the quotient the
  // series, which is the way PaperByHand finds its entry in the table.
  const int sai = sheet % kSaiCount;
  std::optional<RunFigures> got;
  bool threw = false;
  try {
    got = calls.compute_run(run, count, sai);
  } catch (const ERunTooLarge&) {
    threw = true;
  }
  if (!run.given() || count <= 0) {
    Check(!threw && !got, "figures without a run or without pieces");
    return;
  }
  const Figures128 want =
      RunByHand(read.by_hand[0].value, read.by_hand[1].value,
                read.by_hand[2].value, static_cast<u128>(count), sai);
  if (threw) {
    Check(!want.fits() || want.spare_product > kInt64Max,
          "a run reported too large whose figures fit");
    return;
  }
  Check(got.has_value(), "no figures for a run with pieces");
  // The figures come before the paper: once they agree, got->whole_sheets equals want.whole, and
  // both papers are worked out from the same number of sheets.
  CheckFigures(*got, want, "count ", count);
  const Paper128 p = PaperByHand(want.whole, sheet / kSaiCount, paper);
  try {
    CheckPaper(calls.compute_paper(paper, got->whole_sheets, sheet / kSaiCount),
               p, "count ", count);
  } catch (const EPaperTooLarge&) {
    // A report is right only if the paper by hand does not fit. If the program gives paper in that
    // case, CheckPaper reports it.
    if (p.fits()) {
      Fail("count " + std::to_string(count) + ": paper " + Describe(p) +
           " reported too large");
    }
  }
}

// The texts are meant to stand for exactly this paper, so reading them back has to give it
// unchanged; a refusal is a fault too.
void CheckPaperRead(const PaperInput& paper, const std::string& weight,
                    const std::string& price, const RunCalls& calls) {
  PaperInput read;
  try {
    read = calls.read_paper(weight, paper.unit, price);
  } catch (const Exception& e) {
    Fail("the paper \"" + weight + "\", \"" + price +
         "\" is refused: " + e.what());
  }
  Check(read == paper, "the paper fields do not read as typed");
}

void CheckWeightConversion(const PaperInput& paper, const RunCalls& calls) {
  bool threw = false;
  std::optional<WeightInUnits> got;
  try {
    got = calls.convert_weight(paper);
  } catch (const EPaperTooLarge&) {
    threw = true;
  }
  // Called outside the try: where the conversion itself throws, the text must come back empty and
  // must not throw.
  const std::string text = calls.weight_conversion_text(paper);
  if (!paper.weight_tenths) {
    Check(!threw && !got && text.empty(), "a weight converted without one");
    return;
  }
  const u128 w = static_cast<u128>(*paper.weight_tenths);
  const u128 own = BasisAreaByHand(paper.unit);  // 0 for a 坪量
  const u128 shiroku = BasisAreaByHand(WeightUnit::kShirokuKg);
  const u128 kiku = BasisAreaByHand(WeightUnit::kKikuKg);
  // 坪量 = num / den exactly, in tenths of g/m².
  const u128 num = own == 0 ? w : w * 1'000'000;
  const u128 den = own == 0 ? 1 : own;
  // 70.0 kg of 四六判 is 700 x 1,000,000 / 859,708 = 814.2, rounded to 814 tenths, that is 81.4 g/m².
  const u128 gsm = RoundHalfUp(num, den);
  // The typed 連量 in its own series, the other as merchants list it.
  const auto ream = [&](WeightUnit to, u128 area) {
    // Worked out from the exact fraction and not from the rounded gsm, as rounding twice could
    // move the result to the next half kg. 104.7 g/m² gives 900.1 tenths for 四六判, listed as 90.0
    // kg.
    return paper.unit == to ? w : ListedByHand(num * area, den * 1'000'000);
  };
  const u128 to_shiroku = ream(WeightUnit::kShirokuKg, shiroku);
  const u128 to_kiku = ream(WeightUnit::kKikuKg, kiku);
  // The three weights stand or fall together: if one is beyond 64 bits, nothing is converted.
  const bool fits =
      gsm <= kInt64Max && to_shiroku <= kInt64Max && to_kiku <= kInt64Max;
  if (!fits) {
    Check(threw && text.empty(), "a weight beyond 64 bits is converted");
    return;
  }
  Check(!threw && got.has_value(), "a weight within 64 bits is not converted");
  if (static_cast<u128>(got->gsm_tenths) != gsm ||
      static_cast<u128>(got->shiroku_kg_tenths) != to_shiroku ||
      static_cast<u128>(got->kiku_kg_tenths) != to_kiku) {
    Fail("weight " + ToString(w) + " converted to " +
         std::to_string(got->gsm_tenths) + ", " +
         std::to_string(got->shiroku_kg_tenths) + ", " +
         std::to_string(got->kiku_kg_tenths) + " instead of " + ToString(gsm) +
         ", " + ToString(to_shiroku) + ", " + ToString(to_kiku));
  }
  const auto tenths = [](u128 t) {
    return ToString(t / 10) + "." + ToString(t % 10);
  };
  const std::string g = tenths(gsm) + " g/m²";
  const std::string a = "四六判 " + tenths(to_shiroku) + " kg";
  const std::string k = "菊判 " + tenths(to_kiku) + " kg";
  // The text gives the two units other than the one typed. For 104.7 g/m² it reads "＝ 四六判 90.0
  // kg・菊判 62.5 kg".
  const std::string want = paper.unit == WeightUnit::kGsm ? "＝ " + a + "・" + k
                           : paper.unit == WeightUnit::kShirokuKg
                               ? "＝ " + g + "・" + k
                               : "＝ " + g + "・" + a;
  if (text != want) Fail("the weight's conversion reads " + text);
}

}  // namespace mironea::fuzz
