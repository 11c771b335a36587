// Registries of the circuit model: builders, id map, limits, faults and the repair.
#include "equipment/tests/circuit_fixture.h"

namespace {

using CircuitModelTest = CircuitTest;

// The two nodes SetUp adds are the only ones, and the supply node is its own parent.
TEST_F(CircuitModelTest, FixedNodesHoldTheFirstTwoIndices) {
    EXPECT_EQ(FindCircuitNode(SupplyNode), 1);
    EXPECT_EQ(FindCircuitNode(ReturnNode), 2);
    EXPECT_EQ(N(SupplyNode).Prev, SupplyNode);
    EXPECT_EQ(CircuitNodeCount, 2);
}

// Closed is passed as 5 and stored as 1: any nonzero value becomes 1 and zero stays 0. Plus, Minus
// and ClickMuted start at zero.
TEST_F(CircuitModelTest, AddCircuitNodeStoresFieldsAndClampsClosed) {
    AddCircuitNode(7, 100, 10, 5, 3, 4, 5, 6);
    AddCircuitNode(8, 7, 0, 0, 0, 0, 0, 0);
    const TCircuitNode& n = N(7);
    EXPECT_EQ(n.Id, 7);
    EXPECT_EQ(n.Prev, 100);
    EXPECT_EQ(n.R, 10);
    EXPECT_EQ(n.Closed, 1);
    EXPECT_EQ(n.DependZ, 3);
    EXPECT_EQ(n.DependO, 4);
    EXPECT_EQ(n.ClickGain, 5);
    EXPECT_EQ(n.Sw, 6);
    EXPECT_EQ(n.Plus + n.Minus + n.ClickMuted, 0);
    EXPECT_EQ(N(8).Closed, 0);
}

// A link whose To end is the return node 999 is stored as directed even when passed as undirected;
// with 999 as the From end, or between other nodes, the flag stays as passed. Links count from
// index 1.
TEST_F(CircuitModelTest, LinksToTheReturnNodeAreAlwaysDirected) {
    struct Case {
        int32_t from, to;
        uint8_t passed, stored;
    };
    const Case cases[] = {{3029, 999, 0, 1}, {999, 3029, 0, 0}, {5, 6, 0, 0}, {5, 6, 1, 1}};
    for (const Case& c : cases) AddCircuitLink(c.from, c.to, c.passed);
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(CircuitLinks[i + 1].Directed, cases[i].stored) << "link " << i + 1;
    EXPECT_EQ(CircuitLinkCount, 4);
}

// Supply and return take indices 1 and 2, so the first 50 goes to index 3 and the second to index
// 4. The map follows the newer record (R 1), while the older one stays at index 3.
TEST_F(CircuitModelTest, RepeatedIdTakesOverTheMapAndKeepsTheOlderRecord) {
    AddCircuitNode(50, 100, 0, 1, 0, 0, 0, 0);
    AddCircuitNode(50, 100, 1, 1, 0, 0, 0, 0);
    EXPECT_EQ(FindCircuitNode(50), 4);
    EXPECT_EQ(CircuitNodes[3].Id, 50);
    EXPECT_EQ(N(50).R, 1);
}

// Ids 0, above the limit and negative each add nothing. The first argument of SetClosedInPosition
// is a node index: positions 14 and -3 and index 99 are refused. Each of the six refusals writes
// one load error, and the supply node's entries stay 0.
TEST_F(CircuitModelTest, OutOfRangeInputIsRefusedWithALoadError) {
    AddCircuitNode(0, 100, 0, 1, 0, 0, 0, 0);
    AddCircuitNode(kMaxCircuitNodeId + 1, 100, 0, 1, 0, 0, 0, 0);
    AddCircuitNode(-4, 100, 0, 1, 0, 0, 0, 0);
    EXPECT_EQ(CircuitNodeCount, 2);
    SetClosedInPosition(1, 14, 1);
    SetClosedInPosition(1, -3, 1);
    SetClosedInPosition(99, 0, 1);
    EXPECT_EQ(ErrorLineCount, 6);
    for (uint8_t entry : CircuitNodes[1].ClosedInPosition) EXPECT_EQ(entry, 0);
    EXPECT_EQ(FindCircuitNode(-1), 0);
    EXPECT_EQ(FindCircuitNode(kMaxCircuitNodeId + 5), 0);
}

// Position p goes to entry p + 2: -2 to entry 0 and 13 to entry 15. Node 7 sits at index 3, which
// is the index SetClosedInPosition takes.
TEST_F(CircuitModelTest, ClosedInPositionCoversMinusTwoToThirteen) {
    AddCircuitNode(7, 100, 0, 1, 0, 0, 0, 31);
    SetClosedInPosition(3, -2, 1);
    SetClosedInPosition(3, 13, 1);
    EXPECT_EQ(N(7).ClosedInPosition[0], 1);
    EXPECT_EQ(N(7).ClosedInPosition[15], 1);
    EXPECT_EQ(ErrorLineCount, 0);
}

// The fault candidate table and the group table both hold their last entry in slot kMax...,
// counted from 1. Removing a jumper clears its slot, so A reads 0. Two of the three refusals leave
// a load error.
TEST_F(CircuitModelTest, FullTablesRefuseTheNextEntry) {
    for (int i = 1; i <= kMaxFaultCandidates; ++i) AddFaultCandidate(i, 0);
    AddFaultCandidate(1234, 1);
    EXPECT_EQ(FaultCandidateCount, kMaxFaultCandidates);
    EXPECT_EQ(FaultCandidates[kMaxFaultCandidates].NodeId, kMaxFaultCandidates);

    for (int i = 1; i <= kMaxJumpers; ++i) EXPECT_TRUE(AddJumper(i, 1));
    EXPECT_FALSE(AddJumper(99, 1));
    EXPECT_EQ(JumperCount, kMaxJumpers);
    RemoveLastJumper();
    EXPECT_EQ(JumperCount, kMaxJumpers - 1);
    EXPECT_EQ(Jumpers[kMaxJumpers].A, 0);

    for (int g = 0; g < kMaxCircuitGroups; ++g) EXPECT_TRUE(BeginCircuitGroup());
    EXPECT_FALSE(BeginCircuitGroup());
    EXPECT_EQ(CircuitGroupCount, kMaxCircuitGroups);
    EXPECT_EQ(ErrorLineCount, 2);
}

// The two fixed nodes count towards the limit, so the ids run from 1000 to 1000 + max - 3, and
// that last one lands at index max. Id 5 is then refused with one error and does not enter the
// map.
TEST_F(CircuitModelTest, NodeTableStopsAtItsSixteenBitLimit) {
    for (int32_t id = 1000; CircuitNodeCount < kMaxCircuitNodes; ++id)
        AddCircuitNode(id, 100, 0, 1, 0, 0, 0, 0);
    AddCircuitNode(5, 100, 0, 1, 0, 0, 0, 0);
    EXPECT_EQ(CircuitNodeCount, kMaxCircuitNodes);
    EXPECT_EQ(FindCircuitNode(5), 0);
    EXPECT_EQ(FindCircuitNode(1000 + kMaxCircuitNodes - 3), kMaxCircuitNodes);
    EXPECT_EQ(ErrorLineCount, 1);
}

// The group begins when two nodes exist, so First holds 2, one below index 3 of the first grouped
// node; Last is index 4, the last node added.
TEST_F(CircuitModelTest, GroupSpansTheNodesAddedBetweenBeginAndEnd) {
    ASSERT_TRUE(BeginCircuitGroup());
    AddCircuitNode(7, 100, 0, 1, 0, 0, 0, 0);
    AddCircuitNode(8, 7, 0, 1, 0, 0, 0, 0);
    EndCircuitGroup();
    EXPECT_EQ(CircuitGroups[1].First, 2);
    EXPECT_EQ(CircuitGroups[1].Last, 4);
}

// Faults are cleared whether or not they are in effect. Node 7, whose fault still has a delay of
// 30 and which was opened by hand, is closed again; node 8 stays closed; the fault on 4242 names
// no node and changes nothing. Only slot 0 of ElementFaults stays, and the unused node record at
// index 0 is left as it was.
TEST_F(CircuitModelTest, RepairReclosesOpenFaultsAndLeavesClosedOnes) {
    AddCircuitNode(7, 100, 0, 1, 0, 0, 0, 0);
    AddCircuitNode(8, 100, 0, 0, 0, 0, 0, 0);
    AddElementFault(7, 0, 30); // not yet in effect
    N(7).Closed = 0;
    AddElementFault(8, 1, 0);
    N(8).Closed = 1;
    AddElementFault(4242, 0, 0); // names no node
    int repairs = 0;
    // The lambda captures nothing, so it reaches the local count through a static pointer.
    static int* counter = nullptr;
    counter = &repairs;
    CircuitHooks.RepairHeatedElements = [] { ++*counter; };
    ClearElementFaults();
    EXPECT_EQ(N(7).Closed, 1);
    EXPECT_EQ(N(8).Closed, 1);
    EXPECT_EQ(ElementFaultCount, 0);
    EXPECT_EQ(ElementFaults.size(), 1u);
    EXPECT_EQ(repairs, 1);
    EXPECT_EQ(CircuitNodes[0].Closed, 0);
}

// A reset removes even the fixed nodes and frees every page of the id map.
TEST_F(CircuitModelTest, ResetEmptiesEveryTableAndTheIdMap) {
    AddCircuitNode(7, 100, 0, 1, 0, 0, 0, 0);
    AddCircuitLink(7, 999, 0);
    RelayTimingOf(7).ReleaseDelay = 3;
    AddElementFault(7, 0, 0);
    ResetCircuit();
    EXPECT_EQ(CircuitNodeCount, 0);
    EXPECT_EQ(CircuitLinkCount, 0);
    EXPECT_EQ(FindCircuitNode(7), 0);
    EXPECT_EQ(FindCircuitNode(SupplyNode), 0);
    EXPECT_TRUE(RelayTimings.empty());
    EXPECT_EQ(ElementFaultCount, 0);
    EXPECT_EQ(CircuitNodeIndex.PagesAllocated(), 0);
}

// The id map holds pages only where ids were stored: a table spread over the whole id
// range stays small, and ids next to a stored one, in pages never written or out of the
// range find nothing.
TEST_F(CircuitModelTest, IdMapCostsOnlyThePagesItsIdsUse) {
    // The reset drops SetUp's fixed nodes, so the ids stored here take indices 1 to 5.
    ResetCircuit();
    EXPECT_EQ(CircuitNodeIndex.PagesAllocated(), 0);
    EXPECT_EQ(FindCircuitNode(SupplyNode), 0);
    const int32_t ids[] = {1, 1023, 1024, 4500000, kMaxCircuitNodeId};
    for (int32_t id : ids) AddCircuitNode(id, 0, 0, 1, 0, 0, 0, 0);
    // Ids 1 and 1023 share a page and 1024 starts another, so the five ids need four pages.
    EXPECT_EQ(CircuitNodeIndex.PagesAllocated(), 4);
    for (int32_t k = 0; k < 5; ++k) EXPECT_EQ(FindCircuitNode(ids[k]), k + 1) << ids[k];
    // The neighbours of stored ids sit on pages that exist, but in slots never written; 7000000
    // lies on a page never allocated; the others are outside the id range.
    for (int32_t id : {2, 1025, 4499999, 4500001, kMaxCircuitNodeId - 1, 7000000, 0, -1024,
                       kMaxCircuitNodeId + 1, INT32_MAX, INT32_MIN})
        EXPECT_EQ(FindCircuitNode(id), 0) << id;
}

} // namespace
