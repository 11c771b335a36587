/*
 * Builds the object catalogue from objects.ref and traffic.ref and the scenery list from a route
 * map, then gives each scenery object the model, textures and smoothing of its catalogue name.
 * Both tables keep a dummy element 0 beside a count of used entries. TypesByName maps each name to
 * its catalogue indices in table order, so lookups need no scan. Objects added while running look
 * their entries up at once, so the catalogue must be loaded before they are added.
 */
#include "world/objects.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/angles.h"
#include "base/engine_loads.h"
#include "base/field_table.h"
#include "base/files.h"
#include "base/load_errors.h"
#include "base/settings.h"
#include "base/sim_state.h"
#include "base/text.h"
#include "world/field_reading.h"
#include "world/lead_section.h"
#include "world/track.h"
#include "world/world_engine.h"

std::vector<TObjectType> ObjectTypes(1);
int32_t ObjectTypeCount = 0;
std::vector<TSceneryObject> SceneryObjects(1);
int32_t SceneryObjectCount = 0;
int32_t LastPlacedSegment = 0;
double LastPlacedX = 0.0;
double LastPlacedY = 0.0;

namespace {

const std::string kNoModel = "не найдена запись или ошибка загрузки модели ";

// tree.bmp -> tree_snow.bmp: "_snow" before the last four characters.
std::string WinterName(const std::string& name) {
    // Counts characters, not bytes; the caller passes names of at least four characters, so chars
    // - 4 cannot wrap. head.size() in bytes then marks where the rest of the name starts.
    const size_t chars = CharCount(name);
    const std::string head = CutChars(name, chars - 4);
    return head + "_snow" + name.substr(head.size());
}

// The texture cache of one objects.ref: keyed by the field as written; the most recent
// pair of a key answers.
struct TextureCache {
    std::vector<std::pair<std::string, int32_t>> pairs;
    // Searches from the newest pair back, so a key cached again later answers with its newer id; a
    // key never cached gives 0.
    int32_t Find(const std::string& key) const {
        for (auto it = pairs.rbegin(); it != pairs.rend(); ++it)
            if (it->first == key) return it->second;
        return 0;
    }
};

int32_t CatalogueTexture(const std::string& folder, const std::string& field,
                         const std::string& missingText, TextureCache& cache, bool winter) {
    const int32_t cached = cache.Find(field);
    // A cached 0, from a texture that failed to load, is not reused: the load is tried again and
    // its result is appended as a newer pair.
    if (cached >= 1) return cached;
    int32_t id = 0;
    bool loaded = false;
    // In winter the snow name is tried first; once that file opens, the plain name is not tried,
    // even if the snow load gives 0.
    if (winter && CharCount(field) > 3) {
        const std::string snow = folder + WinterName(field);
        if (CanOpenFile(snow)) {
            id = LoadTextureAuto(snow, 0, -1);
            loaded = true;
        }
    }
    if (!loaded) {
        if (CanOpenFile(folder + field))
            id = LoadTextureAuto(folder + field, 0, -1);
        else
            AddLoadError(missingText + folder + field);
    }
    // Only the low 16 bits are kept, matching the uint16_t texture fields that scenery objects
    // store.
    id &= 0xFFFF;
    cache.pairs.emplace_back(field, id);
    return id;
}

std::vector<std::string> ReadRequired(const std::string& fileName) {
    std::vector<std::string> lines;
    if (!ReadRouteLines(fileName, lines)) FailWorldLoad("File not found: " + fileName);
    return lines;
}

// The number the drawing reads from an object's label: the label's own (its first 5
// characters), so a longer line is named with what is read of it.
int32_t LabelNumber(const TFieldRow& row, const std::string& fileName, int lineNumber,
                    std::string_view line, const std::string& label) {
    int32_t value = 0;
    // The label is used when the label line is longer than its 5-character label and the label
    // reads as an integer within the row's range; a load error then names the whole line. For
    // example, a line of 1234567 gives 12345 if that lies within the row's range.
    if (line.size() > label.size() && ReadStrictInt(label, value) && value >= row.Low &&
        value <= row.High) {
        AddLoadError(LineWhere(fileName, lineNumber) + ": " + std::string(row.Field) + "=" +
                     CutChars(line, 40) + " читается по метке \"" + label +
                     "\" (её 5 знаков), взято " + std::to_string(value));
        return value;
    }
    // Otherwise the label goes through the row's own reading, which names the line if it refuses
    // the label.
    return LineFieldIntValue(row, fileName, lineNumber, label);
}

void AppendPlaced(const std::string& typeName, double px, double py, double pz, double h,
                  double lateral, double height) {
    // The offset is at right angles to heading h: with h = 90 and lateral 3, the object lands at
    // (px + 3, py). The object's own heading is stored as 90 - h.
    const double rad = h * kRadPerDeg;
    AddSceneryObject(typeName, px + lateral * std::sin(rad), py - lateral * std::cos(rad),
                     pz + height, 0.0, 90.0 - h);
}

} // namespace

namespace {
// The entries of each type name in table order: every scenery object looks its type up
// when the route loads, and the drawing looks some up every frame.
std::unordered_map<std::string, std::vector<int32_t>> TypesByName;

const std::vector<int32_t>& TypeEntries(const std::string& name) {
    static const std::vector<int32_t> none;
    const auto it = TypesByName.find(name);
    return it == TypesByName.end() ? none : it->second;
}
} // namespace

TObjectType& AddObjectType(const std::string& name) {
    ObjectTypes.emplace_back();
    ++ObjectTypeCount;
    ObjectTypes.back().Name = name;
    // After the increment the count equals the new element's index, since element 0 is the dummy.
    // A repeated name adds a further index after the earlier ones. The returned reference lasts
    // only until the next entry is added.
    TypesByName[name].push_back(ObjectTypeCount);
    return ObjectTypes.back();
}

void ReadObjectsRefLines(const std::vector<std::string>& lines, const std::string& folder) {
    const bool winter = GetSetting("Winter").IntValue == 1;
    const bool mipmapAllowed = GetSetting("MipMapping").IntValue == 1;
    bool mipmap = false;
    uint8_t smooth = 0;
    TextureCache cache;
    // Section lines set smoothing and mipmapping for every entry after them until they are
    // switched again. [mipmap] is ignored unless the MipMapping setting is 1, and other lines
    // opening with ';' or '[' are skipped.
    for (const std::string& line : lines) {
        if (line.empty() || line[0] == ';' || line[0] == '[') {
            if (line == "[smooth]")
                smooth = 1;
            else if (line == "[not_smooth]")
                smooth = 0;
            else if (line == "[mipmap]" && mipmapAllowed)
                mipmap = true;
            else if (line == "[not_mipmap]")
                mipmap = false;
            continue;
        }
        int position = 1;
        const std::string name = NextToken(line, '\t', position);
        const std::string modelField = NextToken(line, '\t', position);
        const std::string dayField = NextToken(line, '\t', position);
        const std::string nightField = NextToken(line, '\t', position);
        // The entry is added before any file is tried, so a missing model or texture leaves it in
        // the catalogue with 0 in that place.
        TObjectType& entry = AddObjectType(name);
        // Mipmapping is on only while this entry's model and textures load, and is switched off
        // again after them.
        if (mipmap) EngineTextureMipMapping(1);
        const std::string modelPath = folder + modelField;
        if (CanOpenFile(modelPath))
            entry.Model = EngineLoadModel(modelPath);
        else
            AddLoadError("не найден файл модели " + modelPath);
        // One cache serves the whole file, so a texture repeated across entries loads once,
        // provided its first load succeeds.
        entry.DayTexture =
            CatalogueTexture(folder, dayField, "не найден файл текстуры ", cache, winter);
        if (!nightField.empty())
            entry.NightTexture = CatalogueTexture(folder, nightField,
                                                  "не найден файл ночной текстуры ", cache, winter);
        if (mipmap) EngineTextureMipMapping(0);
        entry.Smooth = smooth;
    }
}

void LoadObjectsRef(const std::string& folder) {
    ReadObjectsRefLines(ReadRequired(folder + "objects.ref"), folder);
}

void ReadTrafficRefLines(const std::vector<std::string>& lines, const std::string& prefix) {
    for (const std::string& line : lines) {
        // Unlike objects.ref, traffic.ref has no section lines, no texture cache and no winter
        // textures, and each path is the prefix plus the field.
        if (line.empty() || line[0] == ';') continue;
        int position = 1;
        const std::string name = NextToken(line, '\t', position);
        const std::string modelPath = prefix + NextToken(line, '\t', position);
        const std::string dayPath = prefix + NextToken(line, '\t', position);
        const std::string nightField = NextToken(line, '\t', position);
        TObjectType& entry = AddObjectType(name);
        if (CanOpenFile(modelPath))
            entry.Model = EngineLoadModel(modelPath);
        else
            AddLoadError("не найден файл модели траффика " + modelPath);
        if (CanOpenFile(dayPath))
            entry.DayTexture = EngineLoadTextureFromFile(dayPath, -1);
        else
            AddLoadError("не найден файл текстуры траффика " + dayPath);
        if (!nightField.empty()) {
            const std::string nightPath = prefix + nightField;
            if (CanOpenFile(nightPath))
                entry.NightTexture = EngineLoadTextureFromFile(nightPath, -1);
            else
                AddLoadError("не найден файл ночной текстуры траффика " + nightPath);
        }
    }
}

void LoadTrafficRef(const std::string& prefix) {
    ReadTrafficRefLines(ReadRequired(prefix + "traffic.ref"), prefix);
}

bool ReadRouteMapLines(const std::vector<std::string>& lines, std::string& reason) {
    return ReadRouteMapLines(LineViews(lines), reason);
}

// Only std::runtime_error, which FailWorldLoad throws, is turned into false; other exceptions pass
// through.
bool ReadRouteMapLines(const std::vector<std::string_view>& lines, std::string& reason) {
    try {
        LoadRouteMapLines(lines, "route1.map");
    } catch (const std::runtime_error& refused) {
        reason = refused.what();
        return false;
    }
    return true;
}

void LoadRouteMapLines(const std::vector<std::string_view>& lines, const std::string& fileName) {
    static const TFieldRow* const kFields[6] = {
        &FieldRow("route*.map", "field 2 (x)"),       &FieldRow("route*.map", "field 3 (y)"),
        &FieldRow("route*.map", "field 4 (z)"),       &FieldRow("route*.map", "field 5 (angle x)"),
        &FieldRow("route*.map", "field 6 (angle y)"), &FieldRow("route*.map", "field 7 (heading)")};
    static const TFieldRow& kLightRange = FieldRow("route*.map", "light range");
    static const TFieldRow& kAnpArms = FieldRow("route*.map", "an_p arms");
    const int32_t before = SceneryObjectCount;
    SceneryObjects.reserve(SceneryObjects.size() + lines.size() / 2 + 1);
    // The map is read in pairs: the object line at even index i and its label on the next line.
    // Line numbers are 1-based.
    for (size_t i = 0; i < lines.size(); i += 2) {
        const std::string_view line = lines[i];
        const int lineNumber = static_cast<int>(i + 1);
        // A blank line closing the file is not an object.
        if (line.empty() && i + 1 >= lines.size()) break;
        const int length = static_cast<int>(line.size());
        int position = 1;
        std::string_view fields[7];
        for (int k = 0; k < 7; ++k) {
            fields[k] = NextTokenView2(line, ',', ';', position);
            // A position past length + 1 means the field ran to the line's end with no ',' or ';'
            // after it, so all seven fields, the last one included, must be closed.
            if (position > length + 1)
                FailWorldLoad(
                    LineMessage(fileName, lineNumber,
                                "field " + std::to_string(k + 1) + " is not closed by ',' or ';'"));
        }
        double values[6];
        // Fields 2 to 7 are numbers, each read through its own row; field 1 is the type name.
        for (int k = 0; k < 6; ++k)
            values[k] = LineFieldRealValue(*kFields[k], fileName, lineNumber, fields[k + 1]);
        TSceneryObject& object = SceneryObjects.emplace_back();
        object.TypeName = CutChars(fields[0], 20);
        object.X = static_cast<float>(values[0]);
        object.Y = static_cast<float>(values[1]);
        object.Z = static_cast<float>(values[2]);
        object.AngleX = static_cast<float>(values[3]);
        object.AngleY = static_cast<float>(values[4]);
        object.Heading = static_cast<float>(values[5]);
        const std::string_view labelLine = i + 1 < lines.size() ? lines[i + 1] : std::string_view();
        object.Label = CutChars(labelLine, 5);
        // Only the type light and names of at least 5 bytes that start with an_p take a number
        // from the label; an_p alone does not.
        if (object.TypeName == "light")
            object.LabelNumber =
                LabelNumber(kLightRange, fileName, lineNumber + 1, labelLine, object.Label);
        else if (object.TypeName.size() >= 5 && object.TypeName.starts_with("an_p"))
            object.LabelNumber =
                LabelNumber(kAnpArms, fileName, lineNumber + 1, labelLine, object.Label);
        ++SceneryObjectCount;
    }
    // The rails themselves are objects of the map: a route without any shows no track.
    if (SceneryObjectCount == before) ReportNoRows(fileName, "нет ни одного объекта");
}

void BindSceneryObjects() {
    for (int32_t i = 1; i <= SceneryObjectCount; ++i) {
        TSceneryObject& object = SceneryObjects[i];
        // Each object whose name has no model entry adds its own load error, so a missing type
        // used 50 times is reported 50 times.
        object.Model = static_cast<uint16_t>(ObjectModelByName(object.TypeName));
        object.DayTexture = static_cast<uint16_t>(ObjectTextureByName(object.TypeName, 0));
        object.NightTexture = static_cast<uint16_t>(ObjectTextureByName(object.TypeName, 1));
        object.Smooth = ObjectSmoothByName(object.TypeName);
    }
}

void LoadRouteMap(const std::string& routeFolder) {
    const std::string mapFile = routeFolder + "\\route1.map";
    TTextLines text;
    if (!ReadRouteLineViews(mapFile, text)) FailWorldLoad("File not found: " + mapFile);
    LoadRouteMapLines(text.Lines, mapFile);
    LoadObjectsRef(routeFolder + "\\");
    BindSceneryObjects();
}

int32_t ObjectModelByName(const std::string& name) {
    // The first entry of the name, in table order, that has a non-zero model answers; an empty
    // name gives 0 with no error.
    for (int32_t i : TypeEntries(name))
        if (ObjectTypes[i].Model != 0) return ObjectTypes[i].Model;
    if (!name.empty()) AddLoadError(kNoModel + name);
    return 0;
}

int32_t ObjectTextureByName(const std::string& name, uint8_t night) {
    for (int32_t i : TypeEntries(name)) {
        const TObjectType& entry = ObjectTypes[i];
        // For night, the first entry alone decides: if it has no night texture, the answer is 0
        // even when a later entry of that name has one. For day, the first non-zero day texture
        // answers.
        if (night == 1) return entry.NightTexture >= 1 ? entry.NightTexture : 0;
        if (entry.DayTexture != 0) return entry.DayTexture;
    }
    return 0;
}

uint8_t ObjectSmoothByName(const std::string& name) {
    const std::vector<int32_t>& entries = TypeEntries(name);
    if (!entries.empty()) return ObjectTypes[entries.front()].Smooth;
    return 0;
}

void AddSceneryObject(const std::string& typeName, double x, double y, double z, double angleX,
                      double heading) {
    TSceneryObject object;
    object.TypeName = CutChars(typeName, 20);
    object.X = static_cast<float>(x);
    object.Y = static_cast<float>(y);
    object.Z = static_cast<float>(z);
    object.AngleX = static_cast<float>(angleX);
    object.Heading = static_cast<float>(heading);
    if (object.TypeName == "light") object.LabelNumber = 100; // the range of an empty label
    // The lookups run now, not at a later binding, so the catalogue must already hold this name.
    object.Model = static_cast<uint16_t>(ObjectModelByName(object.TypeName));
    object.DayTexture = static_cast<uint16_t>(ObjectTextureByName(object.TypeName, 0));
    object.NightTexture = static_cast<uint16_t>(ObjectTextureByName(object.TypeName, 1));
    SceneryObjects.push_back(std::move(object));
    ++SceneryObjectCount;
}

TTrackWalk PlaceObjectAhead(const std::string& typeName, double distance, double lateral,
                            float height) {
    const TLocoSection& lead = LeadSection();
    // TrackMove leaves the walked point, heading, pitch and segment in these variables; they start
    // at the leading section and the current segment.
    double x = lead.X, y = lead.Y, z = lead.Z, h = 0.0, pitch = 0.0;
    int32_t segment = CurrentSegment;
    const TTrackWalk walk =
        TrackMove(x, y, z, distance, h, pitch, segment, static_cast<uint8_t>(Route));
    LastPlacedSegment = segment;
    LastPlacedX = x;
    LastPlacedY = y;
    AppendPlaced(typeName, x, y, z, h, lateral, height);
    return walk;
}

void PlaceObjectAtSegment(const std::string& typeName, int32_t segment, double lateral) {
    // Only routes 1 and 2 that have segments are placed. The segment is clamped into
    // 1..TrackSegmentCount, so 0 becomes 1.
    if (Route != 1 && Route != 2) return;
    if (TrackSegmentCount < 1) return;
    segment = std::clamp(segment, 1, TrackSegmentCount);
    const TTrackSegment& s = Tracks[Route][segment];
    double x = s.X1, y = s.Y1, z = s.Z1, h = 0.0, pitch = 0.0;
    // A one-metre walk from the segment's first point supplies the heading; the walk's result is
    // not used.
    TrackMove(x, y, z, 1.0, h, pitch, segment, static_cast<uint8_t>(Route));
    LastPlacedSegment = segment;
    LastPlacedX = x;
    LastPlacedY = y;
    AppendPlaced(typeName, x, y, z, h, lateral, 0.0);
}

void ResetObjects() {
    // TypesByName is cleared along with the catalogue, since its indices point into ObjectTypes;
    // both tables get their dummy element 0 back.
    ObjectTypes.assign(1, TObjectType{});
    ObjectTypeCount = 0;
    TypesByName.clear();
    SceneryObjects.assign(1, TSceneryObject{});
    SceneryObjectCount = 0;
    LastPlacedSegment = 0;
    LastPlacedX = 0.0;
    LastPlacedY = 0.0;
}
