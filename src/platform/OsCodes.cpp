#include "platform/OsCodes.h"

#include <cerrno>

#include "platform/Cp850.h"

namespace qw {

OsCode OsCodeFromErrno(int error) {
  switch (error) {
    case 0: return kNoError;
    case ENOENT: return kErrorFileNotFound;
    case ENOTDIR:
    case ELOOP: return kErrorPathNotFound;
    case EMFILE:
    case ENFILE: return kErrorTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EISDIR:
    case ENOTEMPTY: return kErrorAccessDenied;
    case EBADF: return kErrorInvalidHandle;
    case ENOMEM: return kErrorNotEnoughMemory;
    case EXDEV: return kErrorNotSameDevice;
    case EROFS: return kErrorWriteProtect;
    case EBUSY:
    case ETXTBSY: return kErrorSharingViolation;
    case EEXIST: return kErrorFileExists;
    case EINVAL: return kErrorInvalidParameter;
    case EINTR: return kErrorInterrupt;
    case EPIPE: return kErrorBrokenPipe;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return kErrorDiskFull;
    case ENAMETOOLONG: return kErrorFilenameTooLong;
    case ECONNREFUSED:
    case EAGAIN: return kErrorPipeBusy;
    case ECONNRESET:
    case ENOTCONN: return kErrorPipeNotConnected;
    case ETIMEDOUT: return kErrorTimeout;
    default: return kErrorGenFailure;
  }
}

std::string_view OsCodeText(OsCode code) {
  switch (code) {
    case kErrorFileNotFound: return "Datei nicht gefunden";
    case kErrorPathNotFound: return "Pfad nicht gefunden";
    case kErrorTooManyOpenFiles: return "zu viele offene Dateien";
    case kErrorAccessDenied: return "Zugriff verweigert";
    case kErrorInvalidHandle: return "Datei nicht offen";
    case kErrorNotEnoughMemory: return "kein Speicher";
    case kErrorWriteProtect: return "Datenträger schreibgeschützt"_cp;
    case kErrorGenFailure: return "Ein-/Ausgabefehler";
    case kErrorFileExists: return "Datei existiert";
    case kErrorDiskFull: return "Datenträger voll"_cp;
    case kErrorInvalidName: return "ungültiger Name"_cp;
    case kErrorFilenameTooLong: return "Name zu lang";
    default: return "Fehler";
  }
}

}  // namespace qw
