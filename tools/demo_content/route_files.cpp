/*
 * Lays out the route folder from a DemoRoute. BuildMap places scenery segment by segment along
 * both tracks through Placer, which converts a segment number, a distance along it and a sideways
 * offset into world coordinates and a heading. MapLines flattens those objects into two-line map
 * records. WriteRoute writes the track, speed, signal, catalogue and map files and copies the
 * scenario sources, while ScenarioAssets describes the extra model and picture the scenarios use.
 * Scenery choices come from Hash of the segment number, so a given route yields the same map on
 * every run.
 */
#include "tools/demo_content/route_files.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>

namespace demo {

namespace {

constexpr double kRad = std::numbers::pi / 180.0;

struct Placer {
    const std::vector<TrackSegment>& track;
    std::vector<MapObject>& out;

    // `lateral` metres right of the direction of rising segments; `turn` adds to
    // the object's heading (180 faces it the other way).
    void Put(const std::string& name, int seg, double along, double lateral, double turn = 0,
             const std::string& label = "", double up = 0, bool pitched = false) {
        const TrackPlace p = PlaceOn(track, seg, along);
        const TrackSegment& s = track[static_cast<size_t>(seg - 1)];
        const double len3 = std::sqrt(std::pow(s.x2 - s.x1, 2) + std::pow(s.y2 - s.y1, 2) +
                                      std::pow(s.z2 - s.z1, 2));
        // Pitch in degrees from the segment's rise over its 3D length. A grade of 8 per mille over
        // 100 m gives asin(0.008), about 0.46°, which is stored negated when pitched is set and as
        // 0 otherwise.
        const double pitch = std::asin((s.z2 - s.z1) / len3) / kRad;
        const double h = p.heading * kRad;
        // Converts PlaceOn's heading (degrees from +x via atan2) into the object's heading: a
        // segment along +x gives 90, and turn 180 makes it 270, wrapped into [0, 360).
        double heading = 90.0 - p.heading + turn;
        while (heading < 0) heading += 360.0;
        while (heading >= 360.0) heading -= 360.0;
        // (sin h, -cos h) is the unit vector to the right of the segment's direction, so negative
        // lateral values move left, toward track 2.
        out.push_back({name, p.x + lateral * std::sin(h), p.y - lateral * std::cos(h), p.z + up,
                       pitched ? -pitch : 0.0, heading, label});
    }
};

uint32_t Hash(uint32_t a, uint32_t b) {
    // Mixes the segment number and a per-object index into 32 bits; the result depends only on the
    // two inputs.
    uint32_t h = a * 2654435761u ^ (b + 0x9E3779B9u + (a << 6) + (a >> 2));
    h ^= h >> 15;
    h *= 2246822519u;
    h ^= h >> 13;
    return h;
}

double Unit(uint32_t h) {
    return static_cast<double>(h % 10000) / 10000.0;
}

} // namespace

std::vector<MapObject> BuildMap(const DemoRoute& r) {
    std::vector<MapObject> out;
    Placer t1{r.track1, out}, t2{r.track2, out};
    const int n = static_cast<int>(r.track1.size());
    // A segment counts as near a station from three segments before its first platform segment to
    // three after its last; the first matching station wins.
    auto stationAt = [&r](int seg) -> const Station* {
        for (const Station& s : r.stations)
            if (seg >= s.first - 3 && seg <= s.last + 3) return &s;
        return nullptr;
    };
    for (int k = 1; k <= n; ++k) {
        const TrackSegment& s = r.track1[static_cast<size_t>(k - 1)];
        // The track itself and the ground under it follow the gradient.
        t1.Put("_track100", k, 0, 0, 0, "", 0, true);
        t1.Put("big_grass", k, 0, -2.5, 0, "", 0, true);
        if (s.catenary != 0) {
            t1.Put("wire100", k, 0, 0, 0, "", 0, true);
            for (double along : {0.0, 50.0}) {
                t1.Put("opora", k, along, 3.6);
                t1.Put("opora", k, along, -kTrackSpacing - 3.6, 180);
            }
        }
        // Picket posts every 100 m, kilometre posts at every whole kilometre.
        t1.Put("piket", k, 2, 3.0, 0, std::to_string((s.chainage % 1000) / 100));
        // Chainage is (k - 1) * 100, so kilometre posts land on segments 11, 21 and so on, and
        // chainage 0 is skipped. The picket label is the hundreds digit, so 2300 m gives 3.
        if (s.chainage % 1000 == 0 && s.chainage > 0)
            t1.Put("stolbik", k, 6, 3.3, 0, std::to_string(s.chainage / 1000));
        const Station* st = stationAt(k);
        if (st && k >= st->first && k <= st->last) {
            t1.Put("platform", k, 0, 3.7, 0, "", 0, true);
            // Track 2's platform is anchored at the segment's far end and turned 180, so the 100 m
            // model runs back over the same segment, left of track 2.
            t2.Put("platform", k, 100, -3.7, 180, "", 0, true);
            t1.Put("light", k, 25, 6.5, 0, "60");
            t2.Put("light", k, 75, -6.5, 180, "60");
            if (k == st->stop) {
                t1.Put("vokzal", k, 0, 18, 180);
                t1.Put("plate_blue", k, 60, 6.0);
                t1.Put("fence", k, 20, 12.0);
            }
        }
        if (st) {
            // Near stations there are three houses per segment, at 15, 45 and 75 m. Hash bit 0
            // picks the side, bit 1 the facing, and higher bits a distance of 35 to about 60 m
            // from the nearer track.
            for (int j = 0; j < 3; ++j) {
                const uint32_t hsh =
                    Hash(static_cast<uint32_t>(k), 100u + static_cast<uint32_t>(j));
                const double side = (hsh & 1) ? 1.0 : -1.0;
                const double lateral =
                    side > 0 ? 35 + 25 * Unit(hsh >> 3) : -kTrackSpacing - 35 - 25 * Unit(hsh >> 3);
                t1.Put("house", k, 15 + 30 * j, lateral, (hsh & 2) ? 0 : 180);
            }
        } else {
            // Elsewhere there are six trees per segment. Bit 0 picks the side and bit 2 pine or
            // birch; other shifted bits give a distance of 14 to 64 m, the position along the
            // segment and a free turn.
            for (int j = 0; j < 6; ++j) {
                const uint32_t hsh = Hash(static_cast<uint32_t>(k), static_cast<uint32_t>(j));
                const double side = (hsh & 1) ? 1.0 : -1.0;
                const double dist = 14 + 50 * Unit(hsh >> 2);
                const double lateral = side > 0 ? dist : -kTrackSpacing - dist;
                t1.Put((hsh & 4) ? "tree_pine" : "tree_birch", k, 100 * Unit(hsh >> 5), lateral,
                       360 * Unit(hsh >> 9));
            }
        }
    }
    // A level crossing with its whistle boards 500 m ahead of it on either track.
    const int crossing = 105;
    t1.Put("road_cross", crossing, 50, -kTrackSpacing / 2);
    // Track 1 runs toward rising segments, so its board is 5 segments (500 m) before the crossing.
    // Track 2 runs the other way, so its board is 5 segments after it and turned 180.
    t1.Put("s_board1", crossing - 5, 50, 3.0);
    t2.Put("s_board2", crossing + 5, 50, -3.0, 180);
    return out;
}

std::vector<std::string> MapLines(const std::vector<MapObject>& objects) {
    std::vector<std::string> lines;
    for (const MapObject& o : objects) {
        // Each object yields two lines: the semicolon record, whose second angle is written as 0,
        // then the label, which is an empty line when there is none.
        lines.push_back(o.name + ";" + Num(o.x) + ";" + Num(o.y) + ";" + Num(o.z) + ";" +
                        Num(o.angleX) + ";0;" + Num(o.heading) + ";");
        lines.push_back(o.label);
    }
    return lines;
}

AssetSet ScenarioAssets(const std::string& routeFolder) {
    const std::string dir = "routes\\" + routeFolder + "\\scenaries\\";
    AssetSet a;
    // A barrel of ballast left beside the line.
    Part barrel =
        MakeCylinder({0, 0, 0.45f}, {0.6f, 0.6f, 0.9f}, UvRect{0.05f, 0.05f, 0.95f, 0.6f});
    barrel.segments = 14;
    a.models.push_back({dir + "bochka.mvm", 1, {barrel}});
    a.pictures.push_back({dir + "bochka.bmp",
                          64,
                          64,
                          {Fill(0x2F5A8C), Box(0, 8, 64, 4, 0x1A1A1A), Box(0, 28, 64, 4, 0x1A1A1A),
                           Box(0, 48, 64, 4, 0x1A1A1A), Spots(0, 0, 64, 64, 10, 77)}});
    return a;
}

void WriteRoute(Output& out, const DemoRoute& r, const std::string& scenarioDir) {
    const std::string dir = "routes\\" + r.folder + "\\";
    out.WriteText(dir + "route1.trk", TrackLines(r.track1));
    out.WriteText(dir + "route2.trk", TrackLines(r.track2));
    out.WriteText(dir + "speeds1.dat", SpeedLines(r.speeds1));
    out.WriteText(dir + "speeds2.dat", SpeedLines(r.speeds2));
    out.WriteText(dir + "svetofor1.dat", SignalLines(r.signals1));
    out.WriteText(dir + "svetofor2.dat", SignalLines(r.signals2));
    out.WriteText(dir + "objects.ref", CatalogueLines(RouteCatalogue()));
    out.WriteText(dir + "route1.map", MapLines(BuildMap(r)));
    out.WriteText("Data\\traffic.ref", CatalogueLines(TrafficCatalogue()));

    std::vector<std::string> names;
    // directory_iterator throws if scenarioDir cannot be read, and it visits entries in no set
    // order, so sorting makes the output order repeatable.
    for (const auto& e : std::filesystem::directory_iterator(scenarioDir))
        if (e.is_regular_file()) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    for (const std::string& name : names)
        out.WriteText(dir + "scenaries\\" + name, ReadSourceLines(scenarioDir + "/" + name));
}

} // namespace demo
