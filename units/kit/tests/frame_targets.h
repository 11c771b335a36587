// Everything a receiver frame may drive, taken whole, so a test can say which of them a
// frame moved: every cab control, every node's contact, the brake valves, the vigilance
// buttons, the sections' controllers and sand, the bogies' direction and traction, the
// lamps, horn and whistle.
#pragma once

#include "base/driver_input.h"
#include "base/sim_state.h"
#include "equipment/cab_controls.h"
#include "equipment/circuit.h"
#include "equipment/vehicle_registries.h"
#include "world/lead_section.h"

#include <map>
#include <string>
#include <vector>

using TFrameTargets = std::map<std::string, double>;

inline TFrameTargets FrameTargets() {
    TFrameTargets t;
    for (int32_t k = 1; k <= CabControlCount; ++k)
        t["control " + std::to_string(CabControls[static_cast<size_t>(k)].Id)] =
            CabControls[static_cast<size_t>(k)].Position;
    for (int32_t k = 1; k <= CircuitNodeCount; ++k) {
        const TCircuitNode& node = CircuitNodes[static_cast<size_t>(k)];
        t["node " + std::to_string(node.Id) + " closed"] = node.Closed;
    }
    t["driver's valve"] = DriverValvePosition;
    t["driver's valve mode"] = DriverValveMode;
    t["loco valve"] = LocoValvePosition;
    t["vigilance 1"] = VigilanceButton;
    t["vigilance 2"] = VigilanceButton2;
    t["headlight"] = HeadlightTarget;
    t["horn"] = HornOn;
    t["whistle"] = WhistleOn;
    for (int32_t s = 0; s < LocoSectionCount; ++s) {
        const std::string name = "section " + std::to_string(s + 1);
        t[name + " controller"] = LocoSections[static_cast<size_t>(s)].ControllerPosition;
        t[name + " sand"] = LocoSections[static_cast<size_t>(s)].Sanding;
    }
    for (int32_t b = 1; b <= BogieCount; ++b) {
        const std::string name = "bogie " + std::to_string(b);
        t[name + " direction"] = Bogies[static_cast<size_t>(b)].Direction;
        t[name + " traction"] = Bogies[static_cast<size_t>(b)].TractionOn;
    }
    return t;
}

// The targets whose value differs, "name: before -> after", one a line.
inline std::string MovedTargets(const TFrameTargets& before, const TFrameTargets& after) {
    std::string moved;
    for (const auto& [name, value] : after) {
        const auto was = before.find(name);
        if (was == before.end() || was->second != value)
            moved += name + ": " + (was == before.end() ? "-" : std::to_string(was->second)) +
                     " -> " + std::to_string(value) + "\n";
    }
    return moved;
}

// `frame` with each field at `offsets` in turn damaged by each junk character (a letter,
// a sign alone, a byte no text has), then the frame's tag with nothing but junk.
inline std::vector<std::string> DamagedFrames(const std::string& frame,
                                              const std::vector<size_t>& offsets) {
    std::vector<std::string> damaged;
    for (const size_t offset : offsets)
        for (const char junk : {'x', '-', '\xff'}) {
            damaged.push_back(frame);
            damaged.back()[offset] = junk;
        }
    damaged.push_back(frame.substr(0, 2) + std::string(frame.size() - 2, 'x'));
    return damaged;
}
