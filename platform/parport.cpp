/*
 * Wraps the Linux ppdev ioctls. ParportOpen opens /dev/parportN and claims it, then returns the
 * descriptor that the register calls take; ParportClose releases the claim before closing. Every
 * call that takes a port treats a negative descriptor as failure without making a system call.
 */
#include "platform/parport.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/ppdev.h>
#include <sys/ioctl.h>
#include <unistd.h>

int ParportOpen(int index, std::string& error) {
    if (index < 0) {
        error = "no such parallel port";
        return -1;
    }
    const std::string device = "/dev/parport" + std::to_string(index);
    const int port = open(device.c_str(), O_RDWR | O_CLOEXEC);
    if (port < 0) {
        error = device + ": " + std::strerror(errno);
        return -1;
    }
    // A port that opens but cannot be claimed is closed again, so a failed open never leaks its
    // descriptor.
    if (ioctl(port, PPCLAIM) != 0) {
        error = device + ": " + std::strerror(errno);
        close(port);
        return -1;
    }
    return port;
}

bool ParportReadStatus(int port, uint8_t& value) {
    unsigned char v = 0;
    if (port < 0 || ioctl(port, PPRSTATUS, &v) != 0) return false;
    value = v;
    return true;
}

bool ParportWriteData(int port, uint8_t value) {
    unsigned char v = value;
    return port >= 0 && ioctl(port, PPWDATA, &v) == 0;
}

bool ParportReadData(int port, uint8_t& value) {
    unsigned char v = 0;
    if (port < 0 || ioctl(port, PPRDATA, &v) != 0) return false;
    value = v;
    return true;
}

void ParportClose(int port) {
    if (port < 0) return;
    ioctl(port, PPRELEASE);
    close(port);
}
