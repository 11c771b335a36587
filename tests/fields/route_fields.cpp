// The field table's fixtures for the route files.
#include "tests/fields/field_fixtures.h"
