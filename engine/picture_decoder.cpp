#include "engine/picture_decoder.h"

#include "engine/picture_header.h"

#include <climits>
#include <csetjmp>
#include <cstdio> // jpeglib.h needs FILE declared

#include <jpeglib.h>

#include <jerror.h>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#define STBI_ONLY_BMP
#define STBI_ONLY_TGA
#define STBI_MAX_DIMENSIONS MaxPictureSide
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace {

// JPEG goes through libjpeg, which checks its input throughout; the single-file decoder
// reads BMP and TGA only. A fatal error must not return to the library: it jumps back to
// where the decoding started, with the library's message.
struct TJpegErrors {
    jpeg_error_mgr Manager; // first: the library hands this back as the whole
    std::jmp_buf Jump;
    char Message[JMSG_LENGTH_MAX];
};

[[noreturn]] void JpegFail(j_common_ptr info) {
    auto* errors = reinterpret_cast<TJpegErrors*>(info->err);
    info->err->format_message(info, errors->Message);
    std::longjmp(errors->Jump, 1);
}

// Data cut short or damaged would leave the library to make up the rest of the picture:
// that ends the decoding as an error does. Other warnings pass unprinted.
void JpegWarning(j_common_ptr info, int level) {
    const int code = info->err->msg_code;
    if (level < 0 &&
        (code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER || code == JWRN_HUFF_BAD_CODE))
        JpegFail(info);
}

// 8-bit product rounded, as for a colour and its black.
uint8_t Times(uint32_t a, uint32_t b) {
    const uint32_t t = a * b + 128;
    return static_cast<uint8_t>((t + (t >> 8)) >> 8);
}

enum class TJpegEnd { Whole, Failed, TooLarge, Short };

// The pixel buffer, grown outside the frame that holds the jump's target.
[[gnu::noinline]] uint8_t* PixelBuffer(DecodedPicture& out, size_t bytes) {
    out.Rgba.resize(bytes);
    return out.Rgba.data();
}

// The library's part of reading a JPEG. No object with a destructor may live in this
// frame, nor any other work the error jump could leave half done: only the library's
// frames lie between the jump and its target.
TJpegEnd DecodeJpeg(const uint8_t* data, size_t size, bool pixels, DecodedPicture& out,
                    TJpegErrors& errors, bool& cmyk) {
    jpeg_decompress_struct info;
    info.err = jpeg_std_error(&errors.Manager);
    errors.Manager.error_exit = JpegFail;
    errors.Manager.emit_message = JpegWarning;
    if (setjmp(errors.Jump) != 0) {
        jpeg_destroy_decompress(&info);
        return TJpegEnd::Failed;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    const uint32_t w = info.image_width, h = info.image_height;
    out.Width = static_cast<int32_t>(w);
    out.Height = static_cast<int32_t>(h);
    if (!pixels) {
        jpeg_destroy_decompress(&info);
        return TJpegEnd::Whole;
    }
    if (w > uint32_t(MaxPictureSide) || h > uint32_t(MaxPictureSide) ||
        int64_t(w) * h > MaxPicturePixels) {
        jpeg_destroy_decompress(&info);
        return TJpegEnd::TooLarge;
    }
    cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBA;
    jpeg_start_decompress(&info);
    uint8_t* const pixelRows = PixelBuffer(out, size_t(w) * h * 4);
    while (info.output_scanline < h) {
        JSAMPROW row = pixelRows + size_t(info.output_scanline) * w * 4;
        if (jpeg_read_scanlines(&info, &row, 1) != 1) break;
    }
    const bool whole = info.output_scanline == h;
    if (whole) jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return whole ? TJpegEnd::Whole : TJpegEnd::Short;
}

// Reads a JPEG's size, and with `pixels` its pixels into `out`.
bool ReadJpeg(const uint8_t* data, size_t size, bool pixels, DecodedPicture& out,
              std::string& error) {
    TJpegErrors errors;
    bool cmyk = false;
    switch (DecodeJpeg(data, size, pixels, out, errors, cmyk)) {
    case TJpegEnd::Whole:
        break;
    case TJpegEnd::Failed:
        error = errors.Message;
        return false;
    case TJpegEnd::TooLarge:
        error = "size " + std::to_string(out.Width) + "x" + std::to_string(out.Height);
        return false;
    case TJpegEnd::Short:
        error = "its rows end early";
        return false;
    }
    // The inks as they are stored (inverted, as the usual writers keep them): each times
    // the black is the colour.
    if (cmyk)
        for (size_t i = 0; i < out.Rgba.size(); i += 4) {
            uint8_t* p = &out.Rgba[i];
            const uint8_t k = p[3];
            for (int c = 0; c < 3; ++c) p[c] = Times(p[c], k);
            p[3] = 0xFF;
        }
    return true;
}

} // namespace

bool DecodedPictureSize(const uint8_t* data, size_t size, int32_t& w, int32_t& h) {
    if (IsJpeg(data, size)) {
        DecodedPicture picture;
        std::string error;
        if (!ReadJpeg(data, size, false, picture, error)) return false;
        w = picture.Width;
        h = picture.Height;
        return true;
    }
    int iw = 0, ih = 0, channels = 0;
    if (size > INT_MAX || !stbi_info_from_memory(data, static_cast<int>(size), &iw, &ih, &channels))
        return false;
    w = iw;
    h = ih;
    return true;
}

JpegFrame DecodedJpegFrame(const uint8_t* data, size_t size) {
    JpegFrame frame;
    ReadJpegCoding(data, size, frame);
    if (!DecodedPictureSize(data, size, frame.Width, frame.Height)) frame.Width = frame.Height = 0;
    return frame;
}

bool DecodePicture(const uint8_t* data, size_t size, DecodedPicture& out, std::string& error) {
    out = DecodedPicture{};
    if (size > INT_MAX) {
        error = "file of " + std::to_string(size) + " bytes";
        return false;
    }
    if (IsJpeg(data, size)) {
        // Only baseline: the other codings are more ways in, for files the data never holds.
        JpegFrame frame;
        ReadJpegCoding(data, size, frame);
        error = frame.Marker == 0 ? "JPEG without a frame header" : JpegCodingRefusal(frame);
        if (error.empty() && ReadJpeg(data, size, true, out, error)) return true;
        out = DecodedPicture{};
        return false;
    }
    // The single-file decoder refuses a run-length BMP in words of its own, and would make
    // up the pixels a run-length TGA's data ends before: both are named as the check names
    // them.
    error = BmpCodingRefusal(data, size);
    if (error.empty()) error = TgaPacketsShortfall(data, size);
    if (!error.empty()) return false;
    int w = 0, h = 0, channels = 0;
    stbi_uc* pixels = stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &channels, 4);
    if (pixels == nullptr) {
        const char* reason = stbi_failure_reason();
        error = reason != nullptr ? reason : "not decoded";
        return false;
    }
    out.Width = w;
    out.Height = h;
    out.Alpha = channels == 4 || channels == 2;
    out.Rgba.assign(pixels, pixels + size_t(w) * size_t(h) * 4);
    stbi_image_free(pixels);
    return true;
}
