// Tests of the 面付指示書's drawing as laid out: its texts on every sheet of
// the catalogue, for products from a label's to a poster's.
#include "platform/job_sheet_drawing.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QStringList>
#include <algorithm>
#include <string>
#include <vector>

#include "core/convert.h"
#include "core/test_fields.h"

namespace mironea {
namespace {

// The page's drawing area, as the page gives it when the job's texts are
// short.
const QRectF kArea(15, 62, kJobSheetDrawingWidthMm, kJobSheetDrawingHeightMm);

// The sheet of a job on a catalogue sheet, its row as 用紙比較 computes it
// with its budget.
std::optional<JobSheet> SheetOf(const FieldTexts& fields, int sheet,
                                bool optimum) {
  JobSheetRequest r;
  r.layout.fields = fields;
  r.layout.ban = sheet / kSaiCount;
  r.layout.sai = sheet % kSaiCount;
  r.use_optimum = optimum;
  const auto row = CompareRequested(r.layout, r.grain, r.run, r.use_optimum,
                                    kComparisonOptimum);
  if (!row) return std::nullopt;
  r.row = *row;
  return BuildJobSheet(r);
}

struct Product {
  const char* across;
  const char* down;
  const char* bleed;
};
constexpr Product kProducts[] = {
    {"91", "55", "3"},  {"15", "10", "3"},   {"10", "15", "0"},
    {"2", "3", "1.5"},  {"210", "297", "3"}, {"148", "105", "10"},
    {"300", "50", "3"}, {"600", "400", "3"}, {"0.3", "0.3", "0"},
};

FieldTexts FieldsOf(const Product& p) {
  FieldTexts f = Fields(p.across, p.down);
  f.d_tate = f.d_yoko = p.bleed;
  return f;
}

// On every sheet, as a grid and mixed: no two texts meet, each lies in the
// area whole, none but 面付不可 is larger than the figures' 3.5 mm, and the
// sheet lies at its scale inside the area.
TEST(SheetDrawingTest, NoTwoTextsMeetOnAnySheet) {
  for (const Product& p : kProducts) {
    for (int sheet = 0; sheet < kSheetCount; ++sheet) {
      for (const bool optimum : {false, true}) {
        const auto s = SheetOf(FieldsOf(p), sheet, optimum);
        ASSERT_TRUE(s);
        const SheetDrawing d = LayOutSheetDrawing(*s, {}, kArea);
        const std::string where = std::string(p.across) + " x " + p.down +
                                  " on " + std::to_string(sheet) +
                                  (optimum ? " mixed" : "");
        EXPECT_GE(d.scale, s->scale) << where;
        EXPECT_NEAR(d.sheet.width(), s->input.sheet_long / double(d.scale),
                    1e-9)
            << where;
        EXPECT_TRUE(kArea.contains(d.sheet)) << where;
        for (size_t i = 0; i < d.texts.size(); ++i) {
          const SheetDrawing::Text& a = d.texts[i];
          EXPECT_TRUE(kArea.contains(a.box))
              << where << ": " << a.text.toStdString();
          if (a.text != QStringLiteral("面付不可")) {
            EXPECT_LE(a.box.height(), 3.5)
                << where << ": " << a.text.toStdString();
          }
          for (size_t j = i + 1; j < d.texts.size(); ++j) {
            const SheetDrawing::Text& b = d.texts[j];
            EXPECT_FALSE(a.box.adjusted(-0.5, -0.5, 0.5, 0.5).intersects(b.box))
                << where << ": " << a.text.toStdString() << " / "
                << b.text.toStdString();
          }
        }
      }
    }
  }
}

// Reductions from a damaged settings file leave sheets of a few mm, of
// none, or larger than any: each still draws inside the area, its texts
// apart, and paints.
TEST(SheetDrawingTest, AnyReducedSheetDrawsInsideTheArea) {
  const struct {
    int32_t adj_long, adj_short;
  } cases[] = {{1085, 780},  {1090, 787},        {1091, 788},
               {2000, 2000}, {-100000, -100000}, {-2000000000, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.adj_long) + ", " +
                 std::to_string(c.adj_short));
    JobSheetRequest r;
    r.layout.fields = Fields("91", "55");
    r.layout.adjust[0] = {c.adj_long, c.adj_short};
    const auto row = CompareRequested(r.layout, r.grain, r.run, r.use_optimum,
                                      kComparisonOptimum);
    ASSERT_TRUE(row);
    r.row = *row;
    const auto s = BuildJobSheet(r);
    ASSERT_TRUE(s);
    const SheetDrawing d = LayOutSheetDrawing(*s, {}, kArea);
    for (size_t i = 0; i < d.texts.size(); ++i) {
      EXPECT_TRUE(kArea.contains(d.texts[i].box))
          << d.texts[i].text.toStdString();
      for (size_t j = i + 1; j < d.texts.size(); ++j) {
        EXPECT_FALSE(d.texts[i].box.intersects(d.texts[j].box))
            << d.texts[i].text.toStdString() << " / "
            << d.texts[j].text.toStdString();
      }
    }
    QImage page(200, 300, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    PaintSheetDrawing(painter, 1, d);
  }
}

// A grid's texts are its figures, each once: the sheet's size, the four
// margins, and each gutter's width once for the run of them, with their
// count past one ("6 × 10").
TEST(SheetDrawingTest, AGridsTextsAreItsFiguresOnce) {
  for (const Product& p : kProducts) {
    for (const int sheet : {0, 4, 12, 42, 51, 91}) {
      const auto s = SheetOf(FieldsOf(p), sheet, false);
      ASSERT_TRUE(s);
      const SheetDrawing d = LayOutSheetDrawing(*s, {}, kArea);
      QStringList texts;
      for (const SheetDrawing::Text& t : d.texts) texts << t.text;
      QStringList expected = {QString::number(s->input.sheet_long),
                              QString::number(s->input.sheet_short)};
      const LayoutResult& g = s->grid;
      if (!s->fits) {
        expected << QStringLiteral("面付不可");
      } else {
        auto run = [](double bleed, int32_t bands) {
          const QString gap = QString::fromStdString(FloatToStr(bleed * 2));
          return bands == 2
                     ? gap
                     : gap + QStringLiteral(" × ") + QString::number(bands - 1);
        };
        for (const double m : {g.left_final, g.right_final, g.tail_final}) {
          expected << QString::fromStdString(HundredthsToStr(m));
        }
        expected << QString::fromStdString(FloatToStr(s->input.gripper));
        if (g.cols > 1) expected << run(s->input.bleed_across, g.cols);
        if (g.rows > 1) expected << run(s->input.bleed_down, g.rows);
        if (!d.pieces_drawn) {
          expected << QStringLiteral(
              "製品が小さいため、個々の製品は描いていません");
        }
      }
      texts.sort();
      expected.sort();
      EXPECT_EQ(texts, expected)
          << p.across << " x " << p.down << " on " << sheet;
    }
  }
}

}  // namespace
}  // namespace mironea
