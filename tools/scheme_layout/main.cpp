// scheme_layout --circuit FILE --sheets FILE --out DIR [--data NAME]
//
// Lays out the schematic segments and labels of a unit from its circuit table (the
// node order) and its sheet description, and writes the sheet bitmaps and the data
// file the unit loads into DIR.
#include "base/files.h"
#include "tools/common/canvas.h"
#include "tools/scheme_layout/scheme_layout_io.h"

#include <cstdio>
#include <fstream>
#include <set>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    std::string circuit, sheets, outDir, dataName = "sheets.dat";
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--circuit")
            circuit = argv[i + 1];
        else if (option == "--sheets")
            sheets = argv[i + 1];
        else if (option == "--out")
            outDir = argv[i + 1];
        else if (option == "--data")
            dataName = argv[i + 1];
        else {
            std::fprintf(stderr, "scheme_layout: unknown option %s\n", option.c_str());
            return 2;
        }
    }
    if (circuit.empty() || sheets.empty() || outDir.empty()) {
        std::fprintf(stderr,
                     "usage: scheme_layout --circuit FILE --sheets FILE --out DIR [--data NAME]\n");
        return 2;
    }
    TSheetLayout layout;
    TSheetDescription description;
    std::string error;
    if (!LayOutUnitSheets(circuit, sheets, description, layout, error)) {
        std::fprintf(stderr, "scheme_layout: %s\n", error.c_str());
        return 1;
    }
    // A page that repeats another on the same bitmap is drawn by that page.
    std::vector<const TSheetPlan*> order;
    for (const TSheetPlan& sheet : description.Sheets)
        if (description.Repeats.count(sheet.Page) == 0) order.push_back(&sheet);
    for (const TSheetPlan& sheet : description.Sheets)
        if (description.Repeats.count(sheet.Page) != 0) order.push_back(&sheet);
    std::set<std::string> written;
    for (const TSheetPlan* plan : order) {
        const TSheetPlan& sheet = *plan;
        if (!written.insert(sheet.Bitmap).second) continue;
        raster::Canvas canvas(sheet.Width, sheet.Height, raster::Rgba{});
        DrawSheet(layout, sheet, canvas);
        const std::string path = outDir + "/" + sheet.Bitmap;
        const std::string bytes = canvas.EncodeBmp();
        std::ofstream file(path, std::ios::binary);
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!file) {
            std::fprintf(stderr, "scheme_layout: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    const std::string dataPath = outDir + "/" + dataName;
    if (!WriteTextLines(dataPath, SheetDataLines(layout))) {
        std::fprintf(stderr, "scheme_layout: cannot write %s\n", dataPath.c_str());
        return 1;
    }
    return 0;
}
