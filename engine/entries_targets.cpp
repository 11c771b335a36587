// Render targets, the shadow projector, fragment programs, frame set-up and screenshots.
#include "engine/engine_internal.h"
#include "engine/held_draws.h"

#include "engine/window_calls.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <cmath>
#include <cstring>

// Manages render targets, shadow maps, cameras, the shadow projector and ARB fragment programs,
// plus per-frame GL set-up, teardown and screenshots. Render targets and shadow maps are ordinary
// slots in the shared Textures table, each with its own framebuffer. StartRenderToTexture
// redirects drawing into one, storing the window viewport here and pushing both GL matrices, and
// EndRenderToTexture undoes that; only one target is open at a time. SetCamera builds a projection
// to suit the open target, while CastShadowMap sets up texture unit 1 to project a shadow map onto
// later draws.
int SavedViewport[4] = {0, 0, 0, 0};

namespace {

std::vector<uint32_t> Programs(1); // ARB program names by shader id; 0 unused
// Copy of the last camera accepted by CastShadowMap.
MorvaneCamera ProjectorCamera{};

bool ValidTexture(int32_t id) {
    return id > 0 && static_cast<size_t>(id) < Textures.size() && Textures[id].Used;
}

// Same reuse rule as NewTextureSlot: the lowest free id from 1, else an appended slot, and 0 once
// ids 1 to 65534 are in use.
int32_t AddTexture(const TextureSlot& slot) {
    for (size_t i = 1; i < Textures.size(); ++i)
        if (!Textures[i].Used) {
            Textures[i] = slot;
            return static_cast<int32_t>(i);
        }
    if (Textures.size() >= 65535) return 0;
    Textures.push_back(slot);
    return static_cast<int32_t>(Textures.size() - 1);
}

// Only the eye and target coordinates are checked for NaN or infinity.
bool Finite(const MorvaneCamera& c) {
    return std::isfinite(c.EyeX) && std::isfinite(c.EyeY) && std::isfinite(c.EyeZ) &&
           std::isfinite(c.TargetX) && std::isfinite(c.TargetY) && std::isfinite(c.TargetZ);
}

// The camera's view with z up (y up when it looks straight up or down).
void LookAt(const MorvaneCamera& c) {
    // When the eye is directly above or below the target, a z-up vector would be parallel to the
    // view, so y is used instead: eye (0,0,10) over target (0,0,0) gives dx = dy = 0 and up
    // (0,1,0).
    const double dx = c.TargetX - c.EyeX, dy = c.TargetY - c.EyeY;
    const bool vertical = std::fabs(dx) < 1e-6 && std::fabs(dy) < 1e-6;
    WindowLib.gluLookAt(c.EyeX, c.EyeY, c.EyeZ, c.TargetX, c.TargetY, c.TargetZ, 0,
                        vertical ? 1 : 0, vertical ? 0 : 1);
}

// Shadow cameras see a 90-degree square view, 0.05 to 200 metres.
void CameraProjection() {
    // Aspect 1 gives the square view; CastShadowMap uses the same projection, so the texture
    // lookup matches how the map was drawn.
    WindowLib.gluPerspective(90, 1, 0.05, 200);
}

// Colour targets are drawn upside down, so their first row is the picture's top like a
// loaded picture's; the flip turns the winding, so front faces wind the other way.
void FlipForTarget() {
    // Only colour targets flip; shadow maps and the window are left as they are. Callers run this
    // right after resetting the projection, so the flip applies after the perspective.
    const int32_t id = Render.RenderTarget;
    if (!id || !ValidTexture(id) || Textures[id].Shadow) return;
    glScalef(1, -1, 1);
    glFrontFace(GL_CW);
}

} // namespace

// Sets the base fixed-function state: depth test with LEQUAL and source-alpha blending. The alpha
// test discards fragments at alpha 0.02 or below, so nearly invisible texels write no depth, and
// glColor drives both ambient and diffuse material.
void GlDefaultState() {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0.02f);
    // Normals are renormalised because Scale3D's scaling would otherwise change their length under
    // lighting.
    glEnable(GL_NORMALIZE);
    glEnable(GL_COLOR_MATERIAL);
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    const float ambient[4] = {kSceneAmbient, kSceneAmbient, kSceneAmbient, 1};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
    // Two-sided lighting lights back faces with reversed normals, which matters when culling is
    // off.
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
}

void GlBeginFrame() {
    // A frame that left a 2-D pass, a render target or transforms open does not carry
    // them into the next one.
    if (Render.In2D) End2D();
    if (Render.RenderTarget) EndRenderToTexture();
    GLint depth = 0;
    glGetIntegerv(GL_ATTRIB_STACK_DEPTH, &depth);
    // Leftover attribute pushes are popped down to empty; the two matrix stacks are popped down to
    // depth 1, their base entry.
    for (; depth > 0; --depth) glPopAttrib();
    glMatrixMode(GL_PROJECTION);
    glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &depth);
    for (; depth > 1; --depth) glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
    for (; depth > 1; --depth) glPopMatrix();
    // The viewport goes back to the whole window, since a render target may have changed it.
    glViewport(0, 0, Config.Width, Config.Height);
    glClearColor(Render.Background[0], Render.Background[1], Render.Background[2], 1);
    // The stencil buffer is cleared too, for the mask steps that write it.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    WindowLib.gluPerspective(Config.ViewAngle, double(Config.Width) / Config.Height,
                             Config.NearPlane, Config.FarPlane);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // White colour and no emission, the same GL state Color3D(-1, 255, 0, 0) would set;
    // Render.Colour itself is not changed here.
    glColor4ub(255, 255, 255, 255);
    const float noGlow[4] = {0, 0, 0, 1};
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, noGlow);
    Render.In2D = false;
}

// Deletes every GL object the texture slots and programs own and zeroes their names; the slots'
// other fields are left as they are.
void GlFreeAll() {
    for (TextureSlot& t : Textures) {
        if (t.Gl) glDeleteTextures(1, &t.Gl);
        if (t.Fbo) glDeleteFramebuffers(1, &t.Fbo);
        if (t.DepthRb) glDeleteRenderbuffers(1, &t.DepthRb);
        t.Gl = t.Fbo = t.DepthRb = 0;
    }
    for (uint32_t& p : Programs)
        if (p) glDeleteProgramsARB(1, &p);
    // Programs shrinks back to the unused slot 0, so program ids start again from 1.
    Programs.assign(1, 0);
    FreeFonts();
}

// Reads the window's back buffer at window size after binding the default framebuffer, so an open
// render target does not redirect the read.
bool SavePng(const std::string& path, std::string& error) {
    if (!GlActive) {
        error = "screenshot " + path + ": needs the window backend";
        return false;
    }
    const int w = Config.Width, h = Config.Height;
    std::vector<uint8_t> pixels(size_t(w) * h * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // Alpha is forced to 255 so the PNG is fully opaque whatever the buffer held.
    for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
    // GL rows start at the bottom, so the image is flipped to put the top row first; this stb
    // setting is global and stays on.
    stbi_flip_vertically_on_write(1);
    if (!stbi_write_png(path.c_str(), w, h, 4, pixels.data(), w * 4)) {
        error = "cannot write screenshot " + path;
        return false;
    }
    return true;
}

// A bound, linearly filtered, edge-clamped texture for a render target to draw into.
static GLuint NewTargetTexture() {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return texture;
}

extern "C" {

// Returns a colour target id, or 0 for a side outside 1..8192, an incomplete framebuffer or a full
// table. Headless, the slot records only its size.
int32_t CreateTextureToRenderIn(int32_t w, int32_t h) {
    if (w <= 0 || h <= 0 || w > 8192 || h > 8192) return 0;
    TextureSlot slot;
    slot.Used = true;
    slot.Width = w;
    slot.Height = h;
    slot.Alpha = true;
    if (GlActive) {
        slot.Gl = NewTargetTexture();
        // Storage with no initial pixels; the contents are undefined until the first draw into it.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glGenRenderbuffers(1, &slot.DepthRb);
        glBindRenderbuffer(GL_RENDERBUFFER, slot.DepthRb);
        // A 24-bit depth renderbuffer gives the target its own depth test.
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
        glGenFramebuffers(1, &slot.Fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, slot.Fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, slot.Gl, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                  slot.DepthRb);
        const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        // NewTargetTexture left the new texture bound, so the current layer's texture is put back.
        GlApplyTexture(Render.Layer);
        // On failure all three GL objects are deleted and nothing is added to the table.
        if (!complete) {
            glDeleteFramebuffers(1, &slot.Fbo);
            glDeleteRenderbuffers(1, &slot.DepthRb);
            glDeleteTextures(1, &slot.Gl);
            return 0;
        }
    }
    return AddTexture(slot);
}

void StartRenderToTexture(int32_t id) {
    MORVANE_HOLD(TargetStart, StartRenderToTexture(id));
    // Refused while another target is open, so a single SavedViewport is enough. The id is
    // recorded even headless or without a framebuffer, so EndRenderToTexture still closes it.
    if (!ValidTexture(id) || Render.RenderTarget != 0) return;
    NoteTargetStart();
    Render.RenderTarget = id;
    if (!GlActive || !Textures[id].Fbo) return;
    const TextureSlot& t = Textures[id];
    glGetIntegerv(GL_VIEWPORT, SavedViewport);
    glBindFramebuffer(GL_FRAMEBUFFER, t.Fbo);
    glViewport(0, 0, t.Width, t.Height);
    glClearColor(0, 0, 0, 0);
    // A shadow map has no colour buffer, so only depth is cleared; colour targets start as
    // transparent black.
    glClear(t.Shadow ? GL_DEPTH_BUFFER_BIT : GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    // Both matrices are pushed here and popped in EndRenderToTexture, which GlBeginFrame calls if
    // a target was left open.
    glPushMatrix();
    glLoadIdentity();
    FlipForTarget();
    WindowLib.gluPerspective(Config.ViewAngle, double(t.Width) / t.Height, Config.NearPlane,
                             Config.FarPlane);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
}

void EndRenderToTexture() {
    MORVANE_HOLD(TargetEnd, EndRenderToTexture());
    const int32_t id = Render.RenderTarget;
    if (id != 0) NoteTargetEnd();
    Render.RenderTarget = 0;
    // GL state is restored only in the cases where Start changed it: GL active, and the slot valid
    // with a framebuffer.
    if (!GlActive || !ValidTexture(id) || !Textures[id].Fbo) return;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Undoes the clockwise winding FlipForTarget sets for colour targets.
    glFrontFace(GL_CCW);
    glViewport(SavedViewport[0], SavedViewport[1], SavedViewport[2], SavedViewport[3]);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

// Returns a square depth-only target id, or 0 for a size outside 1..8192, an incomplete
// framebuffer or a full table. VariantLight caps the side at 512, so 2048 becomes 512.
int32_t CreateShadowMap(int32_t size) {
    if (size <= 0 || size > 8192) return 0;
    if (VariantLight) size = std::min(size, 512);
    TextureSlot slot;
    slot.Used = true;
    slot.Width = slot.Height = size;
    slot.Shadow = true;
    if (GlActive) {
        slot.Gl = NewTargetTexture();
        // Comparison mode: sampling returns, as luminance, the result of comparing the r
        // coordinate with the stored depth, instead of the depth itself.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_R_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glTexParameteri(GL_TEXTURE_2D, GL_DEPTH_TEXTURE_MODE, GL_LUMINANCE);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT,
                     GL_UNSIGNED_INT, nullptr);
        glGenFramebuffers(1, &slot.Fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, slot.Fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, slot.Gl, 0);
        // With no colour attachment, drawing and reading are set to none so the framebuffer can be
        // complete.
        glDrawBuffer(GL_NONE);
        glReadBuffer(GL_NONE);
        const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        GlApplyTexture(Render.Layer);
        if (!complete) {
            glDeleteFramebuffers(1, &slot.Fbo);
            glDeleteTextures(1, &slot.Gl);
            return 0;
        }
    }
    return AddTexture(slot);
}

void SetCamera(const MorvaneCamera* camera) {
    // The camera is copied into the held call, so the caller's struct need not outlive it.
    if (camera && HoldingDraws() && HoldDraw(HeldKind::State, [c = *camera] { SetCamera(&c); }))
        return;
    if (!camera || !Finite(*camera)) return;
    // NoteCamera runs before the GL check, so headless runs still record the camera.
    NoteCamera(*camera);
    if (!GlActive) return;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    FlipForTarget();
    // A shadow map sees from its light over a square; a picture target (a mirror) keeps
    // the view of the window, at the target's shape.
    const int32_t target = Render.RenderTarget;
    if (target && ValidTexture(target) && Textures[target].Shadow)
        CameraProjection();
    else if (target && ValidTexture(target))
        WindowLib.gluPerspective(Config.ViewAngle,
                                 double(Textures[target].Width) / Textures[target].Height,
                                 Config.NearPlane, Config.FarPlane);
    else
        WindowLib.gluPerspective(Config.ViewAngle, double(Config.Width) / Config.Height,
                                 Config.NearPlane, Config.FarPlane);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    LookAt(*camera);
}

void CastShadowMap(int32_t shadowMap, const MorvaneCamera* camera) {
    if (camera && HoldingDraws() &&
        HoldDraw(HeldKind::State, [=, c = *camera] { CastShadowMap(shadowMap, &c); }))
        return;
    // Only a finite camera and a live shadow-map slot are accepted; colour targets are refused.
    if (!camera || !Finite(*camera) || !ValidTexture(shadowMap) || !Textures[shadowMap].Shadow)
        return;
    ProjectorCamera = *camera;
    if (!GlActive) return;
    // Texture coordinates from the current object frame: eye planes given under the
    // current model-view are the object's own axes; the texture matrix then takes
    // them through the shadow camera into the map.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, Textures[shadowMap].Gl);
    glEnable(GL_TEXTURE_2D);
    // Remembered so DrawIsOpaque can tell this shadow map from other textures on layer 1.
    Render.ProjectedShadow = Textures[shadowMap].Gl;
    const float planes[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    const GLenum coords[4] = {GL_S, GL_T, GL_R, GL_Q};
    const GLenum gens[4] = {GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_TEXTURE_GEN_R, GL_TEXTURE_GEN_Q};
    for (int i = 0; i < 4; ++i) {
        glTexGeni(coords[i], GL_TEXTURE_GEN_MODE, GL_EYE_LINEAR);
        glTexGenfv(coords[i], GL_EYE_PLANE, planes[i]);
        glEnable(gens[i]);
    }
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    // The bias and scale take clip coordinates from -1..1 into 0..1 texture space: clip x = -1
    // lands at s = 0 and clip x = 1 at s = 1, and depth is mapped the same way for the comparison.
    glTranslatef(0.5f, 0.5f, 0.5f);
    glScalef(0.5f, 0.5f, 0.5f);
    // Multiplied after the bias, so a coordinate goes through the shadow camera's view and
    // projection before the bias is applied.
    CameraProjection();
    LookAt(ProjectorCamera);
    glMatrixMode(GL_MODELVIEW);
    glActiveTexture(Render.Layer == 1 ? GL_TEXTURE1 : GL_TEXTURE0);
}

void DisableProjector() {
    MORVANE_HOLD(State, DisableProjector());
    if (!GlActive) return;
    glActiveTexture(GL_TEXTURE1);
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    glDisable(GL_TEXTURE_GEN_R);
    glDisable(GL_TEXTURE_GEN_Q);
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    // Layer 1's selected texture and the projected-shadow marker are cleared, so a later
    // GlApplyTexture(1) leaves layer 1 off and DrawIsOpaque no longer matches the old map.
    Render.Texture[1] = 0;
    Render.ProjectedShadow = 0;
    glDisable(GL_TEXTURE_2D);
    glActiveTexture(Render.Layer == 1 ? GL_TEXTURE1 : GL_TEXTURE0);
}

// Accepts only ARB fragment program text that starts with its version header, and returns a
// program id or 0. Headless, only the header is checked and the stored GL name is 0, so the id
// exists but SetShader binds nothing for it.
int32_t LoadShader(int32_t kind, const char* text) {
    if (kind != MORVANE_FRAGMENT_PROGRAM_ARB || !text) return 0;
    if (std::strncmp(text, "!!ARBfp1.0", 10) != 0) return 0;
    uint32_t name = 0;
    if (GlActive) {
        if (!epoxy_has_gl_extension("GL_ARB_fragment_program")) return 0;
        glGenProgramsARB(1, &name);
        glBindProgramARB(GL_FRAGMENT_PROGRAM_ARB, name);
        glProgramStringARB(GL_FRAGMENT_PROGRAM_ARB, GL_PROGRAM_FORMAT_ASCII_ARB,
                           static_cast<GLsizei>(std::strlen(text)), text);
        GLint errorPos = -1;
        // A position of -1 means the program was accepted; any other value is where GL found an
        // error.
        glGetIntegerv(GL_PROGRAM_ERROR_POSITION_ARB, &errorPos);
        if (errorPos != -1) {
            glDeleteProgramsARB(1, &name);
            return 0;
        }
    }
    // Ids are never reused, and once ids 1 to 65534 exist, loading fails.
    if (Programs.size() >= 65535) return 0;
    Programs.push_back(name);
    return static_cast<int32_t>(Programs.size() - 1);
}

void SetShader(int32_t id) {
    MORVANE_HOLD(State, SetShader(id));
    // Unknown ids select 0, which turns fragment programs off.
    const bool valid = id > 0 && static_cast<size_t>(id) < Programs.size();
    Render.Shader = valid ? id : 0;
    if (!GlActive) return;
    if (valid && Programs[id]) {
        glBindProgramARB(GL_FRAGMENT_PROGRAM_ARB, Programs[id]);
        glEnable(GL_FRAGMENT_PROGRAM_ARB);
    } else {
        glDisable(GL_FRAGMENT_PROGRAM_ARB);
    }
}

void GiveShaderParams(int32_t id, int32_t index, float x, float y, float z, float w) {
    MORVANE_HOLD(Later, GiveShaderParams(id, index, x, y, z, w));
    if (!GlActive || id <= 0 || static_cast<size_t>(id) >= Programs.size() || !Programs[id]) return;
    // Local parameters 0..95 are accepted.
    if (index < 0 || index >= 96) return;
    glBindProgramARB(GL_FRAGMENT_PROGRAM_ARB, Programs[id]);
    glProgramLocalParameter4fARB(GL_FRAGMENT_PROGRAM_ARB, static_cast<GLuint>(index), x, y, z, w);
    // Binding is shared GL state, so after the parameter is set, the active shader's program is
    // bound again.
    if (Render.Shader > 0 && Programs[Render.Shader])
        glBindProgramARB(GL_FRAGMENT_PROGRAM_ARB, Programs[Render.Shader]);
}

} // extern "C"
