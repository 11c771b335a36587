// The view-volume test that lets DrawModel skip models out of sight.
#include "engine/engine_internal.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Column-major perspective as gluPerspective builds it.
void Perspective(float fovy, float aspect, float zn, float zf, float* p) {
    const float f = 1.0f / std::tan(fovy * static_cast<float>(M_PI) / 360.0f);
    for (int i = 0; i < 16; ++i) p[i] = 0;
    p[0] = f / aspect;
    p[5] = f;
    p[10] = (zf + zn) / (zn - zf);
    p[11] = -1;
    p[14] = 2 * zf * zn / (zn - zf);
}

TEST(CullingTest, SpheresAgainstTheViewVolume) {
    float p[16], mv[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    Perspective(60, 16.0f / 9, 0.1f, 1500, p);
    struct Case {
        float x, y, z, r;
        bool outside;
    } cases[] = {
        {0, 0, -10, 1, false},    {0, 0, 10, 1, true},       {0, 0, 10, 11, false},
        {0, 0, -1600, 1, true},   {0, 0, -1600, 150, false}, {100, 0, -10, 1, true},
        {100, 0, -10, 95, false}, {0, -30, -10, 2, true},    {0, 0, -0.05f, 0.01f, true},
    };
    for (const Case& c : cases) {
        const float centre[3] = {c.x, c.y, c.z};
        EXPECT_EQ(SphereOutsideView(mv, p, centre, c.r), c.outside)
            << c.x << " " << c.y << " " << c.z << " r " << c.r;
    }
    // A model-view that moves the model 20 m ahead and scales it by 10: a sphere of
    // radius 1 at x = 1.5 then reaches 15 m aside, within the view.
    float moved[16] = {10, 0, 0, 0, 0, 10, 0, 0, 0, 0, 10, 0, 0, 0, -20, 1};
    const float centre[3] = {1.5f, 0, 0};
    EXPECT_FALSE(SphereOutsideView(moved, p, centre, 1.0f));
    const float far[3] = {5, 0, 0};
    EXPECT_TRUE(SphereOutsideView(moved, p, far, 1.0f));
}

TEST(CullingTest, BoundsCoverEveryFrame) {
    ModelSlot slot;
    MvmFrame a, b;
    a.Positions = {0, 0, 0, 2, 0, 0};
    b.Positions = {0, 0, 0, 0, 0, 6};
    slot.Mesh.Frames = {a, b};
    BoundModel(slot);
    EXPECT_FLOAT_EQ(slot.Centre[0], 1);
    EXPECT_FLOAT_EQ(slot.Centre[2], 3);
    EXPECT_GE(slot.Radius, std::sqrt(1.0f + 9.0f));
    EXPECT_LT(slot.Radius, std::sqrt(1.0f + 9.0f) * 1.01f);
}

} // namespace
