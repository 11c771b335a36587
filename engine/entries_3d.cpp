// Transforms, models, textures and the 3-D drawing entries.
#include "engine/engine_internal.h"
#include "engine/held_draws.h"

#include "engine/window_calls.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// Keeps the engine's 3-D drawing state and its texture and model tables, and turns the C entry
// points into fixed-function OpenGL calls. Transform entries update a CPU copy of the model-view
// matrix in Render (when TrackMatrix is set) alongside the GL matrix, and BeginObj3D/EndObj3D push
// and pop both together with the current tint. Textures and models live in vectors indexed by id,
// with slot 0 never handed out so that 0 can mean failure or none, and freed slots are reused
// before a vector grows. Model draws ask DrawIsOpaque whether blending can be skipped and, during
// a mask step, lay only depth and stencil. With no GL context (GlActive false) most entries only
// record state or return.
RenderState Render;
// Index 0 is a placeholder so a texture id of 0 means none; Render.Texture holds these ids per
// layer.
std::vector<TextureSlot> Textures(1);
// Same id rules as Textures: index 0 is reserved and ids stay below 65535.
std::vector<ModelSlot> Models(1);
// Read only when a texture is loaded, so switching it affects later loads, not textures already
// uploaded.
bool MipMapping = false;

namespace {

// Post-multiplies the tracked matrix like glMultMatrixf: r = Matrix × m in column-major order,
// where Matrix[k*4+row] is row `row`, column k. The newest transform therefore acts first on
// object coordinates: Position3D(2,0,0) then Scale3D(3) sends a vertex at x=1 to 3, then to 5.
void Multiply(const float* m) {
    if (!Render.TrackMatrix) return;
    float r[16];
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float v = 0;
            for (int k = 0; k < 4; ++k) v += Render.Matrix[k * 4 + row] * m[c * 4 + k];
            r[c * 4 + row] = v;
        }
    // The product is built in r because Matrix is read throughout the loop; writing into it in
    // place would mix old and new entries.
    std::memcpy(Render.Matrix, r, sizeof r);
}

// Builds the axis-angle rotation and folds it into the tracked matrix; the formula assumes a unit
// axis, and the callers pass (1,0,0), (0,1,0) or (0,0,1).
void CpuRotate(float degrees, float x, float y, float z) {
    if (!Render.TrackMatrix) return;
    // Degrees to radians; for example -90 gives a = -pi/2, c = 0, s = -1.
    const float a = degrees * static_cast<float>(M_PI) / 180.0f, c = std::cos(a), s = std::sin(a);
    float m[16] = {};
    m[15] = 1;
    // Column-major rotation about a unit axis.
    m[0] = x * x * (1 - c) + c, m[4] = x * y * (1 - c) - z * s, m[8] = x * z * (1 - c) + y * s;
    m[1] = y * x * (1 - c) + z * s, m[5] = y * y * (1 - c) + c, m[9] = y * z * (1 - c) - x * s;
    m[2] = x * z * (1 - c) - y * s, m[6] = y * z * (1 - c) + x * s, m[10] = z * z * (1 - c) + c;
    Multiply(m);
}

// The engine turns the opposite way to glRotatef, so a model facing +y turned by
// 90 - heading about z faces the heading.
void Rotate(float degrees, float x, float y, float z) {
    // A NaN or infinite angle is dropped before it reaches either matrix. RotateZ(90) becomes a
    // -90 rotation: with c = 0 and s = -1 the first column becomes (0,-1,0), so +x turns onto -y,
    // clockwise seen from +z.
    if (!std::isfinite(degrees)) return;
    CpuRotate(-degrees, x, y, z);
    // The CPU copy and the GL matrix get the same negated angle, so the two stay equal.
    if (GlActive) glRotatef(-degrees, x, y, z);
}

// Returns the lowest free id from 1 upward, or appends a slot; it returns 0 only when ids 1 to
// 65534 are all taken.
int32_t NewTextureSlot() {
    for (size_t i = 1; i < Textures.size(); ++i)
        if (!Textures[i].Used) return static_cast<int32_t>(i);
    if (Textures.size() >= 65535) return 0; // ids fit 16 bits
    Textures.emplace_back();
    return static_cast<int32_t>(Textures.size() - 1);
}

// Creates a GL texture from the picture's RGBA bytes and returns its name; the new texture is left
// bound on the active unit, so callers rebind afterwards.
uint32_t Upload(const Picture& pic, bool mipmaps) {
    GLuint tex = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    // Automatic mipmap generation is requested before glTexImage2D so the levels are built from
    // this upload.
    if (mipmaps) glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, GL_TRUE);
    // Byte alignment makes GL read the rows as tightly packed RGBA bytes.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, pic.Width, pic.Height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 pic.Rgba.data());
    return tex;
}

// Returns a texture id, or 0. A path that does not resolve sets LoadError here; a null name or a
// picture that fails to load returns 0 without this function setting LoadError. Headless, only the
// picture's size is read and no GL texture is made.
int32_t LoadTexture(const char* file, int32_t colourKey) {
    if (!file) return 0;
    const std::string path = ResolveEnginePath(file);
    if (path.empty()) {
        LoadError = std::string("not found: ") + file;
        return 0;
    }
    TextureSlot slot;
    if (GlActive) {
        Picture pic;
        if (!LoadPicture(path, colourKey, pic)) return 0;
        slot.Width = pic.Width;
        slot.Height = pic.Height;
        slot.Alpha = pic.Alpha;
        slot.Opaque = true;
        // Checks every fourth byte (the alpha) from index 3 and stops at the first value below
        // 255; a picture with no pixels stays opaque. DrawIsOpaque relies on this flag.
        for (size_t i = 3; i < pic.Rgba.size() && slot.Opaque; i += 4)
            slot.Opaque = pic.Rgba[i] == 255;
        // Mipmaps only when TextureMipMapping is on and VariantLight is off.
        slot.Gl = Upload(pic, MipMapping && !VariantLight);
        // Upload left the new texture bound on the active unit; this puts back the texture the
        // current layer has selected.
        GlApplyTexture(Render.Layer);
    } else if (!ReadPictureSize(path, slot.Width, slot.Height)) {
        return 0;
    }
    // The slot is found only after the upload, so when the table is full the GL texture just made
    // has to be deleted here.
    const int32_t id = NewTextureSlot();
    if (id == 0) {
        if (slot.Gl) glDeleteTextures(1, &slot.Gl);
        LoadError = "too many textures";
        return 0;
    }
    slot.Used = true;
    Textures[id] = slot;
    return id;
}

// Colours are packed with red in the low byte, then green, then blue, so 0x0000FF is pure red, and
// -1 means white. Alpha is clamped, so 300 becomes 255 and -5 becomes 0.
void SetColour(int32_t colour, int32_t alpha) {
    const GLubyte a = static_cast<GLubyte>(std::clamp(alpha, 0, 255));
    if (colour == -1)
        glColor4ub(255, 255, 255, a);
    else
        glColor4ub(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF, a);
}

// A draw through which nothing behind can show: its colour's alpha is full, its texture
// (if any) opaque, no second layer (but a projected shadow) or fragment
// program changes it. Blending such a draw
// or testing its alpha changes no pixel, but costs the software renderer a read of
// every pixel behind and its early depth test.
// `leastAlpha` is the colour's alpha that still counts as full.
bool DrawIsOpaque(float leastAlpha = 1.0f) {
    // A fragment program may write any alpha, so such a draw is never judged opaque.
    if (glIsEnabled(GL_FRAGMENT_PROGRAM_ARB)) return false;
    GLfloat colour[4];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    // With the default bound of 1.0 the colour must be fully opaque; DrawHides passes a lower
    // bound.
    if (colour[3] < leastAlpha) return false;
    bool opaque = true;
    // Layer 1 is checked before layer 0, and each step switches the active unit, which is why the
    // unit for Render.Layer is selected again before returning.
    for (int layer : {1, 0}) {
        glActiveTexture(layer == 1 ? GL_TEXTURE1 : GL_TEXTURE0);
        if (!glIsEnabled(GL_TEXTURE_2D)) continue;
        // An enabled layer 1 keeps the draw opaque only when its bound texture is the projected
        // shadow map set by CastShadowMap; any other second layer fails.
        if (layer == 1) {
            // A projected shadow map darkens what it falls on; its alpha is full.
            GLint bound = 0;
            glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
            opaque = opaque && Render.ProjectedShadow != 0 &&
                     static_cast<GLuint>(bound) == Render.ProjectedShadow;
            continue;
        }
        GLint bound = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        const int32_t id = Render.Texture[0];
        // Layer 0 must be bound to the texture Render.Texture[0] names, and that slot must be in
        // use and marked Opaque at load; a disabled layer 0 leaves the result unchanged.
        opaque = opaque && id > 0 && static_cast<size_t>(id) < Textures.size() &&
                 Textures[id].Used && Textures[id].Opaque &&
                 Textures[id].Gl == static_cast<GLuint>(bound);
    }
    glActiveTexture(Render.Layer == 1 ? GL_TEXTURE1 : GL_TEXTURE0);
    return opaque;
}

// A draw the occluder's mask counts as hiding what is behind it: opaque, or blended at
// alpha 254 and up, which lets through at most one level of what lies behind.
bool DrawHides() {
    // 253.5/255 ≈ 0.9941, so alpha 254 (≈ 0.9961) and 255 count as hiding, while 253 (≈ 0.9922)
    // does not.
    return DrawIsOpaque(253.5f / 255.0f);
}

// The mask lays only depth and stencil: no picture, light or fog is worked out for it.
void MaskDraw(const MvmModel& m, size_t f) {
    // Popping GL_ENABLE_BIT restores every enable switched off below, but not the active texture
    // unit, which is set back by hand at the end.
    glPushAttrib(GL_ENABLE_BIT);
    for (GLenum unit : {GL_TEXTURE1, GL_TEXTURE0}) {
        glActiveTexture(unit);
        glDisable(GL_TEXTURE_2D);
    }
    glDisable(GL_LIGHTING);
    glDisable(GL_FOG);
    glDisable(GL_BLEND);
    glDisable(GL_ALPHA_TEST);
    glEnableClientState(GL_VERTEX_ARRAY);
    // Only the chosen frame's positions are fed; depth and stencil need no normals or texture
    // coordinates.
    glVertexPointer(3, GL_FLOAT, 0, m.Frames[f].Positions.data());
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(m.Indices.size()), GL_UNSIGNED_INT,
                   m.Indices.data());
    glDisableClientState(GL_VERTEX_ARRAY);
    glPopAttrib();
    glActiveTexture(Render.Layer == 1 ? GL_TEXTURE1 : GL_TEXTURE0);
}

// Blending and the alpha test off for an opaque draw, as they were after it.
class OpaqueDraw {
public:
    // Does nothing unless the current state passes DrawIsOpaque. Otherwise it records whether
    // blending and the alpha test are on and turns them off. The destructor turns on only what was
    // turned off here, so state the draw found off stays off.
    OpaqueDraw() {
        if (!DrawIsOpaque()) return;
        blend_ = glIsEnabled(GL_BLEND);
        alphaTest_ = glIsEnabled(GL_ALPHA_TEST);
        if (alphaTest_) {
            GLfloat ref = 0;
            glGetFloatv(GL_ALPHA_TEST_REF, &ref);
            // A test that fails full alpha stays.
            if (ref >= 1.0f) alphaTest_ = false;
        }
        if (blend_) glDisable(GL_BLEND);
        if (alphaTest_) glDisable(GL_ALPHA_TEST);
    }
    ~OpaqueDraw() {
        if (blend_) glEnable(GL_BLEND);
        if (alphaTest_) glEnable(GL_ALPHA_TEST);
    }
    // Copying is deleted so that a copy's destructor cannot re-enable the state a second time.
    OpaqueDraw(const OpaqueDraw&) = delete;
    OpaqueDraw& operator=(const OpaqueDraw&) = delete;

private:
    GLboolean blend_ = GL_FALSE, alphaTest_ = GL_FALSE;
};

// A headless frame that no one looks at keeps no transforms: the stack is emptied at
// every frame's start and only the dump and GL read it.
bool TransformsUnused() {
    return !GlActive && !Render.TrackMatrix;
}

} // namespace

// Sets the tracked matrix to identity, drops every saved matrix and tint, and puts the
// window-camera flag and the current tint back to their defaults; no GL call is made.
void ResetMatrix() {
    std::memset(Render.Matrix, 0, sizeof Render.Matrix);
    Render.Matrix[0] = Render.Matrix[5] = Render.Matrix[10] = Render.Matrix[15] = 1;
    Render.Stack.clear();
    Render.ColourStack.clear();
    Render.WindowCameraSet = false;
    Render.Colour = RenderState::Tint{};
}

// Makes the GL unit for the layer sample that layer's selected texture. Texturing on that unit is
// switched off when the id is 0, out of range, freed, or has no GL name. The active unit is then
// returned to Render.Layer so later GL calls go to the current layer.
void GlApplyTexture(int32_t layer) {
    if (!GlActive) return;
    glActiveTexture(layer == 1 ? GL_TEXTURE1 : GL_TEXTURE0);
    const int32_t id = Render.Texture[layer];
    if (id > 0 && static_cast<size_t>(id) < Textures.size() && Textures[id].Used &&
        Textures[id].Gl) {
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, Textures[id].Gl);
    } else {
        glDisable(GL_TEXTURE_2D);
    }
    if (layer != Render.Layer) glActiveTexture(Render.Layer == 1 ? GL_TEXTURE1 : GL_TEXTURE0);
}

extern "C" {

void BeginObj3D() {
    MORVANE_HOLD(State, BeginObj3D());
    if (TransformsUnused()) return;
    if (Render.Stack.size() >= 256) return; // unbalanced callers must not grow it without end
    std::array<float, 16> m;
    std::memcpy(m.data(), Render.Matrix, sizeof Render.Matrix);
    // The matrix and tint are pushed as a pair and EndObj3D pops them as a pair. Because the 256
    // cap also skips the GL push, the CPU stacks and the GL matrix stack stay matched.
    Render.Stack.push_back(m);
    Render.ColourStack.push_back(Render.Colour);
    if (GlActive) glPushMatrix();
}

void EndObj3D() {
    MORVANE_HOLD(State, EndObj3D());
    // With an empty stack the call does nothing, so extra EndObj3D calls cannot pop GL below what
    // BeginObj3D pushed.
    if (TransformsUnused() || Render.Stack.empty()) return;
    std::memcpy(Render.Matrix, Render.Stack.back().data(), sizeof Render.Matrix);
    Render.Stack.pop_back();
    if (GlActive) glPopMatrix();
    if (!Render.ColourStack.empty()) {
        const RenderState::Tint t = Render.ColourStack.back();
        Render.ColourStack.pop_back();
        // The saved tint is reapplied through Color3D only when it differs, which also sets
        // Render.Colour back.
        if (t.Colour != Render.Colour.Colour || t.Alpha != Render.Colour.Alpha ||
            t.Emission != Render.Colour.Emission)
            Color3D(t.Colour, t.Alpha, 0, t.Emission);
    }
}

void Position3D(float x, float y, float z) {
    MORVANE_HOLD(State, Position3D(x, y, z));
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) return;
    // Column-major translation: x, y and z sit in elements 12 to 14, the fourth column.
    const float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1};
    Multiply(m);
    if (GlActive) glTranslatef(x, y, z);
}

void RotateX(float degrees) {
    MORVANE_HOLD(State, RotateX(degrees));
    Rotate(degrees, 1, 0, 0);
}
void RotateY(float degrees) {
    MORVANE_HOLD(State, RotateY(degrees));
    Rotate(degrees, 0, 1, 0);
}
void RotateZ(float degrees) {
    MORVANE_HOLD(State, RotateZ(degrees));
    Rotate(degrees, 0, 0, 1);
}

void Scale3D(float factor) {
    MORVANE_HOLD(State, Scale3D(factor));
    if (!std::isfinite(factor)) return;
    // Only non-finite factors are refused; a factor of 0 or a negative factor passes to both
    // matrices.
    const float m[16] = {factor, 0, 0, 0, 0, factor, 0, 0, 0, 0, factor, 0, 0, 0, 0, 1};
    Multiply(m);
    if (GlActive) glScalef(factor, factor, factor);
}

// Both int parameters are unused. Returns a model id, or 0 with LoadError set for a path that does
// not resolve, a file ReadMvm rejects, or a full table.
int32_t LoadModel(const char* file, int32_t, int32_t) {
    if (!file) return 0;
    const std::string path = ResolveEnginePath(file);
    if (path.empty()) {
        LoadError = std::string("not found: ") + file;
        return 0;
    }
    ModelSlot slot;
    std::string error;
    if (!ReadMvm(path, slot.Mesh, error)) {
        LoadError = error;
        return 0;
    }
    slot.Used = true;
    // Headless nothing draws the mesh: it was read to check the file and is let go.
    if (GlActive)
        BoundModel(slot);
    else
        slot.Mesh = MvmModel{};
    // The lowest freed slot is reused before the table grows, as with textures.
    for (size_t i = 1; i < Models.size(); ++i) {
        if (!Models[i].Used) {
            Models[i] = std::move(slot);
            return static_cast<int32_t>(i);
        }
    }
    if (Models.size() >= 65535) {
        LoadError = "too many models";
        return 0;
    }
    Models.push_back(std::move(slot));
    return static_cast<int32_t>(Models.size() - 1);
}

// Resetting to a default ModelSlot marks the slot unused so LoadModel can reuse the id; ids
// outside the table are ignored.
void FreeModel(int32_t id) {
    if (id > 0 && static_cast<size_t>(id) < Models.size()) Models[id] = ModelSlot{};
}

void DrawModel(int32_t id, int32_t frame, int32_t smooth) {
    MORVANE_HOLD(Model, DrawModel(id, frame, smooth));
    if (!GlActive || id <= 0 || static_cast<size_t>(id) >= Models.size() || !Models[id].Used)
        return;
    const MvmModel& m = Models[id].Mesh;
    // A model with no indices has nothing to draw.
    if (m.Indices.empty()) return;
    // Models wholly outside the view never reach the renderer.
    float modelView[16], projection[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, modelView);
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    // The test uses the model's stored centre and radius under GL's current model-view and
    // projection matrices.
    if (SphereOutsideView(modelView, projection, Models[id].Centre, Models[id].Radius)) return;
    // The frame is clamped into range: with 4 frames, frame 9 draws frame 3 and frame -2 draws
    // frame 0.
    const size_t f =
        static_cast<size_t>(std::clamp<int64_t>(frame, 0, int64_t(m.Frames.size()) - 1));
    // During a mask step the model only feeds depth and stencil. In the Cover step every draw is
    // laid, with stencil reference 1 if it hides what is behind and 0 if not; in the other steps
    // only hiding draws are laid and the rest are skipped.
    if (const MaskStep step = CurrentMaskStep(); step != MaskStep::None) {
        const bool hides = DrawHides();
        if (step == MaskStep::Cover) glStencilFunc(GL_ALWAYS, hides ? 1 : 0, 0xFF);
        if (hides || step == MaskStep::Cover) MaskDraw(m, f);
        return;
    }
    glShadeModel(smooth ? GL_SMOOTH : GL_FLAT);
    // Lives until the function returns, so blending and the alpha test come back only after the
    // draw and the client-state teardown.
    const OpaqueDraw opaque;
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, m.Frames[f].Positions.data());
    glNormalPointer(GL_FLOAT, 0, m.Frames[f].Normals.data());
    // Both layers get the model's coordinates (a projector on layer 1 makes its own).
    for (GLenum unit : {GL_TEXTURE1, GL_TEXTURE0}) {
        glClientActiveTexture(unit);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glTexCoordPointer(2, GL_FLOAT, 0, m.Uvs.data());
    }
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(m.Indices.size()), GL_UNSIGNED_INT,
                   m.Indices.data());
    for (GLenum unit : {GL_TEXTURE1, GL_TEXTURE0}) {
        glClientActiveTexture(unit);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
}

// The middle argument is ignored and the colour key is passed through.
int32_t LoadTextureFromFile(const char* file, int32_t, int32_t colourKey) {
    return LoadTexture(file, colourKey);
}

// Loads with colour key -1 and also writes the id through `id` when it is non-null; the third
// argument is unused.
int32_t LoadTGATexture(const char* file, int32_t* id, int32_t) {
    const int32_t result = LoadTexture(file, -1);
    if (id) *id = result;
    return result;
}

// Deletes the slot's GL texture, plus the framebuffer and depth renderbuffer a render target owns,
// then resets the slot so it can be reused.
void FreeTexture(int32_t id) {
    if (id <= 0 || static_cast<size_t>(id) >= Textures.size() || !Textures[id].Used) return;
    TextureSlot& t = Textures[id];
    if (GlActive) {
        if (t.Gl) glDeleteTextures(1, &t.Gl);
        if (t.Fbo) glDeleteFramebuffers(1, &t.Fbo);
        if (t.DepthRb) glDeleteRenderbuffers(1, &t.DepthRb);
    }
    t = TextureSlot{};
    // Layers that selected this id fall back to 0, so a later GlApplyTexture disables texturing
    // instead of binding a deleted name.
    for (int32_t& bound : Render.Texture)
        if (bound == id) bound = 0;
}

void GetTextureInfo(MorvaneTextureInfo* info, int32_t id) {
    if (!info) return;
    *info = MorvaneTextureInfo{};
    // info was zeroed first, so an unknown id reports Id 0 and a zero size.
    if (id <= 0 || static_cast<size_t>(id) >= Textures.size() || !Textures[id].Used) return;
    info->Id = id;
    info->Width = Textures[id].Width;
    info->Height = Textures[id].Height;
    // 32 or 24 bits from the slot's Alpha flag; render targets are created with Alpha set, so they
    // report 32.
    info->Bits = Textures[id].Alpha ? 32 : 24;
}

void SetTexture(int32_t id) {
    MORVANE_HOLD(State, SetTexture(id));
    // The id is stored as given, even an invalid one; GlApplyTexture then turns texturing off for
    // it.
    Render.Texture[Render.Layer] = id;
    GlApplyTexture(Render.Layer);
}

void TextureMipMapping(int32_t on) {
    // Only LoadTexture reads this, so it changes later loads only.
    MipMapping = on != 0;
}

void ActivateMultitexturingLayer(int32_t layer) {
    MORVANE_HOLD(State, ActivateMultitexturingLayer(layer));
    // Any value other than 1 selects layer 0.
    Render.Layer = layer == 1 ? 1 : 0;
    if (GlActive) glActiveTexture(Render.Layer == 1 ? GL_TEXTURE1 : GL_TEXTURE0);
}

void Color3D(int32_t colour, int32_t alpha, int32_t, float emission) {
    MORVANE_HOLD(State, Color3D(colour, alpha, 0, emission));
    // Emission is clamped to 0..1, and NaN or infinity becomes 0.
    const float e = std::isfinite(emission) ? std::clamp(emission, 0.0f, 1.0f) : 0.0f;
    Render.Colour = {colour, alpha, e};
    if (!GlActive) return;
    SetColour(colour, alpha);
    const float c = colour == -1 ? 1.0f : 1.0f / 255;
    // The emission colour is the tint scaled by e: colour 0x00FF80 with e = 0.5 gives red
    // 0.5×128/255 ≈ 0.25, green 0.5, blue 0, and colour -1 gives e on all three channels.
    const float em[4] = {e * (colour == -1 ? 1 : (colour & 0xFF) * c),
                         e * (colour == -1 ? 1 : ((colour >> 8) & 0xFF) * c),
                         e * (colour == -1 ? 1 : ((colour >> 16) & 0xFF) * c), 1};
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, em);
}

void CullFace(int32_t on) {
    MORVANE_HOLD(State, CullFace(on));
    if (!GlActive) return;
    if (on)
        glEnable(GL_CULL_FACE);
    else
        glDisable(GL_CULL_FACE);
}

// Fragments pass only when their alpha is greater than the threshold; the threshold is clamped to
// 0..1, and a non-finite one becomes 0.5.
void MorvaneAlphaTest(int32_t on, float threshold) {
    MORVANE_HOLD(State, MorvaneAlphaTest(on, threshold));
    if (!GlActive) return;
    if (on) {
        glEnable(GL_ALPHA_TEST);
        glAlphaFunc(GL_GREATER,
                    std::isfinite(threshold) ? std::clamp(threshold, 0.0f, 1.0f) : 0.5f);
    } else {
        glDisable(GL_ALPHA_TEST);
    }
}

// Draws a box centred on the current origin with full edge lengths sx, sy and sz: the unit cube
// spans -1..1, so the half-size scale makes sx = 2 run x from -1 to 1.
void DrawCube(float sx, float sy, float sz) {
    MORVANE_HOLD(Draw, DrawCube(sx, sy, sz));
    if (!GlActive) return;
    // Each face counter-clockwise seen from outside.
    static const float n[6][3] = {{1, 0, 0},  {-1, 0, 0}, {0, 1, 0},
                                  {0, -1, 0}, {0, 0, 1},  {0, 0, -1}};
    static const float v[6][4][3] = {{{1, -1, -1}, {1, 1, -1}, {1, 1, 1}, {1, -1, 1}},
                                     {{-1, -1, -1}, {-1, -1, 1}, {-1, 1, 1}, {-1, 1, -1}},
                                     {{-1, 1, -1}, {-1, 1, 1}, {1, 1, 1}, {1, 1, -1}},
                                     {{-1, -1, -1}, {1, -1, -1}, {1, -1, 1}, {-1, -1, 1}},
                                     {{-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}},
                                     {{-1, -1, -1}, {-1, 1, -1}, {1, 1, -1}, {1, -1, -1}}};
    // Each face maps the whole texture once, with the corners in the same order as its vertices.
    static const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // The scale is pushed and popped on GL only; the tracked CPU matrix is not touched.
    glPushMatrix();
    glScalef(sx * 0.5f, sy * 0.5f, sz * 0.5f);
    glBegin(GL_QUADS);
    for (int f = 0; f < 6; ++f) {
        glNormal3fv(n[f]);
        for (int k = 0; k < 4; ++k) {
            glTexCoord2fv(uv[k]);
            glVertex3fv(v[f][k]);
        }
    }
    glEnd();
    glPopMatrix();
}

void DrawLine(float x1, float y1, float z1, float x2, float y2, float z2, double width,
              int32_t smooth) {
    MORVANE_HOLD(Draw, DrawLine(x1, y1, z1, x2, y2, z2, width, smooth));
    if (!GlActive) return;
    // Lighting and texturing are switched off inside an attribute push, so the line takes only the
    // current colour, and every changed enable and the line width come back afterwards.
    glPushAttrib(GL_ENABLE_BIT | GL_LINE_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    if (smooth) glEnable(GL_LINE_SMOOTH);
    // The width is clamped to 1..64 pixels, and a non-finite width becomes 1.
    glLineWidth(static_cast<float>(std::clamp(std::isfinite(width) ? width : 1.0, 1.0, 64.0)));
    glBegin(GL_LINES);
    glVertex3f(x1, y1, z1);
    glVertex3f(x2, y2, z2);
    glEnd();
    glPopAttrib();
}

void DrawSphere(float radius) {
    MORVANE_HOLD(Draw, DrawSphere(radius));
    if (!GlActive || !std::isfinite(radius) || radius <= 0) return;
    GLUquadric* q = WindowLib.gluNewQuadric();
    if (!q) return;
    WindowLib.gluQuadricTexture(q, GL_TRUE);
    // Uses 12 slices and 8 stacks; the quadric is made and freed on each call and asks GLU for
    // texture coordinates.
    WindowLib.gluSphere(q, radius, 12, 8);
    WindowLib.gluDeleteQuadric(q);
}

int32_t CreateFont3D(const char* name) {
    // A null name is passed on as an empty family name.
    return LoadFontByFamily(name ? name : "");
}

void Write3D(int32_t font, const char* text) {
    // While draws are held, the call is queued with its own copy of the text, so the caller's
    // buffer need not outlive it; if HoldDraw declines, the call runs now.
    if (text && HoldingDraws() &&
        HoldDraw(HeldKind::Later, [font, t = std::string(text)] { Write3D(font, t.c_str()); }))
        return;
    if (!text) return;
    // The text is noted before the GL check, so headless runs record it too.
    NoteText(font, text);
    if (!GlActive) return;
    glPushAttrib(GL_ENABLE_BIT);
    glDisable(GL_LIGHTING);
    DrawText3DGl(font, text);
    glPopAttrib();
    // Binds layer 0's selected texture again after the text is drawn.
    GlApplyTexture(0);
}

void SetLight(int32_t index, float x, float y, float z, int32_t colour, float intensity, int32_t,
              float falloff) {
    MORVANE_HOLD(State, SetLight(index, x, y, z, colour, intensity, 0, falloff));
    // Only the eight fixed-function lights 0..7 are accepted, and any non-finite position or
    // intensity drops the call.
    if (!GlActive || index < 0 || index > 7) return;
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z) || !std::isfinite(intensity))
        return;
    const GLenum light = GL_LIGHT0 + static_cast<GLenum>(index);
    // A light of no reach stays on but dark, so the scene keeps being lit (the night's
    // sun must not leave the world unlit and so at full brightness).
    const TLightFalloff f = LightFalloff(intensity, falloff);
    // When LightFalloff reports the light off, k is 0, so diffuse and ambient are black while the
    // light stays enabled.
    const float k = f.On ? 1.0f / 255.0f : 0.0f;
    // Same byte order as SetColour: 0xFFFFFF with k = 1/255 gives 1, 1, 1.
    const float rgb[3] = {k * (colour & 0xFF), k * ((colour >> 8) & 0xFF),
                          k * ((colour >> 16) & 0xFF)};
    const float diffuse[4] = {rgb[0], rgb[1], rgb[2], 1};
    const float scatter[4] = {kLightScatter * rgb[0], kLightScatter * rgb[1],
                              kLightScatter * rgb[2], 1};
    // w = 1 makes a positional light. GL transforms the position by the model-view matrix current
    // at this call, so where the light lands depends on the camera set before it.
    const float position[4] = {x, y, z, 1};
    glLightfv(light, GL_DIFFUSE, diffuse);
    // The ambient term is the light's colour scaled by kLightScatter.
    glLightfv(light, GL_AMBIENT, scatter);
    glLightfv(light, GL_POSITION, position);
    glLightf(light, GL_CONSTANT_ATTENUATION, f.Constant);
    glLightf(light, GL_LINEAR_ATTENUATION, f.Linear);
    glLightf(light, GL_QUADRATIC_ATTENUATION, f.Quadratic);
    glEnable(light);
    glEnable(GL_LIGHTING);
}

void DeactiveLight(int32_t index) {
    MORVANE_HOLD(State, DeactiveLight(index));
    if (!GlActive) return;
    // -1 turns off all eight lights and lighting itself.
    if (index == -1) {
        for (int i = 0; i < 8; ++i) glDisable(GL_LIGHT0 + i);
        glDisable(GL_LIGHTING);
    } else if (index >= 0 && index <= 7) {
        glDisable(GL_LIGHT0 + static_cast<GLenum>(index));
        GLboolean any = GL_FALSE;
        // Lighting stays on while any of the eight lights is still enabled; disabling the last one
        // turns lighting off.
        for (int i = 0; i < 8; ++i) any = any || glIsEnabled(GL_LIGHT0 + i);
        if (!any) glDisable(GL_LIGHTING);
    }
}

void SetFog(int32_t colour, float start, float end) {
    MORVANE_HOLD(State, SetFog(colour, start, end));
    if (!GlActive || !std::isfinite(start) || !std::isfinite(end)) return;
    const float c[4] = {(colour & 0xFF) / 255.0f, ((colour >> 8) & 0xFF) / 255.0f,
                        ((colour >> 16) & 0xFF) / 255.0f, 1};
    glFogi(GL_FOG_MODE, GL_LINEAR);
    glFogfv(GL_FOG_COLOR, c);
    // The fog colour also becomes the frame's clear colour, which GlBeginFrame reads, so the
    // background matches fully fogged geometry.
    std::copy(c, c + 3, Render.Background);
    glFogf(GL_FOG_START, start);
    glFogf(GL_FOG_END, end);
    glEnable(GL_FOG);
}

void DeactiveFog() {
    MORVANE_HOLD(State, DeactiveFog());
    if (!GlActive) return;
    glDisable(GL_FOG);
    // The clear colour goes back to black along with the fog.
    std::fill(Render.Background, Render.Background + 3, 0.0f);
}

} // extern "C"
