// The screenshot writer: a frame as an RGB PNG file, its rows filtered and
// deflated in bands on several threads at once.
#include "platform/media/png_writer.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

namespace bride {

// Screenshots favour speed over size: the "up" filter, which turns the smooth
// gradients and flat plates of a game screen into runs of zeros, and the
// fastest deflate, run on several bands of rows at once. Each band is a raw
// deflate stream ended on a byte boundary (a sync flush), so the bands joined
// are one zlib stream; the checksums of the bands combine into its own.
bool writePng(const std::uint32_t* pixels, int w, int h, const std::string& path,
              std::string& error) {
  if (!pixels || w <= 0 || h <= 0) {
    error = "cannot encode " + path + ": the frame is empty";
    return false;
  }
  const std::size_t stride = 1 + static_cast<std::size_t>(w) * 3;
  std::vector<unsigned char> raw(stride * static_cast<std::size_t>(h));
  auto filterRows = [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y) {
      const std::uint32_t* px = pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
      const std::uint32_t* above = y > 0 ? px - w : nullptr;
      unsigned char* out = &raw[stride * static_cast<std::size_t>(y)];
      *out++ = 2;  // up
      for (int x = 0; x < w; ++x) {
        const std::uint32_t p = px[x], u = above ? above[x] : 0;
        *out++ = static_cast<unsigned char>((p >> 16) - (u >> 16));
        *out++ = static_cast<unsigned char>((p >> 8) - (u >> 8));
        *out++ = static_cast<unsigned char>(p - u);
      }
    }
  };
  const int bands = std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, 8);
  struct Band {
    std::vector<unsigned char> out;
    uLong adler = 1;
    std::size_t length = 0;
    bool ok = false;
  };
  std::vector<Band> parts(static_cast<std::size_t>(bands));
  auto work = [&](int i) {
    const int y0 = h * i / bands, y1 = h * (i + 1) / bands;
    filterRows(y0, y1);
    Band& b = parts[static_cast<std::size_t>(i)];
    const unsigned char* in = &raw[stride * static_cast<std::size_t>(y0)];
    b.length = stride * static_cast<std::size_t>(y1 - y0);
    b.adler = adler32(1, in, static_cast<uInt>(b.length));
    z_stream z{};
    if (deflateInit2(&z, 1, Z_DEFLATED, -15, 8, Z_RLE) != Z_OK) return;
    b.out.resize(deflateBound(&z, b.length) + 16);
    z.next_in = const_cast<unsigned char*>(in);
    z.avail_in = static_cast<uInt>(b.length);
    z.next_out = b.out.data();
    z.avail_out = static_cast<uInt>(b.out.size());
    int rc = deflate(&z, i + 1 == bands ? Z_FINISH : Z_SYNC_FLUSH);
    b.ok = (i + 1 == bands ? rc == Z_STREAM_END : rc == Z_OK) && z.avail_in == 0;
    b.out.resize(z.total_out);
    deflateEnd(&z);
  };
  {
    std::vector<std::thread> threads;
    for (int i = 1; i < bands; ++i) threads.emplace_back(work, i);
    work(0);
    for (auto& t : threads) t.join();
  }
  std::vector<unsigned char> idat = {0x78, 0x01};  // zlib header: deflate, fastest
  uLong adler = 1;
  for (const Band& b : parts) {
    if (!b.ok) {
      error = "cannot encode " + path;
      return false;
    }
    idat.insert(idat.end(), b.out.begin(), b.out.end());
    adler = adler32_combine(adler, b.adler, static_cast<z_off_t>(b.length));
  }
  for (int shift = 24; shift >= 0; shift -= 8)
    idat.push_back(static_cast<unsigned char>(adler >> shift));

  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    error = "cannot write " + path;
    return false;
  }
  auto be32 = [](std::uint32_t v, unsigned char* p) {
    p[0] = static_cast<unsigned char>(v >> 24);
    p[1] = static_cast<unsigned char>(v >> 16);
    p[2] = static_cast<unsigned char>(v >> 8);
    p[3] = static_cast<unsigned char>(v);
  };
  bool ok = true;
  auto chunk = [&](const char* type, const unsigned char* data, std::size_t n) {
    unsigned char head[8];
    be32(static_cast<std::uint32_t>(n), head);
    std::memcpy(head + 4, type, 4);
    uLong crc = crc32(0, head + 4, 4);
    if (n) crc = crc32(crc, data, static_cast<uInt>(n));
    unsigned char tail[4];
    be32(static_cast<std::uint32_t>(crc), tail);
    ok = ok && std::fwrite(head, 1, 8, f) == 8 && (n == 0 || std::fwrite(data, 1, n, f) == n) &&
         std::fwrite(tail, 1, 4, f) == 4;
  };
  static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  ok = std::fwrite(kSignature, 1, 8, f) == 8;
  unsigned char ihdr[13];
  be32(static_cast<std::uint32_t>(w), ihdr);
  be32(static_cast<std::uint32_t>(h), ihdr + 4);
  ihdr[8] = 8;   // bits per channel
  ihdr[9] = 2;   // RGB
  ihdr[10] = 0;  // deflate
  ihdr[11] = 0;  // adaptive filters
  ihdr[12] = 0;  // not interlaced
  chunk("IHDR", ihdr, sizeof ihdr);
  chunk("IDAT", idat.data(), idat.size());
  chunk("IEND", nullptr, 0);
  if (std::fclose(f) != 0 || !ok) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

}  // namespace bride
