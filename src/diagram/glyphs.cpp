// The marker glyph sheet and the 13 cut thumbnails.
#include "diagram/glyphs.h"

#include <array>
#include <vector>

namespace mironea {

namespace {

// The glyph sheet, one string per row, '#' black and '.' white.
constexpr std::array<const char*, 24> kYajiRows = {
    "#.....####.....#",  //
    "#...##....##...#",  //
    "#.##........##.#",  //
    "################",  //
    "#.##........##.#",  //
    "#...##....##...#",  //
    "#.....####.....#",  //
    "................",  //
    "#######.#..#..#.",  //
    "...#....#..#..#.",  //
    "..###....#.#.#..",  //
    "..###....#.#.#..",  //
    ".#.#.#....###...",  //
    ".#.#.#....###...",  //
    "#..#..#....#....",  //
    "#..#..#.#######.",  //
    "#.....#.........",  //
    "#.....#.........",  //
    ".#...#..........",  //
    ".#...#..........",  //
    "..#.#...........",  //
    "..#.#...........",  //
    "...#............",  //
    "...#............",  //
};

Bitmap MakeYaji() {
  Bitmap bmp(16, static_cast<int>(kYajiRows.size()), kWhite);
  for (int y = 0; y < bmp.height(); ++y) {
    for (int x = 0; x < bmp.width(); ++x) {
      if (kYajiRows[y][x] == '#') bmp.SetPixel(x, y, kBlack);
    }
  }
  return bmp;
}

// One cut's thumbnail: its holder name and where its division lines lie.
struct ThumbSpec {
  const char* name;
  std::vector<int> columns;  // x of the vertical lines
  std::vector<int> rows;     // y of the horizontal lines
};

// Indexed by cut. The lines divide the whole sheet (long side across) into
// the pieces that the cut makes.
const std::array<ThumbSpec, 13> kThumbSpecs = {{
    {"Img0", {}, {}},
    {"Img2", {34}, {}},
    {"Img3", {23, 45}, {}},
    {"Img4", {34}, {24}},
    {"Img8", {17, 34, 51}, {24}},
    {"ImgN3", {}, {16, 32}},
    {"ImgK6", {23, 45}, {24}},
    {"ImgN6", {34}, {16, 32}},
    {"ImgN8", {34}, {12, 24, 36}},
    {"Img9", {23, 45}, {16, 32}},
    {"ImgN10", {13, 26, 40, 54}, {24}},
    {"ImgK12", {17, 34, 51}, {16, 32}},
    {"ImgN12", {23, 45}, {12, 24, 36}},
}};

Bitmap MakeThumbnail(const ThumbSpec& lines) {
  Bitmap bmp(kThumbWidth, kThumbHeight, kThumbBackground);
  const auto vline = [&bmp](int x) {
    bmp.Fill({x, 0, x + 1, kThumbHeight}, kBlack);
  };
  const auto hline = [&bmp](int y) {
    bmp.Fill({0, y, kThumbWidth, y + 1}, kBlack);
  };
  vline(0);
  vline(kThumbWidth - 1);
  hline(0);
  hline(kThumbHeight - 1);
  for (int x : lines.columns) vline(x);
  for (int y : lines.rows) hline(y);
  return bmp;
}

const std::array<Bitmap, 13>& Thumbnails() {
  static const std::array<Bitmap, 13> thumbs = [] {
    std::array<Bitmap, 13> t;
    for (size_t i = 0; i < t.size(); ++i) t[i] = MakeThumbnail(kThumbSpecs[i]);
    return t;
  }();
  return thumbs;
}

}  // namespace

const Bitmap& YajiBitmap() {
  static const Bitmap yaji = MakeYaji();
  return yaji;
}

const Bitmap* CutThumbnail(int cut) {
  if (cut < 0 || cut >= static_cast<int>(kThumbSpecs.size())) return nullptr;
  return &Thumbnails()[static_cast<size_t>(cut)];
}

const char* CutThumbnailName(int cut) {
  if (cut < 0 || cut >= static_cast<int>(kThumbSpecs.size())) return nullptr;
  return kThumbSpecs[static_cast<size_t>(cut)].name;
}

}  // namespace mironea
