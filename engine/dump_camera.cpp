// The window camera as a dumped frame sees it: the view and projection SetCamera gives
// the window, kept on the processor, so a 3-D text's ink can be placed on the window as
// the frame draws it.
#include "engine/engine_internal.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Column-major r = a * b.
void Product(const float* a, const float* b, float* r) {
    // Element (row, c) of r is the sum over k of a(row, k) times b(k, c), with column c stored at
    // c*4. r must be a third buffer: it is written while a and b are still being read, and every
    // call here passes a separate one.
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float v = 0;
            for (int k = 0; k < 4; ++k) v += a[k * 4 + row] * b[c * 4 + k];
            r[c * 4 + row] = v;
        }
}

void Identity(float* m) {
    std::memset(m, 0, 16 * sizeof(float));
    m[0] = m[5] = m[10] = m[15] = 1;
}

// As gluPerspective and gluLookAt build them (z up; y up looking straight up or down).
void Perspective(double fovy, double aspect, double zNear, double zFar, float* m) {
    // f is the cotangent of half the vertical field of view, which is given in degrees. For
    // example 60 degrees gives 1/tan(30°) ≈ 1.732, and an 800 by 600 window makes m[0] ≈ 1.732 /
    // 1.333 ≈ 1.299.
    const double f = 1.0 / std::tan(fovy * M_PI / 360.0);
    std::memset(m, 0, 16 * sizeof(float));
    m[0] = static_cast<float>(f / aspect);
    m[5] = static_cast<float>(f);
    m[10] = static_cast<float>((zFar + zNear) / (zNear - zFar));
    // This makes clip w equal to minus eye-space z, the distance in front of the eye. InkOnWindow
    // reads that distance back as depth.
    m[11] = -1;
    m[14] = static_cast<float>(2 * zFar * zNear / (zNear - zFar));
}

void LookAtMatrix(const MorvaneCamera& c, float* m) {
    double f[3] = {c.TargetX - c.EyeX, c.TargetY - c.EyeY, c.TargetZ - c.EyeZ};
    // When looking straight up or down, z up is parallel to the forward direction and the side
    // vector would be zero, so y serves as up instead.
    const bool vertical = std::fabs(f[0]) < 1e-6 && std::fabs(f[1]) < 1e-6;
    const double up[3] = {0, vertical ? 1.0 : 0.0, vertical ? 0.0 : 1.0};
    const auto normalise = [](double* v) {
        const double n = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        if (n > 0)
            for (int i = 0; i < 3; ++i) v[i] /= n;
    };
    normalise(f);
    // The side vector is forward cross up, and the true up u is side cross forward. The rows of
    // the rotation are s, u and -f.
    double s[3] = {f[1] * up[2] - f[2] * up[1], f[2] * up[0] - f[0] * up[2],
                   f[0] * up[1] - f[1] * up[0]};
    normalise(s);
    const double u[3] = {s[1] * f[2] - s[2] * f[1], s[2] * f[0] - s[0] * f[2],
                         s[0] * f[1] - s[1] * f[0]};
    const double eye[3] = {c.EyeX, c.EyeY, c.EyeZ};
    Identity(m);
    for (int i = 0; i < 3; ++i) {
        m[i * 4 + 0] = static_cast<float>(s[i]);
        m[i * 4 + 1] = static_cast<float>(u[i]);
        m[i * 4 + 2] = static_cast<float>(-f[i]);
    }
    // The translation is minus the rotated eye. For the third row, -(-f)·eye becomes +f·eye.
    m[12] = static_cast<float>(-(s[0] * eye[0] + s[1] * eye[1] + s[2] * eye[2]));
    m[13] = static_cast<float>(-(u[0] * eye[0] + u[1] * eye[1] + u[2] * eye[2]));
    m[14] = static_cast<float>(f[0] * eye[0] + f[1] * eye[1] + f[2] * eye[2]);
}

} // namespace

void NoteCamera(const MorvaneCamera& camera) {
    if (!Render.TrackMatrix) return;
    // The camera replaces the model-view, as in GL.
    Identity(Render.Matrix);
    // Inside a render target the model-view is still reset, but WindowCamera keeps the window's
    // last camera.
    if (Render.RenderTarget != 0) return;
    float view[16], projection[16];
    LookAtMatrix(camera, view);
    Perspective(Config.ViewAngle, double(Config.Width) / Config.Height, Config.NearPlane,
                Config.FarPlane, projection);
    // Clip coordinates from world coordinates; InkOnWindow multiplies this by the current
    // transforms.
    Product(projection, view, Render.WindowCamera);
    Render.WindowCameraSet = true;
}

void NoteTargetStart() {
    if (!Render.TrackMatrix) return;
    // Holds one level: the window's transforms are kept here until NoteTargetEnd puts them back.
    std::memcpy(Render.TargetSavedMatrix, Render.Matrix, sizeof Render.Matrix);
    Identity(Render.Matrix);
}

void NoteTargetEnd() {
    if (Render.TrackMatrix)
        std::memcpy(Render.Matrix, Render.TargetSavedMatrix, sizeof Render.Matrix);
}

bool InkOnWindow(const TTextInk& ink, int32_t box[4], double& depth) {
    // Only while tracking, after a window camera was noted, and while drawing to the window.
    if (!Render.TrackMatrix || !Render.WindowCameraSet || Render.RenderTarget != 0) return false;
    float m[16];
    Product(Render.WindowCamera, Render.Matrix, m);
    depth = m[15]; // the clip w of the text's origin: its distance along the view
    double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
    // Each corner of the ink rectangle (z = 0, so column 2 of m is skipped) is projected. The
    // result is the box around all four in window pixels.
    for (const float x : {ink.X0, ink.X1})
        for (const float y : {ink.Y0, ink.Y1}) {
            double clip[4];
            for (int row = 0; row < 4; ++row) clip[row] = m[row] * x + m[4 + row] * y + m[12 + row];
            // A single corner at or behind the eye rejects the whole text.
            if (clip[3] <= 1e-6) return false; // behind the eye
            // Normalised x of -1..1 maps to 0..Width, and y is flipped so it runs down. For
            // example, x/w = 0 gives Width/2 and y/w = 1 gives the top row, 0.
            const double wx = (clip[0] / clip[3] + 1) / 2 * Config.Width;
            const double wy = (1 - clip[1] / clip[3]) / 2 * Config.Height;
            x0 = std::min(x0, wx), x1 = std::max(x1, wx);
            y0 = std::min(y0, wy), y1 = std::max(y1, wy);
        }
    // Only a box wholly off the window is rejected; a partly visible box can reach past the edges.
    if (x1 < 0 || y1 < 0 || x0 > Config.Width || y0 > Config.Height) return false;
    // Rounding outward covers partial pixels: x0 = 10.3 and x1 = 20.1 give x 10 and width 11.
    box[0] = static_cast<int32_t>(std::floor(x0));
    box[1] = static_cast<int32_t>(std::floor(y0));
    box[2] = static_cast<int32_t>(std::ceil(x1)) - box[0];
    box[3] = static_cast<int32_t>(std::ceil(y1)) - box[1];
    return true;
}
