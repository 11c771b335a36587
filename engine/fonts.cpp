// Fonts: mvf files and family names mapped to TrueType faces, measured with FreeType
// in both backends and drawn as glyph textures in the window backend.
#include "engine/engine_internal.h"
#include "engine/mvf_format.h"

#include <epoxy/gl.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <fstream>
#include <unordered_map>

namespace {

// Opens TrueType faces through FreeType into a vector of fonts addressed by index, measures UTF-8
// text from cached glyph metrics, and in the GL backend draws it as one textured quad per glyph.
// OpenFace appends a Font and returns its index, and the public calls reach fonts only through
// FontOf, which rejects 0 and ids out of range. GlyphOf fills each font's cache lazily: metrics on
// the first lookup, and a texture only on the first draw while GL is active. FreeFonts releases
// textures and faces and shrinks the vector back to its single unused slot.
constexpr const char* SystemFontDir = "/usr/share/fonts/truetype/dejavu/";

// Cached per code point. Advance and the Ink fields come from unrendered metrics; Left, Top, W, H
// and Tex come from the rendered bitmap.
struct Glyph {
    float Advance = 0; // pixels
    // The ink's extent from the pen, pixels, y up from the baseline; none for a blank.
    bool Ink = false;
    float InkLeft = 0, InkRight = 0, InkBottom = 0, InkTop = 0;
    int32_t Left = 0, Top = 0, W = 0, H = 0;
    uint32_t Tex = 0;
    // Set before rendering is tried, so a glyph whose render fails or is blank is not retried and
    // keeps Tex 0.
    bool Rendered = false;
};

struct Font {
    FT_Face Face = nullptr;
    int32_t Pixels = 18;
    // Both are in pixels, taken from the face's size metrics.
    float Ascender = 0, LineHeight = 0;
    std::unordered_map<uint32_t, Glyph> Glyphs;
};

FT_Library Library = nullptr;
// Slot 0 stays empty so that an id of 0 can mean failure from OpenFace and the loaders.
std::vector<Font> Fonts(1); // element 0 unused

// Next code point of UTF-8 text; bad bytes give U+FFFD and move on by one.
uint32_t NextCodePoint(const unsigned char*& p) {
    const unsigned char c = *p;
    // Continuation bytes from the lead byte: 0xC3 gives 1, 0xE2 gives 2. A stray continuation byte
    // (0x80–0xBF) or 0xF8 and above gives -1.
    int extra = c < 0x80             ? 0
                : (c & 0xE0) == 0xC0 ? 1
                : (c & 0xF0) == 0xE0 ? 2
                : (c & 0xF8) == 0xF0 ? 3
                                     : -1;
    if (extra < 0) {
        ++p;
        return 0xFFFD;
    }
    // Keeps the lead byte's payload bits. For "é" = C3 A9, cp starts as 0x03, then 0x03 << 6 |
    // 0x29 = 0xE9.
    uint32_t cp = extra == 0 ? c : c & (0x3F >> extra);
    for (int i = 1; i <= extra; ++i) {
        // A terminating zero fails this test, so a truncated sequence at the string's end stops
        // here without reading past the NUL.
        if ((p[i] & 0xC0) != 0x80) {
            ++p;
            return 0xFFFD;
        }
        cp = cp << 6 | (p[i] & 0x3F);
    }
    p += extra + 1;
    return cp;
}

// A face `pixels` tall, drawn `across` pixels wide (0: in its own proportions).
int32_t OpenFace(const std::string& file, int32_t pixels, int32_t across = 0) {
    // The library is initialised on the first open and kept until FreeFonts.
    if (!Library && FT_Init_FreeType(&Library) != 0) return 0;
    if (pixels < 4 || pixels > 256 || across < 0 || across > 256) return 0;
    FT_Face face = nullptr;
    if (FT_New_Face(Library, file.c_str(), 0, &face) != 0) return 0;
    // A width of 0 lets FreeType use the height for it, which keeps the face's own proportions.
    if (FT_Set_Pixel_Sizes(face, static_cast<FT_UInt>(across), static_cast<FT_UInt>(pixels)) != 0) {
        FT_Done_Face(face);
        return 0;
    }
    Font f;
    f.Face = face;
    f.Pixels = pixels;
    // FreeType size metrics are 26.6 fixed point; dividing by 64 gives pixels.
    f.Ascender = face->size->metrics.ascender / 64.0f;
    f.LineHeight = face->size->metrics.height / 64.0f;
    // push_back may reallocate, so a Font pointer from FontOf is invalidated by a later open.
    Fonts.push_back(std::move(f));
    return static_cast<int32_t>(Fonts.size() - 1);
}

Font* FontOf(int32_t id) {
    if (id <= 0 || static_cast<size_t>(id) >= Fonts.size() || !Fonts[id].Face) return nullptr;
    return &Fonts[id];
}

Glyph& GlyphOf(Font& f, uint32_t cp, bool render) {
    auto it = f.Glyphs.find(cp);
    if (it == f.Glyphs.end()) {
        Glyph g;
        // On a failed load the zero glyph is still cached: the code point then advances 0 and is
        // not loaded again.
        if (FT_Load_Char(f.Face, cp, FT_LOAD_DEFAULT) == 0) {
            const FT_Glyph_Metrics& m = f.Face->glyph->metrics;
            g.Advance = f.Face->glyph->advance.x / 64.0f;
            g.Ink = m.width > 0 && m.height > 0;
            g.InkLeft = m.horiBearingX / 64.0f;
            g.InkRight = (m.horiBearingX + m.width) / 64.0f;
            g.InkTop = m.horiBearingY / 64.0f;
            g.InkBottom = (m.horiBearingY - m.height) / 64.0f;
        }
        it = f.Glyphs.emplace(cp, g).first;
    }
    Glyph& g = it->second;
    // A headless run never creates textures; its glyphs keep only metrics.
    if (render && !g.Rendered && GlActive) {
        g.Rendered = true;
        if (FT_Load_Char(f.Face, cp, FT_LOAD_RENDER) == 0) {
            const FT_Bitmap& bm = f.Face->glyph->bitmap;
            g.Left = f.Face->glyph->bitmap_left;
            g.Top = f.Face->glyph->bitmap_top;
            g.W = static_cast<int32_t>(bm.width);
            g.H = static_cast<int32_t>(bm.rows);
            if (g.W > 0 && g.H > 0 && bm.pixel_mode == FT_PIXEL_MODE_GRAY) {
                // White pixels with the coverage in alpha, so that the current glColor tints the
                // glyph.
                std::vector<uint8_t> rgba(size_t(g.W) * g.H * 4, 255);
                for (int32_t y = 0; y < g.H; ++y)
                    for (int32_t x = 0; x < g.W; ++x)
                        rgba[(size_t(y) * g.W + x) * 4 + 3] = bm.buffer[y * bm.pitch + x];
                GLuint tex = 0;
                glGenTextures(1, &tex);
                glBindTexture(GL_TEXTURE_2D, tex);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
                glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, g.W, g.H, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                             rgba.data());
                g.Tex = tex;
            }
        }
    }
    return g;
}

// The width is the sum of advances at the face's pixel size, with no kerning.
float RawWidth(Font& f, const char* text) {
    float w = 0;
    for (auto p = reinterpret_cast<const unsigned char*>(text); *p;)
        w += GlyphOf(f, NextCodePoint(p), false).Advance;
    return w;
}

// Draws glyph quads from (x, y) = top left of the line, y growing by dir per pixel.
void DrawGlyphs(Font& f, float x, float y, const char* text, float s, float dir) {
    float pen = x;
    // The baseline lies one ascender from the line's top. With dir 1, y 10, Ascender 14 and s 1,
    // it is at 24, and a glyph with Top 10 starts at y0 = 14.
    const float base = y + dir * f.Ascender * s;
    glEnable(GL_TEXTURE_2D);
    for (auto p = reinterpret_cast<const unsigned char*>(text); *p;) {
        Glyph& g = GlyphOf(f, NextCodePoint(p), true);
        if (g.Tex) {
            const float x0 = pen + g.Left * s, x1 = x0 + g.W * s;
            const float y0 = base - dir * g.Top * s, y1 = y0 + dir * g.H * s;
            glBindTexture(GL_TEXTURE_2D, g.Tex);
            glBegin(GL_QUADS);
            glNormal3f(0, 0, 1);
            glTexCoord2f(0, 0);
            glVertex2f(x0, y0);
            glTexCoord2f(1, 0);
            glVertex2f(x1, y0);
            glTexCoord2f(1, 1);
            glVertex2f(x1, y1);
            glTexCoord2f(0, 1);
            glVertex2f(x0, y1);
            glEnd();
        }
        // The pen advances even for glyphs without a texture, such as a space.
        pen += g.Advance * s;
    }
}

} // namespace

int32_t LoadMvfFont(const std::string& path, std::string& reason) {
    MvfHeader header;
    if (!ReadMvf(path, header, reason)) return 0;
    // The face file is looked up first in the mvf file's own directory, then in the system
    // directory.
    const size_t slash = path.find_last_of('/');
    const std::string beside =
        (slash == std::string::npos ? "" : path.substr(0, slash + 1)) + header.FaceFile;
    if (int32_t id = OpenFace(beside, header.Size, header.Width)) return id;
    if (int32_t id = OpenFace(SystemFontDir + header.FaceFile, header.Size, header.Width))
        return id;
    reason = "its face " + header.FaceFile + " cannot be opened beside it or in " + SystemFontDir;
    return 0;
}

int32_t LoadFontByFamily(const std::string& family) {
    std::string lower;
    // Only ASCII letters are lowered.
    for (char c : family) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    const char* file = "DejaVuSans.ttf";
    // The mono test comes first, so a family such as "Serif Mono" gets the monospaced face.
    if (lower.find("mono") != std::string::npos || lower.find("courier") != std::string::npos)
        file = "DejaVuSansMono.ttf";
    else if (lower.find("times") != std::string::npos || lower.find("serif") != std::string::npos)
        file = "DejaVuSerif.ttf";
    // Every family face opens 64 pixels tall; callers scale from there.
    return OpenFace(std::string(SystemFontDir) + file, 64);
}

int32_t TextWidth(int32_t font, const char* text, double scale) {
    Font* f = FontOf(font);
    if (!f || !text || !std::isfinite(scale)) return 0;
    // The width is measured at the face's pixel size and scaled only at the end, then rounded to
    // the nearest pixel.
    return static_cast<int32_t>(std::lround(RawWidth(*f, text) * scale));
}

bool TextInk3D(int32_t font, const char* text, TTextInk& ink) {
    Font* f = FontOf(font);
    if (!f || !text) return false;
    // One unit per font pixel size, the same scale DrawText3DGl draws at.
    const float s = 1.0f / static_cast<float>(f->Pixels);
    float pen = 0;
    bool any = false;
    for (auto p = reinterpret_cast<const unsigned char*>(text); *p;) {
        const Glyph& g = GlyphOf(*f, NextCodePoint(p), false);
        if (g.Ink) {
            const TTextInk glyph{(pen + g.InkLeft) * s, g.InkBottom * s, (pen + g.InkRight) * s,
                                 g.InkTop * s};
            // The box grows to the union of every inked glyph's box, each shifted by the pen.
            ink = any ? TTextInk{std::min(ink.X0, glyph.X0), std::min(ink.Y0, glyph.Y0),
                                 std::max(ink.X1, glyph.X1), std::max(ink.Y1, glyph.Y1)}
                      : glyph;
            any = true;
        }
        pen += g.Advance;
    }
    // False for text without ink, such as an empty string or only spaces; `ink` is then left as it
    // was.
    return any;
}

int32_t TextHeight(int32_t font, const char* text, double scale) {
    Font* f = FontOf(font);
    if (!f || !text || !std::isfinite(scale)) return 0;
    // The text is not looked at: every string gets the font's line height.
    return static_cast<int32_t>(std::lround(f->LineHeight * scale));
}

void DrawTextGl(int32_t font, float x, float y, const char* text, int32_t colour, int32_t alpha,
                double scale) {
    Font* f = FontOf(font);
    if (!f || !text || !GlActive) return;
    // The colour is read as 0xBBGGRR, with red in the low byte.
    glColor4ub(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF,
               static_cast<GLubyte>(std::clamp(alpha, 0, 255)));
    DrawGlyphs(*f, x, y, text, static_cast<float>(scale), 1.0f);
}

void DrawText3DGl(int32_t font, const char* text) {
    Font* f = FontOf(font);
    if (!f || !text || !GlActive) return;
    // One unit per font pixel size; the line's baseline lies on y = 0.
    const float s = 1.0f / static_cast<float>(f->Pixels);
    // With dir -1, y grows upward; placing the line's top at Ascender·s puts the baseline on y =
    // 0.
    DrawGlyphs(*f, 0, f->Ascender * s, text, s, -1.0f);
}

void FreeFonts() {
    for (Font& f : Fonts) {
        for (auto& [cp, g] : f.Glyphs)
            if (g.Tex && GlActive) glDeleteTextures(1, &g.Tex);
        if (f.Face) FT_Done_Face(f.Face);
    }
    // Shrinking back to the single empty slot makes every earlier id fail FontOf.
    Fonts.assign(1, Font{});
    if (Library) FT_Done_FreeType(Library);
    Library = nullptr;
}
