// The field table's fixtures for the settings files.
#include "tests/fields/field_fixtures.h"
