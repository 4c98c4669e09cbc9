// Symmetric encryption chosen by a cipher name such as "AES-CBC". Only
// encryption exists: the services need nothing else. Every failure gives
// empty bytes.
#pragma once

#include <cstdint>
#include <optional>

#include "core/text.h"

namespace zorvek {

// `name` is "RC2", "RC4", or a cipher ("AES", "AES192", "AES256", "DES",
// "3DES") and a mode ("CBC", "ECB", "OFB", "CFB", "CTS") joined by "-",
// case-sensitive. The key is cut or zero-filled to the cipher's size; a
// missing or empty IV is 16 zero bytes; padding kinds as in block_padding.h
// (0 is PKCS#7). Modes the provider lacks (OFB, CTS) give empty bytes.
Bytes EncryptSymmetric(const Bytes& data, const Bytes& key, std::string_view name = {}, int padding = 0,
                       const Bytes& iv = {});

// Pads the data, then feeds it to the provider block by block, the final
// flag on the last one, and drops the last block of the output: the padding
// block the provider adds at the end. A short last block is padded by the
// provider and so dropped with it.
Bytes EncryptBlocks(const Bytes& data, const Bytes& key, std::uint32_t algorithm, const Bytes& iv, int padding,
                    int mode);

// The whole data in one final call with the provider's defaults, into room
// for twice the data's length.
Bytes EncryptWholeWithKeyBlob(const Bytes& data, const Bytes& key, std::uint32_t algorithm);

// The 8-byte key blob header: type, version, a 16-bit reserved value and
// the algorithm id, little-endian.
Bytes KeyBlobHeaderBytes(std::uint8_t blobType, std::uint8_t version, std::uint16_t reserved,
                         std::uint32_t algorithm);

}  // namespace zorvek
