// The job sheet's figures, made with the comparison's own cells so that
// every figure reads as the window shows it.
#include "core/job_sheet.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/catalogue.h"
#include "core/comparison_table.h"
#include "core/convert.h"
#include "core/grain.h"
#include "core/mirror.h"

namespace mironea {

namespace {

// Turns one layout request into the job sheet's texts and drawing data, and names the saved page.
// BuildJobSheet finds the sheet, reads the fields, takes the matching comparison row, gives it an
// optimum and the run figures, and only then has RowCells make the texts that Cell picks out by
// column. That order matters, since cells made earlier would lack those figures. Whether the
// optimum is used is decided once, and the orientation, margins, count and usage all follow it.
std::string Cell(const std::array<std::string, kColumnCount>& cells, Column c) {
  return cells[static_cast<size_t>(c)];
}

// A margin in mm as the diagram writes it, to the hundredth.
std::string MarginMm(double mm) { return HundredthsToStr(mm) + " mm"; }

// A whole number written with a separator before every group of three
// digits from the right, as 用紙代 is ("1,000,000"); any other text as it
// is.
std::string Grouped(const std::string& text) {
  if (text.empty() ||
      text.find_first_not_of("0123456789") != std::string::npos) {
    return text;
  }
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (i > 0 && (text.size() - i) % 3 == 0) out += ',';
    out += text[i];
  }
  return out;
}

// The paper's items as the saved table names them: 坪量 or 連量 with its
// basis, and キロ単価.
std::vector<JobSheetItem> PaperItems(const RunPaperTexts& run) {
  std::vector<JobSheetItem> items;
  for (const JobItem& i : JobItems({}, {}, {.run = run})) {
    if (i.name == "坪量" || i.name == "連量" || i.name == "キロ単価") {
      items.push_back({i.name, i.value});
    }
  }
  return items;
}

}  // namespace

int ChooseScale(int64_t sheet_across_mm, int64_t sheet_down_mm,
                double area_width_mm, double area_height_mm) {
  // The smallest reduction at which the sheet fits beside its texts,
  // which take the same room on the paper at any scale.
  const double needed =
      std::max(static_cast<double>(sheet_across_mm) /
                   std::max(1.0, area_width_mm - kJobSheetTextRoomAcrossMm),
               static_cast<double>(sheet_down_mm) /
                   std::max(1.0, area_height_mm - kJobSheetTextRoomDownMm));
  for (const int k : {2, 3, 4, 5, 6, 8, 10}) {
    if (needed <= k) return k;
  }
  // Past 1/10, the next multiple of 10.
  return static_cast<int>(
      std::min(std::ceil(needed / 10) * 10, 1'000'000'000.0));
}

JobSheetRequest MakeJobSheetRequest(const LayoutRequest& layout,
                                    const ComparisonRow& row,
                                    const ComparisonPreferences& inputs,
                                    const std::optional<Press>& press) {
  JobSheetRequest request;
  request.layout = layout;
  request.layout.ban = row.ban;
  request.layout.sai = row.sai;
  request.layout.turned = row.turned;
  request.row = row;
  request.use_optimum = inputs.optimum;
  request.grain = {inputs.sheet_grain, inputs.product_grain};
  request.run = inputs.run;
  request.press = press;
  request.colours = inputs.colours;
  request.method = inputs.method;
  return request;
}

std::optional<JobSheet> BuildJobSheet(const JobSheetRequest& request) {
  const LayoutRequest& l = request.layout;
  const ComparisonRow& row = request.row;
  const int sheet = row.from_shop() ? -1 : FindSheet(row.ban, row.sai);
  if (sheet < 0 && !row.from_shop()) return std::nullopt;
  const std::optional<LayoutInput> read =
      ReadRowLayoutInput(l.fields, row, l.adjust);
  if (!read) return std::nullopt;
  // The sheet as the method prints it: 打ち返し and くわえ替え mirrored.
  const std::optional<LayoutInput> in =
      MirroredInput(*read, request.method, request.colours);
  const auto cells = RowCells(row);

  JobSheet s;
  s.input = *in;
  if (row.outcome != Outcome::kRefused) {
    s.grid = ComputeMirroredLayout(*read, request.method, request.colours);
  }
  const bool mixed = request.use_optimum && row.optimum_pays();
  if (mixed) s.optimum = row.optimum;
  s.fits = row.fits() || mixed;
  s.fibres_across = FibresAcross(row, request.grain.sheet);
  s.scale = ChooseScale(in->sheet_long, in->sheet_short,
                        kJobSheetDrawingWidthMm, kJobSheetDrawingHeightMm);
  s.scale_text = "縮尺 1/" + std::to_string(s.scale);

  s.job = JobFieldItems(request.job);

  // 用紙: the sheet as in the catalogue or the shop's list, any reduction
  // (the shop's sheets have none), and its grain.
  const SheetSize listed =
      row.from_shop()
          ? row.shop->size
          : SheetSize{size_table[static_cast<size_t>(sheet)].long_mm,
                      size_table[static_cast<size_t>(sheet)].short_mm};
  std::string size = std::to_string(listed.long_mm) + " × " +
                     std::to_string(listed.short_mm) + " mm";
  const AdjustPair a =
      row.from_shop() ? AdjustPair{} : l.adjust[static_cast<size_t>(sheet)];
  if (a.adj_long != 0 || a.adj_short != 0) {
    size += "（調整 長辺 -" + std::to_string(a.adj_long) + "・短辺 -" +
            std::to_string(a.adj_short) + " → " +
            std::to_string(in->sheet_long) + " × " +
            std::to_string(in->sheet_short) + " mm）";
  }
  const std::string grain = Cell(cells, Column::kGrain);
  JobSheetGroup paper{"用紙",
                      {{"判", Cell(cells, Column::kSeries)},
                       {"切", Cell(cells, Column::kCut)},
                       {"寸法", size},
                       {"紙の目", grain.empty() ? "指定なし" : grain}}};
  // The paper the weight and price were figured from.
  for (JobSheetItem& item : PaperItems(request.run)) {
    paper.items.push_back(std::move(item));
  }
  s.groups.push_back(paper);

  // 製品・余白: the product as typed, its orientation, bleeds, and the
  // margins as the layout places them.
  JobSheetGroup product{"製品・余白", {}};
  if (request.press) {
    product.items.push_back({"印刷機", PressText(*request.press)});
  }
  product.items.push_back({"製品", ProductText(l.fields)});
  product.items.push_back({"向き", mixed ? "そのまま・90°回転"
                                         : Cell(cells, Column::kOrientation)});
  if (row.grain_fit != GrainFit::kUnknown && !mixed) {
    product.items.push_back({"目の向き", Cell(cells, Column::kGrainFit)});
  }
  product.items.push_back({"ドブ", BleedText(l.fields)});
  product.items.push_back({"クワエ", l.fields.k + " mm"});
  if (mixed) {
    product.items.push_back(
        {"クワエ尻", MarginMm(OptimumUnitsToMm(s.optimum->tail_final))});
    product.items.push_back(
        {"左", MarginMm(OptimumUnitsToMm(s.optimum->left_final))});
    product.items.push_back(
        {"右", MarginMm(OptimumUnitsToMm(s.optimum->right_final))});
  } else if (s.grid.fits) {
    product.items.push_back({"クワエ尻", MarginMm(s.grid.tail_final)});
    product.items.push_back({"左", MarginMm(s.grid.left_final)});
    product.items.push_back({"右", MarginMm(s.grid.right_final)});
  } else {
    product.items.push_back({"クワエ尻", l.fields.kj + " mm"});
    product.items.push_back({"左", l.fields.left + " mm"});
    product.items.push_back({"右", l.fields.right + " mm"});
  }
  s.groups.push_back(product);

  // 面付・通し: the counts under the table's names, 面付数 the grid's and
  // 最適面付数 the optimum's where it differs, and the run.
  JobSheetGroup layout{"面付・通し", {}};
  if (!s.fits) {
    layout.items.push_back({"面付数", "面付不可"});
  } else if (mixed) {
    layout.items.push_back({"面付数", Cell(cells, Column::kCount)});
    layout.items.push_back({"最適面付数", Cell(cells, Column::kBestCount)});
    layout.items.push_back({"構成", Cell(cells, Column::kStructure)});
  } else {
    layout.items.push_back({"面付数", Cell(cells, Column::kCount)});
    layout.items.push_back({"列×行", Cell(cells, Column::kGrid)});
    // The optimum that pays, when the run is figured from the grid: said,
    // and said not to be the one drawn and counted.
    if (row.optimum_pays()) {
      layout.items.push_back(
          {"最適面付数", Cell(cells, Column::kBestCount) + "（未使用）"});
    }
  }
  if (s.fits) {
    const int64_t count = mixed ? row.optimum->count : row.count();
    if (const auto usage = UsagePercent(*in, count)) {
      layout.items.push_back({"用紙使用率", PercentText(*usage)});
    }
  }
  auto or_none = [](const std::string& t) { return t.empty() ? "なし" : t; };
  const RunPaperTexts& texts = request.run;
  layout.items.push_back({"部数", or_none(Grouped(texts.copies))});
  layout.items.push_back(
      {"予備", or_none(SparesText(texts.spare_percent, texts.spare_sheets))});
  // The run's figures under the table's headers, with their units, the
  // counts of sheets grouped by thousands; after 全紙枚数 the whole sheet
  // they are counted in, as the catalogue has it for the series.
  for (const Column column : {Column::kPressSheets, Column::kWholeSheets,
                              Column::kArea, Column::kWeight, Column::kPrice}) {
    std::string value = Cell(cells, column);
    const ColumnInfo& info = ColumnOf(column);
    if (value.empty()) continue;
    if (column == Column::kPressSheets || column == Column::kWholeSheets) {
      value = Grouped(value);
    }
    layout.items.push_back(
        {std::string(info.header), value + std::string(info.unit)});
    if (column == Column::kWholeSheets && row.from_shop()) {
      // The sheet as bought, and how many press sheets it gives.
      const ShopSheet& shop = *row.shop;
      layout.items.push_back(
          {"全紙寸法", std::to_string(shop.whole.long_mm) + " × " +
                           std::to_string(shop.whole.short_mm) + " mm（" +
                           std::to_string(shop.per_whole) + " 枚取り）"});
    } else if (column == Column::kWholeSheets) {
      const SheetEntry& whole =
          size_table[static_cast<size_t>(FindSheet(row.ban, 0))];
      layout.items.push_back(
          {"全紙寸法", std::string(ban_names[static_cast<size_t>(row.ban)]) +
                           " " + std::to_string(whole.long_mm) + " × " +
                           std::to_string(whole.short_mm) + " mm"});
    }
  }
  s.groups.push_back(layout);

  // 見積: how it is printed and, with the press's rates, what it costs;
  // for a job of two sides or a press with rates (one side of the start's
  // colours on no press says nothing the page does not).
  if (row.printing && (request.colours.two_sided() || row.prices)) {
    JobSheetGroup estimate{
        "見積",
        {{"刷り方", std::string(MethodName(request.method, request.colours))},
         {"色数", ColoursText(request.colours)},
         {"版数", Cell(cells, Column::kPlates)},
         {"通し回数", std::to_string(row.printing->passes)}}};
    if (row.prices) {
      const Prices& p = *row.prices;
      auto yen = [](int64_t v) { return YenText(v) + " 円"; };
      auto column = [&](Column c) {
        return Cell(cells, c) + std::string(ColumnOf(c).unit);
      };
      estimate.items.push_back({"刷版代", yen(p.plates_yen)});
      estimate.items.push_back({"印刷代", column(Column::kPrinting)});
      if (p.paper_yen) {
        estimate.items.push_back({"用紙代", column(Column::kPrice)});
      }
      estimate.items.push_back({"断裁代", yen(p.cutting_yen)});
      estimate.items.push_back({"合計", column(Column::kTotal)});
      estimate.items.push_back({"単価", column(Column::kUnitPrice)});
    }
    s.groups.push_back(estimate);
  }
  return s;
}

std::vector<JobSheetItem> JobFieldItems(const JobFields& f) {
  std::vector<JobSheetItem> items;
  for (const auto& [name, value] : {std::pair{"得意先", f.customer},
                                    {"品名", f.product},
                                    {"担当", f.person},
                                    {"備考", f.note}}) {
    if (!value.empty()) items.push_back({name, value});
  }
  items.push_back({"日付", f.date});
  return items;
}

std::string JobSheetFileName(const JobSheetRequest& request) {
  const ComparisonRow& row = request.row;
  std::string sheet;
  if (row.from_shop()) {
    sheet = row.shop->name;
  } else if (FindSheet(row.ban, row.sai) >= 0) {
    sheet = std::string(ban_names[static_cast<size_t>(row.ban)]) +
            std::string(sai_names[static_cast<size_t>(row.sai)]);
  }
  // Characters no file name may hold on either system, and controls.
  auto plain = [](std::string text) {
    for (char& c : text) {
      if (std::string_view("/\\:*?\"<>|").find(c) != std::string_view::npos ||
          static_cast<unsigned char>(c) < 0x20) {
        c = '_';
      }
    }
    return text;
  };
  sheet = plain(std::move(sheet));
  const std::string product = plain(request.job.product);
  std::string name = "面付指示書_";
  if (!product.empty()) name += product + "_";
  return name + sheet + ".pdf";
}

}  // namespace mironea
