// Parallel-port access through the Linux ppdev driver (/dev/parportN).
#pragma once

#include <cstdint>
#include <string>

// Opens and claims the port; -1 with the reason in `error` when the device is absent
// or cannot be claimed.
int ParportOpen(int index, std::string& error);
// Status register (the matrix's input lines) and data register; false on failure.
bool ParportReadStatus(int port, uint8_t& value);
bool ParportWriteData(int port, uint8_t value);
bool ParportReadData(int port, uint8_t& value);
// Releases and closes the port; -1 is ignored.
void ParportClose(int port);
