// The leading locomotive section, whose track position the world places things from.
#pragma once

#include "include/vehicle_records.h"

TLocoSection& LeadSection();
