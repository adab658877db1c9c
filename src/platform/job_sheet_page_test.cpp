// Tests of the job sheet's PDF, read back with poppler's tools as a
// reader would see it: one A4 page, its fonts embedded, its figures in its
// text, and the sheet drawn at its scale.
#include "platform/job_sheet_page.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPicture>
#include <QRect>
#include <QString>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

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
        // 構成 wraps in its column between its blocks only; each value
        // stands apart from its name.
        "90°回転 17×1 /", "そのまま 5×11 /", "90°回転 10×7", "用紙使用率 82.7%",
        "最適面付数 142", "四六判 1091 × 788 mm", "通し数", "38", "32.67 m²",
        "3.4 kg", "855 円", "縮尺 1/8", "クワエ側", "両面カラー"}) {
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

// The 15 x 10 mm label of a million on 四六判 全紙, its exact optimum of
// three blocks with 2534 pieces, or its grid.
JobSheetRequest Label() {
  JobSheetRequest r = Card();
  r.layout.fields = Fields("15", "10");
  r.run.copies = "1000000";
  r.run.spare_percent = "2";
  return r;
}

// The pages painted at 50 dpi against their stored pictures: where the
// parts of the page lie, the drawing included. Antialiased text may shade
// a few pixels otherwise with other font versions, so a few may differ.
// Run with MIRONEA_UPDATE_GOLDEN=1 to write the pictures afresh.
TEST_F(JobSheetPdfTest, ThePagesMatchTheirStoredPictures) {
  const struct {
    JobSheetRequest request;
    const char* picture;
  } cases[] = {
      {Card(), "job_sheet_card.png"},
      {Label(), "job_sheet_label.png"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.picture);
    const auto sheet = BuildJobSheet(WithRow(c.request));
    ASSERT_TRUE(sheet);
    constexpr double kDpi = 50;
    QImage page(qRound(kPageWidthMm / 25.4 * kDpi),
                qRound(kPageHeightMm / 25.4 * kDpi), QImage::Format_RGB32);
    page.fill(Qt::white);
    {
      QPainter painter(&page);
      PaintJobSheet(painter, kDpi, *sheet, {});
    }
    const QString path =
        QStringLiteral(MIRONEA_TESTDATA "/") + QString::fromUtf8(c.picture);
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
}

// A text of n characters made by repeating a pattern.
std::string Repeated(const std::u32string& pattern, size_t n) {
  std::u32string text;
  while (text.size() < n) text += pattern;
  text.resize(n);
  return QString::fromStdU32String(text).toStdString();
}

// The text with its white space taken out: pdftotext breaks the page's
// lines where it lays them out, and the words' spaces may go with them.
std::string WithoutSpace(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c != ' ' && c != '\n' && c != '\t' && c != '\f' && c != '\r') {
      out += c;
    }
  }
  return out;
}

// Where the words of a pdftotext -bbox page lie, in points.
struct Word {
  std::string text;
  double top, bottom, left, right;
};
std::vector<Word> Words(const std::string& html) {
  std::vector<Word> words;
  auto number = [&](size_t at, const char* key) {
    const size_t k = html.find(key, at);
    return std::strtod(html.c_str() + k + std::strlen(key), nullptr);
  };
  for (size_t at = html.find("<word "); at != std::string::npos;
       at = html.find("<word ", at + 1)) {
    const size_t open = html.find('>', at) + 1;
    const size_t close = html.find("</word>", open);
    words.push_back({html.substr(open, close - open), number(at, "yMin=\""),
                     number(at, "yMax=\""), number(at, "xMin=\""),
                     number(at, "xMax=\"")});
  }
  return words;
}

// The job's texts of any length, in kanji, in digits that offer no break,
// in words with spaces: each is on the page whole, wrapped, the figures
// moved down below it; a text past the page's room is there up to a "…",
// and a line under the fields says which did not fit. The page stays one
// page, every figure on it, and the labels never overlap.
TEST_F(JobSheetPdfTest, TheJobsTextsAreWholeOrMarkedAsCut) {
  const std::u32string kanji = U"製本加工用紙寸法印刷色校正版下表紙本文";
  const std::u32string digits = U"0123456789";
  const std::u32string words = U"full colour both sides ";
  const std::u32string sentence = U"表紙は両面カラー、本文は一色。";
  struct Case {
    const char* name;
    // 得意先, 品名, 担当, 備考: an empty text is left out of the page.
    std::array<std::string, 4> texts;
    bool whole;
    // When cut: at least so many characters of each long text are shown.
    size_t at_least = 0;
  };
  const Case cases[] = {
      {"40 kanji", {"", Repeated(kanji, 40), "", ""}, true},
      {"200 kanji", {"", Repeated(kanji, 200), "", ""}, true},
      {"80 digits", {"", "", "", Repeated(digits, 80)}, true},
      {"500 digits", {"", "", "", Repeated(digits, 500)}, true},
      {"500 kanji", {"", "", "", Repeated(kanji, 500)}, true},
      {"300 words", {Repeated(words, 300), "", "", ""}, true},
      {"sentences", {"", "", Repeated(sentence, 200), ""}, true},
      {"pasted lines", {"", "", "", Repeated(U"両面カラー\n", 60)}, true},
      {"all four",
       {Repeated(words, 120), Repeated(kanji, 100), Repeated(sentence, 60),
        Repeated(digits, 150)},
       true},
      {"2000 kanji", {"", Repeated(kanji, 2000), "", ""}, false, 500},
      {"10000 kanji", {"", "", "", Repeated(kanji, 10000)}, false, 500},
      {"10000 digits", {"", "", "", Repeated(digits, 10000)}, false, 1000},
      {"10000 words", {"", Repeated(words, 10000), "", ""}, false, 1000},
      {"four of 10000",
       {Repeated(words, 10000), Repeated(kanji, 10000),
        Repeated(sentence, 10000), Repeated(digits, 10000)},
       false,
       100},
  };
  const char* const labels[] = {"得意先", "品名", "担当", "備考"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    JobSheetRequest r = Card();
    r.job = {c.texts[0], c.texts[1], c.texts[2], c.texts[3], "2026-12-19"};
    std::string name = std::string(c.name) + ".pdf";
    std::replace(name.begin(), name.end(), ' ', '_');
    const fs::path file = Write(r, name.c_str());
    const std::string info = Output("pdfinfo '" + file.string() + "'");
    EXPECT_NE(info.find("Pages:           1\n"), std::string::npos) << info;
    const std::string page =
        WithoutSpace(Output("pdftotext -layout '" + file.string() + "' -"));
    // The figures are all there, the last one included.
    for (const char* figure : {"142", "通し数", "855円", "縮尺1/8"}) {
      EXPECT_NE(page.find(figure), std::string::npos) << figure;
    }
    std::string cut_names;
    for (size_t f = 0; f < 4; ++f) {
      const std::string typed = WithoutSpace(c.texts[f]);
      if (typed.empty()) continue;
      if (c.whole) {
        EXPECT_NE(page.find(typed), std::string::npos) << labels[f] << "\n"
                                                       << page;
        continue;
      }
      // The page's text from the field's beginning: the typed text, as far
      // as it goes, then the mark.
      const size_t from = page.find(typed.substr(0, 12));
      ASSERT_NE(from, std::string::npos) << labels[f] << "\n" << page;
      size_t n = 0;
      while (n < typed.size() && page[from + n] == typed[n]) ++n;
      EXPECT_EQ(page.compare(from + n, 3, "…"), 0)
          << labels[f] << ": " << page.substr(from + n, 40);
      EXPECT_GE(QString::fromStdString(typed.substr(0, n)).size(),
                static_cast<qsizetype>(c.at_least))
          << labels[f];
      if (!cut_names.empty()) cut_names += "・";
      cut_names += labels[f];
    }
    // Past the room, the page says so, naming the texts cut.
    const std::string note = "※" + cut_names + "は長すぎて全文が入りません";
    EXPECT_EQ(page.find(note) != std::string::npos, !c.whole) << note << "\n"
                                                              << page;
    EXPECT_EQ(page.find("…") != std::string::npos, !c.whole);
    // The labels of the fields, one under the other.
    const std::vector<Word> all =
        Words(Output("pdftotext -bbox '" + file.string() + "' -"));
    std::vector<Word> shown;
    for (const Word& w : all) {
      for (const char* label : labels) {
        if (w.text == label && w.left < 50) shown.push_back(w);
      }
      // Nothing in the page's bottom margin of 15 mm.
      EXPECT_LE(w.bottom, (kPageHeightMm - kPageMarginMm) / 25.4 * 72)
          << w.text;
    }
    size_t given = 0;
    for (const std::string& t : c.texts) given += !t.empty();
    EXPECT_EQ(shown.size(), given);
    for (size_t i = 1; i < shown.size(); ++i) {
      EXPECT_LE(shown[i - 1].bottom, shown[i].top)
          << shown[i - 1].text << " / " << shown[i].text;
      // Nor does the text above run into the label.
      for (const Word& w : all) {
        EXPECT_FALSE(w.top < shown[i].top - 0.5 &&
                     w.bottom > shown[i].top + 0.5)
            << w.text << " / " << shown[i].text;
      }
    }
  }
}

// A figure of the page by its group and name; empty when it has none.
std::string Value(const JobSheet& s, const std::string& title,
                  const std::string& name) {
  for (const JobSheetGroup& g : s.groups) {
    for (const JobSheetItem& i : g.items) {
      if (g.title == title && i.name == name) return i.value;
    }
  }
  return {};
}

// The numbers in a text of the page's figures, as written: "天地 55 ×
// 左右 91 mm" holds 55 and 91.
std::vector<std::string> NumbersIn(const std::string& text) {
  std::vector<std::string> numbers;
  const std::regex number("[0-9]+(\\.[0-9]+)?");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), number);
       it != std::sregex_iterator(); ++it) {
    numbers.push_back(it->str());
  }
  return numbers;
}

// The figures the drawing may write, as the page's own figures have them:
// the sheet's size, the product, クワエ and the margins as placed, and the
// gutters, twice ドブ.
std::set<std::string> LayoutFigures(const JobSheet& sheet) {
  std::set<std::string> figures;
  for (const JobSheetGroup& g : sheet.groups) {
    for (const JobSheetItem& i : g.items) {
      if (i.name == "寸法" || i.name == "製品" || i.name == "クワエ" ||
          i.name == "クワエ尻" || i.name == "左" || i.name == "右") {
        for (const std::string& n : NumbersIn(i.value)) figures.insert(n);
      }
      if (i.name == "ドブ") {
        for (const std::string& n : NumbersIn(i.value)) {
          figures.insert(
              QString::number(2 * std::stod(n), 'g', 12).toStdString());
        }
      }
    }
  }
  return figures;
}

// The drawing of layouts from the card's to 9 million pieces, read back
// from the PDF: no two of its words meet, each number in it is one of the
// layout's figures (or, after "×", how many gutters a run has), all at one
// size that no sheet makes larger, and none touches the sheet's edge.
TEST_F(JobSheetPdfTest, TheDrawingsTextsStandApartAndSayTheLayoutsFigures) {
  JobSheetRequest label_grid = Label();
  label_grid.use_optimum = false;
  JobSheetRequest small = Card();
  small.layout.ban = 3;  // Ａ判 長１２切, 293 x 156
  small.layout.sai = 12;
  JobSheetRequest tall = Card();
  tall.layout.sai = 5;  // 四六判 長３切, 1091 x 262
  JobSheetRequest tiny = Card();
  tiny.layout.fields = Fields("0.3", "0.3");  // 3630 x 2573 pieces
  tiny.layout.fields.d_tate = "0";
  tiny.layout.fields.d_yoko = "0";
  tiny.use_optimum = false;
  JobSheetRequest none = Card();
  none.layout.fields = Fields("2000", "55");
  const struct {
    const char* name;
    JobSheetRequest request;
  } cases[] = {
      {"card", Card()},       {"label", Label()}, {"label_grid", label_grid},
      {"small", small},       {"tall", tall},     {"tiny", tiny},
      {"nothing_fits", none},
  };
  constexpr double kPt = 72 / 25.4;
  const QRectF area(kPageMarginMm * kPt, kDrawingTopMm * kPt,
                    kJobSheetDrawingWidthMm * kPt,
                    kJobSheetDrawingHeightMm * kPt);
  std::optional<double> number_height;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto sheet = BuildJobSheet(WithRow(c.request));
    ASSERT_TRUE(sheet);
    const fs::path file =
        Write(c.request, (std::string(c.name) + ".pdf").c_str());
    std::vector<Word> drawing;
    for (const Word& w :
         Words(Output("pdftotext -bbox '" + file.string() + "' -"))) {
      const QRectF box(QPointF(w.left, w.top), QPointF(w.right, w.bottom));
      if (area.contains(box.center())) {
        drawing.push_back(w);
        // Whole inside the area, nothing cut at its edge.
        EXPECT_TRUE(area.contains(box)) << w.text;
      }
    }
    // Apart: words of one text are a space apart, of two texts further.
    for (size_t i = 0; i < drawing.size(); ++i) {
      for (size_t j = i + 1; j < drawing.size(); ++j) {
        const Word& a = drawing[i];
        const Word& b = drawing[j];
        constexpr double kApart = 0.5;  // pt
        EXPECT_FALSE(a.left < b.right + kApart && b.left < a.right + kApart &&
                     a.top < b.bottom + kApart && b.top < a.bottom + kApart)
            << a.text << " / " << b.text;
      }
    }
    // Each number a figure of the layout, or a count after "×".
    const std::set<std::string> figures = LayoutFigures(*sheet);
    const int64_t pieces = sheet->optimum
                               ? sheet->optimum->count
                               : int64_t{sheet->grid.cols} * sheet->grid.rows;
    std::set<std::string> written;
    for (size_t i = 0; i < drawing.size(); ++i) {
      const std::string& t = drawing[i].text;
      if (t.find_first_of("0123456789") == std::string::npos) continue;
      written.insert(t);
      const bool figure = figures.count(t) > 0;
      const bool count =
          i > 0 && drawing[i - 1].text == "×" &&
          t.find_first_not_of("0123456789") == std::string::npos &&
          std::stoll(t) >= 2 && std::stoll(t) < pieces;
      EXPECT_TRUE(figure || count) << t;
      // One size for them all, the sheet's size and every margin alike.
      const double height = drawing[i].bottom - drawing[i].top;
      if (!number_height) number_height = height;
      EXPECT_NEAR(height, *number_height, 0.2) << t;
      EXPECT_LE(height, 3.5 * kPt) << t;
      // Clear of the sheet's edge, outside or in.
      const QRectF o = SheetOutlineOnPage(*sheet);
      const QRectF outline(o.left() * kPt, o.top() * kPt, o.width() * kPt,
                           o.height() * kPt);
      const QRectF box(QPointF(drawing[i].left, drawing[i].top),
                       QPointF(drawing[i].right, drawing[i].bottom));
      EXPECT_TRUE(!box.intersects(outline.adjusted(-kPt, -kPt, kPt, kPt)) ||
                  outline.adjusted(kPt, kPt, -kPt, -kPt).contains(box))
          << t;
    }
    // The sheet's size is there.
    for (const std::string& size : NumbersIn(Value(*sheet, "用紙", "寸法"))) {
      EXPECT_TRUE(written.count(size)) << size;
    }
  }
}

// The print preview replays the page recorded at the printer's resolution
// shrunk to its zoom, without smoothing: every piece's outline still shows,
// a dark run at each of the sheet's gutters across each row of pieces.
TEST_F(JobSheetPdfTest, ThePreviewShowsEveryPiecesOutline) {
  JobSheetRequest grid = Card();
  grid.use_optimum = false;  // 11 x 12
  const auto sheet = BuildJobSheet(WithRow(grid));
  ASSERT_TRUE(sheet);
  QPicture picture;
  {
    QPainter painter(&picture);
    PaintJobSheet(painter, 1200, *sheet, {});
  }
  const LayoutResult& g = sheet->grid;
  const QRectF outline = SheetOutlineOnPage(*sheet);
  const double mm_per_sheet_mm = outline.width() / sheet->input.sheet_long;
  for (const double dpi : {30.0, 40.0, 60.0}) {
    SCOPED_TRACE(dpi);
    const double px = dpi / 25.4;
    QImage page(qRound(kPageWidthMm * px), qRound(kPageHeightMm * px),
                QImage::Format_RGB32);
    page.fill(Qt::white);
    {
      QPainter painter(&page);
      painter.scale(dpi / 1200, dpi / 1200);
      painter.drawPicture(0, 0, picture);
    }
    for (int r = 0; r < g.rows; ++r) {
      const double middle = g.tail_final +
                            (r * static_cast<double>(g.pitch_down)) +
                            (sheet->input.down / 2);
      const int y =
          static_cast<int>((outline.top() + middle * mm_per_sheet_mm) * px);
      int runs = 0;
      bool dark = false;
      for (int x = static_cast<int>(outline.left() * px) - 2;
           x <= static_cast<int>(outline.right() * px) + 2; ++x) {
        const bool now = qGray(page.pixel(x, y)) < 128;
        runs += now && !dark;
        dark = now;
      }
      EXPECT_GE(runs, g.cols + 1) << "row " << r;
    }
  }
}

// The grain under the drawing, large enough to read across the press
// room: 紙の目, a drawn double arrow along the fibres, at least 10 mm long
// across or 5 mm down, and which way they run.
TEST_F(JobSheetPdfTest, TheGrainIsMarkedLargeEnoughToRead) {
  const struct {
    SheetGrain grain;  // 四六判 全紙's fibres then run across, or down
    const char* way;
    double least_across, least_down;  // the arrow, in mm
  } cases[] = {
      {SheetGrain::kT, "（左右）", 10, 1.5},
      {SheetGrain::kY, "（天地）", 1.5, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.way);
    JobSheetRequest r = Card();
    r.grain.sheet = c.grain;
    const fs::path file = Write(r, "grain.pdf");
    const std::vector<Word> words =
        Words(Output("pdftotext -bbox '" + file.string() + "' -"));
    constexpr double kPt = 72 / 25.4;
    const double below = (kDrawingTopMm + kJobSheetDrawingHeightMm) * kPt;
    const Word* name = nullptr;
    const Word* way = nullptr;
    for (const Word& w : words) {
      if (w.top < below) continue;
      if (w.text == "紙の目" && name == nullptr) name = &w;
      if (w.text.find(c.way) != std::string::npos) way = &w;
    }
    ASSERT_NE(name, nullptr);
    ASSERT_NE(way, nullptr);
    ASSERT_LE(name->right, way->left);
    // The dark pixels between the two words, a line's height around them.
    constexpr double kDpi = 200;
    Output("pdftoppm -r 200 -gray -png '" + file.string() + "' '" +
           (dir_ / "grain").string() + "'");
    const QImage page(QString::fromStdString((dir_ / "grain-1.png").string()));
    ASSERT_FALSE(page.isNull());
    const double px = kDpi / 72;
    QRect mark;
    for (int y = static_cast<int>((name->top - 3 * kPt) * px);
         y <= static_cast<int>((name->bottom + 3 * kPt) * px); ++y) {
      for (int x = static_cast<int>(name->right * px) + 1;
           x < static_cast<int>(way->left * px); ++x) {
        if (qGray(page.pixel(x, y)) < 128) mark |= QRect(x, y, 1, 1);
      }
    }
    EXPECT_GE(mark.width() / px / kPt, c.least_across);
    EXPECT_GE(mark.height() / px / kPt, c.least_down);
  }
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

namespace mironea {
namespace {

// Both sides on a press with rates, under job texts too long for the page:
// the 見積 group stands whole under the other figures, every one of its
// items there, no word of the page in the bottom margin and no two words
// meeting.
TEST_F(JobSheetPdfTest, TheEstimateStandsWholeUnderTheFigures) {
  const std::string long_text(4000, 'x');
  for (const bool crowded : {false, true}) {
    SCOPED_TRACE(crowded ? "with job texts past the page" : "with the card's");
    JobSheetRequest r = Card();
    if (crowded)
      r.job = {long_text, long_text, long_text, long_text, "2027-01-05"};
    const Press press{"菊全4色機",
                      {939, 636},
                      std::nullopt,
                      100,
                      10,
                      10,
                      10,
                      4,
                      false,
                      PressRates{.plate_yen = 3000,
                                 .setup_yen = 5000,
                                 .setup_sheets = 1000,
                                 .per_thousand_yen = 1200,
                                 .cutting_yen = 800}};
    r.layout.fields = WithPressMargins(r.layout.fields, press);
    r.press = press;
    r.colours = {4, 4};
    r.method = PrintMethod::kTurn;
    const auto row = CompareRequested(
        r.layout, r.grain, r.run, r.use_optimum, {.budget = kNoOptimumBudget},
        MakePrintJob(r.colours, r.method, r.press));
    ASSERT_TRUE(row && row->prices);
    r.row = *row;
    const auto sheet = BuildJobSheet(r);
    ASSERT_TRUE(sheet);
    const fs::path file = dir_ / (crowded ? "crowded.pdf" : "estimate.pdf");
    std::ofstream(file, std::ios::binary) << JobSheetPdf(*sheet, {});
    const std::string page =
        WithoutSpace(Output("pdftotext -layout '" + file.string() + "' -"));
    for (const JobSheetGroup& g : sheet->groups) {
      if (g.title != "見積") continue;
      ASSERT_EQ(g.items.back().name, "単価");
      for (const JobSheetItem& item : g.items) {
        EXPECT_NE(page.find(WithoutSpace(item.name + item.value)),
                  std::string::npos)
            << item.name << " " << item.value;
      }
    }
    const std::vector<Word> words =
        Words(Output("pdftotext -bbox '" + file.string() + "' -"));
    for (size_t i = 0; i < words.size(); ++i) {
      const Word& a = words[i];
      EXPECT_LE(a.bottom, (kPageHeightMm - kPageMarginMm) / 25.4 * 72)
          << a.text;
      for (size_t j = i + 1; j < words.size(); ++j) {
        const Word& b = words[j];
        // pdftotext splits some texts into words that touch ("キロ",
        // "単価"): words meet when they overlap by more than half a point.
        constexpr double kTouch = 0.5;
        const bool meet =
            a.left + kTouch < b.right && b.left + kTouch < a.right &&
            a.top + kTouch < b.bottom && b.top + kTouch < a.bottom;
        EXPECT_FALSE(meet) << a.text << " / " << b.text;
      }
    }
  }
}

}  // namespace
}  // namespace mironea
