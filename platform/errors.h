#pragma once

#include <stdexcept>
#include <string>

namespace brx {

// Every exception Brindlex raises derives from this one, so drivers can catch one type per item.
// It lives here, below the engine, so that the platform layer's errors share the same base.
class EBrxError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A failed system call on a file or folder: carries the path and errno.
class EFileError : public EBrxError {
  public:
    EFileError(const std::string& what, const std::string& path, int error);
    const std::string& path() const { return path_; }
    int error() const { return error_; }

  private:
    std::string path_;
    int error_;
};

// The system's secure random source failed.
class ERandomSourceError : public EBrxError {
  public:
    using EBrxError::EBrxError;
};

}  // namespace brx
