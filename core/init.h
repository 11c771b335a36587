// The init callback and the values it builds for the whole run.
#pragma once

#include "base/run_values.h"
#include "include/unit_facts.h"

#include <cstdint>
#include <string>

// Engine callback kind 2: runs once before the first process and draw calls.
void InitProc();

// The train composition from the settings: Freight, TrainMass, WagonMass, WagonLength,
// the section constants and the multiple units' wagon minimums.
void BuildComposition();
// KLUB fitting by the unit's row and locomotive number.
void FitKlub(const TKlubFitting& fitting, int32_t locNumber);
// The KLUB keypad panel and its twenty keys (with a KLUB fitted), and the KLUB's start
// modes: a professional's shunting mode drawn at random, anyone else's track data set.
void RegisterKlubKeypad();

// The console and its values; "goto" takes the segments of the loaded track.
void RegisterConsole();

// Section 1 on the start point of CurrentSegment of the active track, moved `distance`
// metres along it (CurrentSegment follows); the cab heading and view point with it.
// CurrentSegment must be on the track.
void PlaceLeadSection(double distance);
// ALSN frequency from the catenary of the segment the placed train stands on.
void ChooseAlsnFrequency();
// Unless professional: the unit's reset, then the train's brake pipe joined to the
// locomotive's by opening TrainPipeCockId.
void ResetUnitAtStart();
// RepeatedNodeId and OversizedNodeId from the circuit nodes the unit registered.
void DiagnoseNodes();

void ResetInit();
