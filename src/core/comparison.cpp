// The sheet comparison: every catalogue sheet laid out as the output
// command lays it out, with its optimum and the run's figures.
#include "core/comparison.h"

#include <algorithm>
#include <utility>

#include "core/excerpt.h"
#include "core/summary.h"

namespace mironea {

namespace {

// The whole sheets' grain of a shop's sheet: its own, else the job's.
SheetGrain WholeGrain(const ShopSheet& sheet, SheetGrain job) {
  // The job's grain is only a fallback: a shop's sheet with its own grain keeps it whatever the
  // job gives, and with neither given the result is kNone.
  return sheet.grain != SheetGrain::kNone ? sheet.grain : job;
}

// The row's layout on its sheet: counts, outcome and use.
void LayOut(ComparisonRow& row, const LayoutInput& in) {
  // The size is stored before the layout is tried, so a refused row still shows which sheet it was
  // tried on.
  row.sheet_long = in.sheet_long;
  row.sheet_short = in.sheet_short;
  LayoutTry t = TryLayout(in);
  row.outcome = t.outcome;
  row.cols = t.cols;
  row.rows = t.rows;
  row.refusal = std::move(t.refusal);
  // Must come after the outcome and counts are set: fits() reads the outcome and count()
  // multiplies cols by rows. A row that does not fit keeps an empty usage.
  if (row.fits()) row.usage_percent = UsagePercent(in, row.count());
}

}  // namespace

// FitOf is asked once, for the typed orientation. Since a required grain leaves one orientation
// per sheet, any answer but kWith means that the turned one runs with the grain.
Orientations AllowedOrientations(int sheet_index, const GrainNeed& grain) {
  if (!grain.required()) return Orientations::kBoth;
  return FitOf(sheet_index, grain.sheet, grain.product, false) ==
                 GrainFit::kWith
             ? Orientations::kTypedOnly
             : Orientations::kTurnedOnly;
}

Orientations AllowedOrientations(const ShopSheet& sheet,
                                 const GrainNeed& grain) {
  // The requirement is tested on the combined need, not on the job's: a sheet with its own grain
  // is restricted as soon as the product's grain is given, even when the job leaves the whole
  // sheets' grain at kNone.
  const GrainNeed own{WholeGrain(sheet, grain.sheet), grain.product};
  if (!own.required()) return Orientations::kBoth;
  return FitOf(sheet.cut(), own.sheet, own.product, false) == GrainFit::kWith
             ? Orientations::kTypedOnly
             : Orientations::kTurnedOnly;
}

std::optional<bool> FibresAcross(const ComparisonRow& row, SheetGrain whole) {
  // A shop row has to be answered from its cut, because its sheet() is 130 or more and so is no
  // catalogue index.
  if (row.from_shop()) {
    return FibresAcross(row.shop->cut(), WholeGrain(*row.shop, whole));
  }
  return FibresAcross(row.sheet(), whole);
}

std::optional<LayoutInput> ReadShopLayoutInput(const FieldTexts& fields,
                                               bool turned,
                                               const ShopSheet& sheet) {
  FieldReading reading = ReadFields(fields, turned);
  // The error is raised before the input is looked at, so a field that cannot be read throws,
  // while an absent input without an error becomes an empty result. Swapping the two checks could
  // hide the error.
  if (reading.error) std::rethrow_exception(reading.error);
  if (!reading.input) return std::nullopt;
  // The sheet's size is filled in here as it stands; no reduction table takes part.
  reading.input->sheet_long = sheet.size.long_mm;
  reading.input->sheet_short = sheet.size.short_mm;
  return reading.input;
}

std::optional<LayoutInput> ReadRowLayoutInput(const FieldTexts& fields,
                                              const ComparisonRow& row,
                                              const AdjustTable& adjust) {
  // ban and sai of a shop row are its basis' series and -1, not a catalogue position, so they must
  // not reach ReadLayoutInput.
  if (row.from_shop())
    return ReadShopLayoutInput(fields, row.turned, *row.shop);
  return ReadLayoutInput(fields, row.turned, row.ban, row.sai, adjust);
}

std::optional<ComparisonRow> CompareSheet(const FieldTexts& fields, bool turned,
                                          int sheet, const AdjustTable& adjust,
                                          const GrainNeed& grain) {
  ComparisonRow row;
  // Undoes row = ban * 13 + sai: sheet 27 gives series 2 and cut 1, and 2 * 13 + 1 is 27 again.
  row.ban = sheet / kSaiCount;
  row.sai = sheet % kSaiCount;
  row.turned = turned;
  row.grain_name = GrainName(sheet, grain.sheet);
  row.grain_fit = FitOf(sheet, grain.sheet, grain.product, turned);
  const auto in = ReadLayoutInput(fields, turned, row.ban, row.sai, adjust);
  // Nothing is returned for an early stop, so a caller never sees the row with only its grain
  // filled in.
  if (!in) return std::nullopt;
  LayOut(row, *in);
  return row;
}

std::optional<ComparisonRow> CompareShopSheet(const FieldTexts& fields,
                                              bool turned,
                                              const ShopSheet& sheet,
                                              int shop_index,
                                              const GrainNeed& grain) {
  ComparisonRow row;
  // For a shop's sheet the series serves to find its paper later, in SetRunFigures; it says
  // nothing about the sheet's size.
  row.ban = BasisSeries(sheet.basis);
  row.sai = -1;
  row.shop_index = shop_index;
  // The row owns a copy of the sheet, so it stays usable after the shop's list is changed or
  // destroyed. This pointer is also what makes from_shop() true.
  row.shop = std::make_shared<const ShopSheet>(sheet);
  row.turned = turned;
  const SheetGrain whole = WholeGrain(sheet, grain.sheet);
  row.grain_name = GrainName(sheet.cut(), whole);
  row.grain_fit = FitOf(sheet.cut(), whole, grain.product, turned);
  const auto in = ReadShopLayoutInput(fields, turned, sheet);
  if (!in) return std::nullopt;
  LayOut(row, *in);
  return row;
}

std::shared_ptr<const OptimumLayout> SheetOptimum(const FieldTexts& fields,
                                                  int sheet,
                                                  const AdjustTable& adjust,
                                                  const GrainNeed& grain,
                                                  OptimumOptions options) {
  // The answer does not depend on the switch: read as typed.
  const auto in = ReadLayoutInput(fields, false, sheet / kSaiCount,
                                  sheet % kSaiCount, adjust);
  if (!in) return nullptr;
  // options is a by-value copy, so this replaces whatever orientations the caller set without
  // touching the caller's own options.
  options.orientations = AllowedOrientations(sheet, grain);
  return std::make_shared<const OptimumLayout>(
      ComputeOptimum(*in, false, options));
}

std::shared_ptr<const OptimumLayout> SheetOptimum(const FieldTexts& fields,
                                                  const ShopSheet& sheet,
                                                  const GrainNeed& grain,
                                                  OptimumOptions options) {
  const auto in = ReadShopLayoutInput(fields, false, sheet);
  if (!in) return nullptr;
  // The sheet's own grain may restrict the orientations here, so two shop sheets of one size can
  // get different optima for the same job.
  options.orientations = AllowedOrientations(sheet, grain);
  return std::make_shared<const OptimumLayout>(
      ComputeOptimum(*in, false, options));
}

std::vector<ComparisonRow> CompareSheets(
    const FieldTexts& fields, bool current_turned, const AdjustTable& adjust,
    const std::optional<OptimumOptions>& optimum, const GrainNeed& grain) {
  // Sized up front because rows are stored by position, not appended: the typed row of a sheet
  // goes to the even place and the turned one to the odd. Sheet 5 fills places 10 and 11,
  // whichever is computed first.
  std::vector<ComparisonRow> rows(kSheetCount * 2);
  // Turning only swaps the product sides, so every reading stops early
  // when the first does, and converts as the first did.
  for (int sheet = 0; sheet < kSheetCount; ++sheet) {
    // The window's own orientation is read first, so that an unreadable field raises the error for
    // that orientation. The order does not affect where the rows land.
    for (const bool turned : {current_turned, !current_turned}) {
      auto row = CompareSheet(fields, turned, sheet, adjust, grain);
      if (!row) return {};
      rows[sheet * 2 + (turned ? 1 : 0)] = std::move(*row);
    }
    if (optimum) {
      // Searched once per sheet, after both rows are in place; storing it earlier would be undone
      // by the assignment of the whole row. The two rows share one object.
      const auto shared = SheetOptimum(fields, sheet, adjust, grain, *optimum);
      rows[sheet * 2].optimum = shared;
      rows[sheet * 2 + 1].optimum = shared;
    }
  }
  return rows;
}

std::vector<ComparisonRow> CompareShopSheets(
    const FieldTexts& fields, bool current_turned,
    const std::vector<ShopSheet>& shop,
    const std::optional<OptimumOptions>& optimum, const GrainNeed& grain) {
  std::vector<ComparisonRow> rows(shop.size() * 2);
  for (size_t i = 0; i < shop.size(); ++i) {
    // Places count from 0 within this list, while order() counts on from the catalogue: the first
    // shop sheet's typed row is at place 0 here and has order() 260.
    const size_t place = i * 2;
    for (const bool turned : {current_turned, !current_turned}) {
      auto row =
          CompareShopSheet(fields, turned, shop[i], static_cast<int>(i), grain);
      if (!row) return {};
      rows[place + (turned ? 1 : 0)] = std::move(*row);
    }
    if (optimum) {
      const auto shared = SheetOptimum(fields, shop[i], grain, *optimum);
      rows[place].optimum = shared;
      rows[place + 1].optimum = shared;
    }
  }
  return rows;
}

std::optional<ComparisonRow> CompareRequested(const LayoutRequest& request,
                                              const GrainNeed& grain,
                                              const RunPaperTexts& run,
                                              bool use_optimum,
                                              const OptimumOptions& options,
                                              const PrintJob& print) {
  const int sheet = FindSheet(request.ban, request.sai);
  // FindSheet gives -1 for a pair outside the catalogue, which must stop here before it is divided
  // into a series and cut.
  if (sheet < 0) return std::nullopt;
  auto row = CompareSheet(request.fields, request.turned, sheet, request.adjust,
                          grain);
  if (!row) return std::nullopt;
  // Set before MirrorRows, which drops it again when the job is printed from a mirrored grid; set
  // afterwards, an unmirrored optimum could supply the run's count.
  row->optimum =
      SheetOptimum(request.fields, sheet, request.adjust, grain, options);
  // MirrorRows and SetRunFigures work on lists, so the row travels as a list of one and is moved
  // out at the end.
  std::vector<ComparisonRow> one = {std::move(*row)};
  // Laid out as the print job prints it, as 用紙比較 lays its rows out.
  MirrorRows(one, request.fields, request.adjust, print.method, print.colours);
  // Follows MirrorRows because that call may change the count and clears the figures set here.
  SetRunFigures(one, ReadRunInput(run), use_optimum, ReadPaperInput(run),
                print);
  return std::move(one[0]);
}

std::optional<ComparisonRow> CompareRequested(
    const LayoutRequest& request, const ShopSheet& sheet, int shop_index,
    const GrainNeed& grain, const RunPaperTexts& run, bool use_optimum,
    const OptimumOptions& options, const PrintJob& print) {
  auto row = CompareShopSheet(request.fields, request.turned, sheet, shop_index,
                              grain);
  if (!row) return std::nullopt;
  row->optimum = SheetOptimum(request.fields, sheet, grain, options);
  std::vector<ComparisonRow> one = {std::move(*row)};
  // The request's reductions are passed on only to satisfy the signature: for a shop row
  // ReadRowLayoutInput does not use them.
  MirrorRows(one, request.fields, request.adjust, print.method, print.colours);
  SetRunFigures(one, ReadRunInput(run), use_optimum, ReadPaperInput(run),
                print);
  return std::move(one[0]);
}

std::string MarginText(const FieldTexts& f) {
  return "クワエ " + f.k + "・クワエ尻 " + f.kj + "・左 " + f.left + "・右 " +
         f.right + " mm";
}

std::string ProductText(const FieldTexts& f) {
  return "天地 " + f.s_tate + " × 左右 " + f.s_yoko + " mm";
}
std::string BleedText(const FieldTexts& f) {
  return "天地 " + f.d_tate + "・左右 " + f.d_yoko + " mm";
}

std::string ComparedFor(const FieldTexts& f, const AdjustTable& adjust) {
  std::string line = "製品 " + ProductText(f) + "　ドブ " + BleedText(f) +
                     "　余白 " + MarginText(f);
  // Counts table entries, not sides: a sheet reduced in both directions counts once. With no
  // reduction the part is left out of the line.
  const auto reduced = std::count_if(
      adjust.begin(), adjust.end(),
      [](const AdjustPair& p) { return p.adj_long != 0 || p.adj_short != 0; });
  if (reduced > 0) line += "　寸法調整 " + std::to_string(reduced) + " 件";
  return line;
}

std::string ProblemText(const FieldProblem& problem) {
  const std::string name(NameOf(problem.text));
  switch (problem.kind) {
    // The particle straight after the name, as a sentence writes it; the
    // name keeps its own space ("製品 天地").
    case FieldProblem::Kind::kEmpty:
      return name + "を入力してください";
    case FieldProblem::Kind::kNotANumber:
      return name + ": " + problem.message;
    case FieldProblem::Kind::kNotPositive:
      return name + "が 0 以下のため面付できません";
  }
  // Reached only for a kind outside the three cases; the bare name is then the text.
  return name;
}

std::string RequestLine(const FieldTexts& fields, const AdjustTable& adjust,
                        const std::optional<FieldProblem>& problem) {
  // The excerpts go into a copy, as the full texts are still needed below to find the quotation in
  // the message.
  FieldTexts shown = fields;
  for (const FieldName& f : kFieldNames) {
    shown.*f.text = Excerpt(fields.*f.text);
  }
  if (!problem) return ComparedFor(shown, adjust);
  FieldProblem said = *problem;
  // The conversion's message quotes the whole text: 'text' は….
  if (said.text != nullptr) {
    // Searched with the full text, since the message was made from that and not from the excerpt.
    // The quotes are part of the search, so a short text such as 5 does not match a digit
    // elsewhere in the message.
    const std::string whole = "'" + fields.*said.text + "'";
    // When the quotation is not found the message stays as it is; otherwise only its first
    // occurrence is replaced.
    if (const size_t at = said.message.find(whole); at != std::string::npos) {
      said.message.replace(at, whole.size(), "'" + shown.*said.text + "'");
    }
  }
  return ProblemText(said);
}

void MirrorRows(std::vector<ComparisonRow>& rows, const FieldTexts& fields,
                const AdjustTable& adjust, PrintMethod method,
                SideColours colours) {
  // Both conditions are needed for a mirrored grid: two-sided colours and one of these two
  // methods. Otherwise the rows keep their optimum and figures too.
  if (!colours.two_sided() ||
      (method != PrintMethod::kTurn && method != PrintMethod::kTumble)) {
    return;
  }
  for (ComparisonRow& row : rows) {
    const auto in = ReadRowLayoutInput(fields, row, adjust);
    // A row whose fields stop early is skipped before anything is cleared, so it keeps its earlier
    // state.
    if (!in) continue;
    // These values were worked out from the unmirrored count and would contradict the new one, so
    // they go before the layout is tried, also when it is then refused.
    row.usage_percent.reset();
    row.optimum.reset();
    row.run.reset();
    row.paper.reset();
    row.printing.reset();
    row.prices.reset();
    // Caught row by row: a refusal marks its own row and the remaining rows are still laid out.
    try {
      const LayoutResult r = ComputeMirroredLayout(*in, method, colours);
      row.outcome = r.fits ? Outcome::kFits : Outcome::kNoFit;
      row.cols = r.cols;
      row.rows = r.rows;
      // Drops a message left by the earlier unmirrored layout, which may have been refused where
      // this one is not.
      row.refusal.clear();
    } catch (const Exception& e) {
      row.outcome = Outcome::kRefused;
      row.cols = row.rows = 0;
      row.refusal = e.what();
    }
    if (row.fits()) row.usage_percent = UsagePercent(*in, row.count());
  }
}

PrintJob MakePrintJob(SideColours colours, PrintMethod method,
                      const std::optional<Press>& press) {
  // The remaining members keep their defaults, which then stand when no press is chosen: 4 colours
  // a pass, no perfecting and no rates.
  PrintJob job{colours, method};
  if (press) {
    job.press_colours = press->colours;
    job.perfector = press->perfector;
    job.rates = press->rates;
  }
  return job;
}

// Works in stages, printing, run, paper and prices, each using what the earlier ones stored. Each
// throwing stage first clears its own results from the rows and then rethrows, so the caller gets
// the error together with rows that agree with one another.
void SetRunFigures(std::vector<ComparisonRow>& rows, const RunInput& run,
                   bool use_optimum, const PaperInput& paper,
                   const PrintJob& print) {
  // One rule for the count, shared by printing, run and prices so that they cannot drift apart. A
  // row of 12 pieces whose optimum pays with 14 counts as 14 with use_optimum and as 12 without.
  auto count_of = [use_optimum](const ComparisonRow& r) {
    return use_optimum ? r.best_count() : r.count();
  };
  // The plates and passes need no run.
  for (ComparisonRow& r : rows) {
    // Cleared for each row first, so a repeated call leaves no old printing or prices, even when a
    // later stage throws or the row is passed over below.
    r.printing.reset();
    r.prices.reset();
    const int64_t count = count_of(r);
    if (count <= 0 || print.colours.front + print.colours.back <= 0 ||
        !MethodApplies(print.method, print.colours, count, print.perfector)) {
      continue;
    }
    r.printing =
        ComputePrinting(print.colours, print.method, print.press_colours);
  }
  // Results are collected aside and copied to the rows only once the whole list has been computed.
  std::vector<std::optional<RunFigures>> figures;
  figures.reserve(rows.size());
  try {
    for (const ComparisonRow& r : rows) {
      const int64_t count = count_of(r);
      // A shop row has sai -1, so its pieces per whole sheet come from the sheet itself rather
      // than from the cut.
      figures.push_back(r.from_shop()
                            ? ComputeRunOfPieces(run, count, r.shop->per_whole)
                            : ComputeRun(run, count, r.sai));
    }
  } catch (const ERunTooLarge&) {
    // Figures from an earlier call are cleared too; they would belong to another run.
    for (ComparisonRow& r : rows) {
      r.run.reset();
      r.paper.reset();
    }
    throw;
  }
  for (size_t i = 0; i < rows.size(); ++i) {
    rows[i].run = figures[i];
    // Old paper goes with the old run; a row without a run is skipped below and would otherwise
    // keep it.
    rows[i].paper.reset();
  }
  try {
    for (ComparisonRow& r : rows) {
      if (!r.run) continue;
      // The area is that of the whole sheet as bought, because whole_sheets counts those and not
      // the cut pieces. The first side is widened to 64 bits before multiplying: 50,000 by 50,000
      // is 2,500,000,000, beyond the 32-bit limit of 2,147,483,647.
      r.paper =
          r.from_shop()
              ? ComputePaperOfArea(
                    ListedPaper(paper, r.ban), r.run->whole_sheets,
                    int64_t{r.shop->whole.long_mm} * r.shop->whole.short_mm)
              : ComputePaper(paper, r.run->whole_sheets, r.ban);
    }
  } catch (const EPaperTooLarge&) {
    // Rows already weighed lose their paper as well, so the list is not left with paper on some
    // rows only because of their order.
    for (ComparisonRow& r : rows) r.paper.reset();
    throw;
  }
  // Leaving here is enough to have no prices, since the first loop has already cleared them.
  if (!print.rates) return;
  try {
    for (ComparisonRow& r : rows) {
      // Both are dereferenced below, so a row lacking either gets no prices. Missing paper does
      // not stop it: the paper's price is then passed as unknown.
      if (!r.run || !r.printing) continue;
      r.prices =
          ComputePrices(*r.printing, *print.rates, run, *r.run, count_of(r),
                        r.paper ? r.paper->price_yen : std::nullopt);
    }
  } catch (const EPriceTooLarge&) {
    for (ComparisonRow& r : rows) r.prices.reset();
    throw;
  }
}

}  // namespace mironea
