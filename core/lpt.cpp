/*
 * The desk writes a row code into bits 0-2 of the shared LptDataByte, reads the status register,
 * and stores the five status lines of that row into LptInputs. Lamp bits 3 and 4 live in the same
 * byte, so every write also carries the lamps' current state. All access goes through the TLptPort
 * object, and the helpers return false or read 0 when it is absent. LptOutputStates caches each
 * lamp's last state so that the port is written only on a change.
 */
#include "core/lpt.h"

#include "base/message_log.h"
#include "base/settings.h"
#include "base/unit_facts.h"
#include "base/unit_io.h"
#include "equipment/circuit.h"
#include "platform/parport.h"

int32_t LptCabMode = 0;
std::unique_ptr<TLptPort> LptPort;
uint8_t LptDataByte = 0;
std::array<int32_t, 6> LptStatusLines{};
std::array<uint8_t, kLptInputCount> LptInputs{};
std::array<uint8_t, 11> LptOutputStates{};

namespace {

// Linux's ppdev gives the port's own registers by name, not by address: the data,
// status and control registers of the claimed port.
class TPpdevPort final : public TLptPort {
public:
    explicit TPpdevPort(int device) : device_(device) {}
    ~TPpdevPort() override { ParportClose(device_); }
    bool Ready() const override { return device_ >= 0; }
    // The register is the low three bits of each code, and only the data and status registers can
    // be read. Any other register, or a failed read, ends the batch with false; values already
    // read are kept.
    bool Read(TLptPair* pairs, int count) override {
        for (int i = 0; i < count; ++i) {
            const uint8_t reg = pairs[i].Code & 7;
            bool ok = false;
            if (reg == LptDataRegister) ok = ParportReadData(device_, pairs[i].Value);
            if (reg == LptStatusRegister) ok = ParportReadStatus(device_, pairs[i].Value);
            if (!ok) return false;
        }
        return true;
    }
    bool Write(const TLptPair* pairs, int count) override {
        // Only data-register writes are accepted, and the first refused pair stops the batch.
        for (int i = 0; i < count; ++i)
            if ((pairs[i].Code & 7) != LptDataRegister ||
                !ParportWriteData(device_, pairs[i].Value))
                return false;
        return true;
    }

private:
    int device_;
};

// The codes written to reach each row's code from the last one, one bit at a time.
struct TRowSteps {
    uint8_t Count;
    uint8_t Codes[5];
};
constexpr TRowSteps kRowSteps[8] = {
    {1, {1}},       {2, {0, 2}},       {3, {0, 2, 3}},       {3, {2, 0, 4}},
    {3, {0, 4, 5}}, {4, {1, 0, 4, 6}}, {5, {2, 0, 4, 6, 7}}, {3, {3, 1, 0}},
};

void WriteData() {
    LptWritePort(LptPort.get(), LptPortCode, LptDataRegister, LptDataByte);
}

void SetBit(int bit, bool on) {
    if (on)
        LptDataByte = static_cast<uint8_t>(LptDataByte | 1u << bit);
    else
        LptDataByte = static_cast<uint8_t>(LptDataByte & ~(1u << bit));
}

// A node that cannot be found leaves the lamp as it is. The port is written only when the node's
// Minus differs from the cached entry.
void MirrorLamp(int32_t node, size_t entry, int bit) {
    if (FindCircuitNode(node) == 0) return;
    const uint8_t minus = CircuitNodeById(node).Minus;
    if (minus == LptOutputStates[entry]) return;
    LptOutputStates[entry] = minus;
    SetBit(bit, minus == 1);
    WriteData();
}

} // namespace

uint16_t LptRegisterAddress(uint8_t code) {
    const uint8_t nibble = code >> 4;
    // For example, LptPortCode 0x20 has the high nibble 2, giving base 0x378; the data register is
    // then 0x378 and the status register 0x379.
    const uint16_t base = nibble == 1 ? 0x3BC : nibble == 2 ? 0x378 : 0x278;
    return static_cast<uint16_t>(base + (code & 7));
}

bool LptIsReady(const TLptPort* port) {
    return port != nullptr && port->Ready();
}

bool LptReadPorts(TLptPort* port, TLptPair* pairs, int count) {
    // A count below 1 returns false without touching the port.
    return LptIsReady(port) && count >= 1 && port->Read(pairs, count);
}

bool LptWritePorts(TLptPort* port, const TLptPair* pairs, int count) {
    return LptIsReady(port) && count >= 1 && port->Write(pairs, count);
}

uint8_t LptReadPort(TLptPort* port, uint8_t code, uint8_t reg) {
    TLptPair pair{static_cast<uint8_t>(code | reg), 0};
    // A failed or skipped read leaves Value at the 0 it was created with.
    LptReadPorts(port, &pair, 1);
    return pair.Value;
}

bool LptWritePort(TLptPort* port, uint8_t code, uint8_t reg, uint8_t value) {
    const TLptPair pair{static_cast<uint8_t>(code | reg), value};
    return LptWritePorts(port, &pair, 1);
}

void DecodeLptStatus(uint8_t status) {
    // A byte failing this check leaves the previous line values in place.
    if ((status & 7) != 7) return;
    LptStatusLines[1] = (status & 0x40) == 0;
    LptStatusLines[2] = (status & 0x80) != 0;
    LptStatusLines[3] = (status & 0x20) == 0;
    LptStatusLines[4] = (status & 0x10) == 0;
    LptStatusLines[5] = (status & 0x08) == 0;
}

void ScanLptMatrix() {
    // This read happens even when the matrix is not scanned, so a mode above 1 still refreshes
    // LptStatusLines.
    DecodeLptStatus(LptReadPort(LptPort.get(), LptPortCode, LptStatusRegister));
    if (LptCabMode != 1) return;
    for (int row = 0; row < 8; ++row) {
        const TRowSteps& steps = kRowSteps[row];
        for (int k = 0; k < steps.Count; ++k) {
            // Only bits 0-2 change, so the lamp bits survive each row step.
            LptDataByte = static_cast<uint8_t>((LptDataByte & ~7u) | steps.Codes[k]);
            WriteData();
        }
        DecodeLptStatus(LptReadPort(LptPort.get(), LptPortCode, LptStatusRegister));
        for (int line = 1; line <= 5; ++line)
            LptInputs[static_cast<size_t>(row + 8 * (line - 1))] =
                LptStatusLines[static_cast<size_t>(line)] == 1 ? 1 : 0;
    }
    for (const TLptLamp& lamp : CurrentUnitFacts().LptLamps)
        if (lamp.Node > 0) MirrorLamp(lamp.Node, lamp.Entry, lamp.Bit);
    // A negative LptLampOutputs entry leaves its lamp alone; otherwise entry 0 drives output 4 and
    // entry 1 drives output 5.
    for (int k = 0; k < 2; ++k)
        if (LptLampOutputs[static_cast<size_t>(k)] >= 0)
            SetLptOutput(4 + k, LptLampOutputs[static_cast<size_t>(k)]);
}

void SetLptOutput(int32_t output, int32_t state) {
    // Only outputs 4 and 5 exist here. Output 4 maps to bit 3 and output 5 to bit 4, and any other
    // number is ignored.
    if (output != 4 && output != 5) return;
    const size_t entry = static_cast<size_t>(output);
    if (LptOutputStates[entry] == state) return;
    LptOutputStates[entry] = static_cast<uint8_t>(state);
    SetBit(output == 4 ? 3 : 4, state == 1);
    WriteData();
}

void FreeLpt() {
    LptPort.reset();
}

bool OpenLptPort(int index, std::string& error) {
    const int device = ParportOpen(index, error);
    // On failure LptPort keeps whatever it held before.
    if (device < 0) return false;
    LptPort = std::make_unique<TPpdevPort>(device);
    return true;
}

void StartLptCab() {
    if (GetSetting("LptCab").IntValue != 1) return;
    std::string error;
    if (!OpenLptPort(GetSetting("LptPort").IntValue, error)) {
        AddLogLine("LPT desk off: " + error);
        return;
    }
    LptCabMode = 1;
    AddLogLine("LPT desk on");
}

void ResetLpt() {
    LptCabMode = 0;
    // Dropping the port object closes its device through the destructor.
    LptPort.reset();
    LptDataByte = 0;
    LptStatusLines.fill(0);
    LptInputs.fill(0);
    LptOutputStates.fill(0);
}
