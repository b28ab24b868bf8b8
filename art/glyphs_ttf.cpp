// The desktop's faces, set with SDL2_ttf: one line at a time with its
// blended renderer, the coverage taken from the alpha of what it draws. The
// library is started once and kept for the life of the program, so a face
// outlives whoever else starts and stops it; opening and closing faces share
// FreeType's library object, so they take turns.
#include <SDL_ttf.h>

#include <mutex>

#include "art/glyphs.h"

namespace bride::art {

namespace {

// At namespace scope, so it is there until the last face is closed, even a
// face kept in a static that goes at exit.
std::mutex theLibraryLock;

std::mutex& libraryLock() {
  return theLibraryLock;
}

class TtfFace final : public FontFace {
 public:
  explicit TtfFace(TTF_Font* font) : font_(font) {}
  ~TtfFace() override {
    std::lock_guard<std::mutex> hold(libraryLock());
    TTF_CloseFont(font_);
  }
  TtfFace(const TtfFace&) = delete;
  TtfFace& operator=(const TtfFace&) = delete;

  void setSize(int px) override { TTF_SetFontSize(font_, px); }
  int ascent() const override { return TTF_FontAscent(font_); }
  int lineSkip() const override { return TTF_FontLineSkip(font_); }
  bool width(const std::string& line, int& w) override {
    int h = 0;
    return TTF_SizeUTF8(font_, line.c_str(), &w, &h) == 0;
  }

 protected:
  bool renderLine(const std::string& line, int outlinePx, GlyphMask& out,
                  std::string& error) override {
    // The outline is set only for the one line and taken off again, so the
    // face's metrics are always those of its plain letters.
    if (outlinePx > 0) TTF_SetFontOutline(font_, outlinePx);
    SDL_Surface* raw = TTF_RenderUTF8_Blended(font_, line.c_str(), SDL_Color{255, 255, 255, 255});
    if (outlinePx > 0) TTF_SetFontOutline(font_, 0);
    if (!raw) {
      error = TTF_GetError();
      return false;
    }
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(raw);
    if (!s) {
      error = SDL_GetError();
      return false;
    }
    SDL_LockSurface(s);
    out.w = s->w;
    out.h = s->h;
    out.a.resize(static_cast<std::size_t>(out.w) * static_cast<std::size_t>(out.h));
    for (int y = 0; y < s->h; ++y) {
      const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) +
                                                        static_cast<std::size_t>(y) * s->pitch);
      for (int x = 0; x < s->w; ++x)
        out.a[static_cast<std::size_t>(y) * static_cast<std::size_t>(out.w) +
              static_cast<std::size_t>(x)] = static_cast<std::uint8_t>(row[x] >> 24);
    }
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
    return true;
  }

 private:
  TTF_Font* font_;
};

}  // namespace

std::unique_ptr<FontFace> openTtfFace(const std::string& file, int px, std::string& error) {
  std::lock_guard<std::mutex> hold(libraryLock());
  // Our own hold on the library, never given back.
  static const bool started = TTF_Init() == 0;
  if (!started) {
    error = std::string("SDL_ttf cannot start: ") + TTF_GetError();
    return nullptr;
  }
  TTF_Font* font = TTF_OpenFont(file.c_str(), px);
  if (!font) {
    error = file + ": " + TTF_GetError();
    return nullptr;
  }
  return std::make_unique<TtfFace>(font);
}

std::unique_ptr<FontFace> FontFace::open(Face face, int px, std::string& error) {
  const std::string file = fontFile(face, error);
  return file.empty() ? nullptr : openTtfFace(file, px, error);
}

}  // namespace bride::art
