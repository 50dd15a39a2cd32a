// The one routine that turns a data file between plain and enciphered form (Base64 of
// AES-128-CBC over the text zero-padded to whole 16-byte blocks, with the build's key and IV),
// shared by the build's cipher tool and the in-game cipher screen. Stateless; GL thread.
#pragma once

#include <string>

namespace file_cipher {

enum class Direction { Encipher, Decipher };
// Deciphered text ends in the zero padding of its last block: kept as the file format has it,
// or stripped (the build tool's output is the source text again).
enum class Padding { Keep, Strip };

// `input` converted into `output`. False with `why` (never the key) when it does not convert:
// deciphering needs Base64 of whole 16-byte blocks.
bool convert(Direction direction, const std::string& input, Padding padding, std::string& output, std::string& why);

// Converts the file at `typedPath` in place: the path is looked up once (absolute, or through
// the search paths), links and ".." resolved, so the file read is the file written, and it is
// replaced atomically. A missing file is not made and a file that does not convert stays as it
// was; each refusal is a log line and false.
bool convertInPlace(Direction direction, const std::string& typedPath, Padding padding);

}  // namespace file_cipher
