// The field table's fixtures for the scenario files.
#include "tests/fields/field_fixtures.h"
