// Libraries opened at first use: every entry read or none, and a clear reason.
#include "platform/lazy_library.h"

#include <gtest/gtest.h>

#include <cmath>

// Declared for its type only; no library defines it.
extern "C" double NoSuchEntry(double);

namespace {

// Two libm entries, declared as cells in the unnamed struct Math and filled by LAZY_ENTRY.
#define MATH_ENTRIES(X, api) X(api, cos) X(api, hypot)
struct {
    MATH_ENTRIES(LAZY_CELL, )
} Math;

// cos is read before NoSuchEntry, so the failure comes after one cell was already set, and that
// cell must be cleared.
#define BROKEN_ENTRIES(X, api) X(api, cos) X(api, NoSuchEntry)
struct {
    BROKEN_ENTRIES(LAZY_CELL, )
} Broken;

TEST(LazyLibrary, OpensOnceAndFillsEveryCell) {
    // The first file does not exist, so Open has to fall through to libm.so.6.
    LazyLibrary library({"libnot-there.so.9", "libm.so.6"}, {MATH_ENTRIES(LAZY_ENTRY, Math)});
    EXPECT_EQ(Math.cos, nullptr) << "nothing is read before the first use";
    ASSERT_TRUE(library.Open()) << library.Error();
    ASSERT_NE(Math.cos, nullptr);
    ASSERT_NE(Math.hypot, nullptr);
    EXPECT_EQ(Math.cos(0.0), 1.0);
    EXPECT_EQ(Math.hypot(3.0, 4.0), 5.0);
    // A second Open returns the stored result without loading again.
    EXPECT_TRUE(library.Open());
    EXPECT_TRUE(library.Mapped());
}

TEST(LazyLibrary, FailsWholeWithItsReason) {
    LazyLibrary missingFile({"libnot-there.so.9"}, {MATH_ENTRIES(LAZY_ENTRY, Math)});
    EXPECT_FALSE(missingFile.Mapped());
    EXPECT_FALSE(missingFile.Open());
    // The reason is dlerror's text when it has one, and otherwise the "cannot open" text with the
    // first name; either way the missing file's name is expected in it.
    EXPECT_NE(missingFile.Error().find("libnot-there.so.9"), std::string::npos)
        << missingFile.Error();

    LazyLibrary missingEntry({"libm.so.6"}, {BROKEN_ENTRIES(LAZY_ENTRY, Broken)});
    EXPECT_FALSE(missingEntry.Open());
    EXPECT_EQ(Broken.cos, nullptr) << "a half-read library leaves no cell filled";
    EXPECT_NE(missingEntry.Error().find("NoSuchEntry"), std::string::npos) << missingEntry.Error();
    EXPECT_FALSE(missingEntry.Open()) << "not tried again";
}

} // namespace
