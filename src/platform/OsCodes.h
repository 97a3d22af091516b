#pragma once
// Result codes of the file and pipe layer. They are the OS/2 codes that callers test
// (0 ok, 2 file not found, 112 disk full, 234 more data, ...), so that a failure reads
// the same in every message and exit code. Linux errors map onto them by OsCodeFromErrno.

#include <cstdint>
#include <string_view>

namespace qw {

using OsCode = std::uint16_t;

inline constexpr OsCode kNoError = 0;
inline constexpr OsCode kErrorFileNotFound = 2;
inline constexpr OsCode kErrorPathNotFound = 3;
inline constexpr OsCode kErrorTooManyOpenFiles = 4;
inline constexpr OsCode kErrorAccessDenied = 5;
inline constexpr OsCode kErrorInvalidHandle = 6;
inline constexpr OsCode kErrorNotEnoughMemory = 8;
inline constexpr OsCode kErrorNotSameDevice = 17;
inline constexpr OsCode kErrorWriteProtect = 19;
inline constexpr OsCode kErrorGenFailure = 31;
inline constexpr OsCode kErrorSharingViolation = 32;
inline constexpr OsCode kErrorFileExists = 80;
inline constexpr OsCode kErrorInvalidParameter = 87;
inline constexpr OsCode kErrorInterrupt = 95;
inline constexpr OsCode kErrorBrokenPipe = 109;
inline constexpr OsCode kErrorBufferOverflow = 111;
inline constexpr OsCode kErrorDiskFull = 112;
inline constexpr OsCode kErrorInvalidName = 123;
inline constexpr OsCode kErrorNegativeSeek = 131;
inline constexpr OsCode kErrorFilenameTooLong = 206;
inline constexpr OsCode kErrorPipeBusy = 231;
inline constexpr OsCode kErrorPipeNotConnected = 233;
inline constexpr OsCode kErrorMoreData = 234;
inline constexpr OsCode kErrorTimeout = 640;

// A pipe read ended because another thread stopped the reader (PipeClient::Shutdown);
// not a pipe error.
inline constexpr OsCode kPipeStopped = kErrorInterrupt;

// The code for a Linux errno value. ENOENT gives 2 and EEXIST 80; callers that can tell
// better (path not found, an existing directory) refine those two.
OsCode OsCodeFromErrno(int error);

// What a code means, in the words the program shows (CP850): "Datenträger voll" for
// 112, ...; "Fehler" for a code without words of its own.
std::string_view OsCodeText(OsCode code);

}  // namespace qw
