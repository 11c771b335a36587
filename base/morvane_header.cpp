#include "base/morvane_header.h"

#include "platform/message_box.h"
#include "platform/process.h"

#include <algorithm>
#include <cstring>
#include <dlfcn.h>
#include <elf.h>
#include <filesystem>
#include <fstream>
#include <vector>

#define MORVANE_DEFINE_CELL(Ret, Name, Params, Args) Ret(*Name) Params = nullptr;
MORVANE_ENTRIES(MORVANE_DEFINE_CELL)
#undef MORVANE_DEFINE_CELL

namespace {

void* library = nullptr;

void Fail(const std::string& text) {
    ShowErrorBox(kMorvaneCaption, text);
}

template <typename Cell> void Bind(Cell& cell, const char* name) {
    cell = reinterpret_cast<Cell>(dlsym(library, name));
}

void UnbindAll() {
#define MORVANE_CLEAR_CELL(Ret, Name, Params, Args) Name = nullptr;
    MORVANE_ENTRIES(MORVANE_CLEAR_CELL)
#undef MORVANE_CLEAR_CELL
}

// Every entry is called somewhere without a test of its cell, so a library that
// lacks one cannot run the simulator.
std::string FirstMissingEntry() {
#define MORVANE_CHECK_CELL(Ret, Name, Params, Args)                                                \
    if (Name == nullptr) return #Name;
    MORVANE_ENTRIES(MORVANE_CHECK_CELL)
#undef MORVANE_CHECK_CELL
    return {};
}

// The end of `length` bytes from `offset`, at most the largest 64-bit number.
uint64_t End(uint64_t offset, uint64_t length) {
    return length > UINT64_MAX - offset ? UINT64_MAX : offset + length;
}

std::string Bytes(uint64_t n) {
    return n == UINT64_MAX ? "more bytes than a file can hold" : std::to_string(n) + " bytes";
}

// What an ELF file's headers ask of the file: the loader maps every segment from it,
// and a page mapped past the file's end ends the process at its first touch.
template <typename Ehdr, typename Phdr> std::string CutShortElf(std::ifstream& in, uint64_t size) {
    Ehdr header{};
    if (size < sizeof header)
        return "cut short: its header needs " + std::to_string(sizeof header) + " bytes";
    in.seekg(0);
    in.read(reinterpret_cast<char*>(&header), sizeof header);
    if (!in) return "unreadable: its header cannot be read";
    if (header.e_phentsize != sizeof(Phdr))
        return "damaged: its program headers are of " + std::to_string(header.e_phentsize) +
               " bytes";
    // Counts and entry sizes have 16 bits: only the offset can carry a sum past 64 bits.
    for (const uint64_t end : {End(header.e_shoff, uint64_t(header.e_shnum) * header.e_shentsize),
                               End(header.e_phoff, uint64_t(header.e_phnum) * sizeof(Phdr))})
        if (end > size) return "cut short: its headers need " + Bytes(end);
    std::vector<Phdr> segments(header.e_phnum);
    in.seekg(static_cast<std::streamoff>(header.e_phoff));
    in.read(reinterpret_cast<char*>(segments.data()),
            static_cast<std::streamsize>(segments.size() * sizeof(Phdr)));
    if (!in) return "unreadable: its program headers cannot be read";
    for (const Phdr& segment : segments) {
        if (segment.p_filesz != 0 && End(segment.p_offset, segment.p_filesz) > size)
            return "cut short: its segments need " + Bytes(End(segment.p_offset, segment.p_filesz));
    }
    return {};
}

// Empty when the file holds all its headers ask for (or is no ELF file, which the loader
// refuses by itself), else what is wrong with it ("cut short: ...").
std::string CutShort(const std::string& path) {
    std::error_code ec;
    const uintmax_t size = std::filesystem::file_size(path, ec);
    std::ifstream in(path, std::ios::binary);
    unsigned char ident[EI_NIDENT] = {};
    if (ec || !in || !in.read(reinterpret_cast<char*>(ident), std::min<uintmax_t>(size, EI_NIDENT)))
        return {};
    if (size < SELFMAG || std::memcmp(ident, ELFMAG, SELFMAG) != 0) return {};
    std::string why;
    if (size < EI_NIDENT)
        why = "cut short: its header needs " + std::to_string(sizeof(Elf64_Ehdr)) + " bytes";
    else if (ident[EI_CLASS] == ELFCLASS64)
        why = CutShortElf<Elf64_Ehdr, Elf64_Phdr>(in, size);
    else if (ident[EI_CLASS] == ELFCLASS32)
        why = CutShortElf<Elf32_Ehdr, Elf32_Phdr>(in, size);
    return why.empty() ? why : why + ", the file has " + std::to_string(size);
}

} // namespace

void BindMorvaneApi1() {
#define MORVANE_BIND_CELL(Ret, Name, Params, Args) Bind(Name, #Name);
    MORVANE_ENTRIES_V1(MORVANE_BIND_CELL)
}

void BindMorvaneApi2() {
    MORVANE_ENTRIES_V2(MORVANE_BIND_CELL)
    MORVANE_ENTRIES_RUN(MORVANE_BIND_CELL)
    MORVANE_ENTRIES_STATE(MORVANE_BIND_CELL)
#undef MORVANE_BIND_CELL
}

bool LoadMorvane(const std::string& fileName) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(fileName, ec)) {
        Fail("Morvane DLL (\"" + fileName + "\") not found!");
        return false;
    }
    if (const std::string why = CutShort(fileName); !why.empty()) {
        Fail("Morvane DLL (\"" + fileName + "\") is " + why + "!");
        return false;
    }
    // A name without a folder would be searched on the library path instead.
    const std::string path = fileName.find('/') == std::string::npos ? "./" + fileName : fileName;
    library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        // The loader's reason names the file ("./Morvane.so: file too short").
        const char* reason = dlerror();
        Fail(reason != nullptr ? std::string("Couldn't load Morvane DLL: ") + reason + "!"
                               : "Couldn't load Morvane DLL for unknown reason!");
        return false;
    }
    auto version = reinterpret_cast<uint8_t (*)()>(dlsym(library, "DLL_ver"));
    if (!version) {
        Fail("Corrupted Morvane DLL!");
        dlclose(library);
        library = nullptr;
        return false;
    }
    if (version() < 2) {
        Fail(std::string("Application was compiled for Morvane version 1.1!") + '\r' +
             "Please, upgrade your Morvane DLL.");
        dlclose(library);
        library = nullptr;
        return false;
    }
    if (version() >= 1) BindMorvaneApi1();
    if (version() >= 2) BindMorvaneApi2();
    const std::string missing = FirstMissingEntry();
    if (!missing.empty()) {
        Fail("Morvane DLL lacks the entry \"" + missing + "\"!");
        UnbindAll();
        dlclose(library);
        library = nullptr;
        return false;
    }
    return true;
}

void FreeMorvane(bool terminate) {
    if (terminate) TerminateProcessNow(0);
    UnbindAll();
    if (library && dlclose(library) != 0) Fail("Couldn't free Morvane DLL!");
    library = nullptr;
}

std::string MorvaneFileName(bool weakComputer) {
    return weakComputer ? "Morvane_comp.so" : "Morvane.so";
}

bool DrawingSeen() {
    return !MorvaneDrawingSeen || MorvaneDrawingSeen() != 0;
}
