// The 2-D pass, fonts, input and console entries.
#include "engine/engine_internal.h"
#include "engine/held_draws.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

// The colour is packed with red in the low byte, then green, then blue, and -1 means white. Alpha
// is clamped, so 300 becomes 255.
void SetColour(int32_t colour, int32_t alpha) {
    const GLubyte a = static_cast<GLubyte>(std::clamp(alpha, 0, 255));
    if (colour == -1)
        glColor4ub(255, 255, 255, a);
    else
        glColor4ub(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF, a);
}

// Id 0 is never valid. A slot without a GL name, as every slot has headless, also fails.
bool TextureOk(int32_t id) {
    return id > 0 && static_cast<size_t>(id) < Textures.size() && Textures[id].Used &&
           Textures[id].Gl;
}

// Everything of the 2-D pass is drawn without depth, lights, fog or the projector.
void Flat2D(bool textured) {
    // Only unit 0 is switched; Begin2D has already turned off unit 1.
    glActiveTexture(GL_TEXTURE0);
    if (textured)
        glEnable(GL_TEXTURE_2D);
    else
        glDisable(GL_TEXTURE_2D);
}

// Radius is rejected outside 1..100000. The segment count is the radius clamped to 12..96: radius
// 5 gives 12, 40 gives 40 and 500 gives 96.
void Circle(int32_t x, int32_t y, int32_t radius, int32_t colour, int32_t alpha, bool fill) {
    if (!GlActive || radius <= 0 || radius > 100000) return;
    Flat2D(false);
    SetColour(colour, alpha);
    const int segments = std::clamp(radius, 12, 96);
    glBegin(fill ? GL_TRIANGLE_FAN : GL_LINE_LOOP);
    // A filled circle is a fan around the centre.
    if (fill) glVertex2f(static_cast<float>(x), static_cast<float>(y));
    // The loop runs to i == segments, repeating the first rim point so the fan closes.
    for (int i = 0; i <= segments; ++i) {
        const double a = 2 * M_PI * i / segments;
        glVertex2d(x + radius * std::cos(a), y + radius * std::sin(a));
    }
    glEnd();
}

} // namespace

void Text2D(int32_t font, int32_t x, int32_t y, const char* text, int32_t colour, int32_t alpha,
            double scale) {
    if (!text) return;
    // The text is noted before the GlActive check, so headless frames still record it for the
    // dump.
    NoteText(font, x, y, text, scale);
    if (!GlActive) return;
    Flat2D(true);
    DrawTextGl(font, static_cast<float>(x), static_cast<float>(y), text, colour, alpha, scale);
}

void Rect2D(int32_t x, int32_t y, int32_t w, int32_t h, int32_t colour, int32_t alpha, bool fill) {
    if (!GlActive) return;
    Flat2D(false);
    SetColour(colour, alpha);
    const float x0 = static_cast<float>(x), y0 = static_cast<float>(y);
    const float x1 = x0 + static_cast<float>(w), y1 = y0 + static_cast<float>(h);
    if (fill) {
        glRectf(x0, y0, x1, y1);
    } else {
        // Outline corners move half a pixel inward so the lines fall on pixel centres inside the
        // rectangle. For example, x = 10 and w = 20 put the edges at 10.5 and 29.5.
        glBegin(GL_LINE_LOOP);
        glVertex2f(x0 + 0.5f, y0 + 0.5f);
        glVertex2f(x1 - 0.5f, y0 + 0.5f);
        glVertex2f(x1 - 0.5f, y1 - 0.5f);
        glVertex2f(x0 + 0.5f, y1 - 0.5f);
        glEnd();
    }
}

extern "C" {

void Begin2D() {
    MORVANE_HOLD(State, Begin2D());
    // A second Begin2D without End2D does nothing, so the pushes below are never doubled. In2D is
    // set even headless, so the pairing stays the same with or without a window.
    if (Render.In2D) return;
    Render.In2D = true;
    if (!GlActive) return;
    // End2D's glPopAttrib undoes the enables, line state, current colour and texture state changed
    // below.
    glPushAttrib(GL_ENABLE_BIT | GL_LINE_BIT | GL_CURRENT_BIT | GL_TEXTURE_BIT);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    GLint vp[4];
    glGetIntegerv(GL_VIEWPORT, vp);
    // In a colour render target y runs up, so the target's first row is its top.
    const int32_t target = Render.RenderTarget;
    // Only a texture id within Textures that is not a shadow map counts as a colour target.
    const bool flipped =
        target > 0 && static_cast<size_t>(target) < Textures.size() && !Textures[target].Shadow;
    // Inside a colour target the window's coordinates span the whole target, so a page
    // drawn for the screen fills the texture whatever its size.
    if (flipped)
        glOrtho(0, SavedViewport[2] > 0 ? SavedViewport[2] : vp[2], 0,
                SavedViewport[3] > 0 ? SavedViewport[3] : vp[3], -1, 1);
    else
        glOrtho(0, vp[2], vp[3], 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_FOG);
    glDisable(GL_CULL_FACE);
    glDisable(GL_ALPHA_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Texturing and texture generation on unit 1 are turned off, then unit 0 is selected again for
    // the 2-D draws.
    glActiveTexture(GL_TEXTURE1);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    glDisable(GL_TEXTURE_GEN_R);
    glDisable(GL_TEXTURE_GEN_Q);
    glActiveTexture(GL_TEXTURE0);
    // The fragment program is turned off only when a shader is set.
    if (Render.Shader > 0) glDisable(GL_FRAGMENT_PROGRAM_ARB);
}

void End2D() {
    MORVANE_HOLD(State, End2D());
    if (!Render.In2D) return;
    Render.In2D = false;
    if (!GlActive) return;
    // Pops in reverse order of Begin2D's pushes. The active unit is then chosen from Render.Layer,
    // and layer 0's texture is applied again.
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopAttrib();
    glActiveTexture(Render.Layer == 1 ? GL_TEXTURE1 : GL_TEXTURE0);
    GlApplyTexture(0);
}

int32_t LoadFontFromFile(const char* file) {
    // A null name returns 0 without setting LoadError; the two failures below each set it.
    if (!file) return 0;
    const std::string path = ResolveEnginePath(file);
    if (path.empty()) {
        LoadError = std::string("not found: ") + file;
        return 0;
    }
    std::string reason;
    const int32_t id = LoadMvfFont(path, reason);
    if (id == 0) LoadError = "bad font: " + reason;
    return id;
}

void DrawText2D(int32_t font, int32_t x, int32_t y, const char* text, int32_t colour, int32_t alpha,
                double scale) {
    // The text is copied into the held call so it does not depend on the caller's buffer.
    if (text && HoldingDraws() && HoldDraw(HeldKind::Later, [=, t = std::string(text)] {
            DrawText2D(font, x, y, t.c_str(), colour, alpha, scale);
        }))
        return;
    Text2D(font, x, y, text, colour, alpha, scale);
}

int32_t GetTextWidth(int32_t font, const char* text, double scale) {
    return TextWidth(font, text, scale);
}
int32_t GetTextHeight(int32_t font, const char* text, double scale) {
    return TextHeight(font, text, scale);
}

void DrawTexture2D(int32_t id, int32_t x, int32_t y, int32_t w, int32_t h, float angle,
                   int32_t alpha, int32_t tint, int32_t flipX, int32_t flipY, int32_t pivotLeft) {
    MORVANE_HOLD(Draw, DrawTexture2D(id, x, y, w, h, angle, alpha, tint, flipX, flipY, pivotLeft));
    if (!GlActive || !TextureOk(id)) return;
    Flat2D(true);
    glBindTexture(GL_TEXTURE_2D, Textures[id].Gl);
    SetColour(tint, alpha);
    glPushMatrix();
    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    // Turn about the picture's centre, or about the middle of its left edge.
    const float px = pivotLeft ? 0 : fw / 2, py = fh / 2;
    glTranslatef(static_cast<float>(x) + px, static_cast<float>(y) + py, 0);
    // The angle is in degrees about z; a non-finite angle draws the picture unturned.
    if (std::isfinite(angle)) glRotatef(angle, 0, 0, 1);
    // Flipping swaps the texture coordinates, not the vertices, so the place on screen stays the
    // same.
    const float u0 = flipX ? 1.0f : 0.0f, u1 = 1 - u0, v0 = flipY ? 1.0f : 0.0f, v1 = 1 - v0;
    glBegin(GL_QUADS);
    glTexCoord2f(u0, v0);
    glVertex2f(-px, -py);
    glTexCoord2f(u1, v0);
    glVertex2f(fw - px, -py);
    glTexCoord2f(u1, v1);
    glVertex2f(fw - px, fh - py);
    glTexCoord2f(u0, v1);
    glVertex2f(-px, fh - py);
    glEnd();
    glPopMatrix();
}

// The last two arguments are ignored.
void DrawTexture2D_Simple(int32_t id, int32_t x, int32_t y, int32_t w, int32_t h, int32_t,
                          int32_t) {
    DrawTexture2D(id, x, y, w, h, 0, 255, -1, 0, 0, 0);
}

void DrawRectangle2D(int32_t x, int32_t y, int32_t w, int32_t h, int32_t colour, int32_t alpha,
                     int32_t fill) {
    MORVANE_HOLD(Draw, DrawRectangle2D(x, y, w, h, colour, alpha, fill));
    Rect2D(x, y, w, h, colour, alpha, fill != 0);
}

void DrawRectangle2D_Fill_VertexColor(int32_t x, int32_t y, int32_t w, int32_t h, int32_t c1,
                                      int32_t c2, int32_t c3, int32_t c4, int32_t a1, int32_t a2,
                                      int32_t a3, int32_t a4) {
    MORVANE_HOLD(Draw,
                 DrawRectangle2D_Fill_VertexColor(x, y, w, h, c1, c2, c3, c4, a1, a2, a3, a4));
    if (!GlActive) return;
    Flat2D(false);
    const float x0 = static_cast<float>(x), y0 = static_cast<float>(y);
    const float x1 = x0 + static_cast<float>(w), y1 = y0 + static_cast<float>(h);
    glBegin(GL_QUADS);
    // Corner colours go top left, top right, bottom right, bottom left in the window's y-down
    // coordinates.
    SetColour(c1, a1);
    glVertex2f(x0, y0);
    SetColour(c2, a2);
    glVertex2f(x1, y0);
    SetColour(c3, a3);
    glVertex2f(x1, y1);
    SetColour(c4, a4);
    glVertex2f(x0, y1);
    glEnd();
}

void DrawLine2D(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t colour, int32_t alpha,
                double width, int32_t smooth) {
    MORVANE_HOLD(Draw, DrawLine2D(x1, y1, x2, y2, colour, alpha, width, smooth));
    if (!GlActive) return;
    Flat2D(false);
    SetColour(colour, alpha);
    if (smooth) glEnable(GL_LINE_SMOOTH);
    // The width is clamped to 1..64, and a non-finite width becomes 1; 0.5 is drawn as 1.
    glLineWidth(static_cast<float>(std::clamp(std::isfinite(width) ? width : 1.0, 1.0, 64.0)));
    glBegin(GL_LINES);
    // The half-pixel offset puts the ends on pixel centres.
    glVertex2f(x1 + 0.5f, y1 + 0.5f);
    glVertex2f(x2 + 0.5f, y2 + 0.5f);
    glEnd();
    // Smoothing is turned off after each line so it does not carry over to the next draw.
    glDisable(GL_LINE_SMOOTH);
}

void DrawCircle2D(int32_t x, int32_t y, int32_t radius, int32_t colour, int32_t alpha) {
    MORVANE_HOLD(Draw, DrawCircle2D(x, y, radius, colour, alpha));
    Circle(x, y, radius, colour, alpha, false);
}

void DrawCircle2D_Fill(int32_t x, int32_t y, int32_t radius, int32_t colour, int32_t alpha) {
    MORVANE_HOLD(Draw, DrawCircle2D_Fill(x, y, radius, colour, alpha));
    Circle(x, y, radius, colour, alpha, true);
}

void DrawPolygon2D(const MorvanePoint* points, int32_t last, int32_t colour, int32_t alpha) {
    // last is the index of the final point, so last + 1 points are copied for the held call.
    if (points && last >= 0 && last < 100000 && HoldingDraws() &&
        HoldDraw(HeldKind::Draw, [=, p = std::vector<MorvanePoint>(points, points + last + 1)] {
            DrawPolygon2D(p.data(), last, colour, alpha);
        }))
        return;
    // Drawing needs 3 to 4096 points.
    if (!GlActive || !points || last < 2 || last > 4095) return;
    Flat2D(false);
    SetColour(colour, alpha);
    glBegin(GL_POLYGON);
    for (int32_t i = 0; i <= last; ++i) glVertex2i(points[i].X, points[i].Y);
    glEnd();
}

bool IsKeyPressed(int32_t key) {
    // Keys typed into the open console do not reach the program (the console key does).
    if (ConsoleIsOpen() && key != VK_OEM_3) return false;
    return KeyDown(key);
}

void GetMousePos(MorvanePoint* pos) {
    if (!pos) return;
    pos->X = Mouse.X.load();
    pos->Y = Mouse.Y.load();
}

bool IsLeftMouseButtonPressed() {
    return Mouse.Left.load();
}
bool IsRightMouseButtonPressed() {
    return Mouse.Right.load();
}
int32_t MouseWheelDelta() {
    // This is the current tick's steps, not the count still pending from events.
    return Mouse.WheelTick;
}

// The third argument is ignored.
void CreateConsole(int32_t font, double scale, int32_t) {
    ConsoleCreate(font, scale);
}
void RegisterCommandProcedure(const char* name, MorvaneProc proc) {
    ConsoleAddCommand(name, proc);
}
void RegisterCommandValue(const char* name, void* variable, int32_t upper, int32_t lower,
                          int32_t type) {
    ConsoleAddValue(name, variable, upper, lower, type);
}
void ProcessConsole() {
    ConsoleProcess();
}
void DrawConsole() {
    MORVANE_HOLD(Draw, DrawConsole());
    ConsoleDraw();
}
void AddStringToConsole(const char* text) {
    if (text) ConsoleAddLine(text);
}

} // extern "C"
