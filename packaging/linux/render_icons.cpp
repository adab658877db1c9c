// Writes the program's icon into a hicolor theme folder, as PNGs and SVG:
//   render_icons OUT_DIR SIZE...  ->  OUT_DIR/<SIZE>x<SIZE>/apps/mironea.png
//                                     OUT_DIR/scalable/apps/mironea.svg
// Run at build time, so the desktop icons are the window's own icon.
#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QString>
#include <QTextStream>
#include <cstdio>
#include <map>
#include <tuple>
#include <vector>

#include "program_icon.h"

namespace {

// The 32 x 32 icon as an SVG of square pixels, so that it scales without
// blurring: runs of equal opaque pixels in a row, merged with the same run
// in the rows below.
bool WriteSvg(const QString& dir) {
  const QImage image =
      ProgramIconImage().convertToFormat(QImage::Format_ARGB32);
  struct Run {
    int x, y, width, height;
    QRgb colour;
  };
  std::vector<Run> runs;
  // The runs that reach the row above, by (x, width, colour).
  std::map<std::tuple<int, int, QRgb>, size_t> open;
  for (int y = 0; y < image.height(); ++y) {
    std::map<std::tuple<int, int, QRgb>, size_t> next;
    for (int x = 0; x < image.width();) {
      const QRgb colour = image.pixel(x, y);
      int end = x + 1;
      while (end < image.width() && image.pixel(end, y) == colour) ++end;
      if (qAlpha(colour) == 255) {
        const auto key = std::make_tuple(x, end - x, colour);
        const auto above = open.find(key);
        if (above != open.end()) {
          ++runs[above->second].height;
          next[key] = above->second;
        } else {
          next[key] = runs.size();
          runs.push_back({x, y, end - x, 1, colour});
        }
      } else if (qAlpha(colour) != 0) {
        return false;  // The icon has no partly transparent pixels.
      }
      x = end;
    }
    open = std::move(next);
  }

  QFile file(dir + QStringLiteral("/mironea.svg"));
  if (!QDir().mkpath(dir) || !file.open(QIODevice::WriteOnly)) return false;
  QTextStream out(&file);
  out << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << image.width()
      << "\" height=\"" << image.height() << "\" viewBox=\"0 0 "
      << image.width() << ' ' << image.height()
      << "\" shape-rendering=\"crispEdges\">\n";
  for (const Run& r : runs) {
    out << "<rect x=\"" << r.x << "\" y=\"" << r.y << "\" width=\"" << r.width
        << "\" height=\"" << r.height << "\" fill=\"" << QColor(r.colour).name()
        << "\"/>\n";
  }
  out << "</svg>\n";
  out.flush();
  return out.status() == QTextStream::Ok && file.flush();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s OUT_DIR SIZE...\n", argv[0]);
    return 2;
  }
  const QString out_dir = QString::fromLocal8Bit(argv[1]);
  for (int i = 2; i < argc; ++i) {
    bool ok = false;
    const int size = QString::fromLocal8Bit(argv[i]).toInt(&ok);
    if (!ok || size < 1 || size > 1024) {
      std::fprintf(stderr, "render_icons: bad size '%s'\n", argv[i]);
      return 2;
    }
    const QString dir = QStringLiteral("%1/%2x%2/apps").arg(out_dir).arg(size);
    const QString file = dir + QStringLiteral("/mironea.png");
    const QImage image = ProgramIconImage(size);
    if (!QDir().mkpath(dir) || image.size() != QSize(size, size) ||
        !image.save(file, "PNG")) {
      std::fprintf(stderr, "render_icons: cannot write %s\n", qPrintable(file));
      return 1;
    }
  }
  const QString svg_dir = out_dir + QStringLiteral("/scalable/apps");
  if (!WriteSvg(svg_dir)) {
    std::fprintf(stderr, "render_icons: cannot write %s/mironea.svg\n",
                 qPrintable(svg_dir));
    return 1;
  }
  return 0;
}
