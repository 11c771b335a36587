// The ChS8's panel relays, terminals and fault candidates as the load registers them.
#include "units/chs8/tests/chs8_unit_fixture.h"

#include "units/chs8/chs8_air.h"
#include "units/kit/panel_registration.h"

#include <map>

namespace {

using Chs8ApparatusTest = Chs8UnitTest;

// Terminals and relays are 1-based. Each assembly starts at its own node (3001 or 3002) and ends
// with a 999 entry, and every terminal has radius 7.
TEST_F(Chs8ApparatusTest, RegistersRelaysTerminalsAndFaults) {
    Chs8_Load();
    EXPECT_EQ(PanelRelayCount, 48);
    EXPECT_EQ(TerminalCount, 491);
    EXPECT_EQ(FaultCandidateCount, 137);
    // The assemblies: 247 terminals on view 11, then 244 on view 12.
    std::map<uint8_t, int> byView;
    for (int32_t i = 1; i <= TerminalCount; ++i) ++byView[Terminals[static_cast<size_t>(i)].View];
    EXPECT_EQ(byView, (std::map<uint8_t, int>{{11, 247}, {12, 244}}));
    EXPECT_EQ(Terminals[1].NodeId, 3001);
    EXPECT_EQ(Terminals[247].NodeId, 999);
    EXPECT_EQ(Terminals[248].NodeId, 3002);
    EXPECT_EQ(Terminals[491].NodeId, 999);
    for (int32_t i = 1; i <= TerminalCount; ++i)
        EXPECT_EQ(Terminals[static_cast<size_t>(i)].Radius, 7);
}

TEST_F(Chs8ApparatusTest, RelaysByKindAndLoad) {
    Chs8_Load();
    struct Relay {
        int Order;
        int32_t Node;
        uint8_t View, Kind;
    };
    // Orders 1 and 2 are the plain relays. The rest of this sample are latching relays spread over
    // views 5 to 16.
    constexpr Relay kRelays[] = {{1, 80101, 5, kRelayPlain},     {2, 80102, 6, kRelayPlain},
                                 {3, 31401, 7, kRelayLatching},  {4, 31402, 8, kRelayLatching},
                                 {12, 60020, 8, kRelayLatching}, {41, 82401, 5, kRelayLatching},
                                 {44, 15020, 5, kRelayLatching}, {48, 20902, 16, kRelayLatching}};
    for (const Relay& r : kRelays) {
        const TPanelRelay& relay = PanelRelays[static_cast<size_t>(r.Order)];
        EXPECT_EQ(relay.NodeId, r.Node) << r.Order;
        EXPECT_EQ(relay.View, r.View) << r.Order;
        EXPECT_EQ(relay.RelayKind, r.Kind) << r.Order;
    }
    EXPECT_EQ(PanelRelays[1].ContactClosed, 0); // 80101 and 80102 start released
    EXPECT_EQ(PanelRelays[2].ContactClosed, 0);
    // Registering relay 31401 gives that circuit node a load of 100.
    EXPECT_EQ(CircuitNodeById(31401).R, 100);
    // A relay the circuit lacks switches nothing and is not refused.
    EXPECT_EQ(FindCircuitNode(35502), 0);
    // Relay 8 stays registered on 35502 even though FindCircuitNode returns 0 for it.
    EXPECT_EQ(PanelRelays[8].NodeId, 35502);
}

// The kind-2 relays start held except on a draw of 0; the reset holds and arms all.
TEST_F(Chs8ApparatusTest, ReleasedRelaysAreRareAndTheResetHoldsAll) {
    int released = 0, drawn = 0;
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        ResetRegistries(seed);
        Chs8_Load();
        // Relays from order 3 on are counted: 46 per load, 920 over the 20 seeds.
        for (int32_t i = 3; i <= PanelRelayCount; ++i, ++drawn)
            released += PanelRelays[static_cast<size_t>(i)].ContactClosed == 0;
    }
    EXPECT_GT(released, 0);
    // With 920 draws, fewer than 115 releases are allowed, yet at least one must occur.
    EXPECT_LT(released, drawn / 8);
    // Latches are cleared first, so the check that follows proves the reset sets them.
    for (int32_t i = 1; i <= PanelRelayCount; ++i) PanelRelays[static_cast<size_t>(i)].Latch = 0;
    Chs8_Reset();
    for (int32_t i = 1; i <= PanelRelayCount; ++i) {
        EXPECT_EQ(PanelRelays[static_cast<size_t>(i)].ContactClosed, 1) << i;
        EXPECT_EQ(PanelRelays[static_cast<size_t>(i)].Latch, 1) << i;
    }
}

TEST_F(Chs8ApparatusTest, FaultCandidatesByOrder) {
    Chs8_Load();
    struct Fault {
        int Order;
        int32_t Node;
        uint8_t Mode;
    };
    // Node 5601910 appears at both orders 61 and 90, so a node may be a candidate more than once.
    // The last two, 9061 (a volume id in the air test) and 9062, are leaks.
    constexpr Fault kFaults[] = {
        {1, 22201, kFaultOpen},     {9, 43701, kFaultOpen},  {23, 1851, kFaultEarth},
        {61, 5601910, kFaultOpen},  {88, 822, kFaultEarth},  {90, 5601910, kFaultOpen},
        {117, 364112, kFaultClose}, {122, 302, kFaultEarth}, {135, 819112, kFaultEarth},
        {136, 9061, kFaultLeak},    {137, 9062, kFaultLeak}};
    for (const Fault& f : kFaults) {
        EXPECT_EQ(FaultCandidates[static_cast<size_t>(f.Order)].NodeId, f.Node) << f.Order;
        EXPECT_EQ(FaultCandidates[static_cast<size_t>(f.Order)].Mode, f.Mode) << f.Order;
    }
}

} // namespace
