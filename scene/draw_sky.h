// The sky dome that cross-fades its night, sunrise, day and sunset textures by the
// clock, and the rear-view mirror rendered into its texture.
#pragma once

// The dome around the eye point (x, y, z), turned with the time of day.
void DrawSky(float x, float y, float z);
// Renders the view back along the train into MirrorTexture (nothing when it is 0).
void RenderMirrorTexture();

// One sky layer as drawn: which texture, and the fade alpha (-1: no colour call).
struct TSkyLayer {
    int TextureIndex = 0; // CommonTextures index
    int Alpha = -1;
};
// The layers drawn at hour h, minute m, in drawing order.
int SkyLayers(int hour, int minute, TSkyLayer (&layers)[5]);
