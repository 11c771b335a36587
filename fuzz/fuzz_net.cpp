// The multiplayer client's decoding: the first two bytes give the route's signal count,
// the rest is the server's stream cut into state messages and judged as the receiver
// does until it would drop the link, then read again as client messages the way our
// server parses them.
#include "fuzz/fuzz_common.h"

#include "core/net.h"
#include "core/net_protocol.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    ResetSvetofors();
    TrackSegmentCounts[2] = 60;
    SvetoforCount = static_cast<int16_t>((data[0] | data[1] << 8) % (kNetMaxSignals + 1));
    const size_t count = static_cast<size_t>(SvetoforCount);
    data += 2;
    size -= 2;
    for (int32_t i = 1; i <= SvetoforCount; ++i) Svetofors[static_cast<size_t>(i)].Aspect = 1;
    const size_t message = count + kNetRemoteTrainSize;
    TNetStreamCheck check;
    for (size_t at = 0; at + message <= size; at += message) {
        TNetRemoteTrain train;
        std::string why;
        const TNetVerdict verdict =
            check.Check(data + at, SvetoforCount, TrackSegmentCounts[2], train, why);
        if (verdict != TNetVerdict::Apply && why.empty()) std::abort(); // says why
        if (verdict == TNetVerdict::FramingLost) break;                 // the link is dropped
        if (verdict == TNetVerdict::RecordRefused) continue;
        ApplyNetAspects(data + at, static_cast<int32_t>(count));
        if (train.Id != 0 && (train.Segment < 1 || train.Segment > 60 || train.Freight > 1))
            std::abort();
    }
    for (int32_t i = 1; i <= SvetoforCount; ++i)
        if (!IsValidAspect(static_cast<uint8_t>(Svetofors[static_cast<size_t>(i)].Aspect)))
            std::abort();

    for (size_t at = 0; at < size;) {
        const uint8_t type = data[at];
        const size_t body = type == kNetHelloType      ? kNetHelloBodySize
                            : type == kNetPositionType ? kNetPositionBodySize
                            : type == kNetByeType      ? kNetByeBodySize
                                                       : 0;
        if (body == 0 || at + 1 + body > size) break;
        if (type == kNetHelloType) {
            const TNetHello h = DecodeHello(data + at + 1);
            if (EncodeHello(h)[1] != data[at + 1]) std::abort();
        } else if (type == kNetPositionType) {
            DecodePosition(data + at + 1);
        } else {
            DecodeBye(data + at + 1);
        }
        at += 1 + body;
    }
    ResetSvetofors();
    TrackSegmentCounts.fill(0);
    return 0;
}
