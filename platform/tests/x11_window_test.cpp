// Finding the receiver's window by its title on a real X server (run under xvfb-run by
// CTest; skipped where no display is set).
#include "platform/clipboard.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <cstdlib>

TEST(X11Window, FoundByItsExactTitleWhileItExists) {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display";
    Display* d = XOpenDisplay(nullptr);
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(FindWindowByTitle("OstrelReceiver"));
    const Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 10, 10, 0, 0, 0);
    XStoreName(d, w, "OstrelReceiver");
    XMapWindow(d, w);
    XSync(d, False);
    EXPECT_TRUE(FindWindowByTitle("OstrelReceiver"));
    EXPECT_FALSE(FindWindowByTitle("OstrelReceive"));
    EXPECT_FALSE(FindWindowByTitle("OstrelReceiver2"));
    XDestroyWindow(d, w);
    XSync(d, False);
    EXPECT_FALSE(FindWindowByTitle("OstrelReceiver"));
    XCloseDisplay(d);
}
