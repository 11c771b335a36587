// Finding the receiver's window by its title on a real X server (run under xvfb-run by
// CTest; skipped where no display is set).
#include "platform/clipboard.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <cstdlib>
#include <string>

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

// A window manager's title in UTF-8 (_NET_WM_NAME), with no WM_NAME beside it.
TEST(X11Window, FoundByItsUtf8Title) {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display";
    Display* d = XOpenDisplay(nullptr);
    ASSERT_NE(d, nullptr);
    const std::string title = "Приёмник";
    const Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 10, 10, 0, 0, 0);
    XChangeProperty(d, w, XInternAtom(d, "_NET_WM_NAME", False),
                    XInternAtom(d, "UTF8_STRING", False), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(title.data()),
                    static_cast<int>(title.size()));
    XMapWindow(d, w);
    XSync(d, False);
    EXPECT_TRUE(FindWindowByTitle(title));
    EXPECT_FALSE(FindWindowByTitle("Приём"));
    XDestroyWindow(d, w);
    XCloseDisplay(d);
}
