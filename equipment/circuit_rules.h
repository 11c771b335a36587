// The two rules that move supply and return marks between a pair of nodes, and the
// node rule of the passes. Shared by the literal and the fast solver, so both apply
// exactly the same arithmetic.
#pragma once

#include <cstddef>
#include <cstdint>

#include "equipment/circuit.h"

// The rules work on anything with the node's Plus, Minus, R and Closed bytes, and say what
// they changed: bit 1 for the first node, bit 2 for the second.
template <typename Node> inline uint8_t LoadMark(const Node& n) {
    return n.R != 0 ? 1 : 2;
}

// Stores `value` in `field`; true when that changed it.
inline bool StoreMark(uint8_t& field, int value) {
    const bool changed = field != value;
    field = static_cast<uint8_t>(value);
    return changed;
}

// Exchange: only while both ends are closed.
template <typename Node> inline unsigned Exchange(Node& a, Node& b) {
    if (a.Closed != 1 || b.Closed != 1) return 0;
    unsigned changed = 0;
    if (b.Plus < a.Plus) {
        b.Plus = a.Plus;
        changed |= 2;
    } else if (a.Plus < b.Plus) {
        a.Plus = b.Plus;
        changed |= 1;
    }
    if (b.Minus == 2 && a.Plus == 1 && StoreMark(a.Minus, LoadMark(a))) changed |= 1;
    if (a.Minus == 2 && b.Plus == 1 && StoreMark(b.Minus, LoadMark(b))) changed |= 2;
    return changed;
}

// Directed, a to b: supply only forward, return both ways and cleared on an open end.
template <typename Node> inline unsigned Directed(Node& a, Node& b) {
    unsigned changed = 0;
    if (b.Plus < a.Plus && a.Closed == 1 && b.Closed == 1) {
        b.Plus = a.Plus;
        changed |= 2;
    }
    if (b.Minus == 2 && a.Plus == 1 && StoreMark(a.Minus, LoadMark(a) * a.Closed)) changed |= 1;
    if (a.Minus == 2 && b.Plus == 1 && StoreMark(b.Minus, LoadMark(b) * b.Closed)) changed |= 2;
    return changed;
}

// The indicator part of the node rule (Prev <= 0): `n` is live while the sensed node `q`
// carries current.
template <typename Node> inline unsigned Indicator(Node& n, const Node& q) {
    if (q.Minus == 2 && q.Plus == 1) {
        const bool plus = StoreMark(n.Plus, 1);
        const bool minus = StoreMark(n.Minus, 1);
        const bool closed = StoreMark(n.Closed, 1);
        return plus || minus || closed ? 1 : 0;
    }
    return StoreMark(n.Closed, 0) ? 1 : 0;
}

inline void ExchangeRule(TCircuitNode& a, TCircuitNode& b) {
    Exchange(a, b);
}

inline void DirectedRule(TCircuitNode& a, TCircuitNode& b) {
    Directed(a, b);
}

// Index of the node with id -prev for an indicator, 0 when there is none.
inline int32_t IndicatorSource(int32_t prev) {
    if (prev <= -kMaxCircuitNodeId - 1 || prev >= 0) return 0;
    return FindCircuitNode(-prev);
}

inline void IndicatorRule(TCircuitNode& n, const TCircuitNode& q) {
    Indicator(n, q);
}

inline void IndicatorRule(TCircuitNode& n) {
    IndicatorRule(n, CircuitNodes[static_cast<size_t>(IndicatorSource(n.Prev))]);
}
