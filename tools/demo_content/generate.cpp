/*
 * Builds the demo run folder in one pass through a single Output: it fixes folder spellings first,
 * then writes the route, each asset table, synthesised sounds, the language file and copies of the
 * settings files. WriteAssets turns an asset table into model, picture and text files, and sounds
 * go through SynthesiseSound and EncodeWav. Output throws when a name is written a second time, so
 * two tables that share a file name stop the run. The value returned is the count of names Output
 * recorded.
 */
#include "tools/demo_content/generate.h"

#include "tools/demo_content/assets.h"
#include "tools/demo_content/output.h"
#include "tools/demo_content/route_files.h"
#include "tools/demo_content/sound.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <stdexcept>

namespace demo {

namespace {

// Exact count of number-led lines the language source must hold; LanguageLines throws on any other
// count.
constexpr int kLanguageTexts = 200;

// Source lines of the language file that are texts: they start with their number.
// Comments in the source (lines beginning with ';') are not written, because
// every other line of the file counts as a text.
std::vector<std::string> LanguageLines(const std::string& path) {
    std::vector<std::string> texts;
    for (const std::string& line : ReadSourceLines(path))
        if (!line.empty() && std::isdigit(static_cast<unsigned char>(line[0])))
            texts.push_back(line);
    // A source with, say, 199 such lines stops the run, and the message gives both the count found
    // and the count expected.
    if (texts.size() != kLanguageTexts)
        throw std::runtime_error(path + ": " + std::to_string(texts.size()) + " texts, expected " +
                                 std::to_string(kLanguageTexts));
    return texts;
}

void WriteAssets(Output& out, const AssetSet& set) {
    for (const ModelDef& m : set.models) out.WriteBytes(m.path, EncodeMvm(m));
    for (const PictureDef& p : set.pictures) out.WriteBytes(p.path, EncodePicture(p));
    for (const TextFile& t : set.texts) {
        // crlf text goes through WriteText, which converts to code page 1251 and ends every line
        // with CR LF. Other text is written as given, with LF after each line, including the last.
        if (t.crlf) {
            out.WriteText(t.path, t.lines);
        } else {
            std::string bytes;
            for (const std::string& line : t.lines) bytes += line + "\n";
            out.WriteBytes(t.path, bytes);
        }
    }
}

} // namespace

size_t GenerateDemo(const std::string& outputDir, const std::string& sourceDir) {
    // PathOf keeps the first spelling it sees for each folder, so these calls must come before any
    // file is written.
    Output out(outputDir);
    // One spelling per folder: the one the program's file names mostly use.
    for (const char* folder :
         {"Data", "Data\\loc", "Data\\global", "Data\\sound", "lang", "routes"})
        out.PreferFolder(folder);
    // The route comes first because its folder name feeds the scenario, shared and scenery asset
    // tables.
    const DemoRoute route = BuildDemoRoute();
    WriteRoute(out, route, sourceDir + "/scenaries");
    WriteAssets(out, ScenarioAssets(route.folder));
    WriteAssets(out, SharedAssets(route.folder));
    WriteAssets(out, SceneryAssets(route.folder));
    WriteAssets(out, UnitAssets());
    WriteAssets(out, Chs8Assets());
    WriteAssets(out, Vl80tAssets());
    WriteAssets(out, EmuAssets());
    WriteAssets(out, Chs4tAssets());
    WriteAssets(out, DieselAssets());
    WriteAssets(out, Es5kAssets());
    WriteAssets(out, Chs7Assets());
    WriteAssets(out, Vl82Assets());
    for (const SoundRecipe& s : SoundTable())
        out.WriteBytes(s.name, EncodeWav(SynthesiseSound(s), kSampleRate));
    out.WriteText("lang\\russian.txt", LanguageLines(sourceDir + "/lang/russian.txt"));
    std::vector<std::string> settings;
    for (const auto& e : std::filesystem::directory_iterator(sourceDir + "/settings"))
        if (e.is_regular_file()) settings.push_back(e.path().filename().string());
    // directory_iterator order is unspecified, so sorting keeps the write order and the Written()
    // list the same from run to run.
    std::sort(settings.begin(), settings.end());
    for (const std::string& name : settings)
        out.WriteText(name, ReadSourceLines(sourceDir + "/settings/" + name));
    return out.Written().size();
}

} // namespace demo
