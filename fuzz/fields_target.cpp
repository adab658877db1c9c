// Fuzz target: bytes become the main window's state, then one press of the
// output command and the round-down of every field.
//
// Input layout: the eight field texts, each ended by '\n', in the order
// s_tate, s_yoko, d_tate, d_yoko, k, kj, left, right (missing ones are
// empty); then, all optional, one option byte (bit 0 turned, bit 1 sheet
// size, bit 2 margins, bit 3 gutters; default not turned, all shown), the
// series and cut picker indices as signed bytes (default 0), the piece
// colour as 4 little-endian bytes (default white) and up to 1051 bytes laid
// over the default settings image, from which the reductions are taken.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "checks.h"
#include "core/catalogue.h"
#include "core/settings.h"
#include "diagram/glyphs.h"

using namespace mironea;
using mironea::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  const FieldTexts fields = fuzz::ReadFieldTexts(rest);

  const auto byte = [&](size_t i, uint8_t fallback) -> uint8_t {
    return i < rest.size() ? static_cast<uint8_t>(rest[i]) : fallback;
  };
  const uint8_t flags = byte(0, 0x0E);
  const bool turned = flags & 1;
  DrawOptions options;
  options.show_sheet_size = flags & 2;
  options.show_margins = flags & 4;
  options.show_bleeds = flags & 8;
  const int ban = static_cast<int8_t>(byte(1, 0));
  const int sai = static_cast<int8_t>(byte(2, 0));
  Color color = 0;
  for (size_t k = 0; k < 4; ++k) color |= Color{byte(3 + k, 0xFF)} << (8 * k);
  options.product_color = rest.size() >= 7 ? color : kWhite;

  // The settings image: the default one with the given bytes laid over it.
  auto image = EncodeSettings(SettingsRecord{});
  if (rest.size() > 7) {
    const size_t n = std::min(rest.size() - 7, image.size());
    std::copy_n(rest.data() + 7, n, image.begin());
  }
  const SettingsRecord record = DecodeSettings(image);
  Check(EncodeSettings(record) == image,
        "settings image changes through decode and encode");

  // The cut picker also chooses the thumbnail beside it.
  const Bitmap* thumb = CutThumbnail(sai);
  const char* thumb_name = CutThumbnailName(sai);
  Check((thumb != nullptr) == (sai >= 0 && sai < kSaiCount) &&
            (thumb_name != nullptr) == (thumb != nullptr),
        "a thumbnail for a cut outside the catalogue, or none for one in it");
  if (thumb) {
    Check(thumb->width() == kThumbWidth && thumb->height() == kThumbHeight,
          "thumbnail of the wrong size");
  }

  fuzz::RunLayout(fields, turned, ban, sai, record.adjust, options);
  for (const FieldName& f : kFieldNames) fuzz::CheckWriteBack(fields.*f.text);
  return 0;
}
