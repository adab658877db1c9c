// Tests of the job sheet's PDF, read back with poppler's tools as a
// reader would see it: one A4 page, its fonts embedded, its figures in its
// text, and the sheet drawn at its scale.
#include "platform/job_sheet_page.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/test_fields.h"

namespace mironea {
namespace {

namespace fs = std::filesystem;

// The request with its row as 用紙比較 computes it, exactly.
JobSheetRequest WithRow(JobSheetRequest r) {
  const auto row = CompareRequested(r.layout, r.grain, r.run, r.use_optimum,
                                    {.budget = kNoOptimumBudget});
  if (row) r.row = *row;
  return r;
}

// A command's standard output.
std::string Output(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  pclose(pipe);
  return out;
}

class JobSheetPdfTest : public testing::Test {
 protected:
  void SetUp() override {
#ifdef _WIN32
    GTEST_SKIP() << "the PDF is read back with poppler's tools on Linux";
#endif
    dir_ = fs::temp_directory_path() /
           ("mironea-pdf-" +
            std::string(
                testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  // Writes the page of a request; returns the file.
  fs::path Write(const JobSheetRequest& request, const char* name) {
    const auto sheet = BuildJobSheet(WithRow(request));
    EXPECT_TRUE(sheet);
    const fs::path file = dir_ / name;
    std::ofstream(file, std::ios::binary) << JobSheetPdf(*sheet, {});
    // MIRONEA_KEEP_PDF names a folder that keeps a copy, to look at.
    if (const char* keep = std::getenv("MIRONEA_KEEP_PDF")) {
      fs::copy_file(file, fs::path(keep) / name,
                    fs::copy_options::overwrite_existing);
    }
    return file;
  }
  fs::path dir_;
};

JobSheetRequest Card() {
  JobSheetRequest r;
  r.layout.fields = Fields("91", "55");
  r.run.copies = "5000";
  r.run.spare_percent = "3";
  r.run.weight = "90";
  r.run.weight_unit = WeightUnit::kShirokuKg;
  r.run.price_per_kg = "250";
  r.job = {"山田印刷", "名刺", "佐藤", std::string(60, 'x') + " 両面カラー",
           "2026-12-19"};
  return r;
}

TEST_F(JobSheetPdfTest, OneA4PageWithItsFontsAndFigures) {
  const fs::path file = Write(Card(), "card.pdf");
  const std::string info = Output("pdfinfo '" + file.string() + "'");
  EXPECT_NE(info.find("Pages:           1\n"), std::string::npos) << info;
  EXPECT_NE(info.find("(A4)"), std::string::npos) << info;
  // Every font embedded: the column "emb" says yes on every font line.
  const std::string fonts = Output("pdffonts '" + file.string() + "'");
  size_t lines = 0, embedded = 0;
  for (size_t at = fonts.find('\n', fonts.find("---")); at != std::string::npos;
       at = fonts.find('\n', at + 1)) {
    const std::string line =
        fonts.substr(at + 1, fonts.find('\n', at + 1) - at - 1);
    if (line.empty()) continue;
    ++lines;
    embedded += line.find(" yes ") != std::string::npos;
  }
  EXPECT_GT(lines, 0u) << fonts;
  EXPECT_EQ(embedded, lines) << fonts;
  // The figures as 用紙比較 shows them.
  const std::string text =
      Output("pdftotext -layout '" + file.string() + "' -");
  for (const char* figure :
       {"面付指示書", "山田印刷", "名刺", "2026-12-19", "四六判", "全紙", "142",
        // 構成 wraps in its column.
        "90°回転 17×1 / そのまま", "5×11 / 90°回転 10×7", "82.7%", "通し数",
        "38", "32.67 m²", "3.4 kg", "855 円", "縮尺 1/8", "クワエ側",
        "両面カラー"}) {
    EXPECT_NE(text.find(figure), std::string::npos) << figure << "\n" << text;
  }
}

TEST_F(JobSheetPdfTest, TheSheetIsDrawnAtItsScale) {
  // At 100 dpi the outline of 1091 x 788 at 1/8, 136.375 x 98.5 mm, is
  // 536.9 x 387.8 pixels, give or take one. A product too large for the
  // sheet leaves the sheet empty but for 面付不可 in its middle, so that the
  // outline is found from inside.
  JobSheetRequest r = Card();
  r.layout.fields = Fields("2000", "55");
  const fs::path file = Write(r, "outline.pdf");
  constexpr double kPxPerMm = 100 / 25.4;
  Output("pdftoppm -r 100 -gray -png '" + file.string() + "' '" +
         (dir_ / "page").string() + "'");
  const QImage page(QString::fromStdString((dir_ / "page-1.png").string()));
  ASSERT_FALSE(page.isNull());
  const auto sheet = BuildJobSheet(WithRow(r));
  const QRectF outline = SheetOutlineOnPage(*sheet);
  auto dark = [&](int x, int y) { return qGray(page.pixel(x, y)) < 160; };
  // From a point inside, a quarter of the way in, out to the line and
  // through it.
  const int x_in =
      static_cast<int>((outline.left() + outline.width() / 4) * kPxPerMm);
  const int y_in =
      static_cast<int>((outline.top() + outline.height() / 4) * kPxPerMm);
  auto edge = [&](int x, int y, int dx, int dy) {
    while (!dark(x, y)) x += dx, y += dy;
    while (dark(x + dx, y + dy)) x += dx, y += dy;
    return dx != 0 ? x : y;
  };
  const int l = edge(x_in, y_in, -1, 0);
  const int right = edge(x_in, y_in, 1, 0);
  const int t = edge(x_in, y_in, 0, -1);
  const int b = edge(x_in, y_in, 0, 1);
  EXPECT_NEAR(right - l + 1, 1091.0 / 8 * kPxPerMm, 1.0);
  EXPECT_NEAR(b - t + 1, 788.0 / 8 * kPxPerMm, 1.0);
  EXPECT_NEAR(l, outline.left() * kPxPerMm, 1.0);
  EXPECT_NEAR(t, outline.top() * kPxPerMm, 1.0);
}

// The card's page painted at 50 dpi against the stored picture: where the
// parts of the page lie, the drawing included. Antialiased text may shade
// a few pixels otherwise with other font versions, so a few may differ.
// Run with MIRONEA_UPDATE_GOLDEN=1 to write the picture afresh.
TEST_F(JobSheetPdfTest, TheCardsPageMatchesTheStoredPicture) {
  const auto sheet = BuildJobSheet(WithRow(Card()));
  ASSERT_TRUE(sheet);
  constexpr double kDpi = 50;
  QImage page(qRound(kPageWidthMm / 25.4 * kDpi),
              qRound(kPageHeightMm / 25.4 * kDpi), QImage::Format_RGB32);
  page.fill(Qt::white);
  {
    QPainter painter(&page);
    PaintJobSheet(painter, kDpi, *sheet, {});
  }
  const QString path = QStringLiteral(MIRONEA_TESTDATA "/job_sheet_card.png");
  if (qEnvironmentVariableIsSet("MIRONEA_UPDATE_GOLDEN")) {
    ASSERT_TRUE(page.save(path, "PNG"));
  }
  QImage golden(path);
  ASSERT_FALSE(golden.isNull()) << path.toStdString();
  golden = golden.convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(golden.size(), page.size());
  int differences = 0;
  for (int y = 0; y < page.height(); ++y) {
    for (int x = 0; x < page.width(); ++x) {
      differences +=
          std::abs(qGray(page.pixel(x, y)) - qGray(golden.pixel(x, y))) > 64;
    }
  }
  EXPECT_LE(differences, page.width() * page.height() / 500) << differences;
}

TEST_F(JobSheetPdfTest, NothingFitsSaysSo) {
  JobSheetRequest r = Card();
  r.layout.fields = Fields("2000", "55");
  const fs::path file = Write(r, "none.pdf");
  const std::string text =
      Output("pdftotext -layout '" + file.string() + "' -");
  EXPECT_NE(text.find("面付不可"), std::string::npos) << text;
  EXPECT_EQ(text.find("通し数"), std::string::npos) << text;
}

}  // namespace
}  // namespace mironea
