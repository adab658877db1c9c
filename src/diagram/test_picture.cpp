// For tests: a rasterising canvas, a PNG writer and stored-picture checks.
#include "diagram/test_picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

namespace mironea {

namespace {

// The block font: 5 rows of 3 dots for each character it knows.
struct FontChar {
  char32_t code;
  std::array<const char*, 5> rows;
};
constexpr FontChar kFont[] = {
    {U'0', {"###", "#.#", "#.#", "#.#", "###"}},
    {U'1', {".#.", "##.", ".#.", ".#.", "###"}},
    {U'2', {"###", "..#", "###", "#..", "###"}},
    {U'3', {"###", "..#", "###", "..#", "###"}},
    {U'4', {"#.#", "#.#", "###", "..#", "..#"}},
    {U'5', {"###", "#..", "###", "..#", "###"}},
    {U'6', {"###", "#..", "###", "#.#", "###"}},
    {U'7', {"###", "..#", "..#", "..#", "..#"}},
    {U'8', {"###", "#.#", "###", "#.#", "###"}},
    {U'9', {"###", "#.#", "###", "..#", "###"}},
    {U'.', {"...", "...", "...", "...", ".#."}},
    {U'-', {"...", "...", "###", "...", "..."}},
    {U'+', {"...", ".#.", "###", ".#.", "..."}},
    {U'E', {"###", "#..", "###", "#..", "###"}},
    {U'＜', {"..#", ".#.", "#..", ".#.", "..#"}},
};
constexpr std::array<const char*, 5> kUnknownChar = {"###", "###", "###", "###",
                                                     "###"};

// Searches the font from its start and returns a reference into constant tables, so it stays valid
// after the call. A character the font lacks gets the filled cell instead of failing.
const std::array<const char*, 5>& RowsOf(char32_t c) {
  for (const FontChar& f : kFont) {
    if (f.code == c) return f.rows;
  }
  return kUnknownChar;
}

// The code points of a UTF-8 text; a broken sequence reads as one
// character per byte.
std::vector<char32_t> CodePoints(std::string_view text) {
  std::vector<char32_t> out;
  for (size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    // The lead byte tells how many bytes follow. For the bytes EF BC 9C, extra is 2, the mask 0x3F
    // >> 2 keeps 0x0F, and the two six-bit steps give 0x3FC and then 0xFF1C.
    const int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
    char32_t c = extra == 0 ? b : b & (0x3F >> extra);
    // The last byte of the sequence must lie inside the text, or the loop below would read past
    // its end.
    bool ok = i + extra < text.size();
    for (int k = 1; ok && k <= extra; ++k) {
      const auto n = static_cast<unsigned char>(text[i + k]);
      ok = (n & 0xC0) == 0x80;
      c = (c << 6) | (n & 0x3F);
    }
    if (!ok) c = b;
    out.push_back(c);
    i += ok ? extra + 1 : 1;
  }
  return out;
}

// Bitwise CRC-32 of the bytes from index from onwards. The mask 0 - (crc & 1) is all ones when the
// low bit is set and zero otherwise, which applies the polynomial without a branch.
uint32_t Crc32(const std::string& bytes, size_t from) {
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = from; i < bytes.size(); ++i) {
    crc ^= static_cast<unsigned char>(bytes[i]);
    for (int k = 0; k < 8; ++k)
      crc = (crc >> 1) ^ (0xEDB88320u & (0 - (crc & 1)));
  }
  return ~crc;
}

void PutBigEndian(std::string& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) {
    out.push_back(static_cast<char>((v >> shift) & 0xFF));
  }
}

// The length counts the data alone, while the checksum covers the type and the data, so both are
// joined in body before the CRC is taken.
void PutChunk(std::string& out, const char* type, const std::string& data) {
  PutBigEndian(out, static_cast<uint32_t>(data.size()));
  std::string body = type;
  body += data;
  out += body;
  PutBigEndian(out, Crc32(body, 0));
}

// Writes deflate's bits, least significant first.
class BitWriter {
 public:
  // Takes the low count bits of value; a count of 0 writes nothing, which Match relies on for
  // codes without extra bits. Between calls n_ stays in 0 to 7.
  void Bits(uint32_t value, int count) {
    for (int i = 0; i < count; ++i) {
      acc_ |= ((value >> i) & 1u) << n_;
      if (++n_ == 8) Flush();
    }
  }
  // A Huffman code goes most significant bit first.
  void Code(uint32_t code, int length) {
    for (int i = length - 1; i >= 0; --i) Bits((code >> i) & 1u, 1);
  }
  // The unused high bits of the last byte stay zero. The buffer is moved out, so the writer is
  // finished after this call.
  std::string Finish() {
    if (n_ > 0) Flush();
    return std::move(out_);
  }

 private:
  void Flush() {
    out_.push_back(static_cast<char>(acc_));
    acc_ = 0;
    n_ = 0;
  }
  std::string out_;
  uint32_t acc_ = 0;
  int n_ = 0;
};

// The fixed literal/length code of deflate.
void Literal(BitWriter& w, int v) {
  // The four ranges have their own code lengths and first codes. Literal 65 becomes 0x30 + 65 =
  // 0x71 in 8 bits, and the end mark 256 becomes seven zero bits.
  if (v < 144) {
    w.Code(0x30 + v, 8);
  } else if (v < 256) {
    w.Code(0x190 + (v - 144), 9);
  } else if (v < 280) {
    w.Code(v - 256, 7);
  } else {
    w.Code(0xC0 + (v - 280), 8);
  }
}

constexpr int kLengthBase[] = {3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                               15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                               67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr int kLengthExtra[] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr int kDistanceBase[] = {
    1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
    33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
    1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr int kDistanceExtra[] = {0, 0, 0,  0,  1,  1,  2,  2,  3,  3,
                                  4, 4, 5,  5,  6,  6,  7,  7,  8,  8,
                                  9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

void Match(BitWriter& w, int length, int distance) {
  // Needs a length of at least 3 and a distance of at least 1, or the scans run off the front of
  // the tables. Starting from the largest base gives length 258 the last code, without extra bits.
  // Length 10 at distance 2041 gives symbol 264, then distance code 21 and 2041 - 1537 = 504 in 9
  // bits.
  int l = 28;
  while (kLengthBase[l] > length) --l;
  Literal(w, 257 + l);
  w.Bits(static_cast<uint32_t>(length - kLengthBase[l]), kLengthExtra[l]);
  int d = 29;
  while (kDistanceBase[d] > distance) --d;
  w.Code(static_cast<uint32_t>(d), 5);
  w.Bits(static_cast<uint32_t>(distance - kDistanceBase[d]), kDistanceExtra[d]);
}

// The farthest back a deflate match may reach.
constexpr int kMaxDistance = 32768;

// A zlib stream of one fixed-code block; matches repeat the byte before
// (runs) or the row above.
std::string Zlib(const std::string& data, int row_bytes) {
  BitWriter w;
  w.Bits(1, 1);  // the last block
  w.Bits(1, 2);  // fixed codes
  const size_t n = data.size();
  // Counts how many bytes from i repeat those distance back, up to deflate's limit of 258. The
  // match may overlap its own source: at distance 1 the decoder copies the byte it has just
  // written.
  const auto run = [&](size_t i, size_t distance) {
    size_t len = 0;
    while (i + len < n && len < 258 &&
           data[i + len] == data[i + len - distance]) {
      ++len;
    }
    return len;
  };
  for (size_t i = 0; i < n;) {
    const size_t by_run = i >= 1 ? run(i, 1) : 0;
    const size_t by_row =
        row_bytes <= kMaxDistance && i >= static_cast<size_t>(row_bytes)
            ? run(i, static_cast<size_t>(row_bytes))
            : 0;
    const size_t len = std::max(by_run, by_row);
    // Three bytes are deflate's shortest match. On a tie the run wins, since distance 1 needs no
    // extra bits.
    if (len >= 3) {
      Match(w, static_cast<int>(len), by_row > by_run ? row_bytes : 1);
      i += len;
    } else {
      // Without the cast a byte above 127 could become a negative symbol.
      Literal(w, static_cast<unsigned char>(data[i]));
      ++i;
    }
  }
  Literal(w, 256);
  // Adler-32 over the uncompressed bytes, stored big-endian after the compressed block. For the
  // single byte 97 both sums become 98, giving 0x00620062.
  uint32_t a = 1;
  uint32_t b = 0;
  for (const char c : data) {
    a = (a + static_cast<unsigned char>(c)) % 65521;
    b = (b + a) % 65521;
  }
  std::string out = "\x78\x01";
  out += w.Finish();
  PutBigEndian(out, (b << 16) | a);
  return out;
}

std::string Slurp(const std::string& path, bool& found) {
  std::ifstream in(path, std::ios::binary);
  found = static_cast<bool>(in);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Write(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(out.good()) << "cannot write " << path;
}

}  // namespace

PictureCanvas::PictureCanvas(int width, int height) : bitmap_(width, height) {}

void PictureCanvas::FillRect(const Rect& r) { bitmap_.Fill(r, brush_color()); }

void PictureCanvas::Rectangle(const Rect& r) {
  bitmap_.Rectangle(r, pen_color(), brush_color());
}

void PictureCanvas::CopyGlyph(const Rect& dst, const Bitmap& glyphs,
                              const Rect& src) {
  bitmap_.Copy(dst.l, dst.t, glyphs, src);
}

void PictureCanvas::TextOut(int x, int y, std::string_view text) {
  // A dot is at least one pixel, so sizes below 5 still show. With size 10 a dot is 2 pixels, a
  // character advances 8 and the box is 14 high: a blank dot row, five font rows and another blank
  // one.
  const int dot = std::max(font_size() / 5, 1);
  const std::vector<char32_t> chars = CodePoints(text);
  const int64_t width = int64_t{4} * dot * static_cast<int64_t>(chars.size());
  // Positions are computed in 64 bits and held within 2^30 either way, so a far-off x or a long
  // text cannot overflow the int coordinates.
  const auto clamp = [](int64_t v) {
    return static_cast<int>(std::clamp<int64_t>(v, -(1 << 30), 1 << 30));
  };
  bitmap_.Fill({x, y, clamp(x + width), clamp(int64_t{y} + 7 * dot)},
               brush_color());
  for (size_t i = 0; i < chars.size(); ++i) {
    const auto& rows = RowsOf(chars[i]);
    const int64_t left = x + int64_t{4} * dot * static_cast<int64_t>(i);
    for (int r = 0; r < 5; ++r) {
      for (int c = 0; c < 3; ++c) {
        if (rows[r][c] != '#') continue;
        const int64_t l = left + int64_t{c} * dot;
        const int64_t t = int64_t{y} + int64_t{r + 1} * dot;
        bitmap_.Fill({clamp(l), clamp(t), clamp(l + dot), clamp(t + dot)},
                     font_color());
      }
    }
  }
}

std::string EncodePng(const Bitmap& bitmap) {
  const int w = bitmap.width();
  const int h = bitmap.height();
  // One filter byte and three colour bytes per pixel: 680 pixels make 2041, which Zlib also uses
  // as the distance to the row above.
  const int row_bytes = 1 + (3 * w);
  std::string raw;
  raw.reserve(static_cast<size_t>(row_bytes) * static_cast<size_t>(h));
  std::vector<unsigned char> line(static_cast<size_t>(3 * w));
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const Color c = bitmap.Pixel(x, y);
      // Color keeps red in its low byte: 0x00C0FFFF becomes FF, FF, C0.
      line[3 * x] = static_cast<unsigned char>(c & 0xFF);
      line[(3 * x) + 1] = static_cast<unsigned char>((c >> 8) & 0xFF);
      line[(3 * x) + 2] = static_cast<unsigned char>((c >> 16) & 0xFF);
    }
    raw.push_back(1);  // each byte less the one a pixel to its left
    for (size_t i = 0; i < line.size(); ++i) {
      // The difference wraps modulo 256, which a PNG reader undoes. A row of one colour turns into
      // its first pixel followed by zeros, which Zlib stores as runs.
      raw.push_back(static_cast<char>(line[i] - (i >= 3 ? line[i - 3] : 0)));
    }
  }
  std::string header;
  PutBigEndian(header, static_cast<uint32_t>(w));
  PutBigEndian(header, static_cast<uint32_t>(h));
  // The explicit length keeps the three zero bytes; a plain C string would end before them.
  header += std::string("\x08\x02\x00\x00\x00", 5);  // 8-bit RGB
  std::string png = "\x89PNG\r\n\x1a\n";
  PutChunk(png, "IHDR", header);
  PutChunk(png, "IDAT", Zlib(raw, row_bytes));
  PutChunk(png, "IEND", "");
  return png;
}

std::string RecordingText(const std::vector<CanvasOp>& ops) {
  std::string out;
  for (const CanvasOp& op : ops) {
    out += ToString(op);
    out += '\n';
  }
  return out;
}

void ExpectGolden(const std::string& name, const std::string& bytes) {
  const std::string path = std::string(MIRONEA_DIAGRAM_TESTDATA) + "/" + name;
  if (std::getenv("MIRONEA_UPDATE_GOLDEN") != nullptr) Write(path, bytes);
  bool found = false;
  std::string stored = Slurp(path, found);
  ASSERT_TRUE(found) << "missing " << path;
  const bool text = name.ends_with(".txt");
  // A checkout that turned the text's line ends into CR LF reads the same.
  if (text) std::erase(stored, '\r');
  if (stored == bytes) return;
  Write(name, bytes);
  std::ostringstream where;
  if (text) {
    std::istringstream got_lines(bytes);
    std::istringstream want_lines(stored);
    std::string got;
    std::string want;
    int line = 1;
    // Both texts are read in step, and one that ends first shows as <end>. If just the final line
    // end differs, the lines agree until both have ended, and the loop stops there instead of
    // running on.
    for (;; ++line) {
      const bool more_got = static_cast<bool>(std::getline(got_lines, got));
      const bool more_want = static_cast<bool>(std::getline(want_lines, want));
      if (!more_got) got = "<end>";
      if (!more_want) want = "<end>";
      if (got != want || (!more_got && !more_want)) break;
    }
    where << "line " << line << ": drawn " << got << ", stored " << want;
  } else {
    size_t i = 0;
    while (i < bytes.size() && i < stored.size() && bytes[i] == stored[i]) ++i;
    where << "byte " << i << " of " << bytes.size() << " (stored "
          << stored.size() << ")";
  }
  ADD_FAILURE() << name << " differs from " << path << " at " << where.str()
                << "; the drawing is in the working folder as " << name;
}

}  // namespace mironea
