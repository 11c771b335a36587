// State shared by the engine's own files; nothing here is exported.
#pragma once

#include "engine/Morvane.h"
#include "engine/mvm_format.h"
#include "engine/window_limits.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

// Every entry is exported with C linkage; nothing else leaves the library.
#define MORVANE_DECLARE(ret, name, params, args)                                                   \
    extern "C" __attribute__((visibility("default"))) ret name params;
MORVANE_ENTRIES(MORVANE_DECLARE)
#undef MORVANE_DECLARE

// Build variant (variant.cpp): the interface version answered and the lighter build.
extern const uint8_t VariantVersion;
extern const bool VariantLight;

struct EngineConfig {
    bool Headless = false;
    double UntilSeconds = -1; // < 0: no limit
    bool Realtime = false;
    std::string Screenshot;
    int32_t IntervalMs = 25;
    float ViewAngle = 60, NearPlane = 0.1f, FarPlane = 1500;
    int32_t Width = kMorvaneDefaultWidth, Height = kMorvaneDefaultHeight, FullScreen = 0, Vsync = 0;
    MorvaneProc Procs[4] = {};
};

extern EngineConfig Config;
extern std::string LastError;
// Why the last asset load failed (MorvaneLastLoadError).
extern std::string LoadError;
extern std::atomic<bool> QuitRequested;
extern std::atomic<int64_t> TickCount;
extern std::atomic<int32_t> FramesPerSecond;
// The window's viewport, kept while a render target is drawn into.
extern int SavedViewport[4];
extern bool GlActive; // a GL context is current on the engine thread

// A texture slot; element 0 of Textures is unused.
struct TextureSlot {
    bool Used = false;
    int32_t Width = 0, Height = 0;
    bool Alpha = false;
    // Every pixel's alpha is full: nothing behind shows through.
    bool Opaque = false;
    uint32_t Gl = 0;  // GL texture name, 0 headless
    uint32_t Fbo = 0; // render target
    uint32_t DepthRb = 0;
    bool Shadow = false; // depth texture of CreateShadowMap
};
extern std::vector<TextureSlot> Textures;
extern bool MipMapping;

struct ModelSlot {
    bool Used = false;
    MvmModel Mesh;
    // A sphere holding every frame, for skipping models outside the view.
    float Centre[3] = {0, 0, 0};
    float Radius = 0;
};
extern std::vector<ModelSlot> Models;

// paths.cpp: a file name as the program passes it (backslashes, any case) to a real path;
// "" when nothing matches.
std::string ResolveEnginePath(const std::string& name);

// keys.cpp
int32_t VkFromName(const std::string& name); // 0 for an unknown name
int32_t VkFromScancode(int scancode);        // SDL scancode to VK code, 0 none
void SetKey(int32_t vk, bool down);
bool KeyDown(int32_t vk);
bool TakePressed(int32_t vk); // went down since last taken
void ReleaseAllKeys();        // queued input too
// Window input is queued with its event time (ms on SDL's clock) and applied before each
// tick up to that tick's time, one change of a key or button per tick: a press shorter
// than a frame reaches exactly one tick, and a frame that runs several ticks sees a held
// key for the ticks it was held. Buttons and motion carry the pointer's place.
inline constexpr int32_t kLeftButton = 1, kRightButton = 2; // the Windows button codes
inline constexpr int32_t kPointerMoved = -1;
// Where the pointer is while it is outside the window (GetMousePos), and headless until a
// script places it.
inline constexpr int32_t kPointerOutside = -1;
// Before a pump's input is queued, with the pump's moment: a press that came late,
// pumped with its release, is one tick.
void BeginPumpedInput(uint32_t pumpMs);
void QueueInput(uint32_t ms, int32_t code, bool down); // a key; unknown codes are dropped
void QueuePointer(uint32_t ms, int32_t x, int32_t y);
void QueueButton(uint32_t ms, int32_t button, bool down, int32_t x, int32_t y);
void ApplyInputUpTo(uint32_t ms);
// SDL stamps an event when it is pumped, once a frame; the X server stamps it when it
// happened. Maps a server time to SDL's clock, never past `pumpMs`, when it was pumped.
uint32_t ServerTimeToTicks(uint32_t serverMs, uint32_t pumpMs);
void ResetEventClock();
// x_event_time.cpp: the server's time of the key, button or motion event SDL reports
// next, read from the window-system event SDL sends just before it; `kind` is the SDL
// event type it belongs to. False for any other event.
union SDL_Event;
bool ServerEventTime(const SDL_Event& e, uint32_t& kind, uint32_t& ms);
struct MouseState {
    std::atomic<int32_t> X{kPointerOutside}, Y{kPointerOutside};
    std::atomic<bool> Left{false}, Right{false};
    std::atomic<int32_t> WheelPending{0}; // gathered from events
    int32_t WheelTick = 0;                // the current tick's steps
};
extern MouseState Mouse;

// pictures.cpp: decoded RGBA pixels; false when the file is missing or unreadable.
struct Picture {
    int32_t Width = 0, Height = 0;
    bool Alpha = false;
    std::vector<uint8_t> Rgba;
};
bool LoadPicture(const std::string& path, int32_t colourKey, Picture& out);
bool ReadPictureSize(const std::string& path, int32_t& w, int32_t& h);

// fonts.cpp
int32_t LoadMvfFont(const std::string& path, std::string& reason);
int32_t LoadFontByFamily(const std::string& family);
int32_t TextWidth(int32_t font, const char* text, double scale);
int32_t TextHeight(int32_t font, const char* text, double scale);
// The ink of a 3-D text in its own frame (one unit a font size, baseline on y = 0, y
// up); false when it has none (blanks only).
struct TTextInk {
    float X0, Y0, X1, Y1;
};
bool TextInk3D(int32_t font, const char* text, TTextInk& ink);
void DrawTextGl(int32_t font, float x, float y, const char* text, int32_t colour, int32_t alpha,
                double scale);
void DrawText3DGl(int32_t font, const char* text);
void FreeFonts();

// gl_draw2d.cpp: 2-D drawing used by the entries and the console; texts are noted for
// the dump in both backends.
void Text2D(int32_t font, int32_t x, int32_t y, const char* text, int32_t colour, int32_t alpha,
            double scale);
void Rect2D(int32_t x, int32_t y, int32_t w, int32_t h, int32_t colour, int32_t alpha, bool fill);

// frame_loop.cpp: texts drawn this frame, for the script's dump; a 3-D text at the
// current transform's origin (and the window box of its ink when the camera shows it
// there), a 2-D one with its box (the font's measure at its scale).
void NoteText(int32_t font, const char* text);
void NoteText(int32_t font, int32_t x, int32_t y, const char* text, double scale);

// console.cpp
void ConsoleReset();
void ConsoleCreate(int32_t font, double scale);
void ConsoleAddCommand(const char* name, MorvaneProc proc);
void ConsoleAddValue(const char* name, void* variable, int32_t upper, int32_t lower, int32_t type);
void ConsoleProcess();
void ConsoleDraw();
void ConsoleAddLine(const std::string& text);
void ConsoleExecute(const std::string& line);
bool ConsoleIsOpen();
const std::vector<std::string>& ConsoleLines();

// Drawing state of the engine thread.
struct RenderState {
    int32_t Layer = 0;           // ActivateMultitexturingLayer
    int32_t Texture[2] = {0, 0}; // SetTexture per layer
    bool In2D = false;
    int32_t RenderTarget = 0; // texture id drawn into, 0 the window
    int32_t Shader = 0;
    // GL name of the shadow map CastShadowMap projects on layer 1, 0 none.
    uint32_t ProjectedShadow = 0;
    // The window clears to the fog colour, so an empty scene and the far distance meet.
    float Background[3] = {0, 0, 0};
    float Matrix[16]; // engine transforms since the frame began (for the dump)
    std::vector<std::array<float, 16>> Stack;
    // Only a frame whose texts are dumped needs Matrix; the others skip its arithmetic.
    bool TrackMatrix = false;
    // The window camera's projection times view (dump_camera.cpp), and the transforms a
    // render target's draws leave aside.
    float WindowCamera[16];
    bool WindowCameraSet = false;
    float TargetSavedMatrix[16];
    // Color3D's colour, alpha and emission; a block restores the one it began with.
    struct Tint {
        int32_t Colour = -1, Alpha = 255;
        float Emission = 0;
    };
    Tint Colour;
    std::vector<Tint> ColourStack;
};
extern RenderState Render;
void ResetMatrix();

// dump_camera.cpp, while a dumped frame tracks its transforms: SetCamera's view and
// projection, a render target's start and end, and the window box of a 3-D text's ink
// under the current transforms (x, y, w, h) with its origin's distance along the view
// (false off the window or not on it).
void NoteCamera(const MorvaneCamera& camera);
void NoteTargetStart();
void NoteTargetEnd();
bool InkOnWindow(const TTextInk& ink, int32_t box[4], double& depth);

// A sphere around every vertex of every frame of a model.
void BoundModel(ModelSlot& slot);
// True when a sphere (model coordinates) lies wholly outside the view volume of the
// given column-major model-view and projection matrices (the far plane included).
bool SphereOutsideView(const float* modelView, const float* projection, const float* centre,
                       float radius);

// lighting.cpp: a light's attenuation from its intensity (reach in metres) and falloff
// (the distance of half strength in hundreds of metres); off at intensity 0 or below.
struct TLightFalloff {
    bool On = false;
    float Constant = 1, Linear = 0, Quadratic = 0;
};
TLightFalloff LightFalloff(float intensity, float falloff);
// The share of its colour a light gives at `distance` metres.
double LightStrength(const TLightFalloff& f, double distance);
// Each light also scatters this share of its colour onto faces turned away from it; the
// scene's own ambient light is small, so the night is dark where no lamp stands.
constexpr float kLightScatter = 0.45f;
constexpr float kSceneAmbient = 0.1f;

// entries_3d.cpp / entries_targets.cpp (window backend only)
void GlDefaultState();
void GlBeginFrame();
void GlApplyTexture(int32_t layer);
void GlFreeAll();
bool SavePng(const std::string& path, std::string& error);
