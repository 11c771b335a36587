// Painters of the pictures and parts a traction unit's demo assets are made of:
// machine-room cabinets, fans, levers, buttons, knife switches, fuses, dials and cab
// lamps, and the slabs of a cab's walls. Each takes the file path it makes.
#pragma once

#include "tools/demo_content/assets.h"

#include <cstdint>
#include <string>

namespace demo {

inline constexpr uint32_t kKeyBlue = 0x0000FF; // pixels the loader key 0xFF0000 makes clear

// Every unit's plan (panel view 1) is drawn 1:1 at the places its unit gives, from the
// window's top left corner: a picture as large as a 1920 x 1080 window leaves no cab
// showing beside or under it.
inline constexpr int kPlanWidth = 1920, kPlanHeight = 1080;

// A cabinet wall full of apparatus, 1024 x 768; `seed` varies the layout.
PictureDef CabinetPicture(const std::string& path, uint32_t wall, int seed);
// A fan impeller turned a third of a blade pitch per frame.
PictureDef FanPicture(const std::string& path, int size, int frame);
// A lever on a round base; angle in degrees from up, clockwise.
PictureDef LeverPicture(const std::string& path, int w, int h, double angle, uint32_t back,
                        uint32_t handle);
PictureDef ButtonPicture(const std::string& path, int size, uint32_t colour, bool pressed);
// A knife switch or disconnector: blade closed (0), open (1) or earthed (2).
PictureDef KnifePicture(const std::string& path, int w, int h, int state, uint32_t back);
// A fuse holder: in place (0), taken out (-1) or blown (2).
PictureDef FusePicture(const std::string& path, int state);
// The dial of a servo drive pointing at its angle (10..45).
PictureDef ServoDialPicture(const std::string& path, int angle);
// A cab lamp's lens in its colour.
PictureDef LampPicture(const std::string& path, uint32_t colour);
// The ChS4 family's 20 m double-cab body, its front cab at +y (the ChS4T's too).
ModelDef Chs4FamilyBody(const std::string& path);
// A box spanning two corners.
Part MakeSlab(Vec3 from, Vec3 to, UvRect uv);

// The slabs of a cab 3.2 m wide from the back wall at y = -0.95 to `front`: floor,
// ceiling, the side walls round their windows and the front round its windscreens,
// whose top and bottom frame bars span `sill`..`sill` + 0.2 and `front` - 0.1..`front`.
struct TCabShellLook {
    UvRect Wall, Floor, Ceiling, Trim;
};
std::vector<Part> CabShell(float front, float sill, const TCabShellLook& look);

} // namespace demo
