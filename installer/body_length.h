// How long the body of an answer is, by what its headers say.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace lumo {

enum class BodyEnd {
  kAtLength,     // after the declared length
  kAtLastChunk,  // the answer is chunked
  kAtClose,      // when the server closes the connection
  kUnsound,      // the headers contradict themselves, or name a coding that cannot be undone
};

struct BodyLength {
  BodyEnd end;
  uint64_t length = 0;  // for kAtLength
};

// From the values of the answer's Content-Length headers and of its Transfer-Encoding headers, in
// the order they came. A Content-Length is a run of ASCII digits that fits in 64 bits, the same in
// every header that carries one. A chunked answer goes by its chunks, whatever length it claims.
BodyLength JudgeBodyLength(std::span<const std::wstring> contentLengths,
                           std::span<const std::wstring> transferEncodings);

}  // namespace lumo
