// Morvane: the engine library's whole interface, in one list.
//
// The library defines every entry from MORVANE_ENTRIES; a program that loads the
// library with dlopen declares one function-pointer cell per row from the same list
// and looks each name up with dlsym. One row:
//
//     X(return type, Name, (parameter list), (argument names))
//
// Conventions of every entry:
// - integers are 32-bit, texts zero-terminated UTF-8;
// - colours are 24-bit with red in the low byte (0x0000FF red, 0xFF0000 blue), -1 untinted;
//   alpha runs 0..255;
// - 2-D positions are window pixels, origin top left, y down;
// - texture, model, font and shader ids start at 1; 0 means none or failed, and drawing
//   with id 0 draws nothing (SetTexture(0) draws untextured);
// - world axes: x, y on the ground, z up; RotateX/Y/Z(a) turn by glRotatef(-a, ...).
#pragma once

#include <cstdint>

extern "C" {

// A callback registered with RegProcedure or RegisterCommandProcedure.
typedef void (*MorvaneProc)(void);

// GetTextureInfo fills this record: the second and third fields are the picture's size.
struct MorvaneTextureInfo {
    int32_t Id;     // the id asked for, 0 when it names no texture
    int32_t Width;  // pixels
    int32_t Height; // pixels
    int32_t Bits;   // 32 with an alpha channel, else 24
};

// GetMousePos and DrawPolygon2D use this point.
struct MorvanePoint {
    int32_t X;
    int32_t Y;
};

// A camera for SetCamera and CastShadowMap: the eye, then the point looked at (z up).
struct MorvaneCamera {
    float EyeX, EyeY, EyeZ;
    float TargetX, TargetY, TargetZ;
};

} // extern "C"

// RegProcedure kinds.
inline constexpr int32_t MORVANE_PROC_DRAW = 0;
inline constexpr int32_t MORVANE_PROC_PROCESS = 1;
inline constexpr int32_t MORVANE_PROC_INIT = 2;
inline constexpr int32_t MORVANE_PROC_FREE = 3;

// RegisterCommandValue variable types (its trailing argument).
inline constexpr int32_t MORVANE_VALUE_I32 = 0; // int32_t
inline constexpr int32_t MORVANE_VALUE_I16 = 1; // int16_t
inline constexpr int32_t MORVANE_VALUE_U8 = 2;  // uint8_t

// LoadShader kind: an ARB fragment program text.
inline constexpr int32_t MORVANE_FRAGMENT_PROGRAM_ARB = 0x8804;

// MorvaneOccluder steps.
inline constexpr int32_t MORVANE_OCCLUDE_HOLD = 0;
inline constexpr int32_t MORVANE_OCCLUDE_FRONT = 1;
inline constexpr int32_t MORVANE_OCCLUDE_DRAW = 2;

// MorvaneNoScreen answers: why a window run has no screen.
inline constexpr int32_t MORVANE_SCREEN_UNREACHED = 1; // no display could be reached
inline constexpr int32_t MORVANE_SCREEN_LOST = 2;      // its X server went away

// The interface version DLL_ver answers.
inline constexpr uint8_t MORVANE_VERSION = 2;

// Version-1 set: frame, transforms, resources, 3-D and 2-D drawing, input, console.
#define MORVANE_ENTRIES_V1(X)                                                                      \
    /* Interface version of the library (2). */                                                    \
    X(uint8_t, DLL_ver, (void), ())                                                                \
    /* Skip the start-up logo (there is none; kept for callers). */                                \
    X(void, PleaseNoLogo, (void), ())                                                              \
    /* Vertical field of view in degrees. */                                                       \
    X(void, SetViewAngle, (float degrees), (degrees))                                              \
    /* Near and far clipping distances in metres. */                                               \
    X(void, SetCutingPlanes, (float nearPlane, float farPlane), (nearPlane, farPlane))             \
    /* Simulated time between two process callbacks, ms (default 25). */                           \
    X(void, SetGameProcessInterval, (int32_t ms), (ms))                                            \
    /* Register a callback: kind 0 draw, 1 process, 2 init, 3 free. */                             \
    X(void, RegProcedure, (int32_t kind, MorvaneProc proc), (kind, proc))                          \
    /* Window size, colour bits, refresh rate, full screen 1/0, vsync 1/0, two reserved. */        \
    X(void, SetEngineInitParametrs,                                                                \
      (int32_t width, int32_t height, int32_t bits, int32_t hertz, int32_t fullScreen,             \
       int32_t vsync, int32_t reserved1, int32_t reserved2),                                       \
      (width, height, bits, hertz, fullScreen, vsync, reserved1, reserved2))                       \
    /* Run: init once, process every interval, draw every frame, free once; then return. */        \
    X(void, StartEngine, (void), ())                                                               \
    /* Ask the frame loop to end after the current tick (callable from any thread). */             \
    X(void, QuitEngine, (void), ())                                                                \
    /* Frames drawn in the last whole second (callable from any thread). */                        \
    X(int32_t, GetFPS, (void), ())                                                                 \
    /* Sound start-up: does nothing, sound is the program's own. */                                \
    X(void, DirectSoundInit, (void), ())                                                           \
    /* Push and pop the current 3-D transform. */                                                  \
    X(void, BeginObj3D, (void), ())                                                                \
    X(void, EndObj3D, (void), ())                                                                  \
    /* Translate; turn about x, y, z (degrees, glRotatef(-a)); uniform scale. */                   \
    X(void, Position3D, (float x, float y, float z), (x, y, z))                                    \
    X(void, RotateX, (float degrees), (degrees))                                                   \
    X(void, RotateY, (float degrees), (degrees))                                                   \
    X(void, RotateZ, (float degrees), (degrees))                                                   \
    X(void, Scale3D, (float factor), (factor))                                                     \
    /* Load an mvm model; the two integers are reserved (0). Returns the id, 0 on failure. */      \
    X(int32_t, LoadModel, (const char* file, int32_t reserved1, int32_t reserved2),                \
      (file, reserved1, reserved2))                                                                \
    X(void, FreeModel, (int32_t id), (id))                                                         \
    /* Draw a frame (a frame past the last draws the last); smooth 1 smooth, 0 flat shading. */    \
    X(void, DrawModel, (int32_t id, int32_t frame, int32_t smooth), (id, frame, smooth))           \
    /* Load a BMP or TGA picture; pixels of colourKey (-1 none) become transparent. */             \
    X(int32_t, LoadTextureFromFile, (const char* file, int32_t reserved, int32_t colourKey),       \
      (file, reserved, colourKey))                                                                 \
    /* Load a TGA picture with its alpha; the id goes to *id and is returned. */                   \
    X(int32_t, LoadTGATexture, (const char* file, int32_t* id, int32_t reserved),                  \
      (file, id, reserved))                                                                        \
    X(void, FreeTexture, (int32_t id), (id))                                                       \
    /* Size of a texture; an unknown id gives all zeros. */                                        \
    X(void, GetTextureInfo, (MorvaneTextureInfo * info, int32_t id), (info, id))                   \
    /* Texture of the following draws on the active layer; 0 none. */                              \
    X(void, SetTexture, (int32_t id), (id))                                                        \
    /* 1: textures loaded from now on get mipmaps; 0: they do not. */                              \
    X(void, TextureMipMapping, (int32_t on), (on))                                                 \
    /* Texture layer that SetTexture and the targets address: 0 base, 1 projector. */              \
    X(void, ActivateMultitexturingLayer, (int32_t layer), (layer))                                 \
    /* Colour and alpha of the following 3-D draws; emission 0..1 makes them glow. */              \
    X(void, Color3D, (int32_t colour, int32_t alpha, int32_t reserved, float emission),            \
      (colour, alpha, reserved, emission))                                                         \
    /* Unit cube scaled by sx, sy, sz, centred at the current origin. */                           \
    X(void, DrawCube, (float sx, float sy, float sz), (sx, sy, sz))                                \
    /* 3-D line in the current colour; width in pixels; smooth 1 antialiased. */                   \
    X(void, DrawLine,                                                                              \
      (float x1, float y1, float z1, float x2, float y2, float z2, double width, int32_t smooth),  \
      (x1, y1, z1, x2, y2, z2, width, smooth))                                                     \
    /* Sphere of the given radius at the current origin, in the current colour. */                 \
    X(void, DrawSphere, (float radius), (radius))                                                  \
    /* A 3-D font by family name (a file of fonts-dejavu stands in). Returns the id. */            \
    X(int32_t, CreateFont3D, (const char* name), (name))                                           \
    /* Text as flat geometry in the x-z plane, 1 unit high, from the current origin. */            \
    X(void, Write3D, (int32_t font, const char* text), (font, text))                               \
    /* Light 0..7 at (x, y, z), colour times intensity (clamped to 1); at falloff x 100 m */       \
    /* it has half its strength, 0 no fading. docs/formats.md has the details. */                  \
    X(void, SetLight,                                                                              \
      (int32_t index, float x, float y, float z, int32_t colour, float intensity,                  \
       int32_t reserved, float falloff),                                                           \
      (index, x, y, z, colour, intensity, reserved, falloff))                                      \
    /* Switch light index off; -1 all of them. */                                                  \
    X(void, DeactiveLight, (int32_t index), (index))                                               \
    /* Linear fog from start to end metres. */                                                     \
    X(void, SetFog, (int32_t colour, float start, float end), (colour, start, end))                \
    X(void, DeactiveFog, (void), ())                                                               \
    /* Open and close the 2-D pass (pixels, no depth test, blending on). */                        \
    X(void, Begin2D, (void), ())                                                                   \
    X(void, End2D, (void), ())                                                                     \
    /* Load an mvf font. Returns the id, 0 on failure. */                                          \
    X(int32_t, LoadFontFromFile, (const char* file), (file))                                       \
    /* Text with its top left corner at (x, y). */                                                 \
    X(void, DrawText2D,                                                                            \
      (int32_t font, int32_t x, int32_t y, const char* text, int32_t colour, int32_t alpha,        \
       double scale),                                                                              \
      (font, x, y, text, colour, alpha, scale))                                                    \
    /* Size of a text in pixels at a scale (height of one line of the font). */                    \
    X(int32_t, GetTextWidth, (int32_t font, const char* text, double scale), (font, text, scale))  \
    X(int32_t, GetTextHeight, (int32_t font, const char* text, double scale), (font, text, scale)) \
    /* Picture scaled into (x, y, w, h), turned by angle degrees about its centre, with alpha */   \
    /* and tint (0xFFFFFF untinted); flipX, flipY mirror it; pivotLeft 1 turns it about the */     \
    /* middle of its left edge instead. */                                                         \
    X(void, DrawTexture2D,                                                                         \
      (int32_t id, int32_t x, int32_t y, int32_t w, int32_t h, float angle, int32_t alpha,         \
       int32_t tint, int32_t flipX, int32_t flipY, int32_t pivotLeft),                             \
      (id, x, y, w, h, angle, alpha, tint, flipX, flipY, pivotLeft))                               \
    /* Picture scaled into (x, y, w, h), opaque, untinted; the two integers are reserved. */       \
    X(void, DrawTexture2D_Simple,                                                                  \
      (int32_t id, int32_t x, int32_t y, int32_t w, int32_t h, int32_t reserved1,                  \
       int32_t reserved2),                                                                         \
      (id, x, y, w, h, reserved1, reserved2))                                                      \
    /* Rectangle, filled when fill is 1, else its outline. */                                      \
    X(void, DrawRectangle2D,                                                                       \
      (int32_t x, int32_t y, int32_t w, int32_t h, int32_t colour, int32_t alpha, int32_t fill),   \
      (x, y, w, h, colour, alpha, fill))                                                           \
    /* Filled rectangle with a colour and alpha per corner: top left, top right, */                \
    /* bottom right, bottom left. */                                                               \
    X(void, DrawRectangle2D_Fill_VertexColor,                                                      \
      (int32_t x, int32_t y, int32_t w, int32_t h, int32_t c1, int32_t c2, int32_t c3, int32_t c4, \
       int32_t a1, int32_t a2, int32_t a3, int32_t a4),                                            \
      (x, y, w, h, c1, c2, c3, c4, a1, a2, a3, a4))                                                \
    /* Line of a width in pixels; smooth 1 antialiased. */                                         \
    X(void, DrawLine2D,                                                                            \
      (int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t colour, int32_t alpha,              \
       double width, int32_t smooth),                                                              \
      (x1, y1, x2, y2, colour, alpha, width, smooth))                                              \
    /* Circle outline and filled disc. */                                                          \
    X(void, DrawCircle2D, (int32_t x, int32_t y, int32_t radius, int32_t colour, int32_t alpha),   \
      (x, y, radius, colour, alpha))                                                               \
    X(void, DrawCircle2D_Fill,                                                                     \
      (int32_t x, int32_t y, int32_t radius, int32_t colour, int32_t alpha),                       \
      (x, y, radius, colour, alpha))                                                               \
    /* Filled convex polygon of points[0..last] (last is the index of the last point). */          \
    X(void, DrawPolygon2D,                                                                         \
      (const MorvanePoint* points, int32_t last, int32_t colour, int32_t alpha),                   \
      (points, last, colour, alpha))                                                               \
    /* True while the key is held (any thread); false while the console is open. */                \
    X(bool, IsKeyPressed, (int32_t key), (key))                                                    \
    /* Pointer position in window pixels; (-1, -1) while a window's pointer is outside it */       \
    /* (and before it first comes in). */                                                          \
    X(void, GetMousePos, (MorvanePoint * pos), (pos))                                              \
    X(bool, IsLeftMouseButtonPressed, (void), ())                                                  \
    X(bool, IsRightMouseButtonPressed, (void), ())                                                 \
    /* Wheel steps of the current tick: +1 away from the user, -1 toward, 0 none. */               \
    X(int32_t, MouseWheelDelta, (void), ())                                                        \
    /* Console drawn with a font at a scale; the last integer is reserved. Opens on the */         \
    /* ` key (VK_OEM_3). */                                                                        \
    X(void, CreateConsole, (int32_t font, double scale, int32_t reserved),                         \
      (font, scale, reserved))                                                                     \
    /* A typed name runs the procedure. */                                                         \
    X(void, RegisterCommandProcedure, (const char* name, MorvaneProc proc), (name, proc))          \
    /* "name N" stores N into *variable when lower <= N <= upper, else refuses it; */              \
    /* type is MORVANE_VALUE_I32, _I16 or _U8. "name" alone answers the value. */                  \
    X(void, RegisterCommandValue,                                                                  \
      (const char* name, void* variable, int32_t upper, int32_t lower, int32_t type),              \
      (name, variable, upper, lower, type))                                                        \
    /* Console keys of this tick: typing, editing, running a line. */                              \
    X(void, ProcessConsole, (void), ())                                                            \
    X(void, DrawConsole, (void), ())                                                               \
    /* Append an answer line to the console. */                                                    \
    X(void, AddStringToConsole, (const char* text), (text))

// Version-2 set: render targets, shadow projection, fragment programs, culling.
#define MORVANE_ENTRIES_V2(X)                                                                      \
    /* Back-face culling on (1) or off (0). */                                                     \
    X(void, CullFace, (int32_t on), (on))                                                          \
    /* A texture to render into, w x h pixels. Returns the texture id. */                          \
    X(int32_t, CreateTextureToRenderIn, (int32_t w, int32_t h), (w, h))                            \
    /* Draw into a render texture or shadow map until EndRenderToTexture. */                       \
    X(void, StartRenderToTexture, (int32_t id), (id))                                              \
    X(void, EndRenderToTexture, (void), ())                                                        \
    /* A square depth texture (size x size) for CastShadowMap. Returns its texture id. */          \
    X(int32_t, CreateShadowMap, (int32_t size), (size))                                            \
    /* Project the shadow map from the camera onto what is drawn next (on layer 1), */             \
    /* until DisableProjector. */                                                                  \
    X(void, CastShadowMap, (int32_t shadowMap, const MorvaneCamera* camera), (shadowMap, camera))  \
    /* Set the projection and view of a camera (inside a render target: a 90-degree view). */      \
    X(void, SetCamera, (const MorvaneCamera* camera), (camera))                                    \
    /* Load a program of this kind (0x8804 ARB fragment program). Returns the id, 0 on error. */   \
    X(int32_t, LoadShader, (int32_t kind, const char* text), (kind, text))                         \
    /* Use a program for the following draws; -1 or 0 back to fixed function. */                   \
    X(void, SetShader, (int32_t id), (id))                                                         \
    /* Set program local parameter index to (x, y, z, w). */                                       \
    X(void, GiveShaderParams, (int32_t id, int32_t index, float x, float y, float z, float w),     \
      (id, index, x, y, z, w))                                                                     \
    /* End the shadow projection of CastShadowMap. */                                              \
    X(void, DisableProjector, (void), ())

// Run control, ours: how the frame loop runs, set before StartEngine.
#define MORVANE_ENTRIES_RUN(X)                                                                          \
    /* Options (returns 1, or 0 with MorvaneLastError set):                                  */         \
    /*   backend    "window" (default) or "headless"                                         */         \
    /*   until      stop as a normal quit after this many simulated seconds                  */         \
    /*   realtime   "1": pace headless ticks at the process interval                         */         \
    /*   input      scripted input file (parsed at once; an error names the line)            */         \
    /*   screenshot PNG file written from the last frame at exit (window backend)            */         \
    X(int32_t, MorvaneSetOption, (const char* name, const char* value), (name, value))                  \
    /* The last error text of MorvaneSetOption, or of a failed window start; "" none. */                \
    X(const char*, MorvaneLastError, (void), ())                                                        \
    /* Why the last LoadTexture*, LoadModel or LoadFontFromFile returned 0: "not found: …",    */     \
    /* "unreadable: …", "too large: …", "bad header: …" or the model reader's reason.          */ \
    X(const char*, MorvaneLastLoadError, (void), ())                                                    \
    /* Process ticks done since StartEngine began (callable from any thread). */                        \
    X(int64_t, MorvaneTickCount, (void), ())                                                            \
    /* 1 when the headless backend is chosen. */                                                        \
    X(int32_t, MorvaneIsHeadless, (void), ())                                                           \
    /* After a failed or ended window run, MORVANE_SCREEN_*: no display could be reached for */         \
    /* the window, or its X server went away (MorvaneLastError says which); 0 otherwise.     */         \
    X(int32_t, MorvaneNoScreen, (void), ())                                                             \
    /* 1 when what the draw procedure draws now is looked at: a window, or a headless frame  */         \
    /* whose texts are dumped. Drawing work that changes nothing else may be skipped at 0.   */         \
    X(int32_t, MorvaneDrawingSeen, (void), ())

// Drawing state, ours: what the program switches between the parts of its 3-D pass.
#define MORVANE_ENTRIES_STATE(X)                                                                   \
    /* Alpha test of the following 3-D draws: on 1 keeps the pixels whose alpha is above */        \
    /* threshold (0..1); on 0 switches it off. Blending stays on. */                               \
    X(void, MorvaneAlphaTest, (int32_t on, float threshold), (on, threshold))                      \
    /* Occluding front layer (a cab around the eye), MORVANE_OCCLUDE_*: from HOLD the draws */     \
    /* wait; from FRONT they are the front; at DRAW the front's opaque parts are laid first, */    \
    /* what was held before FRONT is drawn only where they leave the view open, then the */        \
    /* front as it came. The picture is the one drawing in order gives, save what the */           \
    /* front hides (or shows through alpha 254 and up). The window backend only. */                \
    X(void, MorvaneOccluder, (int32_t step), (step))

#define MORVANE_ENTRIES(X)                                                                         \
    MORVANE_ENTRIES_V1(X)                                                                          \
    MORVANE_ENTRIES_V2(X)                                                                          \
    MORVANE_ENTRIES_RUN(X)                                                                         \
    MORVANE_ENTRIES_STATE(X)

// Windows virtual-key codes that IsKeyPressed takes. Letters and digits are their
// upper-case ASCII codes ('A' = 0x41, '0' = 0x30).
inline constexpr int32_t VK_BACK = 0x08;
inline constexpr int32_t VK_TAB = 0x09;
inline constexpr int32_t VK_RETURN = 0x0D;
inline constexpr int32_t VK_SHIFT = 0x10;
inline constexpr int32_t VK_CONTROL = 0x11;
inline constexpr int32_t VK_MENU = 0x12;
inline constexpr int32_t VK_PAUSE = 0x13;
inline constexpr int32_t VK_CAPITAL = 0x14;
inline constexpr int32_t VK_ESCAPE = 0x1B;
inline constexpr int32_t VK_SPACE = 0x20;
inline constexpr int32_t VK_PRIOR = 0x21;
inline constexpr int32_t VK_NEXT = 0x22;
inline constexpr int32_t VK_END = 0x23;
inline constexpr int32_t VK_HOME = 0x24;
inline constexpr int32_t VK_LEFT = 0x25;
inline constexpr int32_t VK_UP = 0x26;
inline constexpr int32_t VK_RIGHT = 0x27;
inline constexpr int32_t VK_DOWN = 0x28;
inline constexpr int32_t VK_INSERT = 0x2D;
inline constexpr int32_t VK_DELETE = 0x2E;
inline constexpr int32_t VK_APPS = 0x5D;
// Numeric keypad: separate codes from the main keys.
inline constexpr int32_t VK_NUMPAD0 = 0x60;
inline constexpr int32_t VK_NUMPAD1 = 0x61;
inline constexpr int32_t VK_NUMPAD2 = 0x62;
inline constexpr int32_t VK_NUMPAD3 = 0x63;
inline constexpr int32_t VK_NUMPAD4 = 0x64;
inline constexpr int32_t VK_NUMPAD5 = 0x65;
inline constexpr int32_t VK_NUMPAD6 = 0x66;
inline constexpr int32_t VK_NUMPAD7 = 0x67;
inline constexpr int32_t VK_NUMPAD8 = 0x68;
inline constexpr int32_t VK_NUMPAD9 = 0x69;
inline constexpr int32_t VK_MULTIPLY = 0x6A;
inline constexpr int32_t VK_ADD = 0x6B;
inline constexpr int32_t VK_SUBTRACT = 0x6D;
inline constexpr int32_t VK_DECIMAL = 0x6E;
inline constexpr int32_t VK_DIVIDE = 0x6F;
inline constexpr int32_t VK_F1 = 0x70; // VK_F1 + k - 1 for Fk, k = 1..12
inline constexpr int32_t VK_F2 = 0x71;
inline constexpr int32_t VK_F3 = 0x72;
inline constexpr int32_t VK_F4 = 0x73;
inline constexpr int32_t VK_F5 = 0x74;
inline constexpr int32_t VK_F6 = 0x75;
inline constexpr int32_t VK_F7 = 0x76;
inline constexpr int32_t VK_F8 = 0x77;
inline constexpr int32_t VK_F9 = 0x78;
inline constexpr int32_t VK_F10 = 0x79;
inline constexpr int32_t VK_F11 = 0x7A;
inline constexpr int32_t VK_F12 = 0x7B;
inline constexpr int32_t VK_NUMLOCK = 0x90;
inline constexpr int32_t VK_SCROLL = 0x91;
inline constexpr int32_t VK_OEM_1 = 0xBA;      // ;
inline constexpr int32_t VK_OEM_PLUS = 0xBB;   // =
inline constexpr int32_t VK_OEM_COMMA = 0xBC;  // ,
inline constexpr int32_t VK_OEM_MINUS = 0xBD;  // -
inline constexpr int32_t VK_OEM_PERIOD = 0xBE; // .
inline constexpr int32_t VK_OEM_2 = 0xBF;      // /
inline constexpr int32_t VK_OEM_3 = 0xC0;      // `
inline constexpr int32_t VK_OEM_4 = 0xDB;      // [
inline constexpr int32_t VK_OEM_5 = 0xDC;      // backslash
inline constexpr int32_t VK_OEM_6 = 0xDD;      // ]
inline constexpr int32_t VK_OEM_7 = 0xDE;      // '
