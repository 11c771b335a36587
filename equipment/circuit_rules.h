// The two rules that move supply and return marks between a pair of nodes, and the
// node rule of the passes. Shared by the literal and the fast solver, so both apply
// exactly the same arithmetic.
#pragma once

#include <cstddef>
#include <cstdint>

#include "equipment/circuit.h"

inline uint8_t LoadMark(const TCircuitNode& n) {
    return n.R != 0 ? 1 : 2;
}

// Exchange: only while both ends are closed.
inline void ExchangeRule(TCircuitNode& a, TCircuitNode& b) {
    if (a.Closed != 1 || b.Closed != 1) return;
    if (b.Plus < a.Plus) {
        b.Plus = a.Plus;
    } else if (a.Plus < b.Plus) {
        a.Plus = b.Plus;
    }
    if (b.Minus == 2 && a.Plus == 1) a.Minus = LoadMark(a);
    if (a.Minus == 2 && b.Plus == 1) b.Minus = LoadMark(b);
}

// Directed, a to b: supply only forward, return both ways and cleared on an open end.
inline void DirectedRule(TCircuitNode& a, TCircuitNode& b) {
    if (b.Plus < a.Plus && a.Closed == 1 && b.Closed == 1) b.Plus = a.Plus;
    if (b.Minus == 2 && a.Plus == 1) a.Minus = static_cast<uint8_t>(LoadMark(a) * a.Closed);
    if (a.Minus == 2 && b.Plus == 1) b.Minus = static_cast<uint8_t>(LoadMark(b) * b.Closed);
}

// Index of the node with id -prev for an indicator, 0 when there is none.
inline int32_t IndicatorSource(int32_t prev) {
    if (prev <= -kMaxCircuitNodeId - 1 || prev >= 0) return 0;
    return FindCircuitNode(-prev);
}

// The indicator part of the node rule (Prev <= 0): live while the sensed node `q` carries
// current.
inline void IndicatorRule(TCircuitNode& n, const TCircuitNode& q) {
    if (q.Minus == 2 && q.Plus == 1) {
        n.Plus = 1;
        n.Minus = 1;
        n.Closed = 1;
    } else {
        n.Closed = 0;
    }
}

inline void IndicatorRule(TCircuitNode& n) {
    IndicatorRule(n, CircuitNodes[static_cast<size_t>(IndicatorSource(n.Prev))]);
}
