/*
 * Holds the registries of schematic sheets, wire segments and hover labels, which the loaders and
 * circuit builders fill and the scheme drawing reads. Each registry is a vector whose element 0 is
 * a blank placeholder, so entries are numbered from 1 and each count is the size minus one after
 * every append. ResetSchemes returns all three to that lone placeholder.
 */
#include "equipment/scheme.h"

#include "base/engine_loads.h"
#include "base/load_errors.h"
#include "base/text.h"

std::vector<TSchemeWire> SchemeWires(1);
int32_t SchemeWireCount = 0;
std::vector<TSchemePage> SchemePages(1);
int32_t SchemePageCount = 0;
std::vector<TSchemeLabel> SchemeLabels(1);
int16_t SchemeLabelCount = 0;

void AddWire(int32_t nodeId, uint8_t page, int16_t x1, int16_t y1, int16_t x2, int16_t y2,
             uint8_t kind) {
    TSchemeWire wire;
    wire.NodeId = nodeId;
    wire.Kind = kind;
    wire.Page = page;
    wire.X1 = x1;
    wire.Y1 = y1;
    wire.X2 = x2;
    wire.Y2 = y2;
    SchemeWires.push_back(wire);
    // The count is taken from the size rather than incremented, so it matches the last index.
    SchemeWireCount = static_cast<int32_t>(SchemeWires.size() - 1);
}

// These wrappers only fix the kind passed to AddWire; there is no wrapper numbered 2.
void AddWireKind0(int32_t nodeId, uint8_t page, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    AddWire(nodeId, page, x1, y1, x2, y2, kWireOpenContact);
}
void AddWireKind1(int32_t nodeId, uint8_t page, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    AddWire(nodeId, page, x1, y1, x2, y2, kWireClosedContact);
}
void AddWireKind3(int32_t nodeId, uint8_t page, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    AddWire(nodeId, page, x1, y1, x2, y2, kWireCoil);
}
void AddWireKind4(int32_t nodeId, uint8_t page, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    AddWire(nodeId, page, x1, y1, x2, y2, kWireLamp);
}
void AddWireKind5(int32_t nodeId, uint8_t page, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    AddWire(nodeId, page, x1, y1, x2, y2, kWireBox);
}
void AddWireKind6(int32_t nodeId, uint8_t page, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    AddWire(nodeId, page, x1, y1, x2, y2, kWireMachine);
}

void AddSchemePage(const std::string& bitmap, const std::string& caption) {
    TSchemePage page;
    // An empty bitmap reuses the picture of the last sheet added. On the first sheet the page
    // keeps its default texture.
    if (!bitmap.empty())
        page.Texture = static_cast<uint16_t>(PanelEngineLoadTexture(bitmap, 0, -1));
    else if (SchemePageCount > 0)
        page.Texture = SchemePages[static_cast<size_t>(SchemePageCount)].Texture;
    int32_t width = 0, height = 0;
    // The sheet's size is read from the texture, so a reused picture also gives the previous size.
    PanelEngineTextureSize(page.Texture, width, height);
    page.Width = static_cast<int16_t>(width);
    page.Height = static_cast<int16_t>(height);
    page.Caption = CutChars(caption, 25);
    page.Zoom = 1.0f;
    SchemePages.push_back(page);
    SchemePageCount = static_cast<int32_t>(SchemePages.size() - 1);
}

void AddSchemeLabel(uint8_t page, int16_t x1, int16_t y1, int16_t x2, int16_t y2,
                    const std::string& caption) {
    // The count is 16-bit, so at INT16_MAX the label is refused instead of letting the count
    // overflow.
    if (SchemeLabelCount >= INT16_MAX) {
        AddLoadError("таблица заполнена: подписи схем");
        return;
    }
    TSchemeLabel label;
    label.Page = page;
    label.X1 = x1;
    label.Y1 = y1;
    label.X2 = x2;
    label.Y2 = y2;
    label.Caption = CutChars(caption, 25);
    SchemeLabels.push_back(label);
    SchemeLabelCount = static_cast<int16_t>(SchemeLabels.size() - 1);
}

void ResetSchemes() {
    // assign(1, ...) keeps the placeholder at index 0 that the 1-based loops rely on.
    SchemeWires.assign(1, TSchemeWire{});
    SchemeWireCount = 0;
    SchemePages.assign(1, TSchemePage{});
    SchemePageCount = 0;
    SchemeLabels.assign(1, TSchemeLabel{});
    SchemeLabelCount = 0;
}
