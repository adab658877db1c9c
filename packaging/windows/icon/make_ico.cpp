// Writes the program's icon as a Windows .ico file with PNG images of
// 16, 24, 32, 48, 64 and 256 pixels.
//   usage: make_ico OUT.ico
#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <cstdio>
#include <vector>

#include "program_icon.h"

namespace {

// Appends the low 16 bits of v, low byte first, whatever the byte order of the build machine: 256
// becomes the bytes 00 01.
void Put16(QByteArray& out, int v) {
  out.append(static_cast<char>(v & 0xFF));
  out.append(static_cast<char>((v >> 8) & 0xFF));
}

// The low half goes first, so all four bytes come out in little-endian order: 102 becomes 66 00 00
// 00 in hex.
void Put32(QByteArray& out, qint64 v) {
  Put16(out, static_cast<int>(v & 0xFFFF));
  Put16(out, static_cast<int>((v >> 16) & 0xFFFF));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_ico OUT.ico\n");
    return 2;
  }
  QGuiApplication app(argc, argv);
  const std::vector<int> sizes = {16, 24, 32, 48, 64, 256};
  std::vector<QByteArray> pngs;
  for (int size : sizes) {
    const QImage image = ProgramIconImage(size).convertToFormat(
        QImage::Format_ARGB32);
    // The directory entries below take their sizes from the list, not from the images, so an image
    // of another size would be described wrongly.
    if (image.width() != size || image.height() != size) {
      std::fprintf(stderr, "the icon at %d pixels came out %dx%d\n", size,
                   image.width(), image.height());
      return 1;
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) return 1;
    pngs.push_back(png);
  }

  // ICONDIR, then one ICONDIRENTRY per image, then the images.
  QByteArray out;
  Put16(out, 0);
  Put16(out, 1);  // icon
  Put16(out, static_cast<int>(sizes.size()));
  // The first image follows the 6-byte header and the 16-byte entries: with six sizes that is 6 +
  // 96 = 102.
  qint64 offset = 6 + 16 * static_cast<qint64>(sizes.size());
  for (size_t i = 0; i < sizes.size(); ++i) {
    const int s = sizes[i] >= 256 ? 0 : sizes[i];  // 0 stands for 256
    out.append(static_cast<char>(s));
    out.append(static_cast<char>(s));
    out.append('\0');  // no palette
    out.append('\0');
    Put16(out, 1);   // colour planes
    Put16(out, 32);  // bits per pixel
    Put32(out, pngs[i].size());
    Put32(out, offset);
    // Each image starts where the one before it ends. This holds because the loop below appends
    // the images in the order of their entries.
    offset += pngs[i].size();
  }
  for (const QByteArray& png : pngs) out.append(png);

  QFile file(QString::fromLocal8Bit(argv[1]));
  if (!file.open(QIODevice::WriteOnly) || file.write(out) != out.size()) {
    std::fprintf(stderr, "cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
