// Records of the schematic sheets: the segments drawn over a sheet bitmap in the
// colours of their circuit nodes, the sheets themselves and the hover labels.
// The registries live in equipment/scheme.h.
#pragma once

#include <cstdint>
#include <string>

// What a segment draws.
enum : uint8_t {
    kWireOpenContact = 0,   // shown while the node is open, hidden while closed
    kWireClosedContact = 1, // shown while the node is closed, hidden while open
    kWireConductor = 2,     // always shown
    kWireCoil = 3,          // rectangle with a diagonal
    kWireLamp = 4,          // circle with a cross
    kWireBox = 5,           // rectangle
    kWireMachine = 6,       // circle
};
inline constexpr uint8_t kWireKindCount = 7;

struct TSchemeWire {
    int32_t NodeId = 0;
    int32_t Colour = 0; // (red << 16) | (green << 8) | blue; recomputed while drawing
    uint8_t Kind = 0;
    uint8_t Page = 0;                       // 1-based sheet number
    int16_t X1 = 0, Y1 = 0, X2 = 0, Y2 = 0; // pixels of the sheet bitmap
};

struct TSchemePage {
    uint16_t Texture = 0;
    int16_t X = 0, Y = 0; // screen position of the top left corner
    int16_t Width = 0, Height = 0;
    std::string Caption; // at most 25 characters; empty = none
    float Zoom = 1.0f;
};

struct TSchemeLabel {
    uint8_t Page = 0;
    int16_t X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
    std::string Caption; // at most 25 characters
};
