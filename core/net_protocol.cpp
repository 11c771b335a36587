/*
 * Encodes and decodes the link's messages byte by byte, low byte first, and judges what arrives
 * from a server or a player: the other train's record, the time of day after a 200 reply and each
 * state message. The fault functions return text naming the first broken rule, or an empty string
 * when the values pass. DecodeRemoteTrain and TNetStreamCheck::Check build on them, so the server
 * tool and the client hold records to the same rules. Check keeps a count across messages, so one
 * checker must see one connection's messages in the order they arrive.
 */
#include "core/net_protocol.h"

#include "base/settings.h"

#include <bit>
#include <cmath>
#include <string>

namespace {

// Low byte first: 0x1234 is stored as 0x34 then 0x12.
void Put16(uint8_t* at, uint16_t value) {
    at[0] = static_cast<uint8_t>(value);
    at[1] = static_cast<uint8_t>(value >> 8);
}

// The bytes are promoted to int before the shift, so at[1] << 8 keeps all its bits.
uint16_t Get16(const uint8_t* at) {
    return static_cast<uint16_t>(at[0] | at[1] << 8);
}

// The float's bit pattern is copied unchanged, so NaN and infinities travel as sent and are left
// to NetTrainPlaceFault to refuse.
void PutFloat(uint8_t* at, float value) {
    const uint32_t bits = std::bit_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(bits >> (8 * i));
}

float GetFloat(const uint8_t* at) {
    uint32_t bits = 0;
    for (int i = 0; i < 4; ++i) bits |= static_cast<uint32_t>(at[i]) << (8 * i);
    return std::bit_cast<float>(bits);
}

} // namespace

// Byte 0 is the type and the body starts at 1, so each offset is DecodeHello's plus one; bytes 4,
// 7 and 8 are never written and stay zero from the value-initialised array.
std::array<uint8_t, 1 + kNetHelloBodySize> EncodeHello(const TNetHello& hello) {
    std::array<uint8_t, 1 + kNetHelloBodySize> m{};
    m[0] = kNetHelloType;
    Put16(&m[1], hello.TrainNumber);
    m[3] = hello.Route;
    Put16(&m[5], hello.SvetoforCount);
    Put16(&m[9], hello.LocomotiveType);
    m[11] = hello.Freight;
    m[12] = hello.WagonsAmount;
    return m;
}

// Bytes 7 and 8 stay zero; the speed at message byte 9 is body offset 8, where DecodePosition
// reads it.
std::array<uint8_t, 1 + kNetPositionBodySize> EncodePosition(const TNetPosition& position) {
    std::array<uint8_t, 1 + kNetPositionBodySize> m{};
    m[0] = kNetPositionType;
    Put16(&m[1], position.TrainNumber);
    Put16(&m[3], position.Segment);
    Put16(&m[5], position.TailSegment);
    PutFloat(&m[9], position.Speed);
    return m;
}

std::array<uint8_t, 1 + kNetByeBodySize> EncodeBye(uint16_t trainNumber) {
    std::array<uint8_t, 1 + kNetByeBodySize> m{};
    m[0] = kNetByeType;
    Put16(&m[1], trainNumber);
    return m;
}

// `body` has no type byte, so every offset is one less than in EncodeHello, and the bytes the
// encoder leaves zero are skipped.
TNetHello DecodeHello(const uint8_t* body) {
    TNetHello hello;
    hello.TrainNumber = Get16(body);
    hello.Route = body[2];
    hello.SvetoforCount = Get16(body + 4);
    hello.LocomotiveType = Get16(body + 8);
    hello.Freight = body[10];
    hello.WagonsAmount = body[11];
    return hello;
}

TNetPosition DecodePosition(const uint8_t* body) {
    TNetPosition position;
    position.TrainNumber = Get16(body);
    position.Segment = Get16(body + 2);
    position.TailSegment = Get16(body + 4);
    position.Speed = GetFloat(body + 8);
    return position;
}

uint16_t DecodeBye(const uint8_t* body) {
    return Get16(body);
}

// Bytes 5 and 13..15 stay zero; ReadRemoteTrain reads the same offsets back.
std::array<uint8_t, kNetRemoteTrainSize> EncodeRemoteTrain(const TNetRemoteTrain& train) {
    std::array<uint8_t, kNetRemoteTrainSize> r{};
    Put16(&r[0], train.Id);
    Put16(&r[2], static_cast<uint16_t>(train.LocomotiveType));
    r[4] = train.Freight;
    Put16(&r[6], train.Segment);
    PutFloat(&r[8], train.Speed);
    r[12] = train.WagonCount;
    return r;
}

namespace {

TNetRemoteTrain ReadRemoteTrain(const uint8_t* bytes) {
    TNetRemoteTrain t;
    t.Id = Get16(bytes);
    // Cast back to signed, so a type round-tripped through EncodeRemoteTrain keeps its sign.
    t.LocomotiveType = static_cast<int16_t>(Get16(bytes + 2));
    t.Freight = bytes[4];
    t.Segment = Get16(bytes + 6);
    t.Speed = GetFloat(bytes + 8);
    t.WagonCount = bytes[12];
    return t;
}

std::string Named(const TNetRemoteTrain& t, const std::string& fault) {
    return "train " + std::to_string(t.Id) + ": " + fault;
}

} // namespace

// Checks in this order and returns at the first fault: the unit type, a freight flag above 1, then
// more than kMaxWagons wagons.
std::string NetTrainIdentityFault(uint16_t locomotiveType, uint8_t freight, uint8_t wagons) {
    if (!IsKnownUnitType(locomotiveType))
        return "unknown locomotive type " + std::to_string(locomotiveType);
    if (freight > 1) return "freight flag " + std::to_string(freight);
    if (wagons > kMaxWagons) return std::to_string(wagons) + " wagons";
    return {};
}

// Segment 0 is refused, and when trackSegments is 0 every segment is. isfinite comes first because
// NaN compares false with every bound; fabs lets either direction reach kNetMaxSpeedMs. Example:
// segment 0 of 40 gives "segment 0 outside 1..40".
std::string NetTrainPlaceFault(uint16_t segment, float speed, int32_t trackSegments) {
    if (segment < 1 || segment > trackSegments)
        return "segment " + std::to_string(segment) + " outside 1.." +
               std::to_string(trackSegments);
    if (!std::isfinite(speed) || std::fabs(speed) > kNetMaxSpeedMs)
        return "speed " + std::to_string(speed) + " m/s";
    return {};
}

std::string NetHelloFault(const TNetHello& hello) {
    if (hello.TrainNumber == 0) return "train number 0";
    if (hello.SvetoforCount > kNetMaxSignals)
        return std::to_string(hello.SvetoforCount) + " signals, more than " +
               std::to_string(kNetMaxSignals);
    if (hello.Route != 1 && hello.Route != 2) return "route " + std::to_string(hello.Route);
    return NetTrainIdentityFault(hello.LocomotiveType, hello.Freight, hello.WagonsAmount);
}

// Id 0 takes no checks and clears `train` to the empty record. Otherwise identity is checked
// before place, and `why` is written only on refusal and only when given.
bool DecodeRemoteTrain(const uint8_t* bytes, int32_t otherTrackSegments, TNetRemoteTrain& train,
                       std::string* why) {
    const TNetRemoteTrain t = ReadRemoteTrain(bytes);
    if (t.Id == 0) {
        train = TNetRemoteTrain{};
        return true;
    }
    std::string fault =
        NetTrainIdentityFault(static_cast<uint16_t>(t.LocomotiveType), t.Freight, t.WagonCount);
    if (fault.empty()) fault = NetTrainPlaceFault(t.Segment, t.Speed, otherTrackSegments);
    if (!fault.empty()) {
        if (why) *why = Named(t, fault);
        return false;
    }
    train = t;
    return true;
}

bool IsValidAspect(uint8_t aspect) {
    return aspect <= 4 || aspect == 20 || aspect == 21 || aspect == 22;
}

// On failure hour and minute are left untouched. The minute is padded to two digits, so bytes 25
// and 5 give "server time 25:05 is no time of day".
bool DecodeServerTime(const uint8_t* bytes, int32_t& hour, int32_t& minute, std::string& why) {
    if (bytes[0] < 24 && bytes[1] < 60) {
        hour = bytes[0];
        minute = bytes[1];
        return true;
    }
    const std::string minutes =
        bytes[1] < 10 ? "0" + std::to_string(bytes[1]) : std::to_string(bytes[1]);
    why = "server time " + std::to_string(bytes[0]) + ":" + minutes + " is no time of day";
    return false;
}

TNetVerdict TNetStreamCheck::Check(const uint8_t* message, int32_t signalCount,
                                   int32_t otherTrackSegments, TNetRemoteTrain& train,
                                   std::string& why) {
    // The first bad aspect ends the check as FramingLost at once, whatever the count of refused
    // records.
    for (int32_t i = 0; i < signalCount; ++i) {
        if (!IsValidAspect(message[i])) {
            why = "aspect " + std::to_string(message[i]) + " for signal " + std::to_string(i + 1);
            return TNetVerdict::FramingLost;
        }
    }
    // The record follows the aspects, so `message` must hold signalCount + 16 bytes.
    const uint8_t* record = message + signalCount;
    const TNetRemoteTrain t = ReadRemoteTrain(record);
    // A record with id 0 skips the identity rules and reaches DecodeRemoteTrain, which takes it as
    // "no train" and so clears the count.
    const std::string identityFault =
        t.Id == 0 ? std::string()
                  : NetTrainIdentityFault(static_cast<uint16_t>(t.LocomotiveType), t.Freight,
                                          t.WagonCount);
    if (identityFault.empty()) {
        // In step: a bad place neither counts toward a lost stream nor clears the count,
        // so a shifted stream that now and then reads as one still ends.
        if (DecodeRemoteTrain(record, otherTrackSegments, train, &why)) {
            RefusedInARow = 0;
            return TNetVerdict::Apply;
        }
        return TNetVerdict::AspectsOnly;
    }
    why = Named(t, identityFault);
    // With the limit of 3, the first and second refusals in a row return RecordRefused (count 1,
    // then 2); the third returns FramingLost with "3 train records refused in a row, the last
    // train 7: freight flag 5". Nothing here clears the count after that; net.cpp starts a fresh
    // checker for each connection.
    if (++RefusedInARow < kNetRefusalsForLostFraming) return TNetVerdict::RecordRefused;
    why = std::to_string(RefusedInARow) + " train records refused in a row, the last " + why;
    return TNetVerdict::FramingLost;
}
