// The field table's fixtures for the data files.
#include "tests/fields/field_fixtures.h"
