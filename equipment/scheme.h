// Schematic sheets: the segments each unit's circuit builder adds with its nodes, the
// sheet bitmaps its load adds, and the hover labels. Drawing is in scheme_draw.h.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "include/scheme_records.h"

// 1-based registries; element 0 is never used.
extern std::vector<TSchemeWire> SchemeWires;
extern int32_t SchemeWireCount;
extern std::vector<TSchemePage> SchemePages;
extern int32_t SchemePageCount;
extern std::vector<TSchemeLabel> SchemeLabels;
extern int16_t SchemeLabelCount;

// A segment tied to node `nodeId` on sheet `page`; the node need not exist yet.
void AddWire(int32_t nodeId, uint8_t page, int16_t x1, int16_t y1, int16_t x2, int16_t y2,
             uint8_t kind);
void AddWireKind0(int32_t nodeId, uint8_t page, int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void AddWireKind1(int32_t nodeId, uint8_t page, int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void AddWireKind3(int32_t nodeId, uint8_t page, int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void AddWireKind4(int32_t nodeId, uint8_t page, int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void AddWireKind5(int32_t nodeId, uint8_t page, int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void AddWireKind6(int32_t nodeId, uint8_t page, int16_t x1, int16_t y1, int16_t x2, int16_t y2);

// A sheet over `bitmap` (no colour key); an empty bitmap reuses the previous sheet's
// picture (texture 0 for the first sheet). The caption is cut to 25 characters.
void AddSchemePage(const std::string& bitmap, const std::string& caption);
// A hover label; the caption is cut to 25 characters. A full table (its count is
// 16-bit) refuses the label with a load error.
void AddSchemeLabel(uint8_t page, int16_t x1, int16_t y1, int16_t x2, int16_t y2,
                    const std::string& caption);

void ResetSchemes();
