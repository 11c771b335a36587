// Wire formats of the multiplayer link, shared by the client and our server tool:
// little-endian records behind one type byte, the reply byte and the state message.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "include/world_records.h"

constexpr uint16_t kNetPort = 7691;
constexpr uint8_t kNetHelloType = 0x01;
constexpr uint8_t kNetByeType = 0x02;
constexpr uint8_t kNetPositionType = 0x03;
constexpr size_t kNetHelloBodySize = 12;
constexpr size_t kNetPositionBodySize = 12;
constexpr size_t kNetByeBodySize = 2;
constexpr size_t kNetRemoteTrainSize = 16;
constexpr int kNetMaxSignals = 500;
constexpr uint8_t kNetReplyAccepted = 200;
constexpr uint8_t kNetReplyWrongSignals = 2;
constexpr uint8_t kNetReplyWrongTrain = 3;
// Faster than any train runs; a record beyond it is noise.
constexpr float kNetMaxSpeedMs = 100.0f;

struct TNetHello {
    uint16_t TrainNumber = 0;
    uint8_t Route = 0;
    uint16_t SvetoforCount = 0;
    uint16_t LocomotiveType = 0;
    uint8_t Freight = 0;
    uint8_t WagonsAmount = 0;
};

struct TNetPosition {
    uint16_t TrainNumber = 0;
    uint16_t Segment = 0;
    uint16_t TailSegment = 0;
    float Speed = 0.0f; // m/s, signed
};

// Whole messages, type byte first.
std::array<uint8_t, 1 + kNetHelloBodySize> EncodeHello(const TNetHello& hello);
std::array<uint8_t, 1 + kNetPositionBodySize> EncodePosition(const TNetPosition& position);
std::array<uint8_t, 1 + kNetByeBodySize> EncodeBye(uint16_t trainNumber);
// Bodies without the type byte.
TNetHello DecodeHello(const uint8_t* body);
TNetPosition DecodePosition(const uint8_t* body);
uint16_t DecodeBye(const uint8_t* body);

std::array<uint8_t, kNetRemoteTrainSize> EncodeRemoteTrain(const TNetRemoteTrain& train);
// The 16-byte record of the other train. A record naming a train (id above 0) is
// refused unless its identity and its place pass the checks below (its segment on the
// other track, 1..otherTrackSegments); a record with id 0 says "no train" and is taken.
// A refused record leaves `train` as it was and says why in `why`.
bool DecodeRemoteTrain(const uint8_t* bytes, int32_t otherTrackSegments, TNetRemoteTrain& train,
                       std::string* why = nullptr);

// The rules a client holds the other train's record to, so that our server can hold each
// player to them before passing anything on. Each says what is wrong ("unknown
// locomotive type 999"), or nothing when the values are taken. The identity (a known
// unit, freight flag 0 or 1, wagons within the wagon table) comes from the player's
// hello; the place (segment 1..trackSegments, speed finite and within kNetMaxSpeedMs)
// from its positions.
std::string NetTrainIdentityFault(uint16_t locomotiveType, uint8_t freight, uint8_t wagons);
std::string NetTrainPlaceFault(uint16_t segment, float speed, int32_t trackSegments);
// A hello no client could use the train of, or whose signals no client could take, in
// this order: train number 0, more than kNetMaxSignals signals, a route other than 1 or
// 2, an identity fault.
std::string NetHelloFault(const TNetHello& hello);

// The aspects the block logic can show: 0..4, 20, 21, 22.
bool IsValidAspect(uint8_t aspect);

// The two bytes of the time of day after a 200 reply: false, with what is wrong in
// `why` ("server time 99:99 is no time of day"), unless they are an hour 0..23 and a
// minute 0..59.
bool DecodeServerTime(const uint8_t* bytes, int32_t& hour, int32_t& minute, std::string& why);

// The state stream has no framing of its own: one byte too many or too few shifts every
// later message. A shifted message still reads as aspects, but its train record falls
// across the fields: its identity (the fixed fields: type, freight flag, wagons) is
// refused, and noise soon shows an aspect the block never sends. So a message is taken
// only whole; an aspect outside the block's, or this many records with a refused
// identity in a row, means the stream is lost. A record whose identity holds but whose
// place does not is the other player's own fault, not the stream's: its message stays
// in step, and the aspects are taken without the record.
constexpr int32_t kNetRefusalsForLostFraming = 3;

enum class TNetVerdict { Apply, AspectsOnly, RecordRefused, FramingLost };

// Judges the state messages of one connection in order.
struct TNetStreamCheck {
    int32_t RefusedInARow = 0;
    // `message` holds signalCount aspect bytes and the 16-byte record. Apply: `train` is
    // the record. AspectsOnly: the aspects are good, the record is not (`train` is left as
    // it was). Otherwise nothing of the message is used. Unless Apply, `why` says what
    // was wrong.
    TNetVerdict Check(const uint8_t* message, int32_t signalCount, int32_t otherTrackSegments,
                      TNetRemoteTrain& train, std::string& why);
};
