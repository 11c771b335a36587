/*
 * Checks ParseMvf against a table of font descriptions, each giving the text, the exact reason
 * expected (empty when accepted) and, when accepted, the size and width the header must hold. A
 * case passes only when the return value, the reason string and, for accepted texts, the parsed
 * size, width and face file all match.
 */
#include "engine/mvf_format.h"

#include <gtest/gtest.h>

// Every line of a font description is read, the last also without its line end: one
// that is cut, misspelt or missing is named, never replaced by a default.
TEST(MvfFormat, EachLineIsReadOrNamed) {
    const struct {
        const char* What;
        const char* Text;
        const char* Reason; // empty: taken
        int32_t Size;
        // Cases that leave Width out get 0, so an accepted description without a width= line must
        // leave header.Width at 0.
        int32_t Width = 0;
    } cases[] = {
        {"whole", "MVF1\r\nfile=DejaVuSans.ttf\r\nsize=24\r\n", "", 24},
        {"blank lines between", "MVF1\n\nfile=DejaVuSans.ttf\n\nsize=18\n", "", 18},
        // The last line is read also without its line end, as a line like the others.
        {"last line without its end", "MVF1\r\nfile=DejaVuSans.ttf\r\nsize=24", "", 24},
        {"size line cut", "MVF1\r\nfile=DejaVuSans.ttf\r\nsiz",
         "line 3 \"siz\" is no key=value line", 0},
        {"width cut short", "MVF1\nfile=DejaVuSans.ttf\nsize=18\nwidth=1",
         "width 1 is outside 4..256 pixels", 0},
        {"blanks after the last line end", "MVF1\nfile=DejaVuSans.ttf\nsize=18\n \r", "", 18},
        {"size without its =", "MVF1\r\nfile=DejaVuSans.ttf\r\nsize 24\r\n",
         "line 3 \"size 24\" is no key=value line", 0},
        {"size misspelt", "MVF1\r\nfile=DejaVuSans.ttf\r\nsise=24\r\n",
         "line 3 \"sise=24\": unknown key (a font has file=, size= and may have width=)", 0},
        {"no size line", "MVF1\r\nfile=DejaVuSans.ttf\r\n", "no size= line", 0},
        {"size empty", "MVF1\r\nfile=DejaVuSans.ttf\r\nsize=\r\n", "size is empty", 0},
        {"size 2", "MVF1\r\nfile=DejaVuSans.ttf\r\nsize=2\r\n", "size 2 is outside 4..256 pixels",
         0},
        {"no face", "MVF1\r\nsize=18\r\n", "no file= line naming the face", 0},
        {"narrower", "MVF1\nfile=DejaVuSans.ttf\nsize=18\nwidth=15\n", "", 18, 15},
        {"width before size", "MVF1\nwidth=20\nfile=DejaVuSans.ttf\nsize=18\n", "", 18, 20},
        {"width alone", "MVF1\nfile=DejaVuSans.ttf\nwidth=15\n", "no size= line", 0},
        {"width 300", "MVF1\nfile=DejaVuSans.ttf\nsize=18\nwidth=300\n",
         "width 300 is outside 4..256 pixels", 0},
        {"width empty", "MVF1\nfile=DejaVuSans.ttf\nsize=18\nwidth=\n", "width is empty", 0},
        {"width not a number", "MVF1\nfile=DejaVuSans.ttf\nsize=18\nwidth=1.5\n",
         "width is not a whole number of pixels", 0},
        {"not a font", "MVF2\r\n", "not an mvf font (its first line is not MVF1)", 0},
    };
    for (const auto& c : cases) {
        MvfHeader header;
        std::string reason;
        // !*c.Reason is true only for an empty reason, so ParseMvf must return true exactly when
        // no reason is expected, and must leave reason empty then.
        EXPECT_EQ(ParseMvf(c.Text, header, reason), !*c.Reason) << c.What;
        EXPECT_EQ(reason, c.Reason) << c.What;
        // The header is compared only for accepted texts, since a refused one need not fill it.
        if (!*c.Reason) {
            EXPECT_EQ(header.Size, c.Size) << c.What;
            EXPECT_EQ(header.Width, c.Width) << c.What;
            EXPECT_EQ(header.FaceFile, "DejaVuSans.ttf") << c.What;
        }
    }
}
