// Writes the program's icon as hicolor theme PNGs, one per size:
//   render_icons OUT_DIR SIZE...  ->  OUT_DIR/<SIZE>x<SIZE>/apps/mironea.png
// Run at build time, so the desktop icons are the window's own icon.
#include <QDir>
#include <QImage>
#include <QString>
#include <cstdio>

#include "program_icon.h"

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
    const QString dir =
        QStringLiteral("%1/%2x%2/apps").arg(out_dir).arg(size);
    const QString file = dir + QStringLiteral("/mironea.png");
    const QImage image = ProgramIconImage(size);
    if (!QDir().mkpath(dir) || image.size() != QSize(size, size) ||
        !image.save(file, "PNG")) {
      std::fprintf(stderr, "render_icons: cannot write %s\n",
                   qPrintable(file));
      return 1;
    }
  }
  return 0;
}
