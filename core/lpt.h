// The hardware driver's desk on the parallel port: the port-access layer (register
// pairs through a port object) and the desk layer (the 8 x 5 switch matrix scan, the
// status-line decoding and the two lamp outputs). Off unless the LptCab setting asks
// for it and the port opens.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

// 0 keyboard and mouse; 1 the desk fills LptInputs; above 1 the scan only reads the
// status lines.
extern int32_t LptCabMode;

// One register transfer: the port code (high nibble the port, low three bits the
// register offset) and the value read or written.
struct TLptPair {
    uint8_t Code = 0;
    uint8_t Value = 0;
};

// The port object. The real one reaches the registers through Linux's parallel-port
// device; tests give a fake.
class TLptPort {
public:
    virtual ~TLptPort() = default;
    virtual bool Ready() const = 0;
    virtual bool Read(TLptPair* pairs, int count) = 0;
    virtual bool Write(const TLptPair* pairs, int count) = 0;
};

extern std::unique_ptr<TLptPort> LptPort;

constexpr uint8_t LptPortCode = 0x20; // base 0x378
constexpr uint8_t LptDataRegister = 0;
constexpr uint8_t LptStatusRegister = 1;
constexpr int kLptInputCount = 40;

extern uint8_t LptDataByte;                           // bits 0-2 row code, 3 lamp A, 4 lamp B
extern std::array<int32_t, 6> LptStatusLines;         // lines 1..5
extern std::array<uint8_t, kLptInputCount> LptInputs; // row + 8 * (line - 1)
extern std::array<uint8_t, 11> LptOutputStates;       // entries 1..10

// The register address of a port code: base by the high nibble (1: 0x3BC, 2: 0x378,
// else 0x278) plus the low three bits.
uint16_t LptRegisterAddress(uint8_t code);

bool LptIsReady(const TLptPort* port);
bool LptReadPorts(TLptPort* port, TLptPair* pairs, int count);
bool LptWritePorts(TLptPort* port, const TLptPair* pairs, int count);
// A port that is not ready reads 0.
uint8_t LptReadPort(TLptPort* port, uint8_t code, uint8_t reg);
bool LptWritePort(TLptPort* port, uint8_t code, uint8_t reg, uint8_t value);

// Takes a status byte whose bits 0-2 are all 1; each line reads 1 while its pin is low.
void DecodeLptStatus(uint8_t status);
// One scan of the matrix (0.1 s block while LptCabMode > 0); then, for the ChS4 and
// ChS4KVR, the two lamps follow nodes 3781 and 3782.
void ScanLptMatrix();
// Lamp output 4 (bit 3) or 5 (bit 4) on (1) or off (0).
void SetLptOutput(int32_t output, int32_t state);
void FreeLpt();

// Opens /dev/parport<index> as the desk's port. False, with the port left absent and
// the desk off, when the device is missing or cannot be claimed; `error` says why.
bool OpenLptPort(int index, std::string& error);
// Start-up: with the LptCab setting at 1 the desk is opened (LptPort setting: the
// device number) and LptCabMode set to 1; a machine without the device runs with the
// desk off and says so in the message log.
void StartLptCab();

void ResetLpt();
